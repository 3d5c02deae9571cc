// The group editor: the lines of one group file, where Space selects or
// deselects a publication, Del takes it out of the group, F3 writes the file
// back whole and Esc leaves it as it was.
#include <cstring>
#include <string>

#include "codepage/cp865.h"
#include "groups/groups.h"
#include "help/help.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "ui/listwindow.h"
#include "ui/notices.h"

namespace {

// Turns the first byte into "*" or a blank; an empty text becomes "*".
void toggle_selection(char* data) {
    if (data[0] == 0) {
        data[0] = '*';
        data[1] = 0;
    } else {
        data[0] = data[0] == '*' ? ' ' : '*';
    }
}

} // namespace

void display_group_editor(const char* file_name) {
    const char* line_d1 = DK("AJOURFØRING AF SKRIFTGRUPPE");
    const char* line_d24 =
        DK("Space=Vælg/FraVælg PilOp PilNed PgUp PgDn Del F1=Hjælp F3=Gem+Afslut Esc=Afslut");
    static const char* const help_files[] = {"help3", ""};
    const char* const file_names[] = {file_name, ""};

    LineList list;
    DataRec*& head = list.head_ref();
    // Saving a list that lacks lines would drop publications from the group, and
    // saving what could not be read would empty it: F3 then leaves the file
    // alone. A group file that is not there at all is written empty. The bytes
    // read are kept, so that F3 sees whether another writer changed the file
    // meanwhile; the lock keeps opdater from writing between the two reads.
    std::string content;
    bool lines_read_now = false, whole = false;
    {
        FileLock group_lock(file_name);
        lines_read_now = read_whole_file(file_name, content);
        whole = load_lists_with_notice(head, file_names) == LoadOutcome::Loaded;
    }

    DataRec* cursor_ptr = nullptr;
    int window_row = 1;
    show_list(line_d1, line_d24, head, cursor_ptr, window_row);

    for (;;) {
        int key_code = next_key();
        if (move_cursor(key_code, cursor_ptr, window_row)) continue;
        switch (key_code) {
        case key::Space:
            if (cursor_ptr == nullptr) break;
            toggle_selection(cursor_ptr->data);
            gotoxy(1, window_row);
            cprint(cursor_ptr->data);
            gotoxy(1, window_row);
            break;
        case key::F3: {
            // The check and the save under the lock that opdater takes too.
            FileLock group_lock(file_name);
            std::string now;
            if (!lines_read_now && name_exists(file_name) && !read_whole_file(file_name, now))
                show_notice(DK("  Skriftgruppen kunne ikke læses - filen er ikke gemt!"));
            else if (!whole)
                show_notice(DK("  Ikke mere memory - skriftgruppen er ikke gemt!"));
            else if (save_data_unchanged(head, file_name, "\\",
                                         lines_read_now ? &content : nullptr) ==
                     SaveOutcome::Changed)
                show_notice(
                    DK("  Skriftgruppen er ændret af et andet program - filen er ikke gemt!"));
            return;
        }
        case key::Esc: return;
        case key::F1:
            display_help(help_files);
            show_list(line_d1, line_d24, head, cursor_ptr, window_row);
            break;
        case key::Del: delete_line(cursor_ptr, window_row); break;
        default: break;
        }
    }
}
