// kveltaro-data importer: a data file in code page 865 with CR LF made from
// UTF-8 plain text, CSV or TSV. Everything is read and checked before anything
// is written; the file is written through the platform's atomic save, so a
// stop leaves no file behind and an existing one untouched.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/cli.h"
#include "data/filer.h"
#include "data/kommandoer.h"
#include "data/encoding.h"
#include "data/navne.h"
#include "codepage/nearest_letter.h"
#include "data/tabel.h"
#include "codepage/unicode.h"
#include "data/titel.h"
#include "formats/entry.h"
#include "formats/limits.h"
#include "platform/platform.h"

namespace {

const char* kHjaelp =
    "Brug: kveltaro-data [-C MAPPE] importer [--csv | --tsv] [--titel TITEL]\n"
    "                    [--tegnsaet SÆT] [--skilletegn TEGN] [--overskrift ja|nej]\n"
    "                    [--erstat-tegn] [--erstat | --nyt-navn] FIL [NAVN.DTA]\n"
    "\n"
    "Laver datafilen NAVN.DTA i registermappen, i kodetabel 865 (DOS nordisk) med\n"
    "CR LF, ud fra FIL (en sti fra den aktuelle mappe, eller - for\n"
    "standardinddata). Med baneforv, sogeord eller help1 til help6 i stedet for\n"
    "NAVN.DTA laves den liste eller hjælpetekst af FIL's linier, som de er;\n"
    "linier over 80 tegn (listevinduets bredde) meldes.\n"
    "\n"
    "Almindelig tekst (standard): første linie er titlen, hver af de følgende en\n"
    "registerlinie Side\\BaneForv\\Tekst\\År; tomme linier springes over.\n"
    "  --csv, --tsv   én registerlinie pr. række i de fire kolonner side,\n"
    "                 baneforvaltning, tekst og år, adskilt af komma, semikolon\n"
    "                 eller tabulator (CSV, med anførselstegn efter RFC 4180) eller\n"
    "                 tabulator (TSV). Vælges også af endelsen .csv eller .tsv.\n"
    "                 Skilletegnet findes af første linie og meldes, når det ikke\n"
    "                 er komma. En første række af kolonnenavne (fx\n"
    "                 Side;Bane;Emne;År, page,railway,text,year) springes over, og\n"
    "                 kolonner i en anden orden ordnes efter navnene.\n"
    "  --titel TITEL  skriftens titel; uden den tager CSV og TSV titlen af\n"
    "                 filnavnet (Tog på Bornholm.csv giver Tog på Bornholm)\n"
    "  --tegnsaet SÆT utf8, cp865, cp1252 eller latin1. Uden den afgøres det af\n"
    "                 bytene: gyldig UTF-8 (med eller uden byte order mark) er\n"
    "                 UTF-8, ellers kodetabel 865 eller Windows-1252 efter de bytes,\n"
    "                 der står ved bogstaver; valget meldes (FIL: læst som ...), og\n"
    "                 er bytene i tvivl, standser importen.\n"
    "  --skilletegn TEGN  , eller ; eller tab: skilletegnet i CSV\n"
    "  --overskrift ja|nej  om første række er en overskrift, hvor gættet tager fejl\n"
    "  --erstat-tegn  skift et tegn, kodetabellen mangler, ud med dets nærmeste\n"
    "                 bogstav (Š med S, ł med l, ő med ö, ‹ › med < >); tabellen\n"
    "                 står i man kveltaro-data\n"
    "  --erstat       erstat en fil, der findes i forvejen (også FIL selv)\n"
    "  --nyt-navn     findes datafilen, som navnet dannes til, i forvejen, så skriv\n"
    "                 den nye under et ledigt navn ved siden af (JERNBAN2.DTA)\n"
    "\n"
    "Uden NAVN.DTA dannes navnet af filnavnet i FIL: endelsen fjernes, og af\n"
    "resten bliver højst otte af tegnene A-Z, Æ, Ø, Å og cifrene 0-9 tilbage, med\n"
    "store bogstaver.\n"
    "\n"
    "Tegn, som kodetabel 865 mangler, skiftes ud efter denne tabel, og hver\n"
    "udskiftning meldes som FIL:LINIE:KOLONNE på standardfejl:\n"
    "  – — ‐ −  bliver  -      “ ” „ »  bliver  \"\n"
    "  ‘ ’ ‚    bliver  '      …        bliver  ...      €  bliver  EUR\n"
    "  « bliver \" i et par med » (»...« eller «...»); et « alene bliver stående\n"
    "  en tabulator og et linieskift i en celle i anførselstegn bliver et mellemrum\n"
    "En 0x1A-byte til sidst (kun fulgt af linieskift) er DOS' filslut og tages\n"
    "bort. Alle andre tegn uden for kodetabellen og alle styretegn (en escape,\n"
    "en klokke) nævnes med deres pladser, og importen standser uden at skrive\n"
    "noget; det gør den også ved ugyldig UTF-8, en NUL- eller 0x1A-byte, en\n"
    "registerlinie med færre end tre omvendte skråstreger, en række med andet\n"
    "end fire kolonner, en overskrift med andre navne, en omvendt skråstreg i\n"
    "side, baneforvaltning eller tekst, et anførselstegn, der aldrig lukkes, en\n"
    "registerlinie på over 148 tegn, en CSV uden registerlinier, en tom titel, en\n"
    "titel med en omvendt skråstreg, et linieskift, 0x1A eller et styretegn,\n"
    "eller en titel, der gør gruppelinien over 148 tegn.\n"
    "\n"
    "En række, hvis felter alle er tomme eller blanke, springes over, medmindre et\n"
    "af felterne står i anførselstegn (\"\",,, er registerlinien \\\\\\).\n"
    "\n"
    "Afslutningsstatus: 0 skrevet, 1 standset (intet skrevet), 2 forkert brug\n"
    "eller en fil, der ikke kan læses eller skrives.\n";

struct Valg {
    TabelForm Form = TabelForm::Tekst;
    bool FormAngivet = false;
    bool HarTitel = false;
    std::string Titel; // as typed, UTF-8
    bool Erstat = false;
    bool NytNavn = false;
    bool ErstatTegn = false;
    bool HarTegnsaet = false;
    Charset Tegnsaet = Charset::Utf8;
    char32_t Skille = 0; // 0: found from the first line
    int Overskrift = -1; // -1 guessed, 0 never, 1 always
    const char* Fil = nullptr;
    const char* Navn = nullptr;
};

// The value of an option: "--x V" or "--x=V". 1 when a is the option, with V
// in Ud; 0 when it is not; -1 after a message when the value is missing.
int Vaerdi(std::string_view a, const char* Navn, int argc, char** argv, int& i, std::string& Ud) {
    std::string_view n = Navn;
    if (a == n) {
        if (i + 1 >= argc) {
            Brugsfejl(std::string(n) + " mangler en værdi", "importer");
            return -1;
        }
        Ud = argv[++i];
        return 1;
    }
    if (a.size() > n.size() && a.starts_with(n) && a[n.size()] == '=') {
        Ud = a.substr(n.size() + 1);
        return 1;
    }
    return 0;
}

int LaesValg(int argc, char** argv, Valg& V) {
    std::vector<const char*> Arg;
    int s = LaesArgumenter(
        argc, argv, 2,
        [&](std::string_view a, int& i) {
            std::string Ord;
            int r;
            if (a == "--csv" || a == "--tsv") {
                TabelForm F = a == "--csv" ? TabelForm::Csv : TabelForm::Tsv;
                if (V.FormAngivet && V.Form != F)
                    return Brugsfejl("--csv og --tsv kan ikke bruges sammen", "importer");
                V.Form = F;
                V.FormAngivet = true;
            } else if (a == "--erstat") {
                V.Erstat = true;
            } else if (a == "--nyt-navn") {
                V.NytNavn = true;
            } else if (a == "--erstat-tegn") {
                V.ErstatTegn = true;
            } else if ((r = Vaerdi(a, "--titel", argc, argv, i, Ord)) != 0) {
                if (r < 0) return kStatusFejl;
                V.Titel = Ord;
                V.HarTitel = true;
            } else if ((r = Vaerdi(a, "--tegnsaet", argc, argv, i, Ord)) != 0) {
                if (r < 0) return kStatusFejl;
                if (!charset_from_word(Ord, V.Tegnsaet))
                    return Brugsfejl("--tegnsaet tager utf8, cp865, cp1252 eller latin1, ikke »" +
                                         Ord + "«",
                                     "importer");
                V.HarTegnsaet = true;
            } else if ((r = Vaerdi(a, "--skilletegn", argc, argv, i, Ord)) != 0) {
                if (r < 0) return kStatusFejl;
                if (Ord == ",") V.Skille = U',';
                else if (Ord == ";") V.Skille = U';';
                else if (Ord == "\t" || Ord == "tab") V.Skille = U'\t';
                else
                    return Brugsfejl("--skilletegn tager , eller ; eller tab, ikke »" + Ord + "«",
                                     "importer");
            } else if ((r = Vaerdi(a, "--overskrift", argc, argv, i, Ord)) != 0) {
                if (r < 0) return kStatusFejl;
                if (Ord != "ja" && Ord != "nej")
                    return Brugsfejl("--overskrift tager ja eller nej, ikke »" + Ord + "«",
                                     "importer");
                V.Overskrift = Ord == "ja" ? 1 : 0;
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
    if (V.Form == TabelForm::Tekst && V.HarTitel)
        return Brugsfejl("--titel bruges kun med CSV og TSV; i almindelig tekst er første "
                         "linie titlen",
                         "importer");
    if (V.Form == TabelForm::Tekst && (V.Skille != 0 || V.Overskrift >= 0))
        return Brugsfejl("--skilletegn og --overskrift bruges kun med CSV og TSV", "importer");
    if (V.Form == TabelForm::Tsv && V.Skille != 0 && V.Skille != U'\t')
        return Brugsfejl("i TSV skiller tabulatoren; --skilletegn bruges med CSV", "importer");
    if (V.NytNavn && (V.Erstat || V.Navn != nullptr))
        return Brugsfejl("--nyt-navn bruges kun uden --erstat og uden NAVN.DTA", "importer");
    return kStatusOk;
}

// A character the code page lacks, and where it stands: the first ten places,
// and how many more.
struct Afvist {
    char32_t Kode = 0;
    std::vector<std::pair<long, long>> Steder;
    long Flere = 0;
};
constexpr std::size_t kAfvisteSteder = 10;
// At most this many characters are listed; the places of others are counted.
constexpr std::size_t kAfvisteTegn = 50;

// What an import has read so far, and where it reports.
struct Import {
    std::string FilNavn; // FIL as given, for the messages
    std::string DataNavn;
    bool Liste = false; // a lookup list or help text, not a data file
    std::string Titel;
    bool HarTitel = false;
    bool ErstatTegn = false;
    TextWriter* W = nullptr;
    long Poster = 0;
    std::map<char32_t, std::size_t> AfvistNr;
    std::vector<Afvist> Afviste;
    long AndreAfviste = 0; // places of characters past the first kAfvisteTegn
};

void Meld(const Import& I, long Linje, long Kolonne, const std::string& Besked) {
    FejlUtf8(I.FilNavn + ":" + std::to_string(Linje) + ":" + std::to_string(Kolonne) + ": " +
             Besked + "\n");
}

void Afvis(Import& I, const Tegn& T) {
    if (I.Afviste.size() >= kAfvisteTegn && I.AfvistNr.count(T.Kode) == 0) {
        ++I.AndreAfviste;
        return;
    }
    auto [It, Ny] = I.AfvistNr.emplace(T.Kode, I.Afviste.size());
    if (Ny) I.Afviste.push_back(Afvist{T.Kode, {}, 0});
    Afvist& A = I.Afviste[It->second];
    if (A.Steder.size() < kAfvisteSteder) A.Steder.emplace_back(T.Linje, T.Kolonne);
    else ++A.Flere;
}

// Every character the code page lacks, one line each with its places.
void MeldAfviste(const Import& I) {
    bool Naermeste = false;
    for (const Afvist& A : I.Afviste) {
        std::string s = I.FilNavn + ": " +
                        (A.Kode < 0x20 ? "styretegnet " + Beskrivelse(A.Kode) +
                                             " kan ikke stå i teksten"
                                       : ManglerBesked(A.Kode)) +
                        ": ";
        for (std::size_t i = 0; i < A.Steder.size(); ++i) {
            if (i > 0) s += ", ";
            s += "linie " + std::to_string(A.Steder[i].first) + " kolonne " +
                 std::to_string(A.Steder[i].second);
        }
        if (A.Flere > 0) s += " og " + std::to_string(A.Flere) + " steder mere";
        FejlUtf8(s + "\n");
        if (!nearest_letter(A.Kode).empty()) Naermeste = true;
    }
    if (I.AndreAfviste > 0)
        FejlUtf8(I.FilNavn + ": og " + std::to_string(I.AndreAfviste) +
                 " steder mere med andre tegn, som kodetabel 865 mangler\n");
    if (Naermeste && !I.ErstatTegn)
        Fejlbesked("--erstat-tegn skifter hvert tegn, der har et nærmeste bogstav i kodetabel "
                   "865, ud med det (Š med S)");
}

// A field into code page 865, every replacement reported; a character the code
// page lacks is noted for the report at the end, and the reading goes on.
void Omsaet(Import& I, const Felt& F, std::string& Ud) {
    std::u32string Koder;
    for (const Tegn& T : F)
        Koder += T.Kode;
    std::vector<bool> Parret = paired_guillemets(Koder);
    for (std::size_t i = 0; i < F.size(); ++i) {
        const Tegn& T = F[i];
        if (T.Kode < 0x20) {
            // A control character is no text in an entry, whatever the code
            // page's byte would show.
            Afvis(I, T);
            continue;
        }
        if (T.Foer != 0) {
            Ud += ' ';
            Meld(I, T.Linje, T.Kolonne,
                 T.Foer == '\t' ? "en tabulator er erstattet af et mellemrum"
                                : "et linieskift i en celle er erstattet af et mellemrum");
            continue;
        }
        if (Parret[i]) {
            Ud += '"';
            Meld(I, T.Linje, T.Kolonne, ErstatningsBesked(T.Kode, "\""));
            continue;
        }
        TegnUdfald U = TegnTil865(T.Kode, true, Ud);
        if (U == TegnUdfald::Erstattet) Meld(I, T.Linje, T.Kolonne, ErstatningsBesked(T.Kode));
        if (U != TegnUdfald::Mangler) continue;
        std::string_view Bogstav = I.ErstatTegn ? nearest_letter(T.Kode) : std::string_view();
        if (Bogstav.empty()) {
            Afvis(I, T);
            continue;
        }
        for (char32_t k : U32(Bogstav))
            TegnTil865(k, false, Ud);
        Meld(I, T.Linje, T.Kolonne, ErstatningsBesked(T.Kode, Bogstav));
    }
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

void SkrivTitel(Import& I) {
    text_write(I.W, I.Titel.c_str());
    text_write(I.W, "\n");
    I.HarTitel = true;
}

int TilfoejPost(Import& I, const std::string& Post, const Tegn& Start, Stop& S) {
    if (Post.size() > kMaxLinje) {
        S = Stop{Start.Linje, 1,
                 "registerlinien er " + std::to_string(Post.size()) + " tegn lang, men højst " +
                     std::to_string(kMaxLinje) + " kan læses som én registerlinie"};
        return 1;
    }
    if (I.Afviste.empty()) {
        text_write(I.W, Post.c_str());
        text_write(I.W, "\n");
    }
    ++I.Poster;
    return 0;
}

// How the rows of one input are read: its form, separator and header.
struct Laesemaade {
    TabelForm Form = TabelForm::Tekst;
    Charset Set = Charset::Utf8;
    char32_t Skille = 0;
    int Overskrift = -1;
    bool Foerste = true; // no row read yet
};

constexpr std::size_t kListeBredde = kListText; // what the list window shows of a line

// A line of a lookup list or help text: written as it is, reported when the
// list window cannot show it whole.
int take_list_line(Import& I, const std::vector<Felt>& R, const Tegn& Start) {
    std::string Linje;
    Omsaet(I, R[0], Linje);
    if (Linje.size() > kListeBredde)
        Meld(I, Start.Linje, 1,
             "linien er " + std::to_string(Linje.size()) +
                 " tegn; listevinduet viser de første " + std::to_string(kListeBredde));
    if (I.Afviste.empty()) {
        text_write(I.W, Linje.c_str());
        text_write(I.W, "\n");
    }
    ++I.Poster;
    return 0;
}

int take_text_row(Import& I, Laesemaade& M, const std::vector<Felt>& R, const Tegn& Start,
                Stop& S) {
    if (M.Foerste) {
        M.Foerste = false;
        Omsaet(I, R[0], I.Titel);
        if (TjekTitel(I, R[0], S) != 0) return 1;
        SkrivTitel(I);
        return 0;
    }
    if (TomRaekke(R)) return 0;
    std::string Post;
    Omsaet(I, R[0], Post);
    const std::size_t Skiller = count_separators(Post);
    if (Skiller < 3) {
        S = Stop{Start.Linje, 1,
                 "linien har " + std::to_string(Skiller) +
                     (Skiller == 1 ? " omvendt skråstreg" : " omvendte skråstreger") +
                     "; en registerlinie skal have mindst tre omvendte skråstreger "
                     "(Side\\BaneForv\\Tekst\\År)"};
        return 1;
    }
    return TilfoejPost(I, Post, Start, S);
}

int take_table_row(Import& I, Laesemaade& M, const std::vector<Felt>& R, bool Citeret,
                 const Tegn& Start, Stop& S, Header& H) {
    if (TomRaekke(R) && !Citeret) return 0;
    if (M.Foerste) {
        M.Foerste = false;
        if (M.Overskrift != 0) H = ReadHeader(R, M.Overskrift == 1);
        if (H.Kind == HeaderKind::Unknown) {
            S = Stop{Start.Linje, 1,
                     "den første række ligner en overskrift, men dens navne (" +
                         HeaderNames(R) +
                         ") er ikke de fire kolonner side, baneforvaltning, tekst og år; ret "
                         "overskriften, eller angiv --overskrift nej, hvis rækken er en "
                         "registerlinie"};
            return 1;
        }
        if (H.Kind == HeaderKind::Known) {
            FejlUtf8(I.FilNavn + ":" + std::to_string(Start.Linje) +
                     ": overskriftsrækken er sprunget over\n");
            return 0;
        }
    }
    if (R.size() != 4) {
        S = Stop{Start.Linje, 1,
                 "rækken har " + std::to_string(R.size()) +
                     (R.size() == 1 ? " kolonne" : " kolonner") +
                     ", men en registerlinie har fire: side, baneforvaltning, tekst og år"};
        return 1;
    }
    std::string Post;
    for (std::size_t k = 0; k < 4; ++k) {
        const Felt& F = R[H.Order[k]];
        if (k > 0) Post += '\\';
        if (k < 3)
            for (const Tegn& T : F)
                if (T.Kode == '\\') {
                    S = Stop{T.Linje, T.Kolonne,
                             "en omvendt skråstreg (\\) i side, baneforvaltning eller tekst "
                             "ville skille registerlinien forkert"};
                    return 1;
                }
        Omsaet(I, F, Post);
    }
    return TilfoejPost(I, Post, Start, S);
}

const char* SkilleNavn(char32_t Skille) {
    return Skille == U';' ? "semikolon" : Skille == U'\t' ? "tabulator" : "komma";
}

// Takes the records of an input one by one; at a stop, Stoppet is set and S
// says where and why.
struct RecordReader {
    Import& I;
    Laesemaade M;
    Header H;
    Stop S;
    bool Stoppet = false;

    bool take(const Record& Rec) {
        if (M.Form == TabelForm::Csv && M.Skille == 0) {
            if (Rec.Bytes.find_first_not_of(" \t") == std::string_view::npos) return true;
            M.Skille = FindSeparator(Rec.Bytes);
            if (M.Skille != U',')
                FejlUtf8(I.FilNavn + ": felterne skilles af " + SkilleNavn(M.Skille) + "\n");
        }
        TegnLaeser L = NyLaeser(Rec.Bytes, M.Set, Rec.Line);
        L.Pos = 0; // a byte order mark is the splitter's
        std::vector<Felt> R;
        Tegn Start;
        bool Citeret = false;
        int r = LaesRaekke(L, I.Liste ? TabelForm::Tekst : M.Form, R, Start, S, M.Skille,
                           &Citeret);
        if (r == 0) R.assign(1, Felt{});
        Start.Linje = Rec.Line;
        if (r >= 0 && Rec.TooLong) {
            S = Stop{Rec.Line, 1,
                     "linien er over " + std::to_string(kMaxRecordBytes) +
                         " bytes lang og kan ikke være en registerlinie (den har højst " +
                         std::to_string(kMaxLinje) + " tegn)"};
            r = -1;
        }
        if (r < 0) return stop();
        int Fejl = I.Liste                    ? take_list_line(I, R, Start)
                   : M.Form == TabelForm::Tekst ? take_text_row(I, M, R, Start, S)
                                              : take_table_row(I, M, R, Citeret, Start, S, H);
        return Fejl == 0 ? true : stop();
    }
    bool stop() {
        Stoppet = true;
        return false;
    }
};

// The title from --titel or from a file's name: a line break and a 0x1A are
// refused, as in the file's own text; a tab becomes a blank, reported.
int TitelFraTekst(Import& I, std::string Titel, const std::string& Hvad, bool ErstatTegn) {
    if (Titel.find_first_of("\r\n") != std::string::npos) {
        Fejlbesked(Hvad + ": titlen må ikke indeholde et linieskift");
        return 1;
    }
    if (Titel.find('\x1A') != std::string::npos) {
        Fejlbesked(Hvad + ": byten 0x1A (filslut) i titlen");
        return 1;
    }
    for (char c : Titel)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            Fejlbesked(Hvad + ": styretegnet " + Beskrivelse(static_cast<unsigned char>(c)) +
                       " kan ikke stå i titlen");
            return 1;
        }
    for (std::size_t i = 0; i < Titel.size(); ++i)
        if (Titel[i] == '\t') {
            Titel[i] = ' ';
            Fejlbesked(Hvad + ": tegn " + std::to_string(i + 1) +
                       ": en tabulator er erstattet af et mellemrum");
        }
    Omsaetning O = Til865(Titel, true, ErstatTegn);
    for (const std::string& A : O.Aendringer)
        Fejlbesked(Hvad + ": " + A);
    if (!O.Fejl.empty()) {
        Fejlbesked(Hvad + ": " + O.Fejl);
        return 1;
    }
    I.Titel = O.Tekst;
    Stop S;
    if (TjekTitel(I, Felt{}, S) != 0) {
        Fejlbesked(Hvad + ": " + S.Besked);
        return 1;
    }
    return 0;
}

// "Tog på Bornholm" of ".../Tog på Bornholm.csv".
std::string TitelAfFilnavn(std::string_view Sti) {
    std::size_t Skraa = Sti.rfind('/');
    if (Skraa != std::string_view::npos) Sti = Sti.substr(Skraa + 1);
    std::size_t Punkt = Sti.rfind('.');
    if (Punkt != std::string_view::npos && Punkt > 0) Sti = Sti.substr(0, Punkt);
    return std::string(Sti);
}

bool ErListeNavn(std::string_view Navn) {
    for (const char* L : {"baneforv", "sogeord", "help1", "help2", "help3", "help4", "help5",
                          "help6"})
        if (names_match(Navn, L)) return true;
    return false;
}

// Line 1 of a data file in the index folder, at most 200 bytes of it.
std::string FoersteLinje(const std::string& Navn) {
    std::string Linje;
    LaesFilIMappen(Navn.c_str(), [&Linje](std::string_view Blok) {
        for (char c : Blok) {
            if (c == '\n' || c == '\x1A' || Linje.size() >= 200) return false;
            if (c != '\r') Linje += c;
        }
        return true;
    });
    return Linje;
}

// A free 8.3 name beside an existing one: JERNBANE.DTA gives JERNBAN2.DTA.
std::string LedigtNavn(const std::string& Navn) {
    std::string Stamme = Navn.substr(0, Navn.size() - 4);
    for (int n = 2; n < 10000000; ++n) {
        std::string Tal = std::to_string(n);
        std::string Kandidat =
            Stamme.substr(0, std::min(Stamme.size(), 8 - Tal.size())) + Tal + ".DTA";
        if (dir_search(Kandidat.c_str()).empty() && !name_exists(Kandidat.c_str()))
            return Kandidat;
    }
    return {};
}

// Where the bytes come from: a path, read twice when the character set is
// guessed, or standard input, of which what the guess needs is held.
struct Kilde {
    const char* Sti = nullptr; // nullptr: standard input
    std::string Holdt;
    bool HoldtHele = false;
};
constexpr std::size_t kGaetteBytes = 1 << 20;

Laesning Gaet(Kilde& K, CharsetGuess& G) {
    if (K.Sti != nullptr)
        return LaesSti(K.Sti, [&G](std::string_view Blok) {
            G.add(Blok);
            return true;
        });
    K.HoldtHele = true;
    Laesning R = LaesStdin([&](std::string_view Blok) {
        K.Holdt += Blok;
        G.add(Blok);
        if (K.Holdt.size() < kGaetteBytes) return true;
        K.HoldtHele = false;
        return false;
    });
    return R;
}

Laesning Laes(Kilde& K, const BlokFunktion& Blok) {
    if (K.Sti != nullptr) return LaesSti(K.Sti, Blok);
    if (!K.Holdt.empty()) {
        bool Videre = Blok(K.Holdt);
        std::string().swap(K.Holdt);
        if (!Videre || K.HoldtHele) return Laesning::Ok;
    }
    return LaesStdin(Blok);
}

int KanIkkeLaeses(const char* Fil, Laesning R) {
    if (R == Laesning::KanIkkeAabnes)
        IkkeLaestBesked(shown(Fil), std::strcmp(Fil, "-") == 0 || StiFindes(Fil));
    else
        Fejlbesked(shown(Fil) + ": fejl under læsningen");
    return kStatusFejl;
}

int Standset(Import& I) {
    if (I.W != nullptr) text_discard(I.W);
    I.W = nullptr;
    Fejlbesked("importen er standset; " + Utf8(I.DataNavn) + " er ikke skrevet");
    return kStatusProblem;
}

// The target's name: NAVN.DTA or a list's name as given, else made of FIL;
// an existing file is replaced only with --erstat, and --nyt-navn takes a free
// name beside it. kStatusOk, or the exit status after a message.
int Maal(const Valg& V, Import& I) {
    const bool Stdin = std::strcmp(V.Fil, "-") == 0;
    if (V.Navn != nullptr) {
        if (ArgumentTil865(V.Navn, "NAVN.DTA", I.DataNavn) != 0) return kStatusFejl;
        I.Liste = ErListeNavn(I.DataNavn);
        if (!I.Liste && !ErDataNavn(I.DataNavn))
            return Brugsfejl("»" + shown(V.Navn) +
                                 "« er ikke et navn på formen 8+3 med endelsen .DTA "
                                 "(fx SKRIFT.DTA) eller en af listerne baneforv, sogeord og "
                                 "help1 til help6",
                             "importer");
        if (I.Liste && (V.Form != TabelForm::Tekst || V.HarTitel))
            return Brugsfejl("en liste eller hjælpetekst laves af almindelig tekst, ikke af CSV "
                             "eller TSV",
                             "importer");
    } else {
        if (Stdin) return Brugsfejl("fra standardinddata skal NAVN.DTA angives", "importer");
        I.DataNavn = DataNavnAfFil(V.Fil);
        if (I.DataNavn.empty())
            return Brugsfejl("der kan ikke dannes et navn af " + shown(V.Fil) +
                                 "; angiv NAVN.DTA",
                             "importer");
    }
    std::vector<std::string> Findes = dir_search(I.DataNavn.c_str());
    if (Findes.empty() || V.Erstat) {
        // --erstat replaces the file under its own name, and says that name.
        if (!Findes.empty()) I.DataNavn = Findes[0];
        return kStatusOk;
    }
    if (I.Liste) {
        Fejlbesked(Utf8(Findes[0]) + " findes allerede; --erstat erstatter den");
        return kStatusProblem;
    }
    std::string Ledigt = LedigtNavn(I.DataNavn);
    std::string Titel = Utf8(FoersteLinje(Findes[0]));
    if (V.NytNavn && !Ledigt.empty()) {
        Fejlbesked(Utf8(Findes[0]) + " findes allerede (»" + Titel + "«); den nye datafil hedder " +
                   Utf8(Ledigt));
        I.DataNavn = Ledigt;
        return kStatusOk;
    }
    Fejlbesked(Utf8(Findes[0]) + " findes allerede med titlen »" + Titel + "«" +
               (Ledigt.empty() ? std::string()
                               : "; et ledigt navn er " + Utf8(Ledigt) +
                                     (V.Navn == nullptr ? " (--nyt-navn tager det)"
                                                        : " (angiv det som NAVN.DTA)")) +
               ", og --erstat erstatter den gamle fil");
    return kStatusProblem;
}

int Skriv(Import& I) {
    TextWriter* W = I.W;
    I.W = nullptr;
    if (text_commit(W) != 0) {
        Fejlbesked(Utf8(I.DataNavn) + " kan ikke skrives i registermappen" + save_reason());
        return kStatusFejl;
    }
    if (I.Liste)
        UdUtf8(Utf8(I.DataNavn) + " er skrevet: " + std::to_string(I.Poster) +
               (I.Poster == 1 ? " linie\n" : " linier\n"));
    else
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
    I.ErstatTegn = V.ErstatTegn;
    if (int s = Maal(V, I); s != kStatusOk) return s;
    if (V.HarTitel && TitelFraTekst(I, V.Titel, "--titel", V.ErstatTegn) != 0)
        return kStatusProblem;
    if (!V.HarTitel && V.Form != TabelForm::Tekst && !I.Liste) {
        if (Stdin) return Brugsfejl("CSV og TSV fra standardinddata kræver --titel", "importer");
        std::string Titel = TitelAfFilnavn(V.Fil);
        if (TitelFraTekst(I, Titel, I.FilNavn, V.ErstatTegn) != 0) return kStatusProblem;
        FejlUtf8(I.FilNavn + ": titlen er taget af filnavnet: »" + Utf8(I.Titel) +
                 "« (--titel giver en anden)\n");
    }

    Kilde K;
    K.Sti = Stdin ? nullptr : V.Fil;
    Laesemaade M;
    M.Form = V.Form;
    M.Skille = V.Form == TabelForm::Tsv ? U'\t' : V.Skille;
    M.Overskrift = V.Overskrift;
    M.Set = V.Tegnsaet;
    if (!V.HarTegnsaet) {
        CharsetGuess G;
        if (Laesning R = Gaet(K, G); R != Laesning::Ok) return KanIkkeLaeses(V.Fil, R);
        CharsetGuess::Verdict D = G.verdict();
        if (D == CharsetGuess::Verdict::Doubt) {
            Fejlbesked(I.FilNavn +
                       ": er ikke UTF-8, og bytene afgør ikke, om filen er i kodetabel 865 eller "
                       "Windows-1252; angiv --tegnsaet cp865, cp1252 eller latin1");
            return kStatusProblem;
        }
        M.Set = D == CharsetGuess::Verdict::Cp865         ? Charset::Cp865
                : D == CharsetGuess::Verdict::Windows1252 ? Charset::Windows1252
                                                          : Charset::Utf8;
        if (M.Set != Charset::Utf8)
            FejlUtf8(I.FilNavn + ": læst som " + charset_name(M.Set) + "\n");
    }

    I.W = V.Erstat ? text_create(I.DataNavn.c_str()) : text_create_new(I.DataNavn.c_str());
    if (I.W == nullptr) {
        Fejlbesked(Utf8(I.DataNavn) + " kan ikke skrives i registermappen" + save_reason());
        return kStatusFejl;
    }
    if (M.Form != TabelForm::Tekst && !I.Liste) SkrivTitel(I);
    RecordReader L{I, M, Header{}, Stop{}};
    RecordSplitter Deler(M.Form == TabelForm::Csv && !I.Liste);
    RecordSink Paa = [&L](const Record& R) { return L.take(R); };
    Laesning R = Laes(K, [&](std::string_view Blok) { return Deler.add(Blok, Paa); });
    if (R != Laesning::Ok) {
        text_discard(I.W);
        return KanIkkeLaeses(V.Fil, R);
    }
    if (!L.Stoppet) Deler.finish(Paa);
    MeldAfviste(I);
    if (L.Stoppet) {
        Meld(I, L.S.Linje, L.S.Kolonne, L.S.Besked);
        return Standset(I);
    }
    if (!I.Afviste.empty()) return Standset(I);
    if (M.Form == TabelForm::Tekst && !I.Liste && !I.HarTitel) {
        Meld(I, 1, 1, "titlen er tom");
        return Standset(I);
    }
    if (M.Form != TabelForm::Tekst && I.Poster == 0) {
        FejlUtf8(I.FilNavn + ": ingen registerlinier at importere\n");
        return Standset(I);
    }
    return Skriv(I);
}
