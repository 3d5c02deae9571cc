// The criteria form: one railway administration and three keywords, typed in
// place; Enter on the last field starts the search run and the result viewer.
#include <utility>

#include "codepage/cp865.h"
#include "help/help.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "search/field.h"
#include "search/search.h"

namespace {

constexpr int kFieldColumn = 21; // every label is 20 characters long

// Fields 0 to 3 lie on rows 5, 7, 9 and 11; number 0 is the railway administration, 1 to 3 are the
// keywords.
int field_row(int keyword_no) {
    return 5 + 2 * keyword_no;
}

} // namespace

// Draws from the strings it is handed and keeps nothing, so the form can be painted again with the
// typed text after another screen has covered it.
void display_criteria(const char* criterion0, const char* criterion1, const char* criterion2,
                      const char* criterion3, const char* group_name) {
    const char* line_d1 = DK("SØGEKRITERIER - Indtast søgekriterier");
    const char* line_d24 =
        DK("F1=hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut Enter=Søg PilOp PilNed ");
    const char* prompt[kCriteriaCount] = {
        DK("Baneforvaltning ==> "),
        DK("Søgeord 1       ==> "),
        DK("Søgeord 2       ==> "),
        DK("Søgeord 3       ==> "),
    };
    const char* field[kCriteriaCount] = {criterion0, criterion1, criterion2, criterion3};

    draw_frame(line_d1, line_d24);
    // Printed where draw_frame leaves the cursor, so nothing may move it in between.
    cprint(DK("Søgning i skriftgruppe '"));
    cprint(group_name);
    cprint("'");
    for (int i = 0; i < kCriteriaCount; ++i) {
        gotoxy(1, field_row(i));
        cprint(prompt[i]);
        cprint(field[i]);
    }
    gotoxy(kFieldColumn, field_row(0));
}

void display_search(const CurrentGroup& group) {
    const char* group_file = group.file;
    const char* group_name = group.name;
    static const char* const help_files[] = {"help4", ""};
    // The zeros matter: edit_field stores a typed character without writing a zero behind it, so
    // the text ends only because the rest of the buffer is zero. The field's limit of
    // kCriterionSize - 1 keeps the last byte zero.
    char criteria[kCriteriaCount][kCriterionSize] = {};
    int keyword_no = 0;
    TextField field{criteria[0], kCriterionSize - 1, kFieldColumn, field_row(0)};

    // One TextField serves all four criteria and is pointed at another buffer and row. The text
    // there is kept, but the edit position returns to 0, so typing overwrites it from the start.
    auto to_field = [&](int number) {
        keyword_no = number;
        field.text = criteria[keyword_no];
        field.row = field_row(keyword_no);
        field.pos_no = 0;
        gotoxy(kFieldColumn, field.row);
    };
    // The form is redrawn from criteria, so typed text survives the help screen. The redraw leaves
    // the cursor in the first field, and to_field(0) brings the edit state in line with it.
    auto help = [&](FileList files) {
        display_help(files);
        display_criteria(criteria[0], criteria[1], criteria[2], criteria[3], group_name);
        to_field(0);
    };

    display_criteria(criteria[0], criteria[1], criteria[2], criteria[3], group_name);
    for (;;) {
        int x = next_key();
        // The field gets every key first; only those it does not use reach the switch. An accepted
        // character typed into a full field is also taken here, without effect.
        if (edit_field(field, x, accepted_criterion_char)) continue;
        switch (x) {
        case key::Down:
        case key::Tab:
            if (keyword_no < kCriteriaCount - 1) to_field(keyword_no + 1);
            break;
        case key::Up:
        case key::ShiftTab:
            if (keyword_no > 0) to_field(keyword_no - 1);
            break;
        // Enter steps on like Down until the last field: from the first field, three presses reach
        // it and the fourth starts the search.
        case key::Enter:
            if (keyword_no < kCriteriaCount - 1) {
                to_field(keyword_no + 1);
            } else if (!criteria[0][0] && !criteria[1][0] && !criteria[2][0] && !criteria[3][0]) {
                // A first byte of zero means an empty field; with all four empty no search is run.
                to_field(0);
            } else {
                LineList list;
                SearchCounts totals;
                // The outcome is not looked at: the viewer opens on whatever the list holds, also
                // when the run stopped for lack of memory.
                run_screen_search(group_file, group_name, criteria, list, totals);
                // The list is handed over to the viewer and must not be used here afterwards;
                // closing the viewer leaves the form as well.
                display_search_result(std::move(list));
                return;
            }
            break;
        case key::F1: help(help_files); break;
        case key::F7: help(kHelpAdministrations); break;
        case key::F8: help(kHelpKeywords); break;
        case key::Esc:
        case key::F3: return;
        default: break;
        }
    }
}
