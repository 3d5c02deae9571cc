// The help viewer: loads the lines of its file-name list, shows them in the list
// window under the one help title, prints them on F4 and stacks the two lookup
// lists on top of itself with F7 and F8. Every way out frees the list it loaded.
#include "help/help.h"

#include "ui/listwindow.h"
#include "screen/console.h"
#include "codepage/cp865.h"
#include "screen/keys.h"
#include "ui/notices.h"

const char* const HelpBaneForv[] = {"baneforv", ""};
const char* const HelpSogeOrd[] = {"sogeord", ""};

void DisplayHelp(FilListe IndFiler) {
    const char* LinieB1 = DK("HJÆLP TIL KVELTARO");
    const char* LinieB24 = DK("PilOp PilNed PgUp PgDn F3=Afslut F4=Udskriv F7=BaneForv "
                              "F8=Søgeord Esc=Afslut");
    DataRec* DataPtr = nullptr;
    DataRec* CsrLinPtr = nullptr;
    int LinNr = 1;
    // A lookup list on top: a viewer of its own, then this one from its first line.
    auto Opslag = [&](FilListe Filer) {
        DisplayHelp(Filer);
        VisListe(LinieB1, LinieB24, DataPtr, CsrLinPtr, LinNr);
    };

    // The frame comes after the loading, so that it covers an out-of-memory notice.
    IndlasData(DataPtr, IndFiler);
    VisListe(LinieB1, LinieB24, DataPtr, CsrLinPtr, LinNr);
    for (;;) {
        int Tast = laes();
        if (FlytMarkoer(Tast, CsrLinPtr, LinNr)) continue;
        switch (Tast) {
        case key::F4:
            SaveData(DataPtr, "LPT1", " ");
            SletData(DataPtr);
            return;
        case key::F7: Opslag(HelpBaneForv); break;
        case key::F8: Opslag(HelpSogeOrd); break;
        case key::Esc:
        case key::F3: SletData(DataPtr); return;
        default: break;
        }
    }
}
