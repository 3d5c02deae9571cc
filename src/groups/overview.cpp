// The group overview: every group file of the folder by its group name, in the
// directory search's order. Leaving it by choosing makes the cursor line the
// current group; N creates a group, E edits one, Del deletes one at once.
#include <cstring>

#include "codepage/cp865.h"
#include "formats/groupfile.h"
#include "groups/groups.h"
#include "help/help.h"
#include "limits/limits.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "ui/listwindow.h"
#include "ui/notices.h"

namespace {

constexpr int kLine = kLineBuffer;

// A new group made with the create screen, appended to the list when made.
void new_group(DataRec*& head, DataRec*& current_ptr) {
    char new_group_name[kLine];
    char new_file_name[kFileNameBuffer];
    if (create_group_file(new_group_name, new_file_name) == 0)
        add_to_list(new_group_name, new_file_name, head, current_ptr);
}

// The group list: one node per group file, its name as text. On an empty folder
// a new group is made first.
LineList read_groups() {
    LineList list;
    DataRec*& head = list.head_ref();
    DataRec* current_ptr = nullptr;
    FolderListing listing; // one listing of the folder for the overview
    std::vector<std::string> files = dir_search("*.PRF");
    if (files.empty()) {
        new_group(head, current_ptr);
        return list;
    }
    char into[kLine];
    for (const std::string& name : files) {
        read_group_name_into(name.c_str(), into);
        add_to_list(into, name.c_str(), head, current_ptr);
    }
    return list;
}

} // namespace

void display_group_overview(CurrentGroup& group) {
    const char* line_c1 = DK("SKRIFTGRUPPE-OVERSIGT - Vælg skriftgruppe ");
    const char* line_c24 =
        DK("N=Ny Csr=Valgt E=Editer Del PilOp PilNed F1=Hjælp F3=Esc=Enter=Afslut");
    static const char* const help_files[] = {"help2", ""};

    LineList list = read_groups();
    DataRec*& head = list.head_ref();
    DataRec* current_ptr = nullptr;
    int window_row = 1;
    // The whole screen from the list's first line, the cursor on it.
    auto show_from_start = [&] { show_list(line_c1, line_c24, head, current_ptr, window_row); };
    show_from_start();

    for (;;) {
        switch (next_key()) {
        case key::Enter:
        case key::Esc:
        case key::F3:
            // With no group at all there is nothing to choose; the current group stays.
            if (current_ptr != nullptr) {
                std::strcpy(group.name, current_ptr->data);
                std::strcpy(group.file, current_ptr->file_name);
            }
            return;
        case 'E':
        case 'e': {
            if (current_ptr == nullptr) break;
            display_group_editor(current_ptr->file_name);
            draw_frame(line_c1, line_c24);
            refresh_around_cursor(current_ptr, window_row); // the window as it stood
            break;
        }
        case 'N':
        case 'n':
            new_group(head, current_ptr);
            show_from_start();
            break;
        case key::F1:
            display_help(help_files);
            show_from_start();
            break;
        case key::Up: arrow_up(current_ptr, window_row); break;
        case key::Down: arrow_down(current_ptr, window_row); break;
        case key::Del:
            if (current_ptr == nullptr) break;
            file_remove(current_ptr->file_name);
            if (delete_line(current_ptr, window_row) == DeleteOutcome::Kept) return;
            break;
        default: break;
        }
    }
}
