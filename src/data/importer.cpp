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

const char* k_help =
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
    "                 filens bytes: gyldig UTF-8 (med eller uden byte order mark)\n"
    "                 er UTF-8, ellers kodetabel 865 eller Windows-1252 efter de\n"
    "                 bytes, der står ved bogstaver; valget meldes (FIL: læst som\n"
    "                 ...), og kan tegnsættet ikke afgøres, standser importen.\n"
    "  --skilletegn TEGN  , eller ; eller tab: skilletegnet i CSV\n"
    "  --overskrift ja|nej  om første række er en overskrift, hvor gættet tager fejl\n"
    "  --erstat-tegn  skift et tegn, kodetabellen mangler, ud med dets nærmeste\n"
    "                 bogstav (Š med S, ł med l, ő med ö, ‹ › med < >); tabellen\n"
    "                 står i man kveltaro-data\n"
    "  --erstat       erstat en fil, der findes i forvejen (også FIL selv)\n"
    "  --nyt-navn     findes den datafil, navnet bliver til, i forvejen, så skriv\n"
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
    TableForm form = TableForm::Plain;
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
    const char* file = nullptr;
    const char* name = nullptr;
};

// The value of an option: "--x V" or "--x=V". 1 when a is the option, with V
// in out; 0 when it is not; -1 after a message when the value is missing.
int value(std::string_view a, const char* name, int argc, char** argv, int& i, std::string& out) {
    std::string_view n = name;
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

int read_options(int argc, char** argv, Choice& choice) {
    std::vector<const char*> args;
    int s = read_arguments(
        argc, argv, 2,
        [&](std::string_view a, int& i) {
            std::string keyword;
            int r;
            if (a == "--csv" || a == "--tsv") {
                TableForm form = a == "--csv" ? TableForm::Csv : TableForm::Tsv;
                if (choice.form_given && choice.form != form)
                    return usage_error("--csv og --tsv kan ikke bruges sammen", "importer");
                choice.form = form;
                choice.form_given = true;
            } else if (a == "--erstat") {
                choice.replace = true;
            } else if (a == "--nyt-navn") {
                choice.new_name = true;
            } else if (a == "--erstat-tegn") {
                choice.replace_char = true;
            } else if ((r = value(a, "--titel", argc, argv, i, keyword)) != 0) {
                if (r < 0) return kStatusError;
                choice.title = keyword;
                choice.has_title = true;
            } else if ((r = value(a, "--tegnsaet", argc, argv, i, keyword)) != 0) {
                if (r < 0) return kStatusError;
                if (!charset_from_word(keyword, choice.charset))
                    return usage_error("--tegnsaet tager utf8, cp865, cp1252 eller latin1, ikke »" +
                                           keyword + "«",
                                       "importer");
                choice.has_charset = true;
            } else if ((r = value(a, "--skilletegn", argc, argv, i, keyword)) != 0) {
                if (r < 0) return kStatusError;
                if (keyword == ",")
                    choice.separator = U',';
                else if (keyword == ";")
                    choice.separator = U';';
                else if (keyword == "\t" || keyword == "tab")
                    choice.separator = U'\t';
                else
                    return usage_error("--skilletegn tager , eller ; eller tab, ikke »" + keyword +
                                           "«",
                                       "importer");
            } else if ((r = value(a, "--overskrift", argc, argv, i, keyword)) != 0) {
                if (r < 0) return kStatusError;
                if (keyword != "ja" && keyword != "nej")
                    return usage_error("--overskrift tager ja eller nej, ikke »" + keyword + "«",
                                       "importer");
                choice.header = keyword == "ja" ? 1 : 0;
            } else {
                return kUnknownOption;
            }
            return kStatusOk;
        },
        args);
    if (s != kStatusOk) return s;
    choice.file = args.size() > 0 ? args[0] : nullptr;
    choice.name = args.size() > 1 ? args[1] : nullptr;
    if (choice.file == nullptr) return usage_error("der mangler en FIL at importere", "importer");
    if (!choice.form_given) choice.form = form_of_extension(choice.file);
    if (choice.form == TableForm::Plain && choice.has_title)
        return usage_error("--titel bruges kun med CSV og TSV; i almindelig tekst er første "
                           "linie titlen",
                           "importer");
    if (choice.form == TableForm::Plain && (choice.separator != 0 || choice.header >= 0))
        return usage_error("--skilletegn og --overskrift bruges kun med CSV og TSV", "importer");
    if (choice.form == TableForm::Tsv && choice.separator != 0 && choice.separator != U'\t')
        return usage_error("i TSV skiller tabulatoren; --skilletegn bruges med CSV", "importer");
    if (choice.new_name && (choice.replace || choice.name != nullptr))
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
    std::string file_name; // FIL as given, for the messages
    std::string data_name;
    bool list = false; // a lookup list or help text, not a data file
    std::string title;
    bool has_title = false;
    bool replace_char = false;
    TextWriter* writer = nullptr;
    long entries = 0;
    std::map<char32_t, std::size_t> rejected_no;
    std::vector<Rejected> rejected;
    long other_rejected = 0; // places of characters past the first kRejectedChar
};

void report(const Import& state, long line, long column, const std::string& message) {
    error_utf8(state.file_name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
               message + "\n");
}

void reject(Import& state, const InputChar& ch) {
    if (state.rejected.size() >= kRejectedChar && state.rejected_no.count(ch.code) == 0) {
        ++state.other_rejected;
        return;
    }
    auto [It, fresh] = state.rejected_no.emplace(ch.code, state.rejected.size());
    if (fresh) state.rejected.push_back(Rejected{ch.code, {}, 0});
    Rejected& item = state.rejected[It->second];
    if (item.places.size() < kRejectedPlaces)
        item.places.emplace_back(ch.line, ch.column);
    else
        ++item.more;
}

// Every character the code page lacks, one line each with its places.
void report_rejected(const Import& state) {
    bool nearest = false;
    for (const Rejected& item : state.rejected) {
        std::string s =
            state.file_name + ": " +
            (item.code < 0x20 ? "styretegnet " + description(item.code) + " kan ikke stå i teksten"
                              : missing_message(item.code)) +
            ": ";
        for (std::size_t i = 0; i < item.places.size(); ++i) {
            if (i > 0) s += ", ";
            s += "linie " + std::to_string(item.places[i].first) + " kolonne " +
                 std::to_string(item.places[i].second);
        }
        if (item.more > 0) s += " og " + std::to_string(item.more) + " steder mere";
        error_utf8(s + "\n");
        if (!nearest_letter(item.code).empty()) nearest = true;
    }
    if (state.other_rejected > 0)
        error_utf8(state.file_name + ": og " + std::to_string(state.other_rejected) +
                   " steder mere med andre tegn, som kodetabel 865 mangler\n");
    if (nearest && !state.replace_char)
        error_message("--erstat-tegn skifter hvert tegn, der har et nærmeste bogstav i kodetabel "
                      "865, ud med det (Š med S)");
}

// A field into code page 865, every replacement reported; a character the code
// page lacks is noted for the report at the end, and the reading goes on.
void convert(Import& state, const Field& field, std::string& out) {
    std::u32string codes;
    for (const InputChar& ch : field)
        codes += ch.code;
    std::vector<bool> paired = paired_guillemets(codes);
    for (std::size_t i = 0; i < field.size(); ++i) {
        const InputChar& ch = field[i];
        if (ch.code < 0x20) {
            // A control character is no text in an entry, whatever the code
            // page's byte would show.
            reject(state, ch);
            continue;
        }
        if (ch.before != 0) {
            out += ' ';
            report(state, ch.line, ch.column,
                   ch.before == '\t' ? "en tabulator er erstattet af et mellemrum"
                                     : "et linieskift i en celle er erstattet af et mellemrum");
            continue;
        }
        if (paired[i]) {
            out += '"';
            report(state, ch.line, ch.column, replacement_message(ch.code, "\""));
            continue;
        }
        CharOutcome outcome = char_to_865(ch.code, true, out);
        if (outcome == CharOutcome::Replaced)
            report(state, ch.line, ch.column, replacement_message(ch.code));
        if (outcome != CharOutcome::Missing) continue;
        std::string_view letter = state.replace_char ? nearest_letter(ch.code) : std::string_view();
        if (letter.empty()) {
            reject(state, ch);
            continue;
        }
        for (char32_t k : to_u32(letter))
            char_to_865(k, false, out);
        report(state, ch.line, ch.column, replacement_message(ch.code, letter));
    }
}

// The title's own rules; field holds its characters (none for a title from
// --titel). 0, or 1 with stop at a stop.
int check_title(const Import& state, const Field& field, InputStop& stop) {
    long line = field.empty() ? 1 : field[0].line;
    if (state.title.empty()) {
        stop = InputStop{line, 1, "titlen er tom"};
        return 1;
    }
    if (state.title.find('\\') != std::string::npos) {
        long column = 1;
        for (const InputChar& ch : field)
            if (ch.code == '\\') {
                column = ch.column;
                break;
            }
        stop = InputStop{
            line, column,
            "titlen må ikke indeholde en omvendt skråstreg (\\), for den skiller felterne i "
            "gruppefilen"};
        return 1;
    }
    std::size_t n = group_line_length(state.title, state.data_name);
    if (n > kMaxLine) {
        stop = InputStop{line, 1,
                         "titlen er for lang: gruppelinien (markering, titel, \\ og " +
                             utf8(state.data_name) + ") bliver " + std::to_string(n) +
                             " tegn, men højst " + std::to_string(kMaxLine) + " kan læses"};
        return 1;
    }
    return 0;
}

void write_title(Import& state) {
    text_write(state.writer, state.title.c_str());
    text_write(state.writer, "\n");
    state.has_title = true;
}

int add_entry(Import& state, const std::string& entry, const InputChar& start, InputStop& stop) {
    if (entry.size() > kMaxLine) {
        stop = InputStop{start.line, 1,
                         "registerlinien er " + std::to_string(entry.size()) +
                             " tegn lang, men højst " + std::to_string(kMaxLine) +
                             " kan læses som én registerlinie"};
        return 1;
    }
    if (state.rejected.empty()) {
        text_write(state.writer, entry.c_str());
        text_write(state.writer, "\n");
    }
    ++state.entries;
    return 0;
}

// How the rows of one input are read: its form, separator and header.
struct ReadMode {
    TableForm form = TableForm::Plain;
    Charset set = Charset::Utf8;
    char32_t separator = 0;
    int header = -1;
    bool first = true; // no row read yet
};

constexpr std::size_t kListWidth = kListText; // what the list window shows of a line

// A line of a lookup list or help text: written as it is, reported when the
// list window cannot show it whole.
int take_list_line(Import& state, const std::vector<Field>& fields, const InputChar& start) {
    std::string line;
    convert(state, fields[0], line);
    if (line.size() > kListWidth)
        report(state, start.line, 1,
               "linien er " + std::to_string(line.size()) + " tegn; listevinduet viser de første " +
                   std::to_string(kListWidth));
    if (state.rejected.empty()) {
        text_write(state.writer, line.c_str());
        text_write(state.writer, "\n");
    }
    ++state.entries;
    return 0;
}

int take_text_row(Import& state, ReadMode& mode, const std::vector<Field>& fields,
                  const InputChar& start, InputStop& stop) {
    if (mode.first) {
        mode.first = false;
        convert(state, fields[0], state.title);
        if (check_title(state, fields[0], stop) != 0) return 1;
        write_title(state);
        return 0;
    }
    if (is_empty_row(fields)) return 0;
    std::string entry;
    convert(state, fields[0], entry);
    const std::size_t separator_count = count_separators(entry);
    if (separator_count < 3) {
        stop =
            InputStop{start.line, 1,
                      "linien har " + std::to_string(separator_count) +
                          (separator_count == 1 ? " omvendt skråstreg" : " omvendte skråstreger") +
                          "; en registerlinie skal have mindst tre omvendte skråstreger "
                          "(Side\\BaneForv\\Tekst\\År)"};
        return 1;
    }
    return add_entry(state, entry, start, stop);
}

int take_table_row(Import& state, ReadMode& mode, const std::vector<Field>& fields, bool quoted,
                   const InputChar& start, InputStop& stop, Header& header) {
    if (is_empty_row(fields) && !quoted) return 0;
    if (mode.first) {
        mode.first = false;
        if (mode.header != 0) header = read_header(fields, mode.header == 1);
        if (header.kind == HeaderKind::Unknown) {
            stop = InputStop{
                start.line, 1,
                "den første række ligner en overskrift, men dens navne (" + header_names(fields) +
                    ") er ikke de fire kolonner side, baneforvaltning, tekst og år; ret "
                    "overskriften, eller angiv --overskrift nej, hvis rækken er en "
                    "registerlinie"};
            return 1;
        }
        if (header.kind == HeaderKind::Known) {
            error_utf8(state.file_name + ":" + std::to_string(start.line) +
                       ": overskriftsrækken er sprunget over\n");
            return 0;
        }
    }
    if (fields.size() != 4) {
        stop = InputStop{start.line, 1,
                         "rækken har " + std::to_string(fields.size()) +
                             (fields.size() == 1 ? " kolonne" : " kolonner") +
                             ", men en registerlinie har fire: side, baneforvaltning, tekst og år"};
        return 1;
    }
    std::string entry;
    for (std::size_t k = 0; k < 4; ++k) {
        const Field& field = fields[header.order[k]];
        if (k > 0) entry += '\\';
        if (k < 3)
            for (const InputChar& ch : field)
                if (ch.code == '\\') {
                    stop =
                        InputStop{ch.line, ch.column,
                                  "en omvendt skråstreg (\\) i side, baneforvaltning eller tekst "
                                  "ville skille registerlinien forkert"};
                    return 1;
                }
        convert(state, field, entry);
    }
    return add_entry(state, entry, start, stop);
}

const char* separator_name(char32_t separator) {
    return separator == U';' ? "semikolon" : separator == U'\t' ? "tabulator" : "komma";
}

// Takes the records of an input one by one; at a stop, stopped is set and input_stop
// says where and why.
struct RecordReader {
    Import& state;
    ReadMode mode;
    Header header;
    InputStop input_stop;
    bool stopped = false;

    bool take(const Record& record) {
        if (mode.form == TableForm::Csv && mode.separator == 0) {
            if (record.bytes.find_first_not_of(" \t") == std::string_view::npos) return true;
            mode.separator = find_separator(record.bytes);
            if (mode.separator != U',')
                error_utf8(state.file_name + ": felterne skilles af " +
                           separator_name(mode.separator) + "\n");
        }
        CharReader reader = new_reader(record.bytes, mode.set, record.line);
        reader.pos = 0; // a byte order mark is the splitter's
        std::vector<Field> fields;
        InputChar start;
        bool quoted = false;
        int r = read_row(reader, state.list ? TableForm::Plain : mode.form, fields, start,
                         input_stop, mode.separator, &quoted);
        if (r == 0) fields.assign(1, Field{});
        start.line = record.line;
        if (r >= 0 && record.too_long) {
            input_stop =
                InputStop{record.line, 1,
                          "linien er over " + std::to_string(kMaxRecordBytes) +
                              " bytes lang og kan ikke være en registerlinie (den har højst " +
                              std::to_string(kMaxLine) + " tegn)"};
            r = -1;
        }
        if (r < 0) return stop();
        int error_text =
            state.list ? take_list_line(state, fields, start)
            : mode.form == TableForm::Plain
                ? take_text_row(state, mode, fields, start, input_stop)
                : take_table_row(state, mode, fields, quoted, start, input_stop, header);
        return error_text == 0 ? true : stop();
    }
    bool stop() {
        stopped = true;
        return false;
    }
};

// The title from --titel or from a file's name: a line break and a 0x1A are
// refused, as in the file's own text; a tab becomes a blank, reported.
int title_from_text(Import& state, std::string title, const std::string& what, bool replace_char) {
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
    Conversion conversion = to_865(title, true, replace_char);
    for (const std::string& change : conversion.changes)
        error_message(what + ": " + change);
    if (!conversion.error_text.empty()) {
        error_message(what + ": " + conversion.error_text);
        return 1;
    }
    state.title = conversion.text;
    InputStop stop;
    if (check_title(state, Field{}, stop) != 0) {
        error_message(what + ": " + stop.message);
        return 1;
    }
    return 0;
}

// "Tog på Bornholm" of ".../Tog på Bornholm.csv".
std::string title_of_file_name(std::string_view path) {
    std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) path = path.substr(slash + 1);
    std::size_t point = path.rfind('.');
    if (point != std::string_view::npos && point > 0) path = path.substr(0, point);
    return std::string(path);
}

bool is_list_name(std::string_view name) {
    for (const char* line :
         {"baneforv", "sogeord", "help1", "help2", "help3", "help4", "help5", "help6"})
        if (names_match(name, line)) return true;
    return false;
}

// Line 1 of a data file in the index folder, at most 200 bytes of it.
std::string first_line(const std::string& name) {
    std::string line;
    read_file_in_folder(name.c_str(), [&line](std::string_view block) {
        for (char c : block) {
            if (c == '\n' || c == '\x1A' || line.size() >= 200) return false;
            if (c != '\r') line += c;
        }
        return true;
    });
    return line;
}

// A free 8.3 name beside an existing one: JERNBANE.DTA gives JERNBAN2.DTA.
std::string vacant_name(const std::string& name) {
    std::string stem = name.substr(0, name.size() - 4);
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
struct Source {
    const char* path = nullptr; // nullptr: standard input
    std::string kept;
    bool kept_whole = false;
};
constexpr std::size_t kGuessBytes = 1 << 20;

ReadOutcome guess(Source& source, CharsetGuess& charset_guess) {
    if (source.path != nullptr)
        return read_path(source.path, [&charset_guess](std::string_view block) {
            charset_guess.add(block);
            return true;
        });
    source.kept_whole = true;
    ReadOutcome outcome = read_stdin([&](std::string_view block) {
        source.kept += block;
        charset_guess.add(block);
        if (source.kept.size() < kGuessBytes) return true;
        source.kept_whole = false;
        return false;
    });
    return outcome;
}

ReadOutcome read_all(Source& source, const BlockFunction& block) {
    if (source.path != nullptr) return read_path(source.path, block);
    if (!source.kept.empty()) {
        bool further = block(source.kept);
        std::string().swap(source.kept);
        if (!further || source.kept_whole) return ReadOutcome::Ok;
    }
    return read_stdin(block);
}

int cannot_be_read(const char* file, ReadOutcome outcome) {
    if (outcome == ReadOutcome::CannotOpen)
        not_read_message(shown(file), std::strcmp(file, "-") == 0 || path_exists(file));
    else
        error_message(shown(file) + ": fejl under læsningen");
    return kStatusError;
}

int halted(Import& state) {
    if (state.writer != nullptr) text_discard(state.writer);
    state.writer = nullptr;
    error_message("importen er standset; " + utf8(state.data_name) + " er ikke skrevet");
    return kStatusProblem;
}

// The target's name: NAVN.DTA or a list's name as given, else made of FIL;
// an existing file is replaced only with --erstat, and --nyt-navn takes a free
// name beside it. kStatusOk, or the exit status after a message.
int target(const Choice& choice, Import& state) {
    const bool from_stdin = std::strcmp(choice.file, "-") == 0;
    if (choice.name != nullptr) {
        if (argument_to_865(choice.name, "NAVN.DTA", state.data_name) != 0) return kStatusError;
        state.list = is_list_name(state.data_name);
        if (!state.list && !is_data_name(state.data_name))
            return usage_error("»" + shown(choice.name) +
                                   "« er ikke et navn på formen 8+3 med endelsen .DTA "
                                   "(fx SKRIFT.DTA) eller en af listerne baneforv, sogeord og "
                                   "help1 til help6",
                               "importer");
        if (state.list && (choice.form != TableForm::Plain || choice.has_title))
            return usage_error("en liste eller hjælpetekst laves af almindelig tekst, ikke af CSV "
                               "eller TSV",
                               "importer");
    } else {
        if (from_stdin) return usage_error("fra standardinddata skal NAVN.DTA angives", "importer");
        state.data_name = data_name_of_file(choice.file);
        if (state.data_name.empty())
            return usage_error("der kan ikke dannes et navn af " + shown(choice.file) +
                                   "; angiv NAVN.DTA",
                               "importer");
    }
    std::vector<std::string> exists = dir_search(state.data_name.c_str());
    if (exists.empty() || choice.replace) {
        // --erstat replaces the file under its own name, and says that name.
        if (!exists.empty()) state.data_name = exists[0];
        return kStatusOk;
    }
    if (state.list) {
        error_message(utf8(exists[0]) + " findes allerede; --erstat erstatter den");
        return kStatusProblem;
    }
    std::string vacant = vacant_name(state.data_name);
    std::string title = utf8(first_line(exists[0]));
    if (choice.new_name && !vacant.empty()) {
        error_message(utf8(exists[0]) + " findes allerede (»" + title +
                      "«); den nye datafil hedder " + utf8(vacant));
        state.data_name = vacant;
        return kStatusOk;
    }
    error_message(utf8(exists[0]) + " findes allerede med titlen »" + title + "«" +
                  (vacant.empty() ? std::string()
                                  : "; et ledigt navn er " + utf8(vacant) +
                                        (choice.name == nullptr ? " (--nyt-navn tager det)"
                                                                : " (angiv det som NAVN.DTA)")) +
                  ", og --erstat erstatter den gamle fil");
    return kStatusProblem;
}

int put_text(Import& state) {
    TextWriter* writer = state.writer;
    state.writer = nullptr;
    if (text_commit(writer) != 0) {
        error_message(utf8(state.data_name) + " kan ikke skrives i registermappen" + save_reason());
        return kStatusError;
    }
    if (state.list)
        out_utf8(utf8(state.data_name) + " er skrevet: " + std::to_string(state.entries) +
                 (state.entries == 1 ? " linie\n" : " linier\n"));
    else
        out_utf8(utf8(state.data_name) + " er skrevet: titel og " + std::to_string(state.entries) +
                 (state.entries == 1 ? " registerlinie\n" : " registerlinier\n"));
    return exit_status(kStatusOk);
}

} // namespace

int run_importer(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_help(k_help);
    Choice choice;
    if (int s = read_options(argc, argv, choice); s != kStatusOk) return s;
    const bool from_stdin = std::strcmp(choice.file, "-") == 0;
    Import state;
    state.file_name = choice.file;
    state.replace_char = choice.replace_char;
    if (int s = target(choice, state); s != kStatusOk) return s;
    if (choice.has_title &&
        title_from_text(state, choice.title, "--titel", choice.replace_char) != 0)
        return kStatusProblem;
    if (!choice.has_title && choice.form != TableForm::Plain && !state.list) {
        if (from_stdin)
            return usage_error("CSV og TSV fra standardinddata kræver --titel", "importer");
        std::string title = title_of_file_name(choice.file);
        if (title_from_text(state, title, state.file_name, choice.replace_char) != 0)
            return kStatusProblem;
        error_utf8(state.file_name + ": titlen er taget af filnavnet: »" + utf8(state.title) +
                   "« (--titel giver en anden)\n");
    }

    Source source;
    source.path = from_stdin ? nullptr : choice.file;
    ReadMode mode;
    mode.form = choice.form;
    mode.separator = choice.form == TableForm::Tsv ? U'\t' : choice.separator;
    mode.header = choice.header;
    mode.set = choice.charset;
    if (!choice.has_charset) {
        CharsetGuess charset_guess;
        if (ReadOutcome outcome = guess(source, charset_guess); outcome != ReadOutcome::Ok)
            return cannot_be_read(choice.file, outcome);
        CharsetGuess::Verdict verdict = charset_guess.verdict();
        if (verdict == CharsetGuess::Verdict::Doubt) {
            error_message(state.file_name +
                          ": er ikke UTF-8, og tegnsættet kan ikke afgøres (kodetabel 865 eller "
                          "Windows-1252); angiv --tegnsaet cp865, cp1252 eller latin1");
            return kStatusProblem;
        }
        mode.set = verdict == CharsetGuess::Verdict::Cp865         ? Charset::Cp865
                   : verdict == CharsetGuess::Verdict::Windows1252 ? Charset::Windows1252
                                                                   : Charset::Utf8;
        if (mode.set != Charset::Utf8)
            error_utf8(state.file_name + ": læst som " + charset_name(mode.set) + "\n");
    }

    state.writer = choice.replace ? text_create(state.data_name.c_str())
                                  : text_create_new(state.data_name.c_str());
    if (state.writer == nullptr) {
        error_message(utf8(state.data_name) + " kan ikke skrives i registermappen" + save_reason());
        return kStatusError;
    }
    if (mode.form != TableForm::Plain && !state.list) write_title(state);
    RecordReader reader{state, mode, Header{}, InputStop{}};
    RecordSplitter splitter(mode.form == TableForm::Csv && !state.list);
    RecordSink on_line = [&reader](const Record& record) { return reader.take(record); };
    ReadOutcome outcome =
        read_all(source, [&](std::string_view block) { return splitter.add(block, on_line); });
    if (outcome != ReadOutcome::Ok) {
        text_discard(state.writer);
        return cannot_be_read(choice.file, outcome);
    }
    if (!reader.stopped) splitter.finish(on_line);
    report_rejected(state);
    if (reader.stopped) {
        report(state, reader.input_stop.line, reader.input_stop.column, reader.input_stop.message);
        return halted(state);
    }
    if (!state.rejected.empty()) return halted(state);
    if (mode.form == TableForm::Plain && !state.list && !state.has_title) {
        report(state, 1, 1, "titlen er tom");
        return halted(state);
    }
    if (mode.form != TableForm::Plain && state.entries == 0) {
        error_utf8(state.file_name + ": ingen registerlinier at importere\n");
        return halted(state);
    }
    return put_text(state);
}
