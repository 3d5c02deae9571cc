// The main menu and the program's exit picture.
#include "menu/menu.h"

#include "groups/groups.h"
#include "help/help.h"
#include "search/search.h"

#include "codepage/cp865.h"
#include "screen/console.h"
#include "screen/keys.h"

// Each pass draws the menu, waits for one key and runs the chosen screen to its end before drawing
// again. One group object, declared outside the loop, is handed to both the group overview and the
// search.
void main_menu() {
    // The current group lives in memory only, for the whole run.
    CurrentGroup group;

    static const char* const help_files[] = {"help1", "help2", "help3", "help4",
                                             "help5", "help6", ""};
    const char* line_a1 = "KVELTARO";
    const char* line_a24 = DK("F1=Hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut");

    for (;;) {
        // Redrawn on every pass, so a screen that returns here need not restore the menu.
        draw_frame(line_a1, line_a24);
        gotoxy(15, 7);
        cprint(DK("Vælg funktion:"));
        gotoxy(15, 10);
        cprint(DK("1 = Skriftgrupper (Hvilke skrifter vil du søge i?)"));
        gotoxy(15, 12);
        cprint(DK("2 = Søgning       (Hvilke emner vil du søge efter?)"));
        gotoxy(15, 14);
        cprint(DK("H = Hjælp         (Samlet beskrivelse af systemet)"));
        // The prompt's 14 characters fill columns 15 to 28, so column 30 leaves one blank before
        // the cursor.
        gotoxy(30, 7);

        switch (next_key()) {
        case key::Esc:
        case key::F3:
            // Rows 1-24 blank white on black; row 25 keeps the key bar.
            window(1, 1, 80, 24);
            // The colours must be set before clrscr, which fills the window with the current ones.
            textcolor(15);
            textbackground(0);
            clrscr();
            return;
        case '1': display_group_overview(group); break;
        case '2':
            // The choice is not checked again afterwards, so the search can start with a group
            // still not chosen.
            if (!group.chosen()) display_group_overview(group);
            display_search(group);
            break;
        case 'H':
        case 'h':
        case key::F1: display_help(help_files); break;
        case key::F7: display_help(kHelpAdministrations); break;
        case key::F8: display_help(kHelpKeywords); break;
        // An unknown key only causes a redraw.
        default: break;
        }
    }
}
