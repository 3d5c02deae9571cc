// The notices of the screens, and the list operations that show them.
#include "ui/notices.h"

#include "codepage/cp865.h"
#include "platform/platform.h"
#include "screen/console.h"

namespace {

constexpr int kAnswer = 150; // the typed answer to a failed save

bool only_blanks(const char* s) {
    for (; *s != 0; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\n') return false;
    return true;
}

// The save's failure message at the cursor, then typed lines until one holds
// more than blanks.
void SaveFejl(const char* UdFil) {
    // A code page literal holds no control characters: the newline stands apart.
    cprint(DK("Filen kan ikke åbnes"));
    cprint("\n  Tryk en tast+Enter  ");
    cprint(UdFil);
    char svar[kAnswer];
    do {
        keyboard_line(svar, kAnswer);
    } while (only_blanks(svar));
}

int told(SaveOutcome outcome, const char* UdFil) {
    if (outcome == SaveOutcome::Saved) return 0;
    SaveFejl(UdFil);
    return 1;
}

} // namespace

int AddTilListe(char* Data, const char* FilNavn, DataRec*& DataPtr, DataRec*& AktuelRecPtr) {
    if (append_line(Data, FilNavn, DataPtr, AktuelRecPtr) == AppendOutcome::Appended) return 0;
    MemoryMgl();
    return 1;
}

int IndlasData(DataRec*& DataPtr, FilListe IndFiler) {
    return load_list_files(DataPtr, IndFiler, MemoryMgl) == LoadOutcome::Loaded ? 0 : 1;
}

int SaveData(DataRec* DataPtr, const char* UdFil, const char* Delimiter) {
    return told(write_list(text_create(UdFil), DataPtr, Delimiter), UdFil);
}

int SaveDataI(int Mappe, DataRec* DataPtr, const char* UdFil, const char* Delimiter) {
    return told(write_list(text_create_in(Mappe, UdFil), DataPtr, Delimiter), UdFil);
}

void VisMeddelelse(const char* Linie2) {
    window(5, 10, 75, 13);
    gotoxy(1, 1);
    textcolor(15);
    textbackground(0);
    clrscr();
    gotoxy(1, 2);
    cprint(Linie2);
    gotoxy(1, 3);
    cprint(DK("  Tryk på en tast for at fortsætte"));
    int c = getch();
    // Of an extended key only its leading zero is read; it shows as a blank.
    char tegn[2] = {c == 0 ? ' ' : static_cast<char>(c), 0};
    cprint(tegn);
}

void MemoryMgl() {
    VisMeddelelse(DK("  Søgning afbrudt - Ikke mere memory til søgeresultatet!"));
}
