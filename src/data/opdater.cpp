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
#include "data/commands.h"
#include "data/files.h"
#include "data/names.h"
#include "data/text_lines.h"
#include "data/update.h"
#include "formats/groupfile.h"
#include "formats/titles.h"
#include "platform/platform.h"

namespace {

constexpr const char* kHelp =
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
bool read_all_lines(const std::string& name, std::vector<std::string>& line_texts, long max) {
    LineSplitter d;
    auto on_line = [&](const TextLine& l) {
        line_texts.emplace_back(l.text);
        return max == 0 || static_cast<long>(line_texts.size()) < max;
    };
    ReadOutcome r = read_file_in_folder(name.c_str(), [&](std::string_view block) {
        split_block(d, block, on_line);
        return !d.stopped;
    });
    split_end(d, on_line);
    return r == ReadOutcome::Ok;
}

// The lines of a file's bytes, as read_all_lines takes them.
void split_all_lines(std::string_view bytes, std::vector<std::string>& line_texts) {
    LineSplitter d;
    auto on_line = [&](const TextLine& l) {
        line_texts.emplace_back(l.text);
        return true;
    };
    split_block(d, bytes, on_line);
    split_end(d, on_line);
}

// Why a file that is there cannot be read, where a link is the cause.
std::string link_reason(const std::string& name) {
    return name_leads_out(name.c_str()) ? ": linket fører ud af registermappen" : "";
}

std::string quote(std::string_view text) {
    std::string s = "»";
    s += utf8(text);
    s += "«";
    return s;
}

// The titles of the folder's data files, and of the files the group's lines
// name that the directory search does not list; Error after a message when a
// listed one cannot be read.
ExitStatus read_titles(const std::string& group_prefix, const std::vector<std::string>& line_texts,
                       std::vector<DataFileTitle>& data_files) {
    for (const std::string& name : dir_search("*.DTA")) {
        if (!name_fits_group_line(name)) {
            out_utf8(group_prefix + "springet over, navnet kan ikke stå i en gruppelinie: " +
                     shown_name(name) + "\n");
            continue;
        }
        std::vector<std::string> first;
        if (!read_all_lines(name, first, 1)) {
            error_message(shown_name(name) + " kan ikke læses" + link_reason(name));
            return ExitStatus::Error;
        }
        data_files.push_back({name, first.empty() ? std::string() : first[0]});
    }
    // A line may name a file that the directory search does not list (a name
    // that is not of the 8.3 form) and that the search reads all the same: it stays.
    std::unordered_set<std::string> known;
    for (const DataFileTitle& d : data_files)
        known.insert(name_key(d.name));
    for (std::size_t i = 1; i < line_texts.size(); ++i) {
        GroupLine g = split_group_line(line_texts[i]);
        std::string name(g.name);
        if (!g.has_separator || name.empty() || !known.insert(name_key(name)).second) continue;
        std::vector<std::string> first;
        if (read_all_lines(name, first, 1))
            data_files.push_back({name, first.empty() ? std::string() : first[0]});
    }
    return ExitStatus::Ok;
}

// The group's new lines in place of the bytes read before (before), under the
// caller's lock; Error after a message when they cannot be.
ExitStatus write_group(const std::string& group_file, const std::string& before,
                       const std::vector<std::string>& line_texts) {
    SaveFailure failure = SaveFailure::None;
    TextWriter* w = text_create(group_file.c_str(), &failure);
    if (w != nullptr)
        for (const std::string& l : line_texts) {
            text_write(w, l.c_str());
            text_write(w, "\n");
        }
    // A writer that does not take the lock (a text editor) may have changed
    // the file meanwhile: then nothing is written.
    CommitOutcome outcome = w == nullptr
                                ? CommitOutcome::Failed
                                : text_commit_unchanged(w, group_file.c_str(), &before, &failure);
    if (outcome == CommitOutcome::Changed) {
        error_message(shown_name(group_file) + ": gruppen er ændret undervejs; intet er skrevet");
        return ExitStatus::Error;
    }
    if (outcome != CommitOutcome::Committed) {
        error_message(shown_name(group_file) + " kan ikke skrives; gruppen er uændret" +
                      save_reason(failure));
        return ExitStatus::Error;
    }
    return ExitStatus::Ok;
}

// One line on standard output for every change made.
void report_changes(const std::string& group_prefix, const std::vector<Change>& changes,
                    bool select_new) {
    for (const Change& a : changes) {
        std::string s = group_prefix;
        switch (a.kind) {
        case ChangeKind::Added:
            s += std::string("tilføjet") + (select_new ? " (valgt): " : " (fravalgt): ") +
                 shown_name(a.name) + " " + quote(a.new_title);
            break;
        case ChangeKind::Removed:
            s += "fjernet, datafilen findes ikke: " + shown_name(a.name) + " " + quote(a.old_title);
            break;
        case ChangeKind::TitleCorrected:
            s += "titel rettet: " + shown_name(a.name) + " " + quote(a.old_title) + " -> " +
                 quote(a.new_title);
            break;
        }
        if (a.cut)
            s += " (titlen er afkortet, så linien holder sig inden for " +
                 std::to_string(kMaxLine) + " tegn)";
        out_utf8(s + "\n");
    }
}

} // namespace

ExitStatus run_opdater(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_help(kHelp);
    bool select_new = false;
    std::vector<const char*> arg;
    ExitStatus s = read_arguments(
        argc, argv, 1,
        [&select_new](std::string_view a, int&) -> OptionResult {
            if (a != "--vaelg-nye") return std::nullopt;
            select_new = true;
            return ExitStatus::Ok;
        },
        arg);
    if (s != ExitStatus::Ok) return s;
    const char* group = arg.empty() ? nullptr : arg[0];
    if (group == nullptr) return usage_error("der mangler en GRUPPE", "opdater");
    std::string group_file;
    if (find_group_or_report(group, group_file) != ExitStatus::Ok) return ExitStatus::Error;

    // The lock holds off every other writer that takes it (another opdater, the
    // group editor's F3) from this read until the new file is in place.
    FileLock group_lock(group_file.c_str());
    std::string before;
    std::vector<std::string> line_texts;
    if (!read_whole_file(group_file.c_str(), before)) {
        error_message(shown_name(group_file) + " kan ikke læses" + link_reason(group_file));
        return ExitStatus::Error;
    }
    split_all_lines(before, line_texts);
    if (line_texts.empty()) {
        error_message(shown_name(group_file) +
                      " er tom og har ingen navnelinie; lav gruppen på ny (N i Skriftgrupper)");
        return ExitStatus::Problem;
    }
    std::string group_prefix = shown_name(group_file) + ": ";
    std::vector<DataFileTitle> data_files;
    if (ExitStatus t = read_titles(group_prefix, line_texts, data_files); t != ExitStatus::Ok)
        return t;

    Update o = update_group(line_texts, data_files, select_new);
    if (o.changes.empty()) {
        out_utf8(group_prefix + "ingen ændringer\n");
        return exit_status(ExitStatus::Ok);
    }
    if (ExitStatus w = write_group(group_file, before, o.line_texts); w != ExitStatus::Ok) return w;
    report_changes(group_prefix, o.changes, select_new);
    return exit_status(ExitStatus::Ok);
}
