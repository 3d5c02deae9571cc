// The criteria form: one railway administration and three keywords, typed in
// place; Enter on the last field starts the search run and the result viewer.
#include "help/help.h"
#include "screen/console.h"
#include "codepage/cp865.h"
#include "screen/keys.h"
#include "search/field.h"
#include "search/search.h"

namespace {

constexpr int FeltKolonne = 21; // every label is 20 characters long

int FeltRaekke(int OrdNr) {
    return 5 + 2 * OrdNr;
}

} // namespace

void DisplaySoegeKrit(const char* SogeOrd0, const char* SogeOrd1, const char* SogeOrd2,
                      const char* SogeOrd3, const char* PrfFilData) {
    const char* LinieD1 = DK("SØGEKRITERIER - Indtast søgekriterier");
    const char* LinieD24 =
        DK("F1=hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut Enter=Søg PilOp PilNed ");
    const char* Ledetekst[AntSogeOrd] = {
        DK("Baneforvaltning ==> "),
        DK("Søgeord 1       ==> "),
        DK("Søgeord 2       ==> "),
        DK("Søgeord 3       ==> "),
    };
    const char* Felt[AntSogeOrd] = {SogeOrd0, SogeOrd1, SogeOrd2, SogeOrd3};

    DanVindue(LinieD1, LinieD24);
    cprint(DK("Søgning i skriftgruppe '"));
    cprint(PrfFilData);
    cprint("'");
    for (int i = 0; i < AntSogeOrd; ++i) {
        gotoxy(1, FeltRaekke(i));
        cprint(Ledetekst[i]);
        cprint(Felt[i]);
    }
    gotoxy(FeltKolonne, FeltRaekke(0));
}

void DisplaySoegning(const CurrentGroup& Gruppe) {
    const char* PrfFilNavn = Gruppe.file;
    const char* PrfFilData = Gruppe.name;
    static const char* const HelpFiler[] = {"help4", ""};
    char SogeOrd[AntSogeOrd][SogeOrdLaengde] = {};
    int OrdNr = 0;
    TekstFelt Felt{SogeOrd[0], SogeOrdLaengde - 1, FeltKolonne, FeltRaekke(0)};

    auto TilFelt = [&](int Nr) {
        OrdNr = Nr;
        Felt.Tekst = SogeOrd[OrdNr];
        Felt.Raekke = FeltRaekke(OrdNr);
        Felt.PosNr = 0;
        gotoxy(FeltKolonne, Felt.Raekke);
    };
    auto Hjaelp = [&](FilListe Filer) {
        DisplayHelp(Filer);
        DisplaySoegeKrit(SogeOrd[0], SogeOrd[1], SogeOrd[2], SogeOrd[3], PrfFilData);
        TilFelt(0);
    };

    DisplaySoegeKrit(SogeOrd[0], SogeOrd[1], SogeOrd[2], SogeOrd[3], PrfFilData);
    for (;;) {
        int x = laes();
        if (RedigerFelt(Felt, x, GodkendtSogeTegn)) continue;
        switch (x) {
        case key::Down:
        case key::Tab:
            if (OrdNr < AntSogeOrd - 1) TilFelt(OrdNr + 1);
            break;
        case key::Up:
        case key::ShiftTab:
            if (OrdNr > 0) TilFelt(OrdNr - 1);
            break;
        case key::Enter:
            if (OrdNr < AntSogeOrd - 1) {
                TilFelt(OrdNr + 1);
            } else if (!SogeOrd[0][0] && !SogeOrd[1][0] && !SogeOrd[2][0] && !SogeOrd[3][0]) {
                TilFelt(0);
            } else {
                DataRec* DataPtr = nullptr;
                SoegeTal Tal;
                SoegeKoersel(PrfFilNavn, PrfFilData, SogeOrd, DataPtr, Tal);
                DisplaySogeResult(DataPtr);
                return;
            }
            break;
        case key::F1: Hjaelp(HelpFiler); break;
        case key::F7: Hjaelp(HelpBaneForv); break;
        case key::F8: Hjaelp(HelpSogeOrd); break;
        case key::Esc:
        case key::F3: return;
        default: break;
        }
    }
}
