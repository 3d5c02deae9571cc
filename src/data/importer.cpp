// kveltaro-data importer: a data file in code page 865 with CR LF made from
// UTF-8 plain text, CSV or TSV. Everything is read and checked before anything
// is written; the file is written through the platform's atomic save, so a
// stop leaves no file behind and an existing one untouched.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "codepage/nearest_letter.h"
#include "codepage/unicode.h"
#include "data/cli.h"
#include "data/commands.h"
#include "data/encoding.h"
#include "data/files.h"
#include "data/names.h"
#include "data/table.h"
#include "data/titles.h"
#include "formats/entry.h"
#include "formats/limits.h"
#include "platform/platform.h"

namespace {

const char* kHelp =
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

struct Choice {
    TableForm Form = TableForm::Plain;
    bool form_given = false;
    bool has_title = false;
    std::string title; // as typed, UTF-8
    bool replace = false;
    bool new_name = false;
    bool replace_char = false;
    bool has_charset = false;
    Charset charset = Charset::Utf8;
    char32_t separator = 0; // 0: found from the first line
    int header = -1;        // -1 guessed, 0 never, 1 always
    const char* File = nullptr;
    const char* Name = nullptr;
};

// The value of an option: "--x V" or "--x=V". 1 when a is the option, with V
// in out; 0 when it is not; -1 after a message when the value is missing.
int value(std::string_view a, const char* Name, int argc, char** argv, int& i, std::string& out) {
    std::string_view n = Name;
    if (a == n) {
        if (i + 1 >= argc) {
            usage_error(std::string(n) + " mangler en værdi", "importer");
            return -1;
        }
        out = argv[++i];
        return 1;
    }
    if (a.size() > n.size() && a.starts_with(n) && a[n.size()] == '=') {
        out = a.substr(n.size() + 1);
        return 1;
    }
    return 0;
}

int read_options(int argc, char** argv, Choice& V) {
    std::vector<const char*> Arg;
    int s = read_arguments(
        argc, argv, 2,
        [&](std::string_view a, int& i) {
            std::string keyword;
            int r;
            if (a == "--csv" || a == "--tsv") {
                TableForm F = a == "--csv" ? TableForm::Csv : TableForm::Tsv;
                if (V.form_given && V.Form != F)
                    return usage_error("--csv og --tsv kan ikke bruges sammen", "importer");
                V.Form = F;
                V.form_given = true;
            } else if (a == "--erstat") {
                V.replace = true;
            } else if (a == "--nyt-navn") {
                V.new_name = true;
            } else if (a == "--erstat-tegn") {
                V.replace_char = true;
            } else if ((r = value(a, "--titel", argc, argv, i, keyword)) != 0) {
                if (r < 0) return kStatusError;
                V.title = keyword;
                V.has_title = true;
            } else if ((r = value(a, "--tegnsaet", argc, argv, i, keyword)) != 0) {
                if (r < 0) return kStatusError;
                if (!charset_from_word(keyword, V.charset))
                    return usage_error("--tegnsaet tager utf8, cp865, cp1252 eller latin1, ikke »" +
                                           keyword + "«",
                                       "importer");
                V.has_charset = true;
            } else if ((r = value(a, "--skilletegn", argc, argv, i, keyword)) != 0) {
                if (r < 0) return kStatusError;
                if (keyword == ",")
                    V.separator = U',';
                else if (keyword == ";")
                    V.separator = U';';
                else if (keyword == "\t" || keyword == "tab")
                    V.separator = U'\t';
                else
                    return usage_error("--skilletegn tager , eller ; eller tab, ikke »" + keyword +
                                           "«",
                                       "importer");
            } else if ((r = value(a, "--overskrift", argc, argv, i, keyword)) != 0) {
                if (r < 0) return kStatusError;
                if (keyword != "ja" && keyword != "nej")
                    return usage_error("--overskrift tager ja eller nej, ikke »" + keyword + "«",
                                       "importer");
                V.header = keyword == "ja" ? 1 : 0;
            } else {
                return kUnknownOption;
            }
            return kStatusOk;
        },
        Arg);
    if (s != kStatusOk) return s;
    V.File = Arg.size() > 0 ? Arg[0] : nullptr;
    V.Name = Arg.size() > 1 ? Arg[1] : nullptr;
    if (V.File == nullptr) return usage_error("der mangler en FIL at importere", "importer");
    if (!V.form_given) V.Form = form_of_extension(V.File);
    if (V.Form == TableForm::Plain && V.has_title)
        return usage_error("--titel bruges kun med CSV og TSV; i almindelig tekst er første "
                           "linie titlen",
                           "importer");
    if (V.Form == TableForm::Plain && (V.separator != 0 || V.header >= 0))
        return usage_error("--skilletegn og --overskrift bruges kun med CSV og TSV", "importer");
    if (V.Form == TableForm::Tsv && V.separator != 0 && V.separator != U'\t')
        return usage_error("i TSV skiller tabulatoren; --skilletegn bruges med CSV", "importer");
    if (V.new_name && (V.replace || V.Name != nullptr))
        return usage_error("--nyt-navn bruges kun uden --erstat og uden NAVN.DTA", "importer");
    return kStatusOk;
}

// A character the code page lacks, and where it stands: the first ten places,
// and how many more.
struct Rejected {
    char32_t code = 0;
    std::vector<std::pair<long, long>> places;
    long more = 0;
};
constexpr std::size_t kRejectedPlaces = 10;
// At most this many characters are listed; the places of others are counted.
constexpr std::size_t kRejectedChar = 50;

// What an import has read so far, and where it reports.
struct Import {
    std::string FileName; // FIL as given, for the messages
    std::string data_name;
    bool list = false; // a lookup list or help text, not a data file
    std::string title;
    bool has_title = false;
    bool replace_char = false;
    TextWriter* W = nullptr;
    long entries = 0;
    std::map<char32_t, std::size_t> rejected_no;
    std::vector<Rejected> rejected;
    long other_rejected = 0; // places of characters past the first kRejectedChar
};

void report(const Import& I, long line, long column, const std::string& message) {
    error_utf8(I.FileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
               message + "\n");
}

void reject(Import& I, const InputChar& T) {
    if (I.rejected.size() >= kRejectedChar && I.rejected_no.count(T.code) == 0) {
        ++I.other_rejected;
        return;
    }
    auto [It, fresh] = I.rejected_no.emplace(T.code, I.rejected.size());
    if (fresh) I.rejected.push_back(Rejected{T.code, {}, 0});
    Rejected& A = I.rejected[It->second];
    if (A.places.size() < kRejectedPlaces)
        A.places.emplace_back(T.line, T.column);
    else
        ++A.more;
}

// Every character the code page lacks, one line each with its places.
void report_rejected(const Import& I) {
    bool nearest = false;
    for (const Rejected& A : I.rejected) {
        std::string s =
            I.FileName + ": " +
            (A.code < 0x20 ? "styretegnet " + description(A.code) + " kan ikke stå i teksten"
                           : missing_message(A.code)) +
            ": ";
        for (std::size_t i = 0; i < A.places.size(); ++i) {
            if (i > 0) s += ", ";
            s += "linie " + std::to_string(A.places[i].first) + " kolonne " +
                 std::to_string(A.places[i].second);
        }
        if (A.more > 0) s += " og " + std::to_string(A.more) + " steder mere";
        error_utf8(s + "\n");
        if (!nearest_letter(A.code).empty()) nearest = true;
    }
    if (I.other_rejected > 0)
        error_utf8(I.FileName + ": og " + std::to_string(I.other_rejected) +
                   " steder mere med andre tegn, som kodetabel 865 mangler\n");
    if (nearest && !I.replace_char)
        error_message("--erstat-tegn skifter hvert tegn, der har et nærmeste bogstav i kodetabel "
                      "865, ud med det (Š med S)");
}

// A field into code page 865, every replacement reported; a character the code
// page lacks is noted for the report at the end, and the reading goes on.
void convert(Import& I, const Field& F, std::string& out) {
    std::u32string codes;
    for (const InputChar& T : F)
        codes += T.code;
    std::vector<bool> paired = paired_guillemets(codes);
    for (std::size_t i = 0; i < F.size(); ++i) {
        const InputChar& T = F[i];
        if (T.code < 0x20) {
            // A control character is no text in an entry, whatever the code
            // page's byte would show.
            reject(I, T);
            continue;
        }
        if (T.before != 0) {
            out += ' ';
            report(I, T.line, T.column,
                   T.before == '\t' ? "en tabulator er erstattet af et mellemrum"
                                    : "et linieskift i en celle er erstattet af et mellemrum");
            continue;
        }
        if (paired[i]) {
            out += '"';
            report(I, T.line, T.column, replacement_message(T.code, "\""));
            continue;
        }
        CharOutcome U = char_to_865(T.code, true, out);
        if (U == CharOutcome::Replaced) report(I, T.line, T.column, replacement_message(T.code));
        if (U != CharOutcome::Missing) continue;
        std::string_view letter = I.replace_char ? nearest_letter(T.code) : std::string_view();
        if (letter.empty()) {
            reject(I, T);
            continue;
        }
        for (char32_t k : U32(letter))
            char_to_865(k, false, out);
        report(I, T.line, T.column, replacement_message(T.code, letter));
    }
}

// The title's own rules; F holds its characters (none for a title from
// --titel). 0, or 1 with S at a stop.
int check_title(const Import& I, const Field& F, InputStop& S) {
    long line = F.empty() ? 1 : F[0].line;
    if (I.title.empty()) {
        S = InputStop{line, 1, "titlen er tom"};
        return 1;
    }
    if (I.title.find('\\') != std::string::npos) {
        long column = 1;
        for (const InputChar& T : F)
            if (T.code == '\\') {
                column = T.column;
                break;
            }
        S = InputStop{
            line, column,
            "titlen må ikke indeholde en omvendt skråstreg (\\), for den skiller felterne i "
            "gruppefilen"};
        return 1;
    }
    std::size_t n = group_line_length(I.title, I.data_name);
    if (n > kMaxLine) {
        S = InputStop{line, 1,
                      "titlen er for lang: gruppelinien (markering, titel, \\ og " +
                          Utf8(I.data_name) + ") bliver " + std::to_string(n) +
                          " tegn, men højst " + std::to_string(kMaxLine) + " kan læses"};
        return 1;
    }
    return 0;
}

void write_title(Import& I) {
    text_write(I.W, I.title.c_str());
    text_write(I.W, "\n");
    I.has_title = true;
}

int add_entry(Import& I, const std::string& entry, const InputChar& Start, InputStop& S) {
    if (entry.size() > kMaxLine) {
        S = InputStop{Start.line, 1,
                      "registerlinien er " + std::to_string(entry.size()) +
                          " tegn lang, men højst " + std::to_string(kMaxLine) +
                          " kan læses som én registerlinie"};
        return 1;
    }
    if (I.rejected.empty()) {
        text_write(I.W, entry.c_str());
        text_write(I.W, "\n");
    }
    ++I.entries;
    return 0;
}

// How the rows of one input are read: its form, separator and header.
struct ReadMode {
    TableForm Form = TableForm::Plain;
    Charset Set = Charset::Utf8;
    char32_t separator = 0;
    int header = -1;
    bool first = true; // no row read yet
};

constexpr std::size_t kListWidth = kListText; // what the list window shows of a line

// A line of a lookup list or help text: written as it is, reported when the
// list window cannot show it whole.
int take_list_line(Import& I, const std::vector<Field>& R, const InputChar& Start) {
    std::string line;
    convert(I, R[0], line);
    if (line.size() > kListWidth)
        report(I, Start.line, 1,
               "linien er " + std::to_string(line.size()) + " tegn; listevinduet viser de første " +
                   std::to_string(kListWidth));
    if (I.rejected.empty()) {
        text_write(I.W, line.c_str());
        text_write(I.W, "\n");
    }
    ++I.entries;
    return 0;
}

int take_text_row(Import& I, ReadMode& M, const std::vector<Field>& R, const InputChar& Start,
                  InputStop& S) {
    if (M.first) {
        M.first = false;
        convert(I, R[0], I.title);
        if (check_title(I, R[0], S) != 0) return 1;
        write_title(I);
        return 0;
    }
    if (is_empty_row(R)) return 0;
    std::string entry;
    convert(I, R[0], entry);
    const std::size_t separator_count = count_separators(entry);
    if (separator_count < 3) {
        S = InputStop{Start.line, 1,
                      "linien har " + std::to_string(separator_count) +
                          (separator_count == 1 ? " omvendt skråstreg" : " omvendte skråstreger") +
                          "; en registerlinie skal have mindst tre omvendte skråstreger "
                          "(Side\\BaneForv\\Tekst\\År)"};
        return 1;
    }
    return add_entry(I, entry, Start, S);
}

int take_table_row(Import& I, ReadMode& M, const std::vector<Field>& R, bool quoted,
                   const InputChar& Start, InputStop& S, Header& H) {
    if (is_empty_row(R) && !quoted) return 0;
    if (M.first) {
        M.first = false;
        if (M.header != 0) H = ReadHeader(R, M.header == 1);
        if (H.Kind == HeaderKind::Unknown) {
            S = InputStop{Start.line, 1,
                          "den første række ligner en overskrift, men dens navne (" +
                              HeaderNames(R) +
                              ") er ikke de fire kolonner side, baneforvaltning, tekst og år; ret "
                              "overskriften, eller angiv --overskrift nej, hvis rækken er en "
                              "registerlinie"};
            return 1;
        }
        if (H.Kind == HeaderKind::Known) {
            error_utf8(I.FileName + ":" + std::to_string(Start.line) +
                       ": overskriftsrækken er sprunget over\n");
            return 0;
        }
    }
    if (R.size() != 4) {
        S = InputStop{Start.line, 1,
                      "rækken har " + std::to_string(R.size()) +
                          (R.size() == 1 ? " kolonne" : " kolonner") +
                          ", men en registerlinie har fire: side, baneforvaltning, tekst og år"};
        return 1;
    }
    std::string entry;
    for (std::size_t k = 0; k < 4; ++k) {
        const Field& F = R[H.Order[k]];
        if (k > 0) entry += '\\';
        if (k < 3)
            for (const InputChar& T : F)
                if (T.code == '\\') {
                    S = InputStop{T.line, T.column,
                                  "en omvendt skråstreg (\\) i side, baneforvaltning eller tekst "
                                  "ville skille registerlinien forkert"};
                    return 1;
                }
        convert(I, F, entry);
    }
    return add_entry(I, entry, Start, S);
}

const char* separator_name(char32_t separator) {
    return separator == U';' ? "semikolon" : separator == U'\t' ? "tabulator" : "komma";
}

// Takes the records of an input one by one; at a stop, stopped is set and S
// says where and why.
struct RecordReader {
    Import& I;
    ReadMode M;
    Header H;
    InputStop S;
    bool stopped = false;

    bool take(const Record& Rec) {
        if (M.Form == TableForm::Csv && M.separator == 0) {
            if (Rec.Bytes.find_first_not_of(" \t") == std::string_view::npos) return true;
            M.separator = FindSeparator(Rec.Bytes);
            if (M.separator != U',')
                error_utf8(I.FileName + ": felterne skilles af " + separator_name(M.separator) +
                           "\n");
        }
        CharReader L = new_reader(Rec.Bytes, M.Set, Rec.Line);
        L.Pos = 0; // a byte order mark is the splitter's
        std::vector<Field> R;
        InputChar Start;
        bool quoted = false;
        RowNotes notes;
        int r = read_row(L, I.list ? TableForm::Plain : M.Form, R, Start, S, M.separator, &notes);
        quoted = notes.quoted;
        if (r == 0) R.assign(1, Field{});
        Start.line = Rec.Line;
        if (r >= 0 && Rec.TooLong) {
            S = InputStop{Rec.Line, 1,
                          "linien er over " + std::to_string(kMaxRecordBytes) +
                              " bytes lang og kan ikke være en registerlinie (den har højst " +
                              std::to_string(kMaxLine) + " tegn)"};
            r = -1;
        }
        if (r < 0) return stop();
        int error_text = I.list ? take_list_line(I, R, Start)
                         : M.Form == TableForm::Plain
                             ? take_text_row(I, M, R, Start, S)
                             : take_table_row(I, M, R, quoted, Start, S, H);
        return error_text == 0 ? true : stop();
    }
    bool stop() {
        stopped = true;
        return false;
    }
};

// The title from --titel or from a file's name: a line break and a 0x1A are
// refused, as in the file's own text; a tab becomes a blank, reported.
int title_from_text(Import& I, std::string title, const std::string& what, bool replace_char) {
    if (title.find_first_of("\r\n") != std::string::npos) {
        error_message(what + ": titlen må ikke indeholde et linieskift");
        return 1;
    }
    if (title.find('\x1A') != std::string::npos) {
        error_message(what + ": byten 0x1A (filslut) i titlen");
        return 1;
    }
    for (char c : title)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            error_message(what + ": styretegnet " + description(static_cast<unsigned char>(c)) +
                          " kan ikke stå i titlen");
            return 1;
        }
    for (std::size_t i = 0; i < title.size(); ++i)
        if (title[i] == '\t') {
            title[i] = ' ';
            error_message(what + ": tegn " + std::to_string(i + 1) +
                          ": en tabulator er erstattet af et mellemrum");
        }
    Conversion O = to_865(title, true, replace_char);
    for (const std::string& A : O.changes)
        error_message(what + ": " + A);
    if (!O.error_text.empty()) {
        error_message(what + ": " + O.error_text);
        return 1;
    }
    I.title = O.text;
    InputStop S;
    if (check_title(I, Field{}, S) != 0) {
        error_message(what + ": " + S.message);
        return 1;
    }
    return 0;
}

// "Tog på Bornholm" of ".../Tog på Bornholm.csv".
std::string title_of_file_name(std::string_view Path) {
    std::size_t slash = Path.rfind('/');
    if (slash != std::string_view::npos) Path = Path.substr(slash + 1);
    std::size_t point = Path.rfind('.');
    if (point != std::string_view::npos && point > 0) Path = Path.substr(0, point);
    return std::string(Path);
}

bool is_list_name(std::string_view Name) {
    for (const char* L :
         {"baneforv", "sogeord", "help1", "help2", "help3", "help4", "help5", "help6"})
        if (names_match(Name, L)) return true;
    return false;
}

// Line 1 of a data file in the index folder, at most 200 bytes of it.
std::string first_line(const std::string& Name) {
    std::string line;
    read_file_in_folder(Name.c_str(), [&line](std::string_view block) {
        for (char c : block) {
            if (c == '\n' || c == '\x1A' || line.size() >= 200) return false;
            if (c != '\r') line += c;
        }
        return true;
    });
    return line;
}

// A free 8.3 name beside an existing one: JERNBANE.DTA gives JERNBAN2.DTA.
std::string vacant_name(const std::string& Name) {
    std::string stem = Name.substr(0, Name.size() - 4);
    for (int n = 2; n < 10000000; ++n) {
        std::string totals = std::to_string(n);
        std::string candidate =
            stem.substr(0, std::min(stem.size(), 8 - totals.size())) + totals + ".DTA";
        if (dir_search(candidate.c_str()).empty() && !name_exists(candidate.c_str()))
            return candidate;
    }
    return {};
}

// Where the bytes come from: a path, read twice when the character set is
// guessed, or standard input, of which what the guess needs is held.
struct source {
    const char* Path = nullptr; // nullptr: standard input
    std::string kept;
    bool kept_whole = false;
};
constexpr std::size_t kGuessBytes = 1 << 20;

ReadOutcome guess(source& K, CharsetGuess& G) {
    if (K.Path != nullptr)
        return read_path(K.Path, [&G](std::string_view block) {
            G.add(block);
            return true;
        });
    K.kept_whole = true;
    ReadOutcome R = read_stdin([&](std::string_view block) {
        K.kept += block;
        G.add(block);
        if (K.kept.size() < kGuessBytes) return true;
        K.kept_whole = false;
        return false;
    });
    return R;
}

ReadOutcome read_all(source& K, const BlockFunction& block) {
    if (K.Path != nullptr) return read_path(K.Path, block);
    if (!K.kept.empty()) {
        bool further = block(K.kept);
        std::string().swap(K.kept);
        if (!further || K.kept_whole) return ReadOutcome::Ok;
    }
    return read_stdin(block);
}

int cannot_be_read(const char* File, ReadOutcome R) {
    if (R == ReadOutcome::CannotOpen)
        not_read_message(shown(File), std::strcmp(File, "-") == 0 || path_exists(File));
    else
        error_message(shown(File) + ": fejl under læsningen");
    return kStatusError;
}

int halted(Import& I) {
    if (I.W != nullptr) text_discard(I.W);
    I.W = nullptr;
    error_message("importen er standset; " + Utf8(I.data_name) + " er ikke skrevet");
    return kStatusProblem;
}

// The target's name: NAVN.DTA or a list's name as given, else made of FIL;
// an existing file is replaced only with --erstat, and --nyt-navn takes a free
// name beside it. kStatusOk, or the exit status after a message.
int target(const Choice& V, Import& I) {
    const bool Stdin = std::strcmp(V.File, "-") == 0;
    if (V.Name != nullptr) {
        if (argument_to_865(V.Name, "NAVN.DTA", I.data_name) != 0) return kStatusError;
        I.list = is_list_name(I.data_name);
        if (!I.list && !is_data_name(I.data_name))
            return usage_error("»" + shown(V.Name) +
                                   "« er ikke et navn på formen 8+3 med endelsen .DTA "
                                   "(fx SKRIFT.DTA) eller en af listerne baneforv, sogeord og "
                                   "help1 til help6",
                               "importer");
        if (I.list && (V.Form != TableForm::Plain || V.has_title))
            return usage_error("en liste eller hjælpetekst laves af almindelig tekst, ikke af CSV "
                               "eller TSV",
                               "importer");
    } else {
        if (Stdin) return usage_error("fra standardinddata skal NAVN.DTA angives", "importer");
        I.data_name = data_name_of_file(V.File);
        if (I.data_name.empty())
            return usage_error(
                "der kan ikke dannes et navn af " + shown(V.File) + "; angiv NAVN.DTA", "importer");
    }
    std::vector<std::string> exists = dir_search(I.data_name.c_str());
    if (exists.empty() || V.replace) {
        // --erstat replaces the file under its own name, and says that name.
        if (!exists.empty()) I.data_name = exists[0];
        return kStatusOk;
    }
    if (I.list) {
        error_message(Utf8(exists[0]) + " findes allerede; --erstat erstatter den");
        return kStatusProblem;
    }
    std::string vacant = vacant_name(I.data_name);
    std::string title = Utf8(first_line(exists[0]));
    if (V.new_name && !vacant.empty()) {
        error_message(Utf8(exists[0]) + " findes allerede (»" + title +
                      "«); den nye datafil hedder " + Utf8(vacant));
        I.data_name = vacant;
        return kStatusOk;
    }
    error_message(Utf8(exists[0]) + " findes allerede med titlen »" + title + "«" +
                  (vacant.empty() ? std::string()
                                  : "; et ledigt navn er " + Utf8(vacant) +
                                        (V.Name == nullptr ? " (--nyt-navn tager det)"
                                                           : " (angiv det som NAVN.DTA)")) +
                  ", og --erstat erstatter den gamle fil");
    return kStatusProblem;
}

int put_text(Import& I) {
    TextWriter* W = I.W;
    I.W = nullptr;
    if (text_commit(W) != 0) {
        error_message(Utf8(I.data_name) + " kan ikke skrives i registermappen" + save_reason());
        return kStatusError;
    }
    if (I.list)
        out_utf8(Utf8(I.data_name) + " er skrevet: " + std::to_string(I.entries) +
                 (I.entries == 1 ? " linie\n" : " linier\n"));
    else
        out_utf8(Utf8(I.data_name) + " er skrevet: titel og " + std::to_string(I.entries) +
                 (I.entries == 1 ? " registerlinie\n" : " registerlinier\n"));
    return exit_status(kStatusOk);
}

} // namespace

int run_importer(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_help(kHelp);
    Choice V;
    if (int s = read_options(argc, argv, V); s != kStatusOk) return s;
    const bool Stdin = std::strcmp(V.File, "-") == 0;
    Import I;
    I.FileName = V.File;
    I.replace_char = V.replace_char;
    if (int s = target(V, I); s != kStatusOk) return s;
    if (V.has_title && title_from_text(I, V.title, "--titel", V.replace_char) != 0)
        return kStatusProblem;
    if (!V.has_title && V.Form != TableForm::Plain && !I.list) {
        if (Stdin) return usage_error("CSV og TSV fra standardinddata kræver --titel", "importer");
        std::string title = title_of_file_name(V.File);
        if (title_from_text(I, title, I.FileName, V.replace_char) != 0) return kStatusProblem;
        error_utf8(I.FileName + ": titlen er taget af filnavnet: »" + Utf8(I.title) +
                   "« (--titel giver en anden)\n");
    }

    source K;
    K.Path = Stdin ? nullptr : V.File;
    ReadMode M;
    M.Form = V.Form;
    M.separator = V.Form == TableForm::Tsv ? U'\t' : V.separator;
    M.header = V.header;
    M.Set = V.charset;
    if (!V.has_charset) {
        CharsetGuess G;
        if (ReadOutcome R = guess(K, G); R != ReadOutcome::Ok) return cannot_be_read(V.File, R);
        CharsetGuess::Verdict D = G.verdict();
        if (D == CharsetGuess::Verdict::Doubt) {
            error_message(
                I.FileName +
                ": er ikke UTF-8, og bytene afgør ikke, om filen er i kodetabel 865 eller "
                "Windows-1252; angiv --tegnsaet cp865, cp1252 eller latin1");
            return kStatusProblem;
        }
        M.Set = D == CharsetGuess::Verdict::Cp865         ? Charset::Cp865
                : D == CharsetGuess::Verdict::Windows1252 ? Charset::Windows1252
                                                          : Charset::Utf8;
        if (M.Set != Charset::Utf8)
            error_utf8(I.FileName + ": læst som " + charset_name(M.Set) + "\n");
    }

    I.W = V.replace ? text_create(I.data_name.c_str()) : text_create_new(I.data_name.c_str());
    if (I.W == nullptr) {
        error_message(Utf8(I.data_name) + " kan ikke skrives i registermappen" + save_reason());
        return kStatusError;
    }
    if (M.Form != TableForm::Plain && !I.list) write_title(I);
    RecordReader L{I, M, Header{}, InputStop{}};
    RecordSplitter splitter(M.Form == TableForm::Csv && !I.list, M.separator);
    RecordSink on_line = [&L](const Record& R) { return L.take(R); };
    ReadOutcome R =
        read_all(K, [&](std::string_view block) { return splitter.add(block, on_line); });
    if (R != ReadOutcome::Ok) {
        text_discard(I.W);
        return cannot_be_read(V.File, R);
    }
    if (!L.stopped) splitter.finish(on_line);
    report_rejected(I);
    if (L.stopped) {
        report(I, L.S.line, L.S.column, L.S.message);
        return halted(I);
    }
    if (!I.rejected.empty()) return halted(I);
    if (M.Form == TableForm::Plain && !I.list && !I.has_title) {
        report(I, 1, 1, "titlen er tom");
        return halted(I);
    }
    if (M.Form != TableForm::Plain && I.entries == 0) {
        error_utf8(I.FileName + ": ingen registerlinier at importere\n");
        return halted(I);
    }
    return put_text(I);
}
