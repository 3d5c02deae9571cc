// The line list: appending, freeing, loading list files, saving, and the
// out-of-memory notice. Nodes come from the node allocator, whose budget makes a
// search that would eat the machine's memory stop with the notice instead.
#include "lines/lines.h"

#include <cassert>
#include <cstring>
#include <string>

#include "lines/nodes.h"
#include "lines/save_failure.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "codepage/cp865.h"

namespace {

constexpr int kMaxData = 80;
constexpr int kMaxFilNavn = 12;
constexpr int kPiece = 150; // fgets limit: pieces of at most 149 characters

// Copies at most max characters of src and ends the text.
void copy_cut(char* dst, const char* src, int max) {
    std::size_t n = std::strlen(src);
    if (n > static_cast<std::size_t>(max)) n = static_cast<std::size_t>(max);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

bool only_blanks(const char* s) {
    for (; *s != 0; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\n') return false;
    return true;
}

} // namespace

int AddTilListe(char* Data, const char* FilNavn, DataRec*& DataPtr, DataRec*& AktuelRecPtr) {
    if (std::strlen(Data) > static_cast<std::size_t>(kMaxData)) Data[kMaxData] = 0;
    DataRec* ny = nullptr;
    if (DataPtr == nullptr) {
        ny = NyDataRec();
        if (ny == nullptr) {
            MemoryMgl();
            return 1;
        }
        DataPtr = ny;
        ny->Prev = nullptr;
    } else {
        assert(AktuelRecPtr != nullptr); // a list's holder keeps a node of it
        while (AktuelRecPtr->Next != nullptr)
            AktuelRecPtr = AktuelRecPtr->Next;
        ny = NyDataRec();
        if (ny == nullptr) {
            MemoryMgl();
            return 1;
        }
        AktuelRecPtr->Next = ny;
        ny->Prev = AktuelRecPtr;
    }
    AktuelRecPtr = ny;
    ny->Next = nullptr;
    copy_cut(ny->Data, Data, kMaxData);
    copy_cut(ny->FilNavn, FilNavn, kMaxFilNavn);
    return 0;
}

void FyldDataRec(DataRec* p, const char* Data, std::size_t Laengde) {
    if (Laengde > static_cast<std::size_t>(kMaxData)) Laengde = kMaxData;
    std::memcpy(p->Data, Data, Laengde);
    p->Data[Laengde] = 0;
    p->FilNavn[0] = ' ';
    p->FilNavn[1] = 0;
}

void SletData(DataRec* DataPtr) {
    while (DataPtr != nullptr) {
        DataRec* p = DataPtr;
        DataPtr = DataPtr->Next;
        FriDataRec(p);
    }
}

int IndlasData(DataRec*& DataPtr, FilListe IndFiler) {
    DataRec* AktuelRecPtr = nullptr;
    int result = 0;
    if (IndFiler == nullptr) return 0;
    for (FilListe navn = IndFiler; *navn != nullptr; ++navn) {
        TextFile* f = text_open(*navn);
        if (f == nullptr) break;
        char buf[kPiece];
        while (text_gets(buf, kPiece, f)) {
            if (char* nl = std::strchr(buf, NyLinie)) *nl = 0;
            const char* fil = " ";
            if (char* skille = std::strchr(buf, SkilleTegn)) {
                *skille = 0;
                fil = skille + 1;
            }
            if (AddTilListe(buf, fil, DataPtr, AktuelRecPtr) != 0) result = 1;
        }
        text_close(f);
    }
    return result;
}

namespace {

// The save's failure message at the cursor, then typed lines until one holds
// more than blanks: the file could not be opened, or not saved, and why.
void SaveFejl(const char* UdFil, bool opened) {
    std::string reason = cp865::from_utf8(save_failure_reason(last_save_failure()));
    // A code page literal holds no control characters: the newline stands apart.
    cprint(opened ? DK("Filen kan ikke gemmes") : DK("Filen kan ikke åbnes"));
    if (!reason.empty()) cprint((": " + reason).c_str());
    cprint("\n  Tryk en tast+Enter  ");
    cprint(UdFil);
    char svar[kPiece];
    do {
        keyboard_line(svar, kPiece);
    } while (only_blanks(svar));
}

} // namespace

namespace {

int SkrivData(TextWriter* w, DataRec* DataPtr, const char* UdFil, const char* Delimiter) {
    if (w == nullptr) {
        SaveFejl(UdFil, false);
        return 1;
    }
    for (DataRec* p = DataPtr; p != nullptr; p = p->Next) {
        text_write(w, p->Data);
        text_write(w, Delimiter);
        text_write(w, p->FilNavn);
        text_write(w, "\n");
    }
    if (text_commit(w) != 0) {
        SaveFejl(UdFil, true);
        return 1;
    }
    return 0;
}

} // namespace

int SaveData(DataRec* DataPtr, const char* UdFil, const char* Delimiter) {
    return SkrivData(text_create(UdFil), DataPtr, UdFil, Delimiter);
}

int SaveDataI(int Mappe, DataRec* DataPtr, const char* UdFil, const char* Delimiter) {
    return SkrivData(text_create_in(Mappe, UdFil), DataPtr, UdFil, Delimiter);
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
