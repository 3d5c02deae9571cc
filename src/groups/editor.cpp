// The group editor: the lines of one group file, where Space selects or
// deselects a publication, Del takes it out of the group, F3 writes the file
// back whole and Esc leaves it as it was.
#include <cstring>
#include <string>

#include "groups/groups.h"
#include "help/help.h"
#include "ui/listwindow.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "codepage/cp865.h"
#include "screen/keys.h"
#include "ui/notices.h"

namespace {

// Turns the first byte into "*" or a blank; an empty text becomes "*".
void VaelgFravaelg(char* Data) {
    if (Data[0] == 0) {
        Data[0] = '*';
        Data[1] = 0;
    } else {
        Data[0] = Data[0] == '*' ? ' ' : '*';
    }
}

} // namespace

void DisplayPrefFil(const char* FilNavn) {
    const char* LinieD1 = DK("AJOURFØRING AF SKRIFTGRUPPE");
    const char* LinieD24 =
        DK("Space=Vælg/FraVælg PilOp PilNed PgUp PgDn Del F1=Hjælp F3=Gem+Afslut Esc=Afslut");
    static const char* const HelpFiler[] = {"help3", ""};
    const char* const FilNavne[] = {FilNavn, ""};

    DataRec* DataPtr = nullptr;
    // Saving a list that lacks lines would drop publications from the group, and
    // saving what could not be read would empty it: F3 then leaves the file
    // alone. A group file that is not there at all is written empty. The bytes
    // read are kept, so that F3 sees whether another writer changed the file
    // meanwhile; the lock keeps opdater from writing between the two reads.
    std::string Indhold;
    bool Laest = false, Hel = false;
    {
        FileLock Laas(FilNavn);
        Laest = read_whole_file(FilNavn, Indhold);
        Hel = IndlasData(DataPtr, FilNavne) == 0;
    }

    DataRec* CsrLinPtr = nullptr;
    int LinNr = 1;
    VisListe(LinieD1, LinieD24, DataPtr, CsrLinPtr, LinNr);

    for (;;) {
        int Tast = laes();
        if (FlytMarkoer(Tast, CsrLinPtr, LinNr)) continue;
        switch (Tast) {
        case key::Space:
            if (CsrLinPtr == nullptr) break;
            VaelgFravaelg(CsrLinPtr->Data);
            gotoxy(1, LinNr);
            cprint(CsrLinPtr->Data);
            gotoxy(1, LinNr);
            break;
        case key::F3: {
            // The check and the save under the lock that opdater takes too.
            FileLock Laas(FilNavn);
            std::string Nu;
            bool Findes = read_whole_file(FilNavn, Nu);
            if (!Laest && name_exists(FilNavn) && !Findes)
                VisMeddelelse(DK("  Skriftgruppen kunne ikke læses - filen er ikke gemt!"));
            else if (!Hel)
                VisMeddelelse(DK("  Ikke mere memory - skriftgruppen er ikke gemt!"));
            else if (Findes != Laest || Nu != Indhold)
                VisMeddelelse(
                    DK("  Skriftgruppen er ændret af et andet program - filen er ikke gemt!"));
            else
                SaveData(DataPtr, FilNavn, "\\");
            SletData(DataPtr);
            return;
        }
        case key::Esc: SletData(DataPtr); return;
        case key::F1:
            DisplayHelp(HelpFiler);
            VisListe(LinieD1, LinieD24, DataPtr, CsrLinPtr, LinNr);
            break;
        case key::Del: DelLine(CsrLinPtr, LinNr); break;
        default: break;
        }
    }
}
