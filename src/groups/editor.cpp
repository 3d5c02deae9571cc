// The group editor: the lines of one group file, where Space selects or
// deselects a publication, Del takes it out of the group, F3 writes the file
// back whole and Esc leaves it as it was.
#include <cstring>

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

// true when the file can be opened for reading.
bool KanLaeses(const char* FilNavn) {
    TextFile* f = text_open(FilNavn);
    text_close(f);
    return f != nullptr;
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
    // alone. A group file that is not there at all is written empty.
    bool Laest = KanLaeses(FilNavn);
    bool Hel = IndlasData(DataPtr, FilNavne) == 0;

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
        case key::F3:
            if (!Laest && name_exists(FilNavn))
                VisMeddelelse(DK("  Skriftgruppen kunne ikke læses - filen er ikke gemt!"));
            else if (!Hel)
                VisMeddelelse(DK("  Ikke mere memory - skriftgruppen er ikke gemt!"));
            else
                SaveData(DataPtr, FilNavn, "\\");
            SletData(DataPtr);
            return;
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
