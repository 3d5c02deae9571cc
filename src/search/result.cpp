// The result viewer and its save-as prompt: the result list in the list window,
// thinned out with Del, saved under a typed name (F3), printed (F4) or dropped.
#include <cstring>
#include <string>

#include "codepage/cp865.h"
#include "help/help.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "search/field.h"
#include "search/search.h"
#include "ui/listwindow.h"
#include "ui/notices.h"

namespace {

// The room the prompt's row leaves behind "Gem som ==> ".
constexpr int kSaveNameMax = 38;

// Digits, letters, the colon and the backslash: a name can hold a drive and
// folders, but no point.
bool accepted_name_char(int x) {
    return (x >= '0' && x <= '9') || (x >= 'a' && x <= 'z') || (x >= 'A' && x <= 'Z') || x == ':' ||
           x == kSeparator;
}

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

void ask_save_name(char* save_name) {
    window(10, 10, 60, 10);
    gotoxy(1, 1);
    textcolor(15);
    textbackground(0);
    clrscr();
    gotoxy(1, 1);
    cprint("Gem som ==> ");
    TextField field{save_name, kSaveNameMax, 13, 1};
    for (;;) {
        int x = next_key();
        if (edit_field(field, x, accepted_name_char)) continue;
        if (x == key::Enter) return;
        if (x == key::Esc) {
            save_name[0] = 0;
            return;
        }
    }
}

void save_name_to_path(const char* save_name, char* path) {
    const char* p = save_name;
    if (is_letter(p[0]) && p[1] == ':') p += 2;
    while (*p == kSeparator)
        ++p;
    char* s = path;
    for (; *p && s < path + kSaveNameBuffer - 1; ++p)
        *s++ = *p == kSeparator ? '/' : *p;
    *s = 0;
}

SaveOutcome save_search_result(DataRec* head, const char* path) {
    const char* slash = std::strrchr(path, '/');
    // The list files open names in the index folder only: a name in a folder is
    // saved through that folder's handle.
    if (!slash || slash[1] == 0) return save_data(head, path, " ");
    std::string folder_path(path, static_cast<std::size_t>(slash - path));
    int folder = open_folder(folder_path.c_str());
    if (folder < 0) return save_data(head, path, " "); // refused, with the message and the name
    const SaveOutcome saved = save_data_in(folder, head, slash + 1, " ");
    close_folder(folder);
    return saved;
}

void display_search_result(LineList list) {
    DataRec* const head = list.head();
    static const char* const help_files[] = {"help5", ""};
    const char* line_f1 = DK("SØGE-RESULTAT");
    const char* line_f24 = DK("PilOp PilNed PgUp PgDn F1=Hjælp F3=Gem/Afslut F4=Udskriv "
                              "F7=BaneForv F8=Søgeord Esc=Afslut");
    DataRec* cursor_ptr = nullptr;
    int window_row = 1;
    auto help = [&](FileList files) {
        display_help(files);
        show_list(line_f1, line_f24, head, cursor_ptr, window_row);
    };

    show_list(line_f1, line_f24, head, cursor_ptr, window_row);
    for (;;) {
        int key_code = next_key();
        if (move_cursor(key_code, cursor_ptr, window_row)) continue;
        switch (key_code) {
        case key::Del: delete_line(cursor_ptr, window_row); break;
        case key::F1: help(help_files); break;
        case key::F7: help(kHelpAdministrations); break;
        case key::F8: help(kHelpKeywords); break;
        case key::F3: {
            char save_name[kSaveNameBuffer] = {};
            ask_save_name(save_name);
            char path[kSaveNameBuffer];
            save_name_to_path(save_name, path);
            // Saved or not, the viewer closes and the list goes: a failure has
            // been told where it happened, and answered with a typed line.
            if (path[0]) static_cast<void>(save_search_result(head, path));
            return;
        }
        case key::F4: save_data(head, "LPT1", " "); return;
        case key::Esc: return;
        default: break;
        }
    }
}
