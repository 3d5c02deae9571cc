// kveltaro-data eksporter: a file of the index (data file, group file, help
// file, saved result) from code page 865 to UTF-8 with LF on standard output
// or into a file, as text mode reads it; or a data file's entries as a CSV or
// TSV table, which importer takes back. It streams: standard output gets a
// table only after a first pass found every line an entry.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/cli.h"
#include "data/commands.h"
#include "data/files.h"
#include "data/table.h"
#include "data/text_lines.h"
#include "formats/entry.h"
#include "formats/titles.h"
#include "platform/platform.h"

namespace {

// Copies one index file out as UTF-8 text or as a table of its entries. run_eksporter reads the
// options, settles whether FIL is a name or a path, and picks the output: a --til file opened up
// front, or standard output, which for a table first gets a checking pass. Then text or table
// reads the file block by block into a Printout, which gathers the bytes. The last step belongs to
// run_eksporter: draining what is left and committing the target, or discarding it, so a failed
// run leaves no half-written target.
constexpr const char* kHelp =
    "Brug: kveltaro-data [-C MAPPE] eksporter FIL [--csv | --csv-dansk | --tsv]\n"
    "                    [--til MÅL [--erstat]]\n"
    "\n"
    "Skriver FIL (en datafil, en gruppefil, en hjælpe- eller opslagsfil eller et\n"
    "gemt resultat) fra kodetabel 865 (DOS nordisk) som UTF-8 med LF på\n"
    "standarduddata. CR fjernes, og intet efter en 0x1A-byte kommer med. FIL er\n"
    "et navn i registermappen (den -C angiver) eller, med en /, en sti fra den\n"
    "aktuelle mappe.\n"
    "\n"
    "  --csv        en datafils registerlinier som CSV (RFC 4180, komma, CR LF)\n"
    "               under overskriften side,baneforvaltning,tekst,år; titlen\n"
    "               kommer ikke med. Et regneark på engelsk åbner den.\n"
    "  --csv-dansk  det samme, som et dansk regneark åbner det ved dobbeltklik:\n"
    "               semikolon mellem felterne, UTF-8 med byte order mark, CR LF;\n"
    "               felter med ;, anførselstegn eller linieskift i anførselstegn\n"
    "  --tsv        det samme som TSV: tabulator mellem felterne, LF, ingen\n"
    "               anførselstegn; en tabulator i et felt skrives som mellemrum\n"
    "  --til MÅL    skriv i filen MÅL i stedet (et navn i registermappen eller en\n"
    "               sti med /), atomisk: helt eller slet ikke\n"
    "  --erstat     erstat MÅL, hvis den findes i forvejen\n"
    "\n"
    "En linie, der ikke er en registerlinie (færre end tre omvendte\n"
    "skråstreger, tom eller over 148 tegn), standser eksporten med\n"
    "FIL:LINIE: besked, og intet skrives. En registerlinie af tomme felter\n"
    "skrives i CSV med anførselstegn om felterne, så den læses tilbage som en\n"
    "registerlinie; den kan ikke gengives i TSV, så eksporten standser. Derfor\n"
    "giver kveltaro-data importer --csv --titel \"...\" den samme datafil igen.\n"
    "\n"
    "Afslutningsstatus: 0 i orden, 1 en linie er ikke en registerlinie, 2 forkert\n"
    "brug eller en fil, der ikke kan læses eller skrives.\n";

// Where the copy goes: standard output, or the file of --til, held in blocks.
struct Printout {
    // Not owned here: run_eksporter commits or discards it. With nullptr the bytes go to standard
    // output.
    TextWriter* w = nullptr;
    std::string buf;
    // Passes the text on once 65536 bytes or more are held, so up to 65535 bytes can remain at the
    // end. Nothing drains them automatically; run_eksporter has to call drain.
    void put_text(std::string_view utf8_text) {
        buf += utf8_text;
        if (buf.size() >= (1 << 16)) drain();
    }
    void drain() {
        if (w != nullptr)
            text_write_bytes(w, buf);
        else
            out_utf8(buf);
        buf.clear();
    }
};

// A line of a data file as a table row; "" when it is one, else why not.
std::string as_row(std::string_view line, std::uint64_t length, TableForm form, std::string& out) {
    // The length comes as its own argument and is tested before the text is looked at, so an
    // overlong line gets this message even if it also lacks backslashes.
    if (length > kMaxLine)
        return "linien er " + std::to_string(length) + " tegn, men en registerlinie har højst " +
               std::to_string(kMaxLine);
    // Without this test a blank line would be reported as having too few backslashes. A line of
    // just three backslashes passes here, since a backslash is no blank, and is split into empty
    // fields.
    if (line.find_first_not_of(" \t") == std::string_view::npos)
        return "tom linie; kun registerlinier kan skrives som tabel";
    EntryFields e;
    if (!split_entry(line, e))
        return "linien har færre end tre omvendte skråstreger og er ikke en registerlinie";
    // The order must match the columns of the header: side, baneforvaltning, tekst, år.
    const std::vector<std::string> fields = {utf8(e.page), utf8(e.administration), utf8(e.text),
                                             utf8(e.year)};
    if (form == TableForm::Tsv && row_is_blank(fields))
        return "en registerlinie af tomme felter kan ikke skrives som TSV (den læses tilbage som "
               "en tom linie); --csv kan";
    // Appended only after every test, so a refused line leaves out as it was.
    out += table_row(fields, form);
    return {};
}

// FIL: a name in the index folder, or with a '/' a path from here.
ReadOutcome read_file(const std::string& name, bool is_path, const BlockFunction& block) {
    return is_path ? read_path(name.c_str(), block) : read_file_in_folder(name.c_str(), block);
}

// Takes both forms of the name: file as typed, for the message and for a path, and name in code
// page 865 for the lookup in the index folder. Whether the file exists decides which message is
// given.
ExitStatus cannot_be_read(const char* file, const std::string& name, bool is_path) {
    not_read_message(shown(file), is_path ? path_exists(file) : name_exists(name.c_str()));
    return ExitStatus::Error;
}

// The table, in one pass: put_text false only checks every line.
ExitStatus table(const char* file, const std::string& name, bool is_path, TableForm form,
                 bool put_text, Printout& printout) {
    std::string row;
    // Put before the file is opened. If reading then fails, run_eksporter skips the drain or
    // discards the target, so the header does not come out alone.
    if (put_text) {
        printout.put_text(table_header(form));
    }
    std::string error_text;
    long error_line = 0;
    LineSplitter d;
    auto on_line = [&](const TextLine& l) {
        if (l.number == 1) return true;
        row.clear();
        // Overwritten for every line; since the first refusal stops the splitting, the text and
        // number left at the end are those of the refused line.
        error_text = as_row(l.text, l.length, form, row);
        error_line = l.number;
        if (put_text) printout.put_text(row);
        return error_text.empty();
    };
    ReadOutcome r = read_file(name, is_path, [&](std::string_view block) {
        // Ends the reading at a refused line. read_file still returns Ok for such a stop, which is
        // why error_text is tested separately below.
        split_block(d, block, on_line);
        return !d.stopped;
    });
    if (r != ReadOutcome::Ok) return cannot_be_read(file, name, is_path);
    split_end(d, on_line);
    if (!error_text.empty()) {
        error_utf8(std::string(file) + ":" + std::to_string(error_line) + ": " + error_text + "\n");
        return ExitStatus::Problem;
    }
    return ExitStatus::Ok;
}

// Copies without checking lines, the title included, so any kind of file goes through.
ExitStatus text(const char* file, const std::string& name, bool is_path, Printout& u) {
    bool eof_seen = false;
    ReadOutcome r = read_file(name, is_path, [&](std::string_view block) {
        std::string out;
        for (char c : block) {
            // Drops every CR, also one with no LF after it.
            if (c == '\r') continue;
            // What stands before the byte in this block is still written: "ab", CR, LF, 0x1A, "cd"
            // comes out as "ab" and LF.
            if (c == 0x1A) {
                eof_seen = true;
                break;
            }
            out += c;
        }
        // Each block can be converted alone because a character of code page 865 is one byte, so a
        // block border never cuts one in two.
        u.put_text(utf8(out));
        // Stops early when standard output has failed, for instance on a closed pipe, instead of
        // reading the rest for nothing. For a target file, failure is asked about at text_commit.
        return !eof_seen && (u.w != nullptr || !std::ferror(stdout));
    });
    if (r != ReadOutcome::Ok) return cannot_be_read(file, name, is_path);
    return ExitStatus::Ok;
}

// The pointers point into argv and are not owned. Plain means a text copy, not a table.
struct Choice {
    TableForm form = TableForm::Plain;
    const char* file = nullptr;
    const char* destination = nullptr;
    bool replace = false;
};

ExitStatus read_options(int argc, char** argv, Choice& v) {
    std::vector<const char*> arg;
    ExitStatus s = read_arguments(
        argc, argv, 1,
        [&](std::string_view a, int& i) -> OptionResult {
            if (a == "--erstat") {
                v.replace = true;
                return ExitStatus::Ok;
            }
            if (a == "--til") {
                if (i + 1 >= argc) return usage_error("--til mangler et MÅL", "eksporter");
                // Moves i on to the value, so it is not read again as an argument of its own.
                // Given twice, the last --til counts.
                v.destination = argv[++i];
                return ExitStatus::Ok;
            }
            TableForm f;
            if (a == "--csv")
                f = TableForm::Csv;
            else if (a == "--tsv")
                f = TableForm::Tsv;
            else if (a == "--csv-dansk")
                f = TableForm::CsvDanish;
            else
                return std::nullopt;
            // Repeating the same form is accepted; --csv followed by --tsv is not.
            if (v.form != TableForm::Plain && v.form != f)
                return usage_error("--csv, --csv-dansk og --tsv kan ikke bruges sammen",
                                   "eksporter");
            v.form = f;
            return ExitStatus::Ok;
        },
        arg);
    if (s != ExitStatus::Ok) return s;
    v.file = arg.empty() ? nullptr : arg[0];
    if (v.file == nullptr) return usage_error("der mangler en FIL at eksportere", "eksporter");
    // Tested after all arguments are read, so --erstat may stand before --til.
    if (v.replace && v.destination == nullptr)
        return usage_error("--erstat bruges kun med --til", "eksporter");
    return ExitStatus::Ok;
}

// A name in the index folder in code page 865, or a path as it stands; false
// after a message.
bool name(const char* arg, const char* what, std::string& out, bool& is_path) {
    // Any slash makes it a path: "./x" is x in the current folder, while "x" is looked up in the
    // index folder.
    is_path = std::strchr(arg, '/') != nullptr;
    if (is_path) {
        out = arg;
        return true;
    }
    return argument_to_865(arg, what, out);
}

// Opens the target of --til; nullptr after a message.
TextWriter* open_target(const Choice& v, std::string& target_name, ExitStatus& status) {
    bool is_path = false;
    // Holds for every failure below except an existing target without --erstat, which gives
    // Problem.
    status = ExitStatus::Error;
    if (!name(v.destination, "--til", target_name, is_path)) return nullptr;
    bool exists = false;
    if (is_path) {
        exists = path_exists(target_name.c_str());
    } else {
        exists = name_exists(target_name.c_str());
    }
    if (exists && !v.replace) {
        error_message(std::string(v.destination) + " findes allerede; --erstat erstatter den");
        status = ExitStatus::Problem;
        return nullptr;
    }
    TextWriter* w = is_path     ? text_create_path(target_name.c_str())
                    : v.replace ? text_create(target_name.c_str())
                                : text_create_new(target_name.c_str());
    if (w == nullptr) error_message(std::string(v.destination) + " kan ikke skrives");
    return w;
}

} // namespace

ExitStatus run_eksporter(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_help(kHelp);
    Choice v;
    if (ExitStatus s = read_options(argc, argv, v); s != ExitStatus::Ok) return s;
    std::string file_name;
    bool is_path = false;
    if (!name(v.file, "FIL", file_name, is_path)) return ExitStatus::Error;
    Printout u;
    if (v.destination != nullptr) {
        std::string target_name;
        ExitStatus status = ExitStatus::Ok;
        // No checking pass is needed with a target: a line refused half way leads to text_discard.
        u.w = open_target(v, target_name, status);
        if (u.w == nullptr) return status;
    } else if (v.form != TableForm::Plain) {
        // Standard output cannot be taken back: every line is checked first.
        Printout none;
        if (ExitStatus s = table(v.file, file_name, is_path, v.form, false, none);
            s != ExitStatus::Ok)
            return s;
    }
    ExitStatus s = v.form == TableForm::Plain ? text(v.file, file_name, is_path, u)
                                              : table(v.file, file_name, is_path, v.form, true, u);
    // On failure the bytes still held are dropped, but blocks already passed on stay written.
    if (u.w == nullptr) {
        if (s == ExitStatus::Ok) u.drain();
        return exit_status(s);
    }
    if (s != ExitStatus::Ok) {
        text_discard(u.w);
        return s;
    }
    // Must come before the commit, or the last bytes held would be missing from the file.
    u.drain();
    if (text_commit(u.w) != SaveFailure::None) {
        error_message(std::string(v.destination) + " kan ikke skrives");
        return ExitStatus::Error;
    }
    // Standard output is free for this message, as the export itself went to the target.
    out_utf8(std::string(v.destination) + " er skrevet\n");
    return exit_status(ExitStatus::Ok);
}
