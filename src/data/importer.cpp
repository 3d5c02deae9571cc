// kveltaro-data importer: a data file in code page 865 with CR LF made from
// UTF-8 plain text, CSV or TSV. Everything is read and checked before anything
// is written; the file is written through the platform's atomic save, so a
// stop leaves no file behind and an existing one untouched.
#include <cstring>
#include <string>
#include <vector>

#include "data/cli.h"
#include "data/filer.h"
#include "data/kommandoer.h"
#include "data/navne.h"
#include "data/tabel.h"
#include "codepage/unicode.h"
#include "data/titel.h"
#include "formats/entry.h"
#include "platform/platform.h"

namespace {

const char* kHjaelp =
    "Brug: kveltaro-data [-C MAPPE] importer [--csv | --tsv] [--titel TITEL] [--erstat]\n"
    "                    FIL [NAVN.DTA]\n"
    "\n"
    "Laver datafilen NAVN.DTA i registermappen, i kodetabel 865 (DOS nordisk) med\n"
    "CR LF, ud fra FIL (en sti fra den aktuelle mappe, eller - for\n"
    "standardinddata).\n"
    "\n"
    "Almindelig tekst (standard): UTF-8 med LF eller CR LF. Første linie er\n"
    "titlen, hver af de følgende en registerlinie Side\\BaneForv\\Tekst\\År; tomme\n"
    "linier springes over.\n"
    "  --csv, --tsv   én registerlinie pr. række i de fire kolonner side,\n"
    "                 baneforvaltning, tekst og år, adskilt af komma (CSV, med\n"
    "                 anførselstegn efter RFC 4180) eller tabulator (TSV); en\n"
    "                 første række med kolonnernes navne springes over. Vælges\n"
    "                 også af endelsen .csv eller .tsv.\n"
    "  --titel TITEL  skriftens titel; skal angives til CSV og TSV\n"
    "  --erstat       erstat en datafil, der findes i forvejen\n"
    "\n"
    "Uden NAVN.DTA dannes navnet af filnavnet i FIL: endelsen fjernes, og af\n"
    "resten bliver højst otte af tegnene A-Z, Æ, Ø, Å og cifrene 0-9 tilbage, med\n"
    "store bogstaver.\n"
    "\n"
    "Tegn, som kodetabel 865 mangler, skiftes ud efter denne tabel, og hver\n"
    "udskiftning meldes som FIL:LINIE:KOLONNE på standardfejl:\n"
    "  – — ‐ −  bliver  -      “ ” „ »  bliver  \"\n"
    "  ‘ ’ ‚    bliver  '      …        bliver  ...      €  bliver  EUR\n"
    "Importen standser uden at skrive noget ved andre tegn uden for\n"
    "kodetabellen, ugyldig UTF-8, en NUL- eller 0x1A-byte, en registerlinie med\n"
    "færre end tre omvendte skråstreger, en række med andet end fire kolonner, en\n"
    "omvendt skråstreg i side, baneforvaltning eller tekst, et linieskift i\n"
    "anførselstegn, en registerlinie på over 148 tegn, en tom titel, en titel med\n"
    "en omvendt skråstreg eller en titel, der gør gruppelinien over 148 tegn lang.\n"
    "\n"
    "Afslutningsstatus: 0 skrevet, 1 standset (intet skrevet), 2 forkert brug\n"
    "eller en fil, der ikke kan læses eller skrives.\n";

struct Valg {
    TabelForm Form = TabelForm::Tekst;
    bool FormAngivet = false;
    bool HarTitel = false;
    std::string Titel; // as typed, UTF-8
    bool Erstat = false;
    const char* Fil = nullptr;
    const char* Navn = nullptr;
};

int LaesValg(int argc, char** argv, Valg& V) {
    std::vector<const char*> Arg;
    int s = LaesArgumenter(
        argc, argv, 2,
        [&](std::string_view a, int& i) {
            if (a == "--csv" || a == "--tsv") {
                TabelForm F = a == "--csv" ? TabelForm::Csv : TabelForm::Tsv;
                if (V.FormAngivet && V.Form != F)
                    return Brugsfejl("--csv og --tsv kan ikke bruges sammen", "importer");
                V.Form = F;
                V.FormAngivet = true;
            } else if (a == "--erstat") {
                V.Erstat = true;
            } else if (a == "--titel") {
                if (i + 1 >= argc) return Brugsfejl("--titel mangler en titel", "importer");
                V.Titel = argv[++i];
                V.HarTitel = true;
            } else if (a.starts_with("--titel=")) {
                V.Titel = a.substr(std::strlen("--titel="));
                V.HarTitel = true;
            } else {
                return kUkendtTilvalg;
            }
            return kStatusOk;
        },
        Arg);
    if (s != kStatusOk) return s;
    V.Fil = Arg.size() > 0 ? Arg[0] : nullptr;
    V.Navn = Arg.size() > 1 ? Arg[1] : nullptr;
    if (V.Fil == nullptr) return Brugsfejl("der mangler en FIL at importere", "importer");
    if (!V.FormAngivet) V.Form = FormAfEndelse(V.Fil);
    if (V.Form != TabelForm::Tekst && !V.HarTitel)
        return Brugsfejl("CSV og TSV kræver --titel", "importer");
    if (V.Form == TabelForm::Tekst && V.HarTitel)
        return Brugsfejl("--titel bruges kun med CSV og TSV; i almindelig tekst er første "
                         "linie titlen",
                         "importer");
    return kStatusOk;
}

// What an import has read so far, and where it reports.
struct Import {
    std::string FilNavn; // FIL as given, for the messages
    std::string DataNavn;
    std::string Titel;
    std::string Indhold; // the entries, each followed by a newline
    long Poster = 0;
};

void Meld(const Import& I, long Linje, long Kolonne, const std::string& Besked) {
    FejlUtf8(I.FilNavn + ":" + std::to_string(Linje) + ":" + std::to_string(Kolonne) + ": " +
             Besked + "\n");
}

int Standset(const Import& I, const Stop& S) {
    Meld(I, S.Linje, S.Kolonne, S.Besked);
    return kStatusProblem;
}

// A field into code page 865, every replacement reported. 0, or 1 at a stop.
int Omsaet(const Import& I, const Felt& F, std::string& Ud, Stop& S) {
    for (const Tegn& T : F) {
        TegnUdfald U = TegnTil865(T.Kode, true, Ud);
        if (U == TegnUdfald::Mangler) {
            S = Stop{T.Linje, T.Kolonne, ManglerBesked(T.Kode)};
            return 1;
        }
        if (U == TegnUdfald::Erstattet) Meld(I, T.Linje, T.Kolonne, ErstatningsBesked(T.Kode));
    }
    return 0;
}

// The title's own rules; F holds its characters (none for a title from
// --titel). 0, or 1 with S at a stop.
int TjekTitel(const Import& I, const Felt& F, Stop& S) {
    long Linje = F.empty() ? 1 : F[0].Linje;
    if (I.Titel.empty()) {
        S = Stop{Linje, 1, "titlen er tom"};
        return 1;
    }
    if (I.Titel.find('\\') != std::string::npos) {
        long Kolonne = 1;
        for (const Tegn& T : F)
            if (T.Kode == '\\') {
                Kolonne = T.Kolonne;
                break;
            }
        S = Stop{Linje, Kolonne,
                 "titlen må ikke indeholde en omvendt skråstreg (\\), for den skiller felterne i "
                 "gruppefilen"};
        return 1;
    }
    std::size_t n = GruppeLinjeLaengde(I.Titel, I.DataNavn);
    if (n > kMaxLinje) {
        S = Stop{Linje, 1,
                 "titlen er for lang: gruppelinien (markering, titel, \\ og " + Utf8(I.DataNavn) +
                     ") bliver " + std::to_string(n) + " tegn, men højst " +
                     std::to_string(kMaxLinje) + " kan læses"};
        return 1;
    }
    return 0;
}

int TilfoejPost(Import& I, const std::string& Post, const Tegn& Start, Stop& S) {
    if (Post.size() > kMaxLinje) {
        S = Stop{Start.Linje, 1,
                 "registerlinien er " + std::to_string(Post.size()) + " tegn lang, men højst " +
                     std::to_string(kMaxLinje) + " kan læses som én registerlinie"};
        return 1;
    }
    I.Indhold += Post;
    I.Indhold += '\n';
    ++I.Poster;
    return 0;
}

int LaesTekst(Import& I, TegnLaeser& L, Stop& S) {
    std::vector<Felt> R;
    Tegn Start;
    int r = LaesRaekke(L, TabelForm::Tekst, R, Start, S);
    if (r < 0) return 1;
    Felt TitelFelt = r == 1 ? R[0] : Felt{};
    if (Omsaet(I, TitelFelt, I.Titel, S) != 0 || TjekTitel(I, TitelFelt, S) != 0) return 1;
    while ((r = LaesRaekke(L, TabelForm::Tekst, R, Start, S)) == 1) {
        if (TomRaekke(R)) continue;
        std::string Post;
        if (Omsaet(I, R[0], Post, S) != 0) return 1;
        const std::size_t Skiller = count_separators(Post);
        if (Skiller < 3) {
            S = Stop{Start.Linje, 1,
                     "linien har " + std::to_string(Skiller) +
                         (Skiller == 1 ? " omvendt skråstreg" : " omvendte skråstreger") +
                         "; en registerlinie er Side\\BaneForv\\Tekst\\År med mindst tre"};
            return 1;
        }
        if (TilfoejPost(I, Post, Start, S) != 0) return 1;
    }
    return r < 0 ? 1 : 0;
}

int LaesTabel(Import& I, TabelForm Form, TegnLaeser& L, Stop& S) {
    std::vector<Felt> R;
    Tegn Start;
    bool Foerste = true;
    int r;
    while ((r = LaesRaekke(L, Form, R, Start, S)) == 1) {
        if (TomRaekke(R)) continue;
        bool Overskrift = Foerste && ErOverskrift(R);
        Foerste = false;
        if (Overskrift) continue;
        if (R.size() != 4) {
            std::string Besked =
                "rækken har " + std::to_string(R.size()) +
                (R.size() == 1 ? " kolonne" : " kolonner") +
                ", men en registerlinie har fire: side, baneforvaltning, tekst og år";
            if (R.size() == 1 && Form == TabelForm::Csv) {
                for (const Tegn& T : R[0])
                    if (T.Kode == ';') {
                        Besked += " (felterne skal skilles af komma, ikke semikolon)";
                        break;
                    }
            }
            S = Stop{Start.Linje, 1, Besked};
            return 1;
        }
        std::string Post;
        for (std::size_t k = 0; k < 4; ++k) {
            if (k > 0) Post += '\\';
            if (k < 3)
                for (const Tegn& T : R[k])
                    if (T.Kode == '\\') {
                        S = Stop{T.Linje, T.Kolonne,
                                 "en omvendt skråstreg (\\) i side, baneforvaltning eller tekst "
                                 "ville skille registerlinien forkert"};
                        return 1;
                    }
            if (Omsaet(I, R[k], Post, S) != 0) return 1;
        }
        if (TilfoejPost(I, Post, Start, S) != 0) return 1;
    }
    return r < 0 ? 1 : 0;
}

// The title from --titel, with the table's replacements reported.
int TitelFraValg(Import& I, const std::string& Titel) {
    Omsaetning O = Til865(Titel, true);
    for (const std::string& A : O.Aendringer)
        Fejlbesked("--titel: " + A);
    if (!O.Fejl.empty()) {
        Fejlbesked("--titel: " + O.Fejl);
        return 1;
    }
    I.Titel = O.Tekst;
    Stop S;
    if (TjekTitel(I, Felt{}, S) != 0) {
        Fejlbesked("--titel: " + S.Besked);
        return 1;
    }
    return 0;
}

int Skriv(const Import& I, bool Erstat) {
    TextWriter* W = Erstat ? text_create(I.DataNavn.c_str()) : text_create_new(I.DataNavn.c_str());
    if (W != nullptr) {
        text_write(W, I.Titel.c_str());
        text_write(W, "\n");
        text_write(W, I.Indhold.c_str());
    }
    if (W == nullptr || text_commit(W) != 0) {
        Fejlbesked(Utf8(I.DataNavn) + " kan ikke skrives i registermappen");
        return kStatusFejl;
    }
    UdUtf8(Utf8(I.DataNavn) + " er skrevet: titel og " + std::to_string(I.Poster) +
           (I.Poster == 1 ? " registerlinie\n" : " registerlinier\n"));
    return Slutstatus(kStatusOk);
}

} // namespace

int KommandoImporter(int argc, char** argv) {
    if (BederOmHjaelp(argc, argv)) return VisHjaelp(kHjaelp);
    Valg V;
    if (int s = LaesValg(argc, argv, V); s != kStatusOk) return s;
    const bool Stdin = std::strcmp(V.Fil, "-") == 0;
    Import I;
    I.FilNavn = V.Fil;
    if (V.Navn != nullptr) {
        if (ArgumentTil865(V.Navn, "NAVN.DTA", I.DataNavn) != 0) return kStatusFejl;
        if (!ErDataNavn(I.DataNavn))
            return Brugsfejl("NAVN.DTA skal være et navn på formen 8+3 med endelsen .DTA, "
                             "fx SKRIFT.DTA: " +
                                 std::string(V.Navn),
                             "importer");
    } else {
        if (Stdin) return Brugsfejl("fra standardinddata skal NAVN.DTA angives", "importer");
        I.DataNavn = DataNavnAfFil(V.Fil);
        if (I.DataNavn.empty())
            return Brugsfejl("der kan ikke dannes et navn af " + std::string(V.Fil) +
                                 "; angiv NAVN.DTA",
                             "importer");
    }
    std::vector<std::string> Findes = dir_search(I.DataNavn.c_str());
    if (!Findes.empty() && !V.Erstat) {
        Fejlbesked(Utf8(Findes[0]) + " findes allerede; --erstat erstatter den");
        return kStatusProblem;
    }
    // --erstat replaces the file under its own name, and says that name.
    if (!Findes.empty()) I.DataNavn = Findes[0];
    if (V.HarTitel && TitelFraValg(I, V.Titel) != 0) return kStatusProblem;

    std::string Bytes;
    auto Gem = [&Bytes](std::string_view B) {
        Bytes += B;
        return true;
    };
    Laesning R = Stdin ? LaesStdin(Gem) : LaesSti(V.Fil, Gem);
    if (R != Laesning::Ok) {
        Fejlbesked(std::string(V.Fil) +
                   (R == Laesning::KanIkkeAabnes ? " kan ikke åbnes" : ": fejl under læsningen"));
        return kStatusFejl;
    }
    TegnLaeser L = NyLaeser(Bytes);
    Stop S;
    int Fejl = V.Form == TabelForm::Tekst ? LaesTekst(I, L, S) : LaesTabel(I, V.Form, L, S);
    if (Fejl != 0) {
        Standset(I, S);
        Fejlbesked("importen er standset; " + Utf8(I.DataNavn) + " er ikke skrevet");
        return kStatusProblem;
    }
    return Skriv(I, V.Erstat);
}
