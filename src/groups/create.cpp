// Group creation: a new group file that holds every data file of the folder,
// every publication selected, sorted by title. The file is written beside its
// place and put there only when it is whole and no file of that name has
// appeared meanwhile; every way that fails tells the user and adds no group.
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/datafiles.h"
#include "formats/limits.h"
#include "groups/groups.h"
#include "lines/lines.h"
#include "ui/notices.h"
#include "lines/nodes.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "codepage/cp865.h"

namespace {

constexpr int kLinie = kLineBuffer; // the name typed for the new group
constexpr int kFoersteNr = 1;
constexpr int kSidsteNr = 99;

// The lowest free name 1.PRF-99.PRF; false when every one is taken. A name is
// taken by any entry that holds it in any letter case, whatever its kind (a
// folder, a FIFO, a link that leads nowhere), since a new file could never be
// put in its place.
bool FrietNavn(char* NyFilNavn) {
    for (int i = kFoersteNr; i <= kSidsteNr; ++i) {
        std::snprintf(NyFilNavn, kFileNameBuffer, "%d.PRF", i);
        if (!name_exists(NyFilNavn)) return true;
    }
    return false;
}

void KanIkkeOprettes(const char* NyFilNavn) {
    std::string Linie = std::string(DK("  Skriftgruppen kan ikke oprettes: ")) + NyFilNavn;
    VisMeddelelse(Linie.c_str());
}

} // namespace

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
    if (read_data_files(StartPtr) != ListingOutcome::Listed) {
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
