// The group overview: every group file of the folder by its group name, in the
// directory search's order. Leaving it by choosing makes the cursor line the
// current group; N creates a group, E edits one, Del deletes one at once.
#include <cstring>

#include "formats/groupfile.h"
#include "formats/limits.h"
#include "groups/groups.h"
#include "help/help.h"
#include "ui/listwindow.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "codepage/cp865.h"
#include "screen/keys.h"
#include "ui/notices.h"

namespace {

constexpr int kLinie = kLineBuffer;

// A new group made with the create screen, appended to the list when made.
void NyGruppe(DataRec*& DataPtr, DataRec*& AktuelPtr) {
    char PrefNavn[kLinie];
    char NyFilNavn[kFileNameBuffer];
    if (OpretPrf(PrefNavn, NyFilNavn) == 0) AddTilListe(PrefNavn, NyFilNavn, DataPtr, AktuelPtr);
}

// The group list: one node per group file, its name as text. On an empty folder
// a new group is made first.
DataRec* LaesGrupper() {
    DataRec* DataPtr = nullptr;
    DataRec* AktuelPtr = nullptr;
    std::vector<std::string> Filer = dir_search("*.PRF");
    if (Filer.empty()) {
        NyGruppe(DataPtr, AktuelPtr);
        return DataPtr;
    }
    char Ind[kLinie];
    for (const std::string& Navn : Filer) {
        LaesGruppeNavn(Navn.c_str(), Ind);
        AddTilListe(Ind, Navn.c_str(), DataPtr, AktuelPtr);
    }
    return DataPtr;
}

} // namespace

void DisplaySkrifter(CurrentGroup& Gruppe) {
    const char* LinieC1 = DK("SKRIFTGRUPPE-OVERSIGT - Vælg skriftgruppe ");
    const char* LinieC24 =
        DK("N=Ny Csr=Valgt E=Editer Del PilOp PilNed F1=Hjælp F3=Esc=Enter=Afslut");
    static const char* const HelpFiler[] = {"help2", ""};

    DataRec* DataPtr = LaesGrupper();
    DataRec* AktuelPtr = nullptr;
    int LinNr = 1;
    // The whole screen from the list's first line, the cursor on it.
    auto VisFraStart = [&] { VisListe(LinieC1, LinieC24, DataPtr, AktuelPtr, LinNr); };
    VisFraStart();

    for (;;) {
        switch (laes()) {
        case key::Enter:
        case key::Esc:
        case key::F3:
            // With no group at all there is nothing to choose; the current group stays.
            if (AktuelPtr != nullptr) {
                std::strcpy(Gruppe.name, AktuelPtr->Data);
                std::strcpy(Gruppe.file, AktuelPtr->FilNavn);
            }
            SletData(DataPtr);
            return;
        case 'E':
        case 'e': {
            if (AktuelPtr == nullptr) break;
            DisplayPrefFil(AktuelPtr->FilNavn);
            DanVindue(LinieC1, LinieC24);
            OpfriskOmMarkoer(AktuelPtr, LinNr); // the window as it stood
            break;
        }
        case 'N':
        case 'n':
            NyGruppe(DataPtr, AktuelPtr);
            VisFraStart();
            break;
        case key::F1:
            DisplayHelp(HelpFiler);
            VisFraStart();
            break;
        case key::Up: PilOp(AktuelPtr, LinNr); break;
        case key::Down: PilNed(AktuelPtr, LinNr); break;
        case key::Del:
            if (AktuelPtr == nullptr) break;
            file_remove(AktuelPtr->FilNavn);
            if (DelLine(AktuelPtr, LinNr) != 0) {
                SletData(DataPtr);
                return;
            }
            break;
        default: break;
        }
    }
}
