// Group creation: a new group file that holds every data file of the folder,
// every publication selected, sorted by title. The file is written beside its
// place and put there only when it is whole and no file of that name has
// appeared meanwhile; every way that fails tells the user and adds no group.
#include <cstdio>
#include <cstring>
#include <string>

#include "groups/groups.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "codepage/cp865.h"

namespace {

constexpr int kLinie = 150;           // the line reads' buffers: at most 149 characters
constexpr int kMaxTitel = kLinie - 2; // a title that leaves room for its backslash
constexpr int kFoersteNr = 1;
constexpr int kSidsteNr = 99;

// Strict "less" of two title texts in unsigned byte order (strcmp compares the
// bytes as unsigned char).
bool Foer(const DataRec* a, const DataRec* b) {
    return std::strcmp(a->Data, b->Data) < 0;
}

// Merges two sorted chains; on equal texts the left one comes first.
DataRec* Flet(DataRec* Venstre, DataRec* Hoejre) {
    DataRec* StartPtr = nullptr;
    DataRec** Hale = &StartPtr;
    while (Venstre != nullptr && Hoejre != nullptr) {
        DataRec*& Mindste = Foer(Hoejre, Venstre) ? Hoejre : Venstre;
        *Hale = Mindste;
        Hale = &Mindste->Next;
        Mindste = Mindste->Next;
    }
    *Hale = Venstre != nullptr ? Venstre : Hoejre;
    return StartPtr;
}

// The title text of a data file: its first line with the newline turned into a
// backslash, or a backslash put after it; a line too long for that is cut so
// that the text and its backslash stay within 149 characters.
void LaesTitel(const char* DataFilNavn, char* Ind) {
    TextFile* f = text_open(DataFilNavn);
    text_getline(Ind, kLinie, f);
    text_close(f);
    std::size_t n = std::strlen(Ind);
    if (n > 0 && Ind[n - 1] == NyLinie) --n;
    if (n > static_cast<std::size_t>(kMaxTitel)) n = kMaxTitel;
    Ind[n] = SkilleTegn;
    Ind[n + 1] = 0;
}

// The chain of every data file of the folder, in the directory search's order.
// 0 when every node was allocated; 1 when not, and then the chain is freed.
int LaesDataFiler(DataRec*& StartPtr) {
    StartPtr = nullptr;
    DataRec* AktuelPtr = nullptr;
    char Ind[kLinie];
    for (const std::string& Navn : dir_search("*.DTA")) {
        DataRec* Ny = NyDataRec();
        if (Ny == nullptr) {
            SletData(StartPtr);
            StartPtr = nullptr;
            return 1;
        }
        Ny->Next = nullptr;
        Ny->Prev = nullptr;
        (AktuelPtr == nullptr ? StartPtr : AktuelPtr->Next) = Ny;
        AktuelPtr = Ny;
        LaesTitel(Navn.c_str(), Ind);
        std::strcpy(Ny->Data, Ind);
        std::snprintf(Ny->FilNavn, sizeof Ny->FilNavn, "%s", Navn.c_str());
    }
    return 0;
}

// The lowest free name 1.PRF-99.PRF; false when every one is taken. A name is
// taken by any entry that holds it in any letter case, whatever its kind (a
// folder, a FIFO, a link that leads nowhere), since a new file could never be
// put in its place.
bool FrietNavn(char* NyFilNavn) {
    for (int i = kFoersteNr; i <= kSidsteNr; ++i) {
        std::snprintf(NyFilNavn, 13, "%d.PRF", i);
        if (!name_exists(NyFilNavn)) return true;
    }
    return false;
}

void KanIkkeOprettes(const char* NyFilNavn) {
    std::string Linie = std::string(DK("  Skriftgruppen kan ikke oprettes: ")) + NyFilNavn;
    VisMeddelelse(Linie.c_str());
}

} // namespace

void sort(DataRec*& StartPtr) {
    if (StartPtr == nullptr || StartPtr->Next == nullptr) return;
    // Halve the chain: Midt ends the first half.
    DataRec* Midt = StartPtr;
    for (DataRec* Hurtig = StartPtr->Next; Hurtig != nullptr && Hurtig->Next != nullptr;
         Hurtig = Hurtig->Next->Next)
        Midt = Midt->Next;
    DataRec* Anden = Midt->Next;
    Midt->Next = nullptr;
    sort(StartPtr);
    sort(Anden);
    StartPtr = Flet(StartPtr, Anden);
}

int AlleDataFiler(DataRec*& StartPtr) {
    FolderListing Listing; // one listing of the folder for every data file
    if (LaesDataFiler(StartPtr) != 0) return 1;
    sort(StartPtr);
    return 0;
}

int OpretPrf(char* PrefNavn, char* NyFilNavn) {
    window(5, 10, 75, 10);
    textcolor(15);
    textbackground(0);
    clrscr();
    gotoxy(1, 1);
    cprint(DK("Indtast navn på ny Skriftgruppe ==> "));
    keyboard_line(PrefNavn, kLinie);
    if (char* nl = std::strchr(PrefNavn, NyLinie)) *nl = 0;

    clrscr();
    gotoxy(1, 1);
    cprint(DK("Søger efter .DTA-filer..."));
    if (!FrietNavn(NyFilNavn)) {
        VisMeddelelse(DK("  Ingen ledige gruppenavne (1.PRF-99.PRF)!"));
        return 1;
    }
    TextWriter* Fil = text_create_new(NyFilNavn);
    if (Fil == nullptr) {
        KanIkkeOprettes(NyFilNavn);
        return 1;
    }
    text_write(Fil, PrefNavn);
    text_write(Fil, "\\\n");

    DataRec* StartPtr = nullptr;
    if (LaesDataFiler(StartPtr) != 0) {
        text_discard(Fil);
        MemoryMgl();
        return 1;
    }
    cprint("sorterer...");
    sort(StartPtr);

    const char* Stjerne = "* ";
    while (StartPtr != nullptr) {
        DataRec* SletPtr = StartPtr;
        text_write(Fil, Stjerne);
        text_write(Fil, SletPtr->Data);
        text_write(Fil, SletPtr->FilNavn);
        text_write(Fil, "\n");
        StartPtr = StartPtr->Next;
        FriDataRec(SletPtr);
    }
    if (text_commit(Fil) != 0) {
        KanIkkeOprettes(NyFilNavn);
        return 1;
    }
    return 0;
}
