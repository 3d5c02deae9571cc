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
#include "data/titles.h"
#include "formats/entry.h"
#include "platform/platform.h"

namespace {

const char* kHelp = "Brug: kveltaro-data [-C MAPPE] eksporter FIL [--csv | --csv-dansk | --tsv]\n"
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
    TextWriter* W = nullptr;
    std::string Buf;
    void put_text(std::string_view utf8_text) {
        Buf += utf8_text;
        if (Buf.size() >= (1 << 16)) drain();
    }
    void drain() {
        if (W != nullptr)
            text_write_bytes(W, Buf);
        else
            out_utf8(Buf);
        Buf.clear();
    }
};

// A line of a data file as a table row; "" when it is one, else why not.
std::string as_row(std::string_view line, std::uint64_t length, TableForm Form, std::string& out) {
    if (length > kMaxLine)
        return "linien er " + std::to_string(length) + " tegn, men en registerlinie har højst " +
               std::to_string(kMaxLine);
    if (line.find_first_not_of(" \t") == std::string_view::npos)
        return "tom linie; kun registerlinier kan skrives som tabel";
    EntryFields E;
    if (!split_entry(line, E))
        return "linien har færre end tre omvendte skråstreger og er ikke en registerlinie";
    const std::vector<std::string> fields = {Utf8(E.page), Utf8(E.administration), Utf8(E.text),
                                             Utf8(E.year)};
    if (Form == TableForm::Tsv && row_is_blank(fields))
        return "en registerlinie af tomme felter kan ikke skrives som TSV (den læses tilbage som "
               "en tom linie); --csv kan";
    out += table_row(fields, Form);
    return {};
}

// FIL: a name in the index folder, or with a '/' a path from here.
ReadOutcome read_file(const std::string& Name, bool is_path, const BlockFunction& block) {
    return is_path ? read_path(Name.c_str(), block) : read_file_in_folder(Name.c_str(), block);
}

int cannot_be_read(const char* File, const std::string& Name, bool is_path) {
    not_read_message(shown(File), is_path ? path_exists(File) : name_exists(Name.c_str()));
    return kStatusError;
}

// The table, in one pass: put_text false only checks every line.
int table(const char* File, const std::string& Name, bool is_path, TableForm Form, bool put_text,
          Printout& U) {
    std::string row;
    if (put_text) {
        U.put_text(table_header(Form));
    }
    std::string error_text;
    long error_line = 0;
    LineSplitter D;
    auto on_line = [&](const TextLine& L) {
        if (L.number == 1) return true;
        row.clear();
        error_text = as_row(L.text, L.length, Form, row);
        error_line = L.number;
        if (put_text) U.put_text(row);
        return error_text.empty();
    };
    ReadOutcome R = read_file(Name, is_path, [&](std::string_view block) {
        split_block(D, block, on_line);
        return !D.stopped;
    });
    if (R != ReadOutcome::Ok) return cannot_be_read(File, Name, is_path);
    split_end(D, on_line);
    if (!error_text.empty()) {
        error_utf8(std::string(File) + ":" + std::to_string(error_line) + ": " + error_text + "\n");
        return kStatusProblem;
    }
    return kStatusOk;
}

int text(const char* File, const std::string& Name, bool is_path, Printout& U) {
    bool eof_seen = false;
    ReadOutcome R = read_file(Name, is_path, [&](std::string_view block) {
        std::string out;
        for (char c : block) {
            if (c == '\r') continue;
            if (c == 0x1A) {
                eof_seen = true;
                break;
            }
            out += c;
        }
        U.put_text(Utf8(out));
        return !eof_seen && (U.W != nullptr || !std::ferror(stdout));
    });
    if (R != ReadOutcome::Ok) return cannot_be_read(File, Name, is_path);
    return kStatusOk;
}

struct Choice {
    TableForm Form = TableForm::Plain;
    const char* File = nullptr;
    const char* destination = nullptr;
    bool replace = false;
};

int read_options(int argc, char** argv, Choice& V) {
    std::vector<const char*> Arg;
    int s = read_arguments(
        argc, argv, 1,
        [&](std::string_view a, int& i) {
            if (a == "--erstat") {
                V.replace = true;
                return kStatusOk;
            }
            if (a == "--til") {
                if (i + 1 >= argc) return usage_error("--til mangler et MÅL", "eksporter");
                V.destination = argv[++i];
                return kStatusOk;
            }
            TableForm F;
            if (a == "--csv")
                F = TableForm::Csv;
            else if (a == "--tsv")
                F = TableForm::Tsv;
            else if (a == "--csv-dansk")
                F = TableForm::CsvDanish;
            else
                return kUnknownOption;
            if (V.Form != TableForm::Plain && V.Form != F)
                return usage_error("--csv, --csv-dansk og --tsv kan ikke bruges sammen",
                                   "eksporter");
            V.Form = F;
            return kStatusOk;
        },
        Arg);
    if (s != kStatusOk) return s;
    V.File = Arg.empty() ? nullptr : Arg[0];
    if (V.File == nullptr) return usage_error("der mangler en FIL at eksportere", "eksporter");
    if (V.replace && V.destination == nullptr)
        return usage_error("--erstat bruges kun med --til", "eksporter");
    return kStatusOk;
}

// A name in the index folder in code page 865, or a path as it stands.
int Name(const char* Arg, const char* what, std::string& out, bool& is_path) {
    is_path = std::strchr(Arg, '/') != nullptr;
    if (is_path) {
        out = Arg;
        return 0;
    }
    return argument_to_865(Arg, what, out);
}

// Opens the target of --til; nullptr after a message.
TextWriter* open_target(const Choice& V, std::string& target_name, int& Status) {
    bool is_path = false;
    Status = kStatusError;
    if (Name(V.destination, "--til", target_name, is_path) != 0) return nullptr;
    bool exists = false;
    if (is_path) {
        exists = path_exists(target_name.c_str());
    } else {
        exists = name_exists(target_name.c_str());
    }
    if (exists && !V.replace) {
        error_message(std::string(V.destination) + " findes allerede; --erstat erstatter den");
        Status = kStatusProblem;
        return nullptr;
    }
    TextWriter* W = is_path     ? text_create_path(target_name.c_str())
                    : V.replace ? text_create(target_name.c_str())
                                : text_create_new(target_name.c_str());
    if (W == nullptr) error_message(std::string(V.destination) + " kan ikke skrives");
    return W;
}

} // namespace

int run_eksporter(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_help(kHelp);
    Choice V;
    if (int s = read_options(argc, argv, V); s != kStatusOk) return s;
    std::string FileName;
    bool is_path = false;
    if (Name(V.File, "FIL", FileName, is_path) != 0) return kStatusError;
    Printout U;
    if (V.destination != nullptr) {
        std::string target_name;
        int Status = kStatusOk;
        U.W = open_target(V, target_name, Status);
        if (U.W == nullptr) return Status;
    } else if (V.Form != TableForm::Plain) {
        // Standard output cannot be taken back: every line is checked first.
        Printout none;
        if (int s = table(V.File, FileName, is_path, V.Form, false, none); s != kStatusOk) return s;
    }
    int s = V.Form == TableForm::Plain ? text(V.File, FileName, is_path, U)
                                       : table(V.File, FileName, is_path, V.Form, true, U);
    if (U.W == nullptr) {
        if (s == kStatusOk) U.drain();
        return exit_status(s);
    }
    if (s != kStatusOk) {
        text_discard(U.W);
        return s;
    }
    U.drain();
    if (text_commit(U.W) != 0) {
        error_message(std::string(V.destination) + " kan ikke skrives");
        return kStatusError;
    }
    out_utf8(std::string(V.destination) + " er skrevet\n");
    return exit_status(kStatusOk);
}
