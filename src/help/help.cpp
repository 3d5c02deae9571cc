// The help viewer: loads the lines of its file-name list, shows them in the list
// window under the one help title, prints them on F4 and stacks the two lookup
// lists on top of itself with F7 and F8. Every way out frees the list it loaded.
#include "help/help.h"

#include "codepage/cp865.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "ui/listwindow.h"
#include "ui/notices.h"

const char* const kHelpAdministrations[] = {"baneforv", ""};
const char* const kHelpKeywords[] = {"sogeord", ""};

void display_help(FileList in_files) {
    const char* line_b1 = DK("HJÆLP TIL KVELTARO");
    const char* line_b24 = DK("PilOp PilNed PgUp PgDn F3=Afslut F4=Udskriv F7=BaneForv "
                              "F8=Søgeord Esc=Afslut");
    LineList list;
    DataRec*& head = list.head_ref();
    DataRec* cursor_ptr = nullptr;
    int window_row = 1;
    // A lookup list on top: a viewer of its own, then this one from its first line.
    auto lookup = [&](FileList files) {
        display_help(files);
        show_list(line_b1, line_b24, head, cursor_ptr, window_row);
    };

    // The frame comes after the loading, so that it covers an out-of-memory notice.
    load_lists_with_notice(head, in_files);
    show_list(line_b1, line_b24, head, cursor_ptr, window_row);
    for (;;) {
        int key_code = next_key();
        if (move_cursor(key_code, cursor_ptr, window_row)) continue;
        switch (key_code) {
        case key::F4: save_data(head, "LPT1", " "); return;
        case key::F7: lookup(kHelpAdministrations); break;
        case key::F8: lookup(kHelpKeywords); break;
        case key::Esc:
        case key::F3: return;
        default: break;
        }
    }
}
