// The notices of the screens, and the list operations that show them.
#include "ui/notices.h"

#include <string>

#include "codepage/cp865.h"
#include "core/save_failure.h"
#include "limits/limits.h"
#include "platform/platform.h"
#include "screen/console.h"

namespace {

constexpr int kAnswer = kLineBuffer; // the typed answer to a failed save

bool only_blanks(const char* s) {
    for (; *s != 0; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\n') return false;
    return true;
}

// The save's failure message at the cursor, then typed lines until one holds
// more than blanks: the file could not be opened, or not saved, and why.
void save_failed(const char* save_name, const ListSave& save) {
    const std::string reason = cp865::from_utf8(save_failure_reason(save.failure));
    // A code page literal holds no control characters: the newline stands apart.
    cprint(save.outcome == SaveOutcome::NotOpened ? DK("Filen kan ikke åbnes")
                                                  : DK("Filen kan ikke gemmes"));
    if (!reason.empty()) cprint((": " + reason).c_str());
    cprint("\n  Tryk en tast+Enter  ");
    cprint(save_name);
    char answer[kAnswer];
    do {
        keyboard_line(answer, kAnswer);
    } while (only_blanks(answer));
}

// The save's outcome, the user told where it failed.
SaveOutcome told(const ListSave& save, const char* save_name) {
    if (save.outcome != SaveOutcome::Saved && save.outcome != SaveOutcome::Changed)
        save_failed(save_name, save);
    return save.outcome;
}

} // namespace

AppendOutcome add_to_list(char* data, const char* file_name, DataRec*& head,
                          DataRec*& current_rec_ptr) {
    const AppendOutcome outcome = append_line(data, file_name, head, current_rec_ptr);
    if (outcome == AppendOutcome::OutOfMemory) out_of_memory_notice();
    return outcome;
}

LoadOutcome load_lists_with_notice(DataRec*& head, FileList in_files) {
    return load_list_files(head, in_files, out_of_memory_notice);
}

SaveOutcome save_data(DataRec* head, const char* save_name, const char* delimiter) {
    return told(save_list(index_folder(), save_name, head, delimiter), save_name);
}

SaveOutcome save_data_unchanged(DataRec* head, const char* save_name, const char* delimiter,
                                const std::string* read_before) {
    const UnchangedFile unchanged{read_before};
    return told(save_list(index_folder(), save_name, head, delimiter, &unchanged), save_name);
}

SaveOutcome save_data_in(int folder, DataRec* head, const char* save_name, const char* delimiter) {
    return told(save_list(folder, save_name, head, delimiter), save_name);
}

void show_notice(const char* line2) {
    window(5, 10, 75, 13);
    gotoxy(1, 1);
    textcolor(15);
    textbackground(0);
    clrscr();
    gotoxy(1, 2);
    cprint(line2);
    gotoxy(1, 3);
    cprint(DK("  Tryk på en tast for at fortsætte"));
    int c = getch();
    // Of an extended key only its leading zero is read; it shows as a blank.
    char character[2] = {c == 0 ? ' ' : static_cast<char>(c), 0};
    cprint(character);
}

void out_of_memory_notice() {
    show_notice(DK("  Søgning afbrudt - Ikke mere memory til søgeresultatet!"));
}
