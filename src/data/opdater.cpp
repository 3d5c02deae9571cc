// kveltaro-data opdater: brings a group up to date with its folder. Data files
// that no line names are added (unselected unless --vaelg-nye), lines whose
// data file is gone are dropped, and a title that is neither its data file's
// title nor a cut of it is replaced. The group file is read in whole lines and
// written back, every line with CR LF, through the platform's atomic save.
#include <algorithm>
#include <string>
#include <vector>

#include "data/cli.h"
#include "data/filer.h"
#include "data/kommandoer.h"
#include "data/navne.h"
#include "data/opdatering.h"
#include "data/tekstlinjer.h"
#include "platform/platform.h"

namespace {

const char* kHjaelp =
    "Brug: kveltaro-data [-C MAPPE] opdater [--vaelg-nye] GRUPPE\n"
    "\n"
    "Bringer skriftgruppen GRUPPE ajour med registermappen. GRUPPE er en\n"
    "gruppefil (fx 2.PRF, uanset store og små bogstaver) eller en gruppes navn,\n"
    "som det står i gruppefilens første linie.\n"
    "\n"
    "En skriftgruppe er et øjebliksbillede af mappen, som den var, da gruppen\n"
    "blev lavet: en datafil, der kommer til senere, kommer ikke med af sig selv,\n"
    "og en rettet titel bliver ved med at stå forkert i gruppen. opdater\n"
    "  - føjer hver datafil, som ingen linie nævner, til gruppen som fravalgt\n"
    "    (--vaelg-nye: valgt), efter de gamle linier og sorteret efter titel;\n"
    "  - fjerner linier, hvis datafil ikke findes længere;\n"
    "  - skifter en titel ud med datafilens titel, når gruppens titel hverken\n"
    "    er datafilens titel eller en afkortning af den.\n"
    "Alt andet bliver, som det var: valg, rækkefølge, gruppens navn. Hver\n"
    "ændring meldes på en linie for sig; gruppefilen skrives kun om, når\n"
    "noget er ændret.\n"
    "\n"
    "  --vaelg-nye   de nye datafiler kommer med som valgte\n"
    "\n"
    "Afslutningsstatus: 0 i orden, 1 gruppefilen har ingen navnelinie, 2 forkert\n"
    "brug, ukendt gruppe eller en fil, der ikke kan læses eller skrives.\n";

// The whole lines of a file of the index folder; false when it cannot be read.
bool LaesAlleLinjer(const std::string& Navn, std::vector<std::string>& Linjer, long Max) {
    LinjeDeler D;
    auto Paa = [&](const TekstLinje& L) {
        Linjer.emplace_back(L.Tekst);
        return Max == 0 || static_cast<long>(Linjer.size()) < Max;
    };
    Laesning R = LaesFilIMappen(Navn.c_str(), [&](std::string_view Blok) {
        DelBlok(D, Blok, Paa);
        return !D.Stoppet;
    });
    DelSlut(D, Paa);
    return R == Laesning::Ok;
}

std::string Citat(std::string_view Tekst) {
    std::string s = "»";
    s += Utf8(Tekst);
    s += "«";
    return s;
}

} // namespace

int KommandoOpdater(int argc, char** argv) {
    if (BederOmHjaelp(argc, argv)) return VisHjaelp(kHjaelp);
    bool VaelgNye = false;
    std::vector<const char*> Arg;
    int s = LaesArgumenter(
        argc, argv, 1,
        [&VaelgNye](std::string_view a, int&) {
            if (a != "--vaelg-nye") return kUkendtTilvalg;
            VaelgNye = true;
            return kStatusOk;
        },
        Arg);
    if (s != kStatusOk) return s;
    const char* Gruppe = Arg.empty() ? nullptr : Arg[0];
    if (Gruppe == nullptr) return Brugsfejl("der mangler en GRUPPE", "opdater");
    std::string PrfFilNavn;
    if (FindGruppe(Gruppe, PrfFilNavn) != 0) return kStatusFejl;

    std::vector<std::string> Linjer;
    if (!LaesAlleLinjer(PrfFilNavn, Linjer, 0)) {
        Fejlbesked(Utf8(PrfFilNavn) + " kan ikke læses");
        return kStatusFejl;
    }
    if (Linjer.empty()) {
        Fejlbesked(Utf8(PrfFilNavn) +
                   " er tom og har ingen navnelinie; lav gruppen på ny (N i Skriftgrupper)");
        return kStatusProblem;
    }
    std::vector<DataFilTitel> DataFiler;
    for (const std::string& Navn : dir_search("*.DTA")) {
        std::vector<std::string> Foerste;
        if (!LaesAlleLinjer(Navn, Foerste, 1)) {
            Fejlbesked(Utf8(Navn) + " kan ikke læses");
            return kStatusFejl;
        }
        DataFiler.push_back({Navn, Foerste.empty() ? std::string() : Foerste[0]});
    }

    Opdatering O = Opdater(Linjer, DataFiler, VaelgNye);
    std::string Gr = Utf8(PrfFilNavn) + ": ";
    if (O.Aendringer.empty()) {
        UdUtf8(Gr + "ingen ændringer\n");
        return Slutstatus(kStatusOk);
    }
    TextWriter* W = text_create(PrfFilNavn.c_str());
    if (W != nullptr)
        for (const std::string& L : O.Linjer) {
            text_write(W, L.c_str());
            text_write(W, "\n");
        }
    if (W == nullptr || text_commit(W) != 0) {
        Fejlbesked(Utf8(PrfFilNavn) + " kan ikke skrives; gruppen er uændret");
        return kStatusFejl;
    }
    for (const Aendring& A : O.Aendringer) {
        std::string s = Gr;
        switch (A.Art) {
        case AendringsArt::Tilfoejet:
            s += std::string("tilføjet") + (VaelgNye ? " (valgt): " : " (fravalgt): ") +
                 Utf8(A.Navn) + " " + Citat(A.NyTitel);
            break;
        case AendringsArt::Fjernet:
            s += "fjernet, datafilen findes ikke: " + Utf8(A.Navn) + " " + Citat(A.GammelTitel);
            break;
        case AendringsArt::TitelRettet:
            s += "titel rettet: " + Utf8(A.Navn) + " " + Citat(A.GammelTitel) + " -> " +
                 Citat(A.NyTitel);
            break;
        }
        UdUtf8(s + "\n");
    }
    return Slutstatus(kStatusOk);
}
