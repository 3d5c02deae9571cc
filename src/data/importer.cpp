// kveltaro-data importer: a data file in code page 865 with CR LF made from
// UTF-8 plain text, CSV or TSV. Everything is read and checked before anything
// is written; the file is written through the platform's atomic save, so a
// stop leaves no file behind and an existing one untouched.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "codepage/unicode.h"
#include "data/cli.h"
#include "data/commands.h"
#include "data/encoding.h"
#include "data/files.h"
#include "data/import_chars.h"
#include "data/import_table.h"
#include "data/names.h"
#include "data/table.h"
#include "platform/platform.h"

namespace {

// Runs the importer command from its arguments to the finished file. The options are gathered in a
// Choice, from which the target name, the title and the character set are settled before a writer
// is opened; read_rows then feeds the input through a RecordSplitter to a RowReader, and put_text
// commits the result. ImportState carries the name, title, counts and writer between these steps,
// and the name must be known before a title is checked. A step that fails says why itself and
// returns an exit status other than Ok, which run_importer passes on. Once open, the writer is
// either committed or discarded, and state.writer is then cleared.
const char* k_help =
    "Brug: kveltaro-data [-C MAPPE] importer [--csv | --tsv] [--titel TITEL]\n"
    "                    [--tegnsaet SÆT] [--skilletegn TEGN] [--overskrift ja|nej]\n"
    "                    [--erstat-tegn] [--ukendt-tegn TEGN] [--erstat | --nyt-navn]\n"
    "                    FIL [NAVN.DTA]\n"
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
    "                 kolonner i en anden orden ordnes efter navnene. Et felt, der\n"
    "                 begynder med et anførselstegn, følger RFC 4180; et\n"
    "                 anførselstegn inde i et andet felt er tekst (12\" skala),\n"
    "                 og det meldes én gang.\n"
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
    "  --ukendt-tegn TEGN  skift de tegn, som hverken kodetabellen eller\n"
    "                 --erstat-tegn har (en emoji, ʤ), ud med TEGN, et tegn fra\n"
    "                 kodetabel 865; --ukendt-tegn \"\" udelader dem. Hver\n"
    "                 udskiftning meldes med sin plads.\n"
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
    "noget.\n"
    "\n"
    "Hele filen læses, og hver række med en fejl meldes som FIL:LINIE:KOLONNE\n"
    "(højst 50, så \"og N rækker mere\"), og intet skrives: ugyldig UTF-8, en\n"
    "0x1A-byte, en registerlinie med færre end tre omvendte skråstreger, en\n"
    "række med andet end fire kolonner, en overskrift med andre navne, en\n"
    "omvendt skråstreg i side, baneforvaltning eller tekst, tekst efter et\n"
    "afsluttende anførselstegn, en registerlinie på over 148 tegn, en tom titel\n"
    "eller en titel med en omvendt skråstreg eller for lang til gruppelinien.\n"
    "Et anførselstegn, der aldrig lukkes, og en NUL-byte slutter læsningen.\n"
    "Importen standser også ved en CSV uden registerlinier og en --titel med et\n"
    "linieskift, 0x1A eller et styretegn.\n"
    "\n"
    "En række, hvis felter alle er tomme eller blanke, springes over, medmindre et\n"
    "af felterne står i anførselstegn (\"\",,, er registerlinien \\\\\\).\n"
    "\n"
    "Afslutningsstatus: 0 skrevet, 1 standset (intet skrevet), 2 forkert brug\n"
    "eller en fil, der ikke kan læses eller skrives.\n";

// What the arguments ask for, before any file is looked at. The defaults mean plain text whose
// character set, separator and header are to be found from the input where that applies.
struct Choice {
    TableForm form = TableForm::Plain;
    // Tells a form set by --csv or --tsv from the default, so that the file's extension decides
    // only when neither was given.
    bool form_given = false;
    bool has_title = false;
    std::string title; // as typed, UTF-8
    bool replace = false;
    bool new_name = false;
    CharChoices chars;
    bool has_charset = false;
    // Counts only with has_charset; otherwise choose_charset puts the guess in its place.
    Charset charset = Charset::Utf8;
    char32_t separator = 0; // 0: found from the first line
    int header = -1;        // -1 guessed, 0 never, 1 always
    // Points into argv, as name does, and is not owned; "-" stands for standard input.
    const char* file = nullptr;
    const char* name = nullptr;
};

// The value of an option: "--x V" or "--x=V". Given when arg is the option,
// with V in out; Missing after a message when the value is missing.
enum class OptionValue { Given, OtherOption, Missing };
// For "--x V" i is moved on to V so that the argument loop does not meet it again; for "--x=V" i
// stays. The next argument is taken as the value whatever it looks like, so "--titel --csv" gives
// the title "--csv".
OptionValue value(std::string_view arg, const char* option, int argc, char** argv, int& i,
                  std::string& out) {
    std::string_view n = option;
    if (arg == n) {
        if (i + 1 >= argc) {
            usage_error(std::string(n) + " mangler en værdi", "importer");
            return OptionValue::Missing;
        }
        out = argv[++i];
        return OptionValue::Given;
    }
    // The character after the name must be =, so a longer option with the same beginning does not
    // match. In --titel=Tog the name has 7 characters, the = is at index 7 and the value begins at
    // 8. "--x=" gives an empty value, which is not the same as a missing one.
    if (arg.size() > n.size() && arg.starts_with(n) && arg[n.size()] == '=') {
        out = arg.substr(n.size() + 1);
        return OptionValue::Given;
    }
    return OptionValue::OtherOption;
}

// The options that take a word: ExitStatus::Ok when arg is one of them and
// its value is taken, none when it is no option, ExitStatus::Error after a
// message.
OptionResult read_valued_option(std::string_view arg, int argc, char** argv, int& i,
                                Choice& choice) {
    std::string word;
    // Each step of the chain below stores its result in r, so the branch entered can tell a
    // missing value from a given one. value has already said that a value is missing, hence the
    // bare Error there.
    OptionValue r = OptionValue::OtherOption;
    if ((r = value(arg, "--titel", argc, argv, i, word)) != OptionValue::OtherOption) {
        if (r == OptionValue::Missing) return ExitStatus::Error;
        choice.title = word;
        choice.has_title = true;
    } else if ((r = value(arg, "--tegnsaet", argc, argv, i, word)) != OptionValue::OtherOption) {
        if (r == OptionValue::Missing) return ExitStatus::Error;
        if (!charset_from_word(word, choice.charset))
            return usage_error("--tegnsaet tager utf8, cp865, cp1252 eller latin1, ikke " +
                                   shown_value(word),
                               "importer");
        choice.has_charset = true;
    } else if ((r = value(arg, "--skilletegn", argc, argv, i, word)) != OptionValue::OtherOption) {
        if (r == OptionValue::Missing) return ExitStatus::Error;
        // The word tab is taken besides a real tab character, which is awkward to type in a shell.
        if (word == "," || word == ";" || word == "\t" || word == "tab")
            choice.separator = word == "," ? U',' : word == ";" ? U';' : U'\t';
        else
            return usage_error("--skilletegn tager , eller ; eller tab, ikke " + shown_value(word),
                               "importer");
    } else if ((r = value(arg, "--overskrift", argc, argv, i, word)) != OptionValue::OtherOption) {
        if (r == OptionValue::Missing) return ExitStatus::Error;
        if (word != "ja" && word != "nej")
            return usage_error("--overskrift tager ja eller nej, ikke " + shown_value(word),
                               "importer");
        choice.header = word == "ja" ? 1 : 0;
    } else if ((r = value(arg, "--ukendt-tegn", argc, argv, i, word)) != OptionValue::OtherOption) {
        if (r == OptionValue::Missing) return ExitStatus::Error;
        // The empty value is accepted too and leaves unknown empty; has_unknown then tells "leave
        // the character out" from "option not given".
        if (!read_unknown_char(word, choice.chars.unknown))
            return usage_error("--ukendt-tegn tager ét tegn fra kodetabel 865 (ikke et styretegn "
                               "eller en omvendt skråstreg) eller \"\", ikke " +
                                   shown_value(word),
                               "importer");
        choice.chars.has_unknown = true;
    } else {
        return std::nullopt;
    }
    return ExitStatus::Ok;
}

// The combinations that make no sense, after every option is read.
ExitStatus check_choice(const Choice& choice) {
    // By now the form may come from the file's extension, so --titel with a .csv file passes
    // without --csv.
    if (choice.form == TableForm::Plain && choice.has_title)
        return usage_error("--titel bruges kun med CSV og TSV; i almindelig tekst er første "
                           "linie titlen",
                           "importer");
    if (choice.form == TableForm::Plain && (choice.separator != 0 || choice.header >= 0))
        return usage_error("--skilletegn og --overskrift bruges kun med CSV og TSV", "importer");
    // A tab named outright agrees with TSV and is let through; a comma or semicolon is not.
    if (choice.form == TableForm::Tsv && choice.separator != 0 && choice.separator != U'\t')
        return usage_error("i TSV skiller tabulatoren; --skilletegn bruges med CSV", "importer");
    // --nyt-navn departs from a name made of FIL and keeps the old file, so it contradicts both a
    // given name and --erstat.
    if (choice.new_name && (choice.replace || choice.name != nullptr))
        return usage_error("--nyt-navn bruges kun uden --erstat og uden NAVN.DTA", "importer");
    return ExitStatus::Ok;
}

// Reads the arguments in full before judging how they go together, so their order does not matter.
ExitStatus read_options(int argc, char** argv, Choice& choice) {
    std::vector<const char*> args;
    ExitStatus s = read_arguments(
        argc, argv, 2,
        [&](std::string_view arg, int& i) -> OptionResult {
            if (arg == "--csv" || arg == "--tsv") {
                TableForm form = arg == "--csv" ? TableForm::Csv : TableForm::Tsv;
                // The same form given twice is harmless; only --csv together with --tsv is
                // refused.
                if (choice.form_given && choice.form != form)
                    return usage_error("--csv og --tsv kan ikke bruges sammen", "importer");
                choice.form = form;
                choice.form_given = true;
            } else if (arg == "--erstat") {
                choice.replace = true;
            } else if (arg == "--nyt-navn") {
                choice.new_name = true;
            } else if (arg == "--erstat-tegn") {
                choice.chars.nearest_letter = true;
            } else {
                // i is handed on by reference, because an option with a separate value uses up the
                // next argument as well.
                return read_valued_option(arg, argc, argv, i, choice);
            }
            return ExitStatus::Ok;
        },
        args);
    if (s != ExitStatus::Ok) return s;
    choice.file = args.size() > 0 ? args[0] : nullptr;
    choice.name = args.size() > 1 ? args[1] : nullptr;
    if (choice.file == nullptr) return usage_error("der mangler en FIL at importere", "importer");
    // This must precede check_choice, whose rules depend on the form.
    if (!choice.form_given) choice.form = form_of_extension(choice.file);
    return check_choice(choice);
}

// The title from --titel or from a file's name: a line break and a 0x1A are
// refused, as in the file's own text; a tab becomes a blank, reported.
int title_from_text(ImportState& state, std::string title, const std::string& what) {
    // The refusals stand in this order so that a line break and a 0x1A get their own messages and
    // not the general one for control characters. After them a tab is the one character below 0x20
    // that can be left.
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
    const CharChoices& chars = state.chars.choices;
    // The title follows the same --erstat-tegn and --ukendt-tegn as the rows. A null pointer
    // stands for no --ukendt-tegn, while a pointer to an empty string means that such characters
    // are left out.
    Conversion conversion =
        to_865(title, true, chars.nearest_letter, chars.has_unknown ? &chars.unknown : nullptr);
    // The replacements are said before the error is looked at, so they are reported even when the
    // title is then refused.
    for (const std::string& change : conversion.changes)
        error_message(what + ": " + change);
    if (!conversion.error_text.empty()) {
        error_message(what + ": " + conversion.error_text);
        return 1;
    }
    state.title = conversion.text;
    InputStop stop;
    // There are no characters with places in the file, so an empty Field is passed and only the
    // message of stop is used. check_title reads state.title, which must be set by now.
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
    // A point in first place is not taken as the start of an extension, so ".csv" stays whole;
    // "Tog.1.csv" loses only the last part and gives "Tog.1".
    if (point != std::string_view::npos && point > 0) path = path.substr(0, point);
    return std::string(path);
}

// A match makes the target a list, whose lines are written as they are, without title or entries.
bool is_list_name(std::string_view name) {
    for (const char* list :
         {"baneforv", "sogeord", "help1", "help2", "help3", "help4", "help5", "help6"})
        if (names_match(name, list)) return true;
    return false;
}

// Line 1 of a data file in the index folder, at most 200 bytes of it.
std::string first_line(const std::string& name) {
    std::string line;
    // The outcome of the reading is not looked at: the line is only shown in a message, and a file
    // that cannot be read gives an empty title there.
    read_file_in_folder(name.c_str(), [&line](std::string_view block) {
        for (char c : block) {
            // Returning false ends the reading, so a large file is not read through for its title.
            // 0x1A counts as an end here as the line feed does.
            if (c == '\n' || c == '\x1A' || line.size() >= 200) return false;
            if (c != '\r') line += c;
        }
        return true;
    });
    return line;
}

// A free 8.3 name beside an existing one: JERNBANE.DTA gives JERNBAN2.DTA.
std::string vacant_name(const std::string& name) {
    // The name must end in a point and three letters, which are cut off here. It is in code page
    // 865, one byte for a character, so cutting by bytes cannot split a letter such as Æ.
    std::string stem = name.substr(0, name.size() - 4);
    // The numbers stop at seven digits, which leaves room for one character of the stem within the
    // eight.
    for (int n = 2; n < 10000000; ++n) {
        std::string number = std::to_string(n);
        // The stem gives way to the number: JERNBANE with 2 keeps 7 characters and gives
        // JERNBAN2.DTA, with 10 it keeps 6 and gives JERNBA10.DTA. A short stem is kept whole, so
        // TOG gives TOG2.DTA.
        std::string candidate =
            stem.substr(0, std::min(stem.size(), 8 - number.size())) + number + ".DTA";
        // A candidate counts as free only when both the folder search and name_exists find
        // nothing.
        if (dir_search(candidate.c_str()).empty() && !name_exists(candidate.c_str()))
            return candidate;
    }
    // Empty means that no number was free; the caller must check for this before using the name.
    return {};
}

// Where the bytes come from: a path, read twice when the character set is
// guessed, or standard input, of which what the guess needs is held.
struct Source {
    const char* path = nullptr; // nullptr: standard input
    // What guess has read from standard input. It cannot be read a second time, so read_all hands
    // these bytes on before it reads further.
    std::string kept;
    // True when the input ended while guess was reading, so that kept holds everything and nothing
    // is left to read.
    bool kept_whole = false;
};
// One mebibyte. This is the size at which holding stops, not a strict limit: the block that
// reaches it is kept whole.
constexpr std::size_t kGuessBytes = 1 << 20;

// A file is read through to its end for the guess; standard input stops when enough is held, so a
// guess on a long stream rests on its beginning.
ReadOutcome guess(Source& source, CharsetGuess& charset_guess) {
    if (source.path != nullptr)
        return read_path(source.path, [&charset_guess](std::string_view block) {
            charset_guess.add(block);
            return true;
        });
    // Set beforehand and taken back in the callback, because the callback is not called at the end
    // of the input and could not set it then.
    source.kept_whole = true;
    return read_stdin([&](std::string_view block) {
        source.kept += block;
        charset_guess.add(block);
        // Input that ends exactly at this size also counts as not whole; read_all then reads on
        // and merely finds the end.
        if (source.kept.size() < kGuessBytes) return true;
        source.kept_whole = false;
        return false;
    });
}

// Gives the block function the input from its first byte, whether or not guess ran. With
// --tegnsaet nothing is held, and standard input is read directly.
ReadOutcome read_all(Source& source, const BlockFunction& block) {
    if (source.path != nullptr) return read_path(source.path, block);
    if (!source.kept.empty()) {
        bool further = block(source.kept);
        // Swapping with an empty string gives the held memory back before the rest is read; clear
        // would be free to keep it.
        std::string().swap(source.kept);
        // A block function that wants no more is no reading error: the outcome is Ok, and
        // read_rows learns of the stop through its own variable.
        if (!further || source.kept_whole) return ReadOutcome::Ok;
    }
    return read_stdin(block);
}

ExitStatus cannot_be_read(const char* file, ReadOutcome outcome) {
    // The second argument tells whether there is something by that name; "-" counts as present
    // without a look in the file system.
    if (outcome == ReadOutcome::CannotOpen)
        not_read_message(shown(file), std::strcmp(file, "-") == 0 || path_exists(file));
    else
        error_message(shown(file) + ": fejl under læsningen");
    return ExitStatus::Error;
}

// The end of an import whose input was read but cannot be accepted: what was written so far is
// discarded and the status is Problem, not Error.
ExitStatus halted(ImportState& state) {
    if (state.writer != nullptr) text_discard(state.writer);
    // The discarded writer must not be used again, so the pointer goes with it.
    state.writer = nullptr;
    error_message("importen er standset; " + utf8(state.data_name) + " er ikke skrevet");
    return ExitStatus::Problem;
}

// That the target cannot be written, and why: a symbolic link in its place is
// named as one, else the save's own reason.
ExitStatus cannot_be_written(const ImportState& state, SaveFailure failure) {
    const std::string name = utf8(state.data_name);
    std::string why;
    // The link is looked up after the failure, under the name now in state.data_name, so that name
    // must be the one that could not be written.
    switch (link_kind(state.data_name.c_str())) {
    case LinkKind::Nowhere:
        why = ": " + name +
              " er et symbolsk link, der ikke fører til nogen fil (--erstat skriver filen, det "
              "peger på)";
        break;
    case LinkKind::Refused:
        why = ": " + name +
              " er et symbolsk link, der fører ud af registermappen (eller et absolut link)";
        break;
    case LinkKind::None:
    // With no link, or one that leads to a file, the link does not explain the failure, and the
    // reason given by the save is used.
    case LinkKind::ToFile: why = save_reason(failure); break;
    }
    error_message(name + " kan ikke skrives i registermappen" + why);
    return ExitStatus::Error;
}

// The target's name: NAVN.DTA or a list's name as given, else made of FIL;
// an existing file is replaced only with --erstat, and --nyt-navn takes a free
// name beside it. ExitStatus::Ok, or the exit status after a message.
ExitStatus target(const Choice& choice, ImportState& state) {
    const bool from_stdin = std::strcmp(choice.file, "-") == 0;
    if (choice.name != nullptr) {
        if (!argument_to_865(choice.name, "NAVN.DTA", state.data_name)) return ExitStatus::Error;
        // Lists are recognised before the data name is judged, since a name such as baneforv has
        // no .DTA and would be refused.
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
        // Standard input has no file name from which a target could be made.
        if (from_stdin) return usage_error("fra standardinddata skal NAVN.DTA angives", "importer");
        state.data_name = data_name_of_file(choice.file);
        // Nothing is left when the file name holds none of the characters a data name may have, as
        // with "---.txt".
        if (state.data_name.empty())
            return usage_error("der kan ikke dannes et navn af " + shown(choice.file) +
                                   "; angiv NAVN.DTA",
                               "importer");
    }
    std::vector<std::string> exists = dir_search(state.data_name.c_str());
    // A link out of the folder is no file that could be replaced, whatever it leads to.
    if (!exists.empty() && link_kind(exists[0].c_str()) == LinkKind::Refused) {
        // The name must be set first, because cannot_be_written looks up the link by
        // state.data_name.
        state.data_name = exists[0];
        return cannot_be_written(state, SaveFailure::LeavesFolder);
    }
    if (exists.empty() || choice.replace) {
        // --erstat replaces the file under its own name, and says that name.
        if (!exists.empty()) state.data_name = exists[0];
        return ExitStatus::Ok;
    }
    // The names of lists are fixed, so a numbered name beside one would be no list, and none is
    // offered.
    if (state.list) {
        error_message(utf8(exists[0]) + " findes allerede; --erstat erstatter den");
        return ExitStatus::Problem;
    }
    std::string vacant = vacant_name(state.data_name);
    std::string title = utf8(first_line(exists[0]));
    // When no free name is left, --nyt-navn cannot be met and the import falls through to the
    // refusal below.
    if (choice.new_name && !vacant.empty()) {
        error_message(utf8(exists[0]) + " findes allerede (»" + title +
                      "«); den nye datafil hedder " + utf8(vacant));
        state.data_name = vacant;
        return ExitStatus::Ok;
    }
    // The advice depends on how the name came about: --nyt-navn is refused together with NAVN.DTA,
    // so in that case the free name is to be typed instead.
    error_message(utf8(exists[0]) + " findes allerede med titlen »" + title + "«" +
                  (vacant.empty() ? std::string()
                                  : "; et ledigt navn er " + utf8(vacant) +
                                        (choice.name == nullptr ? " (--nyt-navn tager det)"
                                                                : " (angiv det som NAVN.DTA)")) +
                  ", og --erstat erstatter den gamle fil");
    return ExitStatus::Problem;
}

ExitStatus put_text(ImportState& state) {
    TextWriter* writer = state.writer;
    // The writer is taken out of the state before the commit, so nothing later can discard or
    // commit it again.
    state.writer = nullptr;
    // Up to here the file is not in place; a failed commit is reported with its reason, and
    // nothing is said to be written.
    if (const SaveFailure failure = text_commit(writer); failure != SaveFailure::None)
        return cannot_be_written(state, failure);
    // The title is not among the entries and is named separately; a list has none, so its count is
    // simply that of its lines.
    if (state.list)
        out_utf8(utf8(state.data_name) + " er skrevet: " + std::to_string(state.entries) +
                 (state.entries == 1 ? " linie\n" : " linier\n"));
    else
        out_utf8(utf8(state.data_name) + " er skrevet: titel og " + std::to_string(state.entries) +
                 (state.entries == 1 ? " registerlinie\n" : " registerlinier\n"));
    return exit_status(ExitStatus::Ok);
}

// The title of a table from --titel or the file's name. ExitStatus::Ok, or the exit
// status after a message.
ExitStatus table_title(const Choice& choice, ImportState& state) {
    // check_choice has refused --titel with plain text, so a given title belongs to a table.
    if (choice.has_title)
        return title_from_text(state, choice.title, "--titel") == 0 ? ExitStatus::Ok
                                                                    : ExitStatus::Problem;
    // Plain text gets its title from its first row while the rows are read, and a list has no
    // title.
    if (choice.form == TableForm::Plain || state.list) return ExitStatus::Ok;
    if (std::strcmp(choice.file, "-") == 0)
        return usage_error("CSV og TSV fra standardinddata kræver --titel", "importer");
    const std::string& file_name = state.chars.file_name;
    if (title_from_text(state, title_of_file_name(choice.file), file_name) != 0)
        return ExitStatus::Problem;
    // Said only after the title has passed, and shown from the converted text, so the user sees
    // any replaced characters as they will stand in the file.
    error_utf8(file_name + ": titlen er taget af filnavnet: »" + utf8(state.title) +
               "« (--titel giver en anden)\n");
    return ExitStatus::Ok;
}

// The character set: --tegnsaet, else guessed from the bytes and said.
// ExitStatus::Ok, or the exit status after a message.
ExitStatus choose_charset(const Choice& choice, Source& source, ImportState& state,
                          ReadMode& mode) {
    mode.set = choice.charset;
    // With a given character set nothing is read beforehand, so standard input goes to read_all
    // without being held.
    if (choice.has_charset) return ExitStatus::Ok;
    CharsetGuess charset_guess;
    if (ReadOutcome outcome = guess(source, charset_guess); outcome != ReadOutcome::Ok)
        return cannot_be_read(choice.file, outcome);
    CharsetGuess::Verdict verdict = charset_guess.verdict();
    // No writer is open yet, so the refusal can return at once without discarding anything.
    if (verdict == CharsetGuess::Verdict::Doubt) {
        error_message(state.chars.file_name +
                      ": er ikke UTF-8, og tegnsættet kan ikke afgøres (kodetabel 865 eller "
                      "Windows-1252); angiv --tegnsaet cp865, cp1252 eller latin1");
        return ExitStatus::Problem;
    }
    mode.set = verdict == CharsetGuess::Verdict::Cp865         ? Charset::Cp865
               : verdict == CharsetGuess::Verdict::Windows1252 ? Charset::Windows1252
                                                               : Charset::Utf8;
    // UTF-8 is the expected case and passes silently; another result of the guess is said, since a
    // wrong one would give wrong letters without any fault.
    if (mode.set != Charset::Utf8)
        error_utf8(state.chars.file_name + ": læst som " + charset_name(mode.set) + "\n");
    return ExitStatus::Ok;
}

// Reads every record into the file being written and says what was wrong;
// ExitStatus::Ok when the file is sound, else the exit status.
ExitStatus read_rows(const Choice& choice, Source& source, ImportState& state,
                     const ReadMode& mode) {
    // A table's title is already known and must be the first line of the file. For plain text
    // RowReader writes it when it takes the first row.
    if (mode.form != TableForm::Plain && !state.list) write_title(state);
    RowReader reader(state, mode);
    RecordSplitter splitter(mode.form == TableForm::Csv && !state.list, mode.separator);
    RecordSink on_record = [&reader](const Record& record) { return reader.take(record); };
    bool going = true;
    ReadOutcome outcome = read_all(
        source, [&](std::string_view block) { return going = splitter.add(block, on_record); });
    // A failed reading leaves an incomplete file, so the writer is discarded here and the rejected
    // characters gathered so far are not listed.
    if (outcome != ReadOutcome::Ok) {
        text_discard(state.writer);
        state.writer = nullptr;
        return cannot_be_read(choice.file, outcome);
    }
    // After a fault that ends the input the splitter is not finished, so nothing it still holds is
    // taken as a further record.
    if (going) splitter.finish(on_record);
    // The count of unsaid faulty rows follows directly on the faults said during the reading; the
    // rejected characters come after it.
    reader.finish();
    report_rejected(state.chars);
    // Text without a single record, and a table without entries, raise no fault and would pass
    // import_sound, so they are tested first. When a table's rows were faulty, their own messages
    // are enough. A list without lines is accepted.
    if (mode.form == TableForm::Plain && !state.list && !state.title_seen)
        report_at(state.chars, 1, 1, "titlen er tom");
    else if (mode.form != TableForm::Plain && !state.list && state.entries == 0 &&
             import_sound(state))
        error_utf8(state.chars.file_name + ": ingen registerlinier at importere\n");
    else if (import_sound(state))
        return ExitStatus::Ok;
    return halted(state);
}

} // namespace

ExitStatus run_importer(int argc, char** argv) {
    // Help is looked for before the options are read, so it is shown even beside arguments that
    // would be refused.
    if (asks_for_help(argc, argv)) return print_help(k_help);
    Choice choice;
    if (ExitStatus s = read_options(argc, argv, choice); s != ExitStatus::Ok) return s;
    ImportState state;
    // The name and the character choices are set before the next steps, which use them in their
    // messages and for converting the title.
    state.chars.file_name = choice.file;
    state.chars.choices = choice.chars;
    // The target comes before the title, because check_title counts the length of data_name into
    // the group line.
    if (ExitStatus s = target(choice, state); s != ExitStatus::Ok) return s;
    if (ExitStatus s = table_title(choice, state); s != ExitStatus::Ok) return s;

    Source source;
    source.path = std::strcmp(choice.file, "-") == 0 ? nullptr : choice.file;
    ReadMode mode;
    mode.form = choice.form;
    // TSV has its separator from the start, so RowReader does not look for one; for CSV a zero
    // lets it find the separator in the first record with content.
    mode.separator = choice.form == TableForm::Tsv ? U'\t' : choice.separator;
    mode.header = choice.header;
    if (ExitStatus s = choose_charset(choice, source, state, mode); s != ExitStatus::Ok) return s;

    SaveFailure failure = SaveFailure::None;
    // Without --erstat, target has ended on a name at which it found no file, so the writer is
    // asked for as a new file; with --erstat one may already stand there.
    state.writer = choice.replace ? text_create(state.data_name.c_str(), &failure)
                                  : text_create_new(state.data_name.c_str(), &failure);
    if (state.writer == nullptr) return cannot_be_written(state, failure);
    // On a status other than Ok, read_rows has already discarded the writer, so returning here
    // leaves nothing open.
    if (ExitStatus s = read_rows(choice, source, state, mode); s != ExitStatus::Ok) return s;
    return put_text(state);
}
