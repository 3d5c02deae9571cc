// kveltaro-data tjek: checks the index folder and reports every problem that
// makes an entry, a publication or a file silently unfindable, each as
// FIL:LINIE: besked (or FIL: besked for a whole file), then a summary. It
// only reads.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "codepage/cp865.h"
#include "data/cli.h"
#include "data/commands.h"
#include "data/files.h"
#include "data/names.h"
#include "data/text_lines.h"
#include "formats/entry.h"
#include "formats/groupfile.h"
#include "formats/titles.h"
#include "limits/limits.h"
#include "platform/platform.h"

namespace {

const char* k_help =
    "Brug: kveltaro-data [-C MAPPE] tjek [--alle]\n"
    "\n"
    "Kontrollerer registermappen og melder hvert problem som FIL:LINIE: besked\n"
    "(eller FIL: besked for en hel fil) og oplysninger som FIL: info: besked; til\n"
    "sidst en linie med antallet af problemer. Filerne ændres ikke.\n"
    "\n"
    "Har flere linier i en fil samme slags problem, samles de i én linie med\n"
    "antallet og de første linienumre (FIL: besked: 5 linier (2, 3, 4, 5, 6)), og\n"
    "et råd om, hvad der kan gøres, gives én gang.\n"
    "  --alle  hver linie for sig, hver med sit råd\n"
    "\n"
    "Datafiler: tekst, der ligner UTF-8 eller Latin-1; registerlinier med færre\n"
    "end tre omvendte skråstreger (giver aldrig hits) eller over 148 tegn (der\n"
    "søges i resten som i en registerlinie for sig); bytes efter 0x1A (læses\n"
    "aldrig); NUL-bytes; en tom titel, en titel med en omvendt skråstreg eller\n"
    "en, der gør gruppelinien over 148 tegn; navne, der ikke har formen 8+3\n"
    "(vises aldrig); baneforvaltninger, der ikke står først på en linie i\n"
    "baneforv (tastefejl?).\n"
    "Gruppefiler: linier over 148 tegn; valgte datafiler, der mangler; titler, der\n"
    "ikke er datafilens titel eller en afkortning af den.\n"
    "Mappen: datafiler, som ingen gruppe nævner; manglende hjælpe- og\n"
    "opslagsfiler (help1 til help6, baneforv, sogeord); data- og gruppefiler, der\n"
    "er symbolske links, som ikke fører til nogen fil; midlertidige filer\n"
    "(.kveltaro-*.tmp), som en afbrudt gemning har efterladt.\n"
    "Linier, der ender med LF alene, og tomme linier læses fint; de nævnes én\n"
    "gang pr. fil som oplysning.\n"
    "\n"
    "Afslutningsstatus: 0 ingen problemer, 1 problemer fundet, 2 forkert brug\n"
    "eller en fil, der ikke kan læses.\n";

const char* const kHelpFiles[] = {"help1", "help2", "help3",    "help4",
                                  "help5", "help6", "baneforv", "sogeord"};

// A problem (or, as information, a note) of one line of a file. kind says
// what is wrong in words that hold for every line of that kind, message says
// it of this line, advice what to do about it ("" for none); advice of one
// topic (topic, else the advice itself) is given once in a summing-up run.
struct LineProblem {
    std::string kind;
    std::string message;
    std::string advice = {};
    bool info = false;
    std::string topic = {};
};

// The first few line numbers of a kind in the summing-up.
constexpr std::size_t kLinesShown = 5;

// The lines of one file with one kind of problem: how many, and the first few
// in file order (a file of a million faulty lines holds no million numbers).
struct KindLines {
    std::string displayed; // the file's name as the message shows it
    LineProblem first;
    std::vector<long> lines;
    std::size_t count = 0;
};

struct Report {
    long problems = 0;
    std::set<std::string> files;
    ExitStatus status = ExitStatus::Ok;
    bool every_line = false;        // --alle: each line as it is found, with its advice
    std::vector<KindLines> pending; // the current file's kinds, in the order first found
    std::unordered_map<std::string, std::size_t> pending_index; // by file and kind
    std::set<std::string> advised;                              // advice said already in this run
};

// A problem of the file shown as displayed (a name for a message) at line line (0:
// the whole file).
void problem_shown(Report& r, const std::string& displayed, long line, const std::string& message) {
    ++r.problems;
    r.files.insert(displayed);
    std::string s = displayed;
    if (line > 0) {
        s += ':';
        s += std::to_string(line);
    }
    s += ": ";
    s += message;
    s += '\n';
    out_utf8(s);
}

// A problem of the file named file (code page 865).
void problem(Report& r, const std::string& file, long line, const std::string& message) {
    problem_shown(r, shown_name(file), line, message);
}

// A problem of one line of the file named file: with --alle said at once, with its
// advice; else held until the file is read, to be summed up by kind.
void line_problem(Report& r, const std::string& file, long line, const LineProblem& item) {
    const std::string displayed = shown_name(file);
    if (!item.info) {
        ++r.problems;
        r.files.insert(displayed);
    }
    if (r.every_line) {
        out_utf8(displayed + ":" + std::to_string(line) + ": " + (item.info ? "info: " : "") +
                 item.message + (item.advice.empty() ? "" : " (" + item.advice + ")") + "\n");
        return;
    }
    auto [it, fresh] = r.pending_index.emplace(displayed + '\n' + item.kind, r.pending.size());
    if (fresh) {
        r.pending.push_back(KindLines{displayed, item, {line}, 1});
        return;
    }
    KindLines& k = r.pending[it->second];
    if (k.lines.size() < kLinesShown) k.lines.push_back(line);
    ++k.count;
}

// One line per file and kind of problem: a kind of one line as that line's own
// message, more as the kind with their count and first few line numbers; the
// advice once in the run, on a line of its own.
void sum_up(Report& r) {
    for (const KindLines& k : r.pending) {
        const char* info = k.first.info ? "info: " : "";
        if (k.count == 1) {
            out_utf8(k.displayed + ":" + std::to_string(k.lines[0]) + ": " + info +
                     k.first.message + "\n");
        } else {
            std::string numbers;
            for (std::size_t i = 0; i < k.lines.size(); ++i)
                numbers += (i > 0 ? ", " : "") + std::to_string(k.lines[i]);
            if (k.count > k.lines.size()) numbers += ", ...";
            out_utf8(k.displayed + ": " + info + k.first.kind + ": " + std::to_string(k.count) +
                     " linier (" + numbers + ")\n");
        }
        const std::string& topic = k.first.topic.empty() ? k.first.advice : k.first.topic;
        if (!k.first.advice.empty() && r.advised.insert(topic).second)
            out_utf8("  (" + k.first.advice + ")\n");
    }
    r.pending.clear();
    r.pending_index.clear();
}

const char* const kOutsideTheFolder =
    "filen er et link, der fører ud af registermappen (eller et absolut link), så programmet "
    "læser den ikke";

// Line ends of LF alone are text mode's too: said once per file, no problem.
const char* const kLfAloneNote = "linier, der ender med LF alene (ikke CR LF), læses fint";

void info(const std::string& file, const std::string& message) {
    out_utf8(shown_name(file) + ": info: " + message + "\n");
}

std::string count_phrase(std::size_t n, const char* singular, const char* plural) {
    return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

// Reads the lines of a file in the index folder; false after a message when
// it cannot be read.
bool read_lines(Report& r, const std::string& name, LineSplitter& d, const LineFunction& on_line) {
    ReadOutcome l = read_file_in_folder(name.c_str(), [&](std::string_view block) {
        split_block(d, block, on_line);
        return !d.stopped;
    });
    if (l != ReadOutcome::Ok) {
        if (name_leads_out(name.c_str())) {
            problem(r, name, 0, kOutsideTheFolder);
        } else {
            error_message(shown_name(name) + " kan ikke læses");
            r.status = ExitStatus::Error;
        }
        return false;
    }
    split_end(d, on_line);
    return true;
}

// "UTF-8" or "Latin-1" when a line's bytes look like that, else "".
const char* foreign_encoding(std::string_view text, bool first) {
    if (first && text.substr(0, 3) == "\xEF\xBB\xBF") return "UTF-8";
    auto letter = [](unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) continue;
        char32_t code = 0;
        if (cp865::decode_utf8(text.data() + i, text.size() - i, code) >= 2) return "UTF-8";
        if ((c == 0xE6 || c == 0xF8 || c == 0xE5) && i > 0 && i + 1 < text.size() &&
            letter(static_cast<unsigned char>(text[i - 1])) &&
            letter(static_cast<unsigned char>(text[i + 1])))
            return "Latin-1";
    }
    return "";
}

bool blank(std::string_view t) {
    return t.find_first_not_of(" \t") == std::string_view::npos;
}

// The first words of the lines of baneforv; exists false when there is none.
struct AdministrationList {
    bool exists = false;
    std::set<std::string, std::less<>> keyword;
};

AdministrationList read_administrations() {
    AdministrationList b;
    if (dir_search("baneforv").empty()) return b;
    LineSplitter d;
    auto on_line = [&b](const TextLine& l) {
        std::size_t a = l.text.find_first_not_of(" \t");
        if (a != std::string_view::npos) {
            std::size_t e = l.text.find_first_of(" \t", a);
            b.keyword.emplace(l.text.substr(a, e == std::string_view::npos ? e : e - a));
        }
        return true;
    };
    ReadOutcome l = read_file_in_folder("baneforv", [&](std::string_view block) {
        split_block(d, block, on_line);
        return true;
    });
    split_end(d, on_line);
    b.exists = l == ReadOutcome::Ok;
    return b;
}

// A problem that one line alone has: its kind is its message.
LineProblem single(const std::string& message) {
    return LineProblem{message, message};
}

void check_title(Report& r, const std::string& name, std::string_view title) {
    if (title.empty()) {
        line_problem(r, name, 1, single("titlen er tom"));
        return;
    }
    if (title.find('\\') != std::string_view::npos)
        line_problem(r, name, 1,
                     single("titlen indeholder en omvendt skråstreg (\\), så gruppelinien skilles "
                            "forkert, og skriften findes ikke ved søgning"));
    std::size_t n = group_line_length(title, name);
    if (n > kMaxLine)
        line_problem(r, name, 1,
                     single("titlen er for lang: gruppelinien (markering, titel, \\ og filnavn) "
                            "bliver " +
                            std::to_string(n) + " tegn, men højst " + std::to_string(kMaxLine) +
                            " læses som én linie"));
}

// What to do about an administration that baneforv lacks: the list is
// edited through standard input, so no copy of it is left in the folder.
// The administration stands in the example line unless it holds a quote, which
// would end the shell's quoting.
std::string administration_advice(const std::string& administration) {
    std::string line =
        administration.find('\'') == std::string::npos ? administration : "FORKORTELSE";
    line.resize(std::max<std::size_t>(line.size() + 1, 13), ' ');
    return "en tastefejl? Ellers føj den til listen: { kveltaro-data eksporter baneforv; echo '" +
           line + "banens navn'; } | kveltaro-data importer --erstat - baneforv";
}

// An administration that baneforv lacks; one of blanks alone (which shows
// as nothing) is named as such, with advice of its own.
LineProblem administration_problem(const std::string& administration) {
    const std::string shown = shown_value(administration);
    if (!shown.starts_with("»"))
        return {"baneforvaltningen er kun " + shown,
                "baneforvaltningen er kun " + shown +
                    ", og den står ikke først på nogen linie i "
                    "baneforv",
                "fjern blanktegnene, så feltet er tomt, eller skriv baneforvaltningen"};
    return {"baneforvaltningen " + shown + " står ikke i baneforv",
            "baneforvaltningen " + shown + " står ikke først på nogen linie i baneforv",
            administration_advice(administration), false, "baneforv"};
}

void check_entry(Report& r, const std::string& name, const TextLine& l,
                 const AdministrationList& b) {
    std::string_view t = l.text;
    const std::size_t separator_count = count_separators(t);
    EntryFields e;
    const bool er_post = split_entry(t, e);
    // A line longer than is held is told by its length alone.
    const bool kept = l.length == t.size();
    if (!er_post && kept)
        line_problem(
            r, name, l.number,
            {"færre end tre omvendte skråstreger (Side\\BaneForv\\Tekst\\År), så linien giver "
             "aldrig hits",
             "registerlinien har " +
                 count_phrase(separator_count, "omvendt skråstreg", "omvendte skråstreger") +
                 "; med færre end tre (Side\\BaneForv\\Tekst\\År) giver den aldrig hits"});
    if (l.length > kMaxLine)
        line_problem(r, name, l.number,
                     {"over " + std::to_string(kMaxLine) +
                          " tegn; de første 149 bliver én "
                          "registerlinie, og der søges i resten som i en registerlinie for sig",
                      "linien er " + std::to_string(l.length) +
                          " tegn; søgningen læser kun linier på højst " + std::to_string(kMaxLine) +
                          " tegn hele; de første 149 bliver én registerlinie, og der søges i "
                          "resten som i en registerlinie for sig"});
    if (er_post && b.exists) {
        const std::string_view administration = e.administration;
        if (!administration.empty() && b.keyword.find(administration) == b.keyword.end())
            line_problem(r, name, l.number, administration_problem(utf8(administration)));
    }
}

// Control characters inside a line: every byte below 0x20 but the line end and
// 0x14 and 0x15 (the code page's ¶ and §, which are text), with its column; a
// NUL has a message of its own.
void check_control_chars(Report& r, const std::string& name, const TextLine& l) {
    constexpr int kAtMost = 10;
    std::string places;
    int count = 0;
    for (std::size_t i = 0; i < l.text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(l.text[i]);
        if (c >= 0x20 || c == 0 || c == 0x14 || c == 0x15) continue;
        if (count++ >= kAtMost) continue;
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", c);
        if (!places.empty()) places += ", ";
        places += std::string(code) +
                  (c == '\t'   ? " (tabulator)"
                   : c == 0x1B ? " (escape)"
                               : "") +
                  " i kolonne " + std::to_string(i + 1);
    }
    if (count == 0) return;
    if (count > kAtMost) places += " og " + std::to_string(count - kAtMost) + " flere";
    line_problem(r, name, l.number,
                 {"styretegn, som skærmen viser som symboler, og som søgningen ikke tager for "
                  "tekst",
                  "linien indeholder styretegn, som skærmen viser som symboler, og som søgningen "
                  "ikke tager for tekst: " +
                      places});
}

// The hit line of an entry (its fields with a blank between them, as the
// result shows it) longer than the screen and a saved result show: said as
// information, for the rest is read and searched.
constexpr std::size_t kResultWidth = kListText;

void check_result_line(Report& r, const std::string& name, const TextLine& l) {
    if (l.length <= kResultWidth || l.length > kMaxLine) return;
    std::string_view t = l.text;
    EntryFields e;
    if (!split_entry(t, e)) return;
    const std::size_t year_start = static_cast<std::size_t>(e.year.data() - t.data());
    const char* lost = year_start >= t.size()       ? "slutningen af teksten ses ikke"
                       : year_start >= kResultWidth ? "året ses ikke"
                                                    : "året ses kun delvis";
    LineProblem note{"resultatlinien er over " + std::to_string(kResultWidth) +
                         " tegn; skærmen og F3 viser de første " + std::to_string(kResultWidth) +
                         "; kveltaro-data søg --csv giver hele linien",
                     "resultatlinien er " + std::to_string(l.length) +
                         " tegn; skærmen og F3 viser de første " + std::to_string(kResultWidth) +
                         ", så " + lost + "; kveltaro-data søg --csv giver hele linien"};
    note.info = true;
    line_problem(r, name, l.number, note);
}

// One data file; its title goes into titles.
void check_data_file(Report& report, const std::string& name,
                     const AdministrationList& administrations,
                     std::map<std::string, std::string>& titles) {
    bool encoding_reported = false, lf_alone = false;
    long empty_ones = 0, first_empty = 0;
    auto on_line = [&](const TextLine& l) {
        if (l.lf_alone) lf_alone = true;
        if (l.number == 1) {
            titles[name] = std::string(l.text);
            check_title(report, name, l.text);
        } else if (blank(l.text)) {
            if (empty_ones++ == 0) first_empty = l.number;
            return true;
        } else {
            check_entry(report, name, l, administrations);
            check_result_line(report, name, l);
        }
        check_control_chars(report, name, l);
        if (l.text.find('\0') != std::string_view::npos)
            line_problem(report, name, l.number,
                         {"en NUL-byte (0x00), og resten af linien efter den læses ikke",
                          "linien indeholder en NUL-byte (0x00), og resten af linien efter den "
                          "læses ikke"});
        const char* k = encoding_reported ? "" : foreign_encoding(l.text, l.number == 1);
        if (*k != 0) {
            encoding_reported = true;
            line_problem(
                report, name, l.number,
                single(std::string("teksten ser ud til at være ") + k +
                       ", ikke kodetabel 865: æ, ø og å vises forkert og findes ikke ved "
                       "søgning " +
                       (k[0] == 'U' ? std::string("(lav filen om med kveltaro-data importer)")
                                    : "(lav filen om med kveltaro-data importer --tegnsaet "
                                      "latin1 --erstat " +
                                          utf8(name) + ")")));
        }
        return true;
    };
    LineSplitter d;
    const bool read = read_lines(report, name, d, on_line);
    sum_up(report);
    if (!read) return;
    if (d.number == 0) {
        titles[name] = "";
        problem(report, name, 0, "filen er tom og har ingen titel");
    }
    if (d.eof_seen && d.after_eof > 0)
        problem(report, name, d.eof_line,
                count_phrase(d.after_eof, "byte", "bytes") +
                    " efter byten 0x1A (filslut) læses aldrig");
    if (lf_alone) info(name, kLfAloneNote);
    if (empty_ones > 0)
        info(name, count_phrase(static_cast<std::size_t>(empty_ones), "tom linie", "tomme linier") +
                       " (den første er linie " + std::to_string(first_empty) +
                       ") læses fint og springes over ved søgning");
}

// The folder's data files by the key of their names.
using DataByName = std::unordered_map<std::string, std::string>;

DataByName by_name(const std::vector<std::string>& data_files) {
    DataByName m;
    for (const std::string& d : data_files)
        m.emplace(name_key(d), d);
    return m;
}

// The folder's data file of that name in any letter case, "" when none.
std::string find_data(const DataByName& data_files, std::string_view name) {
    auto it = data_files.find(name_key(name));
    return it == data_files.end() ? std::string() : it->second;
}

void check_group_file(Report& report, const std::string& name, const DataByName& data_files,
                      const std::map<std::string, std::string>& titles,
                      std::set<std::string>& named) {
    bool lf_alone = false;
    auto on_line = [&](const TextLine& l) {
        if (l.lf_alone) lf_alone = true;
        if (l.length > kMaxLine)
            line_problem(report, name, l.number,
                         {"over " + std::to_string(kMaxLine) +
                              " tegn; de første 149 bliver én linie og resten en linie for sig",
                          "linien er " + std::to_string(l.length) +
                              " tegn; programmet læser kun linier på højst " +
                              std::to_string(kMaxLine) +
                              " tegn hele; de første 149 bliver én linie og resten en linie for "
                              "sig"});
        if (l.number == 1) return true;
        GroupLine g = split_group_line(l.text);
        if (!g.has_separator) return true;
        std::string data = find_data(data_files, g.name);
        if (data.empty()) {
            std::string file(g.name);
            if (!file.empty() && read_file_in_folder(file.c_str(), [](std::string_view) {
                                     return false;
                                 }) == ReadOutcome::Ok)
                info(name, "linie " + std::to_string(l.number) + ": " + shown_name(g.name) +
                               " har ikke formen 8+3; linien søges, men gruppeoprettelsen "
                               "viser ikke filen");
            else if (!l.text.empty() && l.text[0] == '*')
                line_problem(report, name, l.number,
                             single("den valgte datafil " + shown_name(g.name) + " findes ikke"));
            return true;
        }
        named.insert(data);
        auto t = titles.find(data);
        if (t != titles.end() && !title_fits(g.title, t->second, g.name))
            line_problem(report, name, l.number,
                         {"titlen »" + utf8(g.title) + "« er ikke titlen i " + shown_name(data) +
                              ", »" + utf8(t->second) + "«",
                          "titlen »" + utf8(g.title) + "« er ikke titlen i " + shown_name(data) +
                              ", »" + utf8(t->second) + "«",
                          "kveltaro-data opdater retter den"});
        return true;
    };
    LineSplitter d;
    const bool read = read_lines(report, name, d, on_line);
    sum_up(report);
    if (read && lf_alone) info(name, kLfAloneNote);
}

void check_names(Report& r) {
    for (const std::string& n : all_file_names()) {
        if (!has_extension(n, ".DTA") && !has_extension(n, ".PRF")) continue;
        if (n[0] == '.')
            problem(r, n, 0, "navnet begynder med et punktum, så programmet viser aldrig filen");
        else if (!name_is_8_3(n))
            problem(
                r, n, 0,
                "navnet har ikke formen 8+3 (højst otte tegn, punktum, tre tegn), så programmet "
                "viser aldrig filen");
    }
}

// A symbolic link that leads to no file: the program sees no file of its name.
std::string dangling_message(const DanglingLink& d) {
    return "filen er et symbolsk link til »" + shown(d.target) +
           "«, som ikke fører til nogen fil, så programmet ser den ikke";
}

// Data and group files that are links leading nowhere; help and lookup files
// are told of where they are missed.
void check_dangling_links(Report& r, const std::vector<DanglingLink>& links) {
    for (const DanglingLink& d : links)
        if (has_extension(d.name, ".DTA") || has_extension(d.name, ".PRF"))
            problem(r, d.name, 0, dangling_message(d));
}

// What an interrupted save leaves behind when its process was killed outright
// (an ending signal removes it first): .kveltaro-PID-N.tmp beside the file.
bool is_temporary_file(std::string_view name) {
    return name.starts_with(".kveltaro-") && name.ends_with(".tmp");
}

void check_temporary_files(Report& r) {
    for (const std::string& n : all_file_names()) {
        long long size = 0;
        if (!is_temporary_file(n) || !entry_size(n.c_str(), size)) continue;
        problem(r, n, 0,
                "en midlertidig fil på " +
                    count_phrase(static_cast<std::size_t>(size), "byte", "bytes") +
                    ", efterladt af en gemning, der blev afbrudt; fjern den, når intet program "
                    "gemmer i mappen (den gamle fil er uændret)");
    }
}

std::string summary(const Report& r) {
    if (r.problems == 0) return "ingen problemer fundet\n";
    return count_phrase(static_cast<std::size_t>(r.problems), "problem", "problemer") + " i " +
           count_phrase(r.files.size(), "fil", "filer") + "\n";
}

} // namespace

ExitStatus run_tjek(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_help(k_help);
    Report r;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--alle")
            r.every_line = true;
        else if (a.size() > 1 && a[0] == '-')
            return usage_error("ukendt tilvalg »" + shown(a) + "«", "tjek");
        else
            return usage_error(
                "overflødigt argument »" + shown(a) + "«; tjek tager ingen argumenter", "tjek");
    }
    AdministrationList b = read_administrations();
    std::vector<std::string> data_files = dir_search("*.DTA");
    std::vector<std::string> group_files = dir_search("*.PRF");
    std::map<std::string, std::string> titles;
    for (const std::string& n : data_files) {
        if (!name_fits_group_line(n))
            problem(r, n, 0,
                    "navnet indeholder CR, LF eller 0x1A, som ikke kan stå i en gruppelinie, så "
                    "filen kommer aldrig med i en gruppe (omdøb den)");
        check_data_file(r, n, b, titles);
    }
    for (const SecondName& a : dir_second_names())
        problem_shown(r, shown(a.disk), 0,
                      "et andet navn for " + shown_name(a.name) +
                          " (navnet i kodetabel 865 ved siden af det i UTF-8): en gruppelinie, "
                          "der nævner " +
                          shown_name(a.name) +
                          ", søger i filen med UTF-8-navnet, så denne fil søges aldrig");
    std::set<std::string> named;
    const DataByName after = by_name(data_files);
    for (const std::string& n : group_files)
        check_group_file(r, n, after, titles, named);
    if (!group_files.empty())
        for (const std::string& n : data_files)
            if (named.count(n) == 0 && name_fits_group_line(n))
                problem(r, n, 0,
                        "ingen skriftgruppe nævner datafilen, så der søges aldrig i den "
                        "(kveltaro-data opdater GRUPPE føjer den til)");
    check_names(r);
    const std::vector<DanglingLink> dangling = dir_dangling_links();
    check_dangling_links(r, dangling);
    check_temporary_files(r);
    for (const char* h : kHelpFiles) {
        if (dir_search(h).empty()) {
            auto d = std::find_if(dangling.begin(), dangling.end(),
                                  [h](const DanglingLink& l) { return names_match(l.name, h); });
            problem(r, h, 0, d != dangling.end() ? dangling_message(*d) : "filen mangler");
        } else if (name_leads_out(h)) {
            problem(r, h, 0, kOutsideTheFolder);
        }
    }
    out_utf8(summary(r));
    if (r.status != ExitStatus::Ok) return exit_status(r.status);
    return exit_status(r.problems > 0 ? ExitStatus::Problem : ExitStatus::Ok);
}
