// kveltaro-data opdater: brings a group up to date with its folder. Data files
// that no line names are added (unselected unless --vaelg-nye), lines whose
// data file is gone are dropped, and a title that is neither its data file's
// title nor a cut of it is replaced. The group file is read in whole lines and
// written back, every line with CR LF, through the platform's atomic save.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/cli.h"
#include "data/filer.h"
#include "data/kommandoer.h"
#include "data/navne.h"
#include "data/opdatering.h"
#include "data/tekstlinjer.h"
#include "data/titel.h"
#include "formats/groupfile.h"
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

// The lines of a file's bytes, as LaesAlleLinjer takes them.
void DelAlleLinjer(std::string_view Bytes, std::vector<std::string>& Linjer) {
    LinjeDeler D;
    auto Paa = [&](const TekstLinje& L) {
        Linjer.emplace_back(L.Tekst);
        return true;
    };
    DelBlok(D, Bytes, Paa);
    DelSlut(D, Paa);
}

// Why a file that is there cannot be read, where a link is the cause.
std::string LinkGrund(const std::string& Navn) {
    return name_leads_out(Navn.c_str()) ? ": linket fører ud af registermappen" : "";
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

    // The lock holds off every other writer that takes it (another opdater, the
    // group editor's F3) from this read until the new file is in place.
    FileLock Laas(PrfFilNavn.c_str());
    std::string Foer;
    std::vector<std::string> Linjer;
    if (!read_whole_file(PrfFilNavn.c_str(), Foer)) {
        Fejlbesked(shown_name(PrfFilNavn) + " kan ikke læses" + LinkGrund(PrfFilNavn));
        return kStatusFejl;
    }
    DelAlleLinjer(Foer, Linjer);
    if (Linjer.empty()) {
        Fejlbesked(shown_name(PrfFilNavn) +
                   " er tom og har ingen navnelinie; lav gruppen på ny (N i Skriftgrupper)");
        return kStatusProblem;
    }
    std::string Gr = shown_name(PrfFilNavn) + ": ";
    std::vector<DataFilTitel> DataFiler;
    for (const std::string& Navn : dir_search("*.DTA")) {
        if (!name_fits_group_line(Navn)) {
            UdUtf8(Gr + "springet over, navnet kan ikke stå i en gruppelinie: " + shown_name(Navn) +
                   "\n");
            continue;
        }
        std::vector<std::string> Foerste;
        if (!LaesAlleLinjer(Navn, Foerste, 1)) {
            Fejlbesked(shown_name(Navn) + " kan ikke læses" + LinkGrund(Navn));
            return kStatusFejl;
        }
        DataFiler.push_back({Navn, Foerste.empty() ? std::string() : Foerste[0]});
    }
    // A line may name a file that the directory search does not list (a name
    // that is not of the 8.3 form) and that the search reads all the same: it stays.
    std::unordered_set<std::string> Kendt;
    for (const DataFilTitel& D : DataFiler)
        Kendt.insert(name_key(D.Navn));
    for (std::size_t i = 1; i < Linjer.size(); ++i) {
        GruppeLinje G = DelGruppeLinje(Linjer[i]);
        std::string Navn(G.Navn);
        if (!G.HarSkille || Navn.empty() || !Kendt.insert(name_key(Navn)).second) continue;
        std::vector<std::string> Foerste;
        if (LaesAlleLinjer(Navn, Foerste, 1))
            DataFiler.push_back({Navn, Foerste.empty() ? std::string() : Foerste[0]});
    }

    Opdatering O = Opdater(Linjer, DataFiler, VaelgNye);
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
    // A writer that does not take the lock (a text editor) may have changed
    // the file meanwhile: then nothing is written.
    CommitOutcome Udfald =
        W == nullptr ? CommitOutcome::Failed : text_commit_unchanged(W, PrfFilNavn.c_str(), Foer);
    if (Udfald == CommitOutcome::Changed) {
        Fejlbesked(shown_name(PrfFilNavn) + ": gruppen er ændret undervejs; intet er skrevet");
        return kStatusFejl;
    }
    if (Udfald != CommitOutcome::Committed) {
        Fejlbesked(shown_name(PrfFilNavn) + " kan ikke skrives; gruppen er uændret" + save_reason());
        return kStatusFejl;
    }
    for (const Aendring& A : O.Aendringer) {
        std::string s = Gr;
        switch (A.Art) {
        case AendringsArt::Tilfoejet:
            s += std::string("tilføjet") + (VaelgNye ? " (valgt): " : " (fravalgt): ") +
                 shown_name(A.Navn) + " " + Citat(A.NyTitel);
            break;
        case AendringsArt::Fjernet:
            s += "fjernet, datafilen findes ikke: " + shown_name(A.Navn) + " " +
                 Citat(A.GammelTitel);
            break;
        case AendringsArt::TitelRettet:
            s += "titel rettet: " + shown_name(A.Navn) + " " + Citat(A.GammelTitel) + " -> " +
                 Citat(A.NyTitel);
            break;
        }
        if (A.cut)
            s += " (titlen er afkortet, så linien holder sig inden for " +
                 std::to_string(kMaxLinje) + " tegn)";
        UdUtf8(s + "\n");
    }
    return Slutstatus(kStatusOk);
}
