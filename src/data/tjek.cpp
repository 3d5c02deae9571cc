// kveltaro-data tjek: checks the index folder and reports every problem that
// makes an entry, a publication or a file silently unfindable, each as
// FIL:LINIE: besked (or FIL: besked for a whole file), then a summary. It
// only reads.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/cli.h"
#include "data/filer.h"
#include "data/kommandoer.h"
#include "data/navne.h"
#include "data/tekstlinjer.h"
#include "data/titel.h"
#include "formats/entry.h"
#include "platform/platform.h"
#include "codepage/cp865.h"

namespace {

const char* kHjaelp =
    "Brug: kveltaro-data [-C MAPPE] tjek\n"
    "\n"
    "Kontrollerer registermappen og melder hvert problem som FIL:LINIE: besked\n"
    "(eller FIL: besked for en hel fil) og oplysninger som FIL: info: besked; til\n"
    "sidst en linie med antallet af problemer. Filerne ændres ikke.\n"
    "\n"
    "Datafiler: tekst, der ligner UTF-8 eller Latin-1; registerlinier med færre\n"
    "end tre omvendte skråstreger (findes aldrig) eller over 148 tegn (resten\n"
    "søges som en registerlinie for sig); bytes efter 0x1A (læses aldrig);\n"
    "NUL-bytes; en tom titel, en titel med en omvendt skråstreg eller en, der gør\n"
    "gruppelinien over 148 tegn; navne, der ikke har formen 8+3 (vises aldrig);\n"
    "baneforvaltninger, der ikke står først på en linie i baneforv (tastefejl?).\n"
    "Gruppefiler: linier over 148 tegn; valgte datafiler, der mangler; titler, der\n"
    "ikke er datafilens titel eller en afkortning af den.\n"
    "Mappen: datafiler, som ingen gruppe nævner; manglende hjælpe- og\n"
    "opslagsfiler (help1 til help6, baneforv, sogeord).\n"
    "Linier, der ender med LF alene, og tomme linier læses fint; de nævnes én\n"
    "gang pr. fil som oplysning.\n"
    "\n"
    "Afslutningsstatus: 0 ingen problemer, 1 problemer fundet, 2 forkert brug\n"
    "eller en fil, der ikke kan læses.\n";

const char* const kHjaelpeFiler[] = {"help1", "help2", "help3",    "help4",
                                     "help5", "help6", "baneforv", "sogeord"};

struct Rapport {
    long Problemer = 0;
    std::set<std::string> Filer;
    int Status = kStatusOk;
};

// A problem of the file Fil (code page 865 name) at line Linje (0: the whole file).
void Problem(Rapport& R, const std::string& Fil, long Linje, const std::string& Besked) {
    ++R.Problemer;
    R.Filer.insert(Fil);
    std::string s = Utf8(Fil);
    if (Linje > 0) {
        s += ':';
        s += std::to_string(Linje);
    }
    s += ": ";
    s += Besked;
    s += '\n';
    UdUtf8(s);
}

// Line ends of LF alone are text mode's too: said once per file, no problem.
const char* const kBarLF = "linier, der ender med LF alene (ikke CR LF), læses fint";

void Info(const std::string& Fil, const std::string& Besked) {
    UdUtf8(Utf8(Fil) + ": info: " + Besked + "\n");
}

std::string Tal(std::size_t n, const char* Ental, const char* Flertal) {
    return std::to_string(n) + " " + (n == 1 ? Ental : Flertal);
}

// Reads the lines of a file in the index folder; false after a message when
// it cannot be read.
bool LaesLinjer(Rapport& R, const std::string& Navn, LinjeDeler& D, const LinjeFunktion& Paa) {
    Laesning L = LaesFilIMappen(Navn.c_str(), [&](std::string_view Blok) {
        DelBlok(D, Blok, Paa);
        return !D.Stoppet;
    });
    if (L != Laesning::Ok) {
        Fejlbesked(Utf8(Navn) + " kan ikke læses");
        R.Status = kStatusFejl;
        return false;
    }
    DelSlut(D, Paa);
    return true;
}

// "UTF-8" or "Latin-1" when a line's bytes look like that, else "".
const char* FremmedKodning(std::string_view Tekst, bool Foerste) {
    if (Foerste && Tekst.substr(0, 3) == "\xEF\xBB\xBF") return "UTF-8";
    auto Bogstav = [](unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    for (std::size_t i = 0; i < Tekst.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(Tekst[i]);
        if (c < 0x80) continue;
        char32_t Kode = 0;
        if (cp865::decode_utf8(Tekst.data() + i, Tekst.size() - i, Kode) >= 2) return "UTF-8";
        if ((c == 0xE6 || c == 0xF8 || c == 0xE5) && i > 0 && i + 1 < Tekst.size() &&
            Bogstav(static_cast<unsigned char>(Tekst[i - 1])) &&
            Bogstav(static_cast<unsigned char>(Tekst[i + 1])))
            return "Latin-1";
    }
    return "";
}

bool Blank(std::string_view t) {
    return t.find_first_not_of(" \t") == std::string_view::npos;
}

// The first words of the lines of baneforv; Findes false when there is none.
struct BaneForvListe {
    bool Findes = false;
    std::set<std::string, std::less<>> Ord;
};

BaneForvListe LaesBaneForv() {
    BaneForvListe B;
    if (dir_search("baneforv").empty()) return B;
    LinjeDeler D;
    auto Paa = [&B](const TekstLinje& L) {
        std::size_t a = L.Tekst.find_first_not_of(" \t");
        if (a != std::string_view::npos) {
            std::size_t e = L.Tekst.find_first_of(" \t", a);
            B.Ord.emplace(L.Tekst.substr(a, e == std::string_view::npos ? e : e - a));
        }
        return true;
    };
    Laesning L = LaesFilIMappen("baneforv", [&](std::string_view Blok) {
        DelBlok(D, Blok, Paa);
        return true;
    });
    DelSlut(D, Paa);
    B.Findes = L == Laesning::Ok;
    return B;
}

void TjekTitel(Rapport& R, const std::string& Navn, std::string_view Titel) {
    if (Titel.empty()) {
        Problem(R, Navn, 1, "titlen er tom");
        return;
    }
    if (Titel.find('\\') != std::string_view::npos)
        Problem(R, Navn, 1,
                "titlen indeholder en omvendt skråstreg (\\), så gruppelinien skilles forkert, "
                "og skriften findes ikke ved søgning");
    std::size_t n = GruppeLinjeLaengde(Titel, Navn);
    if (n > kMaxLinje)
        Problem(R, Navn, 1,
                "titlen er for lang: gruppelinien (markering, titel, \\ og filnavn) bliver " +
                    std::to_string(n) + " tegn, men højst " + std::to_string(kMaxLinje) +
                    " læses som én linie");
}

void TjekPost(Rapport& R, const std::string& Navn, const TekstLinje& L, const BaneForvListe& B) {
    std::string_view t = L.Tekst;
    const std::size_t Skiller = count_separators(t);
    EntryFields E;
    const bool ErPost = split_entry(t, E);
    if (!ErPost)
        Problem(R, Navn, L.Nr,
                "registerlinien har " + Tal(Skiller, "omvendt skråstreg", "omvendte skråstreger") +
                    "; med færre end tre (Side\\BaneForv\\Tekst\\År) findes den aldrig");
    if (t.size() > kMaxLinje)
        Problem(R, Navn, L.Nr,
                "linien er " + std::to_string(t.size()) + " tegn; søgningen læser højst " +
                    std::to_string(kMaxLinje) +
                    " som én registerlinie og søger i resten som en registerlinie for sig");
    if (ErPost && B.Findes) {
        const std::string_view BaneForv = E.administration;
        if (!BaneForv.empty() && B.Ord.find(BaneForv) == B.Ord.end())
            Problem(R, Navn, L.Nr,
                    "baneforvaltningen »" + Utf8(BaneForv) +
                        "« står ikke først på nogen linie i baneforv (en tastefejl?)");
    }
}

// One data file; its title goes into Titler.
void TjekDataFil(Rapport& R, const std::string& Navn, const BaneForvListe& B,
                 std::map<std::string, std::string>& Titler) {
    bool KodningMeldt = false, BarLF = false;
    long Tomme = 0, FoersteTomme = 0;
    auto Paa = [&](const TekstLinje& L) {
        if (L.BarLF) BarLF = true;
        if (L.Nr == 1) {
            Titler[Navn] = std::string(L.Tekst);
            TjekTitel(R, Navn, L.Tekst);
        } else if (Blank(L.Tekst)) {
            if (Tomme++ == 0) FoersteTomme = L.Nr;
            return true;
        } else {
            TjekPost(R, Navn, L, B);
        }
        if (L.Tekst.find('\0') != std::string_view::npos)
            Problem(
                R, Navn, L.Nr,
                "linien indeholder en NUL-byte (0x00), og resten af linien efter den læses ikke");
        const char* K = KodningMeldt ? "" : FremmedKodning(L.Tekst, L.Nr == 1);
        if (*K != 0) {
            KodningMeldt = true;
            Problem(R, Navn, L.Nr,
                    std::string("teksten ser ud til at være ") + K +
                        ", ikke kodetabel 865: æ, ø og å vises forkert og findes ikke ved "
                        "søgning " +
                        (K[0] == 'U' ? "(lav filen om med kveltaro-data importer)"
                                     : "(gør den til UTF-8, fx med iconv -f LATIN1 -t UTF-8, "
                                       "og lav filen om med kveltaro-data importer)"));
        }
        return true;
    };
    LinjeDeler D;
    if (!LaesLinjer(R, Navn, D, Paa)) return;
    if (D.Nr == 0) {
        Titler[Navn] = "";
        Problem(R, Navn, 0, "filen er tom og har ingen titel");
    }
    if (D.Slut && D.EfterSlut > 0)
        Problem(R, Navn, D.SlutLinje,
                Tal(D.EfterSlut, "byte", "bytes") + " efter byten 0x1A (filslut) læses aldrig");
    if (BarLF) Info(Navn, kBarLF);
    if (Tomme > 0)
        Info(Navn, Tal(static_cast<std::size_t>(Tomme), "tom linie", "tomme linier") +
                       " (den første er linie " + std::to_string(FoersteTomme) +
                       ") læses fint og springes over ved søgning");
}

// The folder's data file of that name in any letter case, "" when none.
std::string FindData(const std::vector<std::string>& DataFiler, std::string_view Navn) {
    for (const std::string& D : DataFiler)
        if (names_match(D, Navn)) return D;
    return {};
}

void TjekGruppeFil(Rapport& R, const std::string& Navn, const std::vector<std::string>& DataFiler,
                   const std::map<std::string, std::string>& Titler,
                   std::set<std::string>& Naevnt) {
    bool BarLF = false;
    auto Paa = [&](const TekstLinje& L) {
        if (L.BarLF) BarLF = true;
        if (L.Tekst.size() > kMaxLinje)
            Problem(R, Navn, L.Nr,
                    "linien er " + std::to_string(L.Tekst.size()) +
                        " tegn; programmet læser højst " + std::to_string(kMaxLinje) +
                        " som én linie og tager resten som en linie for sig");
        if (L.Nr == 1) return true;
        GruppeLinje G = DelGruppeLinje(L.Tekst);
        if (!G.HarSkille) return true;
        std::string Data = FindData(DataFiler, G.Navn);
        if (Data.empty()) {
            if (!L.Tekst.empty() && L.Tekst[0] == '*')
                Problem(R, Navn, L.Nr, "den valgte datafil " + Utf8(G.Navn) + " findes ikke");
            return true;
        }
        Naevnt.insert(Data);
        auto T = Titler.find(Data);
        if (T != Titler.end() && !TitelPasser(G.Titel, T->second))
            Problem(R, Navn, L.Nr,
                    "titlen »" + Utf8(G.Titel) + "« er ikke titlen i " + Utf8(Data) + ", »" +
                        Utf8(T->second) + "« (kveltaro-data opdater retter den)");
        return true;
    };
    LinjeDeler D;
    if (LaesLinjer(R, Navn, D, Paa) && BarLF) Info(Navn, kBarLF);
}

void TjekNavne(Rapport& R) {
    for (const std::string& N : AlleFilnavne()) {
        if (!HarEndelse(N, ".DTA") && !HarEndelse(N, ".PRF")) continue;
        if (N[0] == '.')
            Problem(R, N, 0, "navnet begynder med et punktum, så programmet viser aldrig filen");
        else if (!name_is_8_3(N))
            Problem(
                R, N, 0,
                "navnet har ikke formen 8+3 (højst otte tegn, punktum, tre tegn), så programmet "
                "viser aldrig filen");
    }
}

std::string Opsummering(const Rapport& R) {
    if (R.Problemer == 0) return "ingen problemer fundet\n";
    return Tal(static_cast<std::size_t>(R.Problemer), "problem", "problemer") + " i " +
           Tal(R.Filer.size(), "fil", "filer") + "\n";
}

} // namespace

int KommandoTjek(int argc, char** argv) {
    if (BederOmHjaelp(argc, argv)) return VisHjaelp(kHjaelp);
    if (argc > 1)
        return Brugsfejl("overflødigt argument »" + std::string(argv[1]) +
                             "«; tjek tager ingen argumenter",
                         "tjek");
    Rapport R;
    BaneForvListe B = LaesBaneForv();
    std::vector<std::string> DataFiler = dir_search("*.DTA");
    std::vector<std::string> GruppeFiler = dir_search("*.PRF");
    std::map<std::string, std::string> Titler;
    for (const std::string& N : DataFiler)
        TjekDataFil(R, N, B, Titler);
    std::set<std::string> Naevnt;
    for (const std::string& N : GruppeFiler)
        TjekGruppeFil(R, N, DataFiler, Titler, Naevnt);
    if (!GruppeFiler.empty())
        for (const std::string& N : DataFiler)
            if (Naevnt.count(N) == 0)
                Problem(R, N, 0,
                        "ingen skriftgruppe nævner datafilen, så den søges aldrig "
                        "(kveltaro-data opdater GRUPPE føjer den til)");
    TjekNavne(R);
    for (const char* H : kHjaelpeFiler)
        if (dir_search(H).empty()) Problem(R, H, 0, "filen mangler");
    UdUtf8(Opsummering(R));
    if (R.Status != kStatusOk) return Slutstatus(R.Status);
    return Slutstatus(R.Problemer > 0 ? kStatusProblem : kStatusOk);
}
