// kveltaro-data søg: the criteria taken from the command line as the form takes
// them, the search run of src/core/ with a listener that draws nothing, and its
// result list printed: as UTF-8 text, as the bytes F3 saves, or one row per hit.
#include "data/soeg.h"

#include <string>
#include <string_view>

#include "core/output.h"
#include "core/query.h"
#include "core/search.h"
#include "data/cli.h"
#include "formats/groupfile.h"
#include "limits/limits.h"
#include "lines/lines.h"
#include "platform/platform.h"

namespace {

constexpr const char* kName = "søg";

constexpr const char* kHelp =
    "Brug: kveltaro-data søg [-g GRUPPE] [-b BANEFORV] [ORD ...] [--bredt]\n"
    "                        [--fra ÅR] [--til ÅR]\n"
    "                        [--cp865 | --csv | --csv-dansk | --tsv]\n"
    "\n"
    "Søger som søgningen i skærmbillederne og skriver resultatlisten på\n"
    "standarduddata: søgekriterierne, hver skrifts titel over dens hits, og til\n"
    "sidst antal læste linier og antal hits.\n"
    "\n"
    "  -g GRUPPE    en gruppefil (fx 2.PRF, uanset store og små bogstaver) eller\n"
    "               en gruppes navn; dens valgte skrifter søges. Uden -g søges i\n"
    "               alle datafiler i mappen, i den rækkefølge, gruppeoprettelsen\n"
    "               giver dem.\n"
    "  -b BANEFORV  baneforvaltningen\n"
    "  ORD          op til tre søgeord; \"\" er et tomt felt på sin plads\n"
    "  --bredt      bred søgning: store og små bogstaver er ens, æ og ä læses som\n"
    "               ae, ø og ö som oe, ü som ue, å som aa, ß som ss, og é, è, ê,\n"
    "               ë, á, ñ og de andre bogstaver med accent som bogstavet uden\n"
    "               (naestved finder Næstved og NÆSTVED, aalborg finder Ålborg,\n"
    "               dsb finder DSB). Hvert tegn læses for sig, så alt, hvad den\n"
    "               nøjagtige søgning finder, findes også.\n"
    "  --fra ÅR     kun linier fra år ÅR og senere\n"
    "  --til ÅR     kun linier til og med år ÅR; året er det første tal med\n"
    "               netop fire cifre i liniens år (1923-24 er 1923, ca. 1900 er\n"
    "               1900); en linie uden et sådant tal er uden for hvert\n"
    "               interval. --fra og --til alene er også en søgning.\n"
    "  --cp865      listen byte for byte, som F3 gemmer den (kodetabel 865 (DOS\n"
    "               nordisk), to mellemrum og CR LF efter hver linie)\n"
    "  --csv        et hit pr. række under titel,side,baneforvaltning,tekst,år\n"
    "               (RFC 4180: CR LF, anførselstegn om felter med , eller \")\n"
    "  --csv-dansk  det samme, som et dansk regneark åbner det ved dobbeltklik:\n"
    "               ; mellem felterne, UTF-8 med byte order mark, CR LF\n"
    "  --tsv        det samme adskilt af tabulatorer, med LF\n"
    "\n"
    "Med --bredt eller --fra/--til nævner listens hoved den brede søgning og\n"
    "årene; uden dem er --cp865 byte for byte, hvad F3 gemmer.\n"
    "Et kriterium kan kun bestå af a-z, A-Z, æøåÆØÅ, cifre og #, højst 49 tegn;\n"
    "tegnet ╧ (byte 207 i kodetabel 865) tages også imod. Med --bredt også\n"
    "kodetabellens andre bogstaver (ä, ö, ü, é, ß ...).\n"
    "Afslutningsstatus: 0 mindst ét hit, 1 ingen hits, 2 forkert brug eller en\n"
    "gruppefil, der ikke kan åbnes, 3 hukommelsen slap op (listen er skrevet så\n"
    "langt, som søgningen nåede).\n";

// Memory ran out: the list is written as far as the run got.

enum class Form { Plain, Cp865, Csv, CsvDanish, Tsv };

struct Choice {
    const char* group = nullptr; // -g, as given
    char criteria[kCriteriaCount][kCriterionSize] = {};
    CriteriaRules rules;
    Form out = Form::Plain;
};

// A criterion taken from UTF-8 into its field as the form would hold it; false
// after the usage error's message when the form could not hold it.
bool take_criterion_or_report(int i, const char* arg, char* field, Comparison comparison) {
    std::string message;
    if (take_criterion(i, arg, field, &message, comparison)) return true;
    usage_error(message, kName);
    return false;
}

// The value of the option at argv[a] (name, given as "--fra ÅR" or
// "--fra=ÅR"): nullptr when it has none.
const char* option_value(int argc, char** argv, int& a, std::string_view name) {
    const std::string_view arg = argv[a];
    if (arg.size() > name.size()) return argv[a] + name.size() + 1;
    return a + 1 < argc ? argv[++a] : nullptr;
}

// The arguments after the subcommand's name: ExitStatus::Ok when taken, else
// ExitStatus::Error after the message.
ExitStatus read_arguments(int argc, char** argv, Choice& v) {
    bool form_given = false, only_keyword = false, from_given = false, to_given = false;
    int keyword_count = 0;
    // The criteria as given: taken once the comparison is known.
    const char* given[kCriteriaCount] = {};
    for (int a = 1; a < argc; ++a) {
        const std::string_view arg = argv[a];
        if (!only_keyword && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                only_keyword = true;
            } else if (arg == "--cp865" || arg == "--csv" || arg == "--tsv" ||
                       arg == "--csv-dansk") {
                const Form f = arg == "--cp865"       ? Form::Cp865
                               : arg == "--csv"       ? Form::Csv
                               : arg == "--csv-dansk" ? Form::CsvDanish
                                                      : Form::Tsv;
                if (form_given && f != v.out)
                    return usage_error(
                        "--cp865, --csv, --csv-dansk og --tsv kan ikke bruges sammen", kName);
                v.out = f;
                form_given = true;
            } else if (arg == "--bredt") {
                v.rules.comparison = Comparison::Forgiving;
            } else if (arg == "--fra" || arg == "--til" || arg.substr(0, 6) == "--fra=" ||
                       arg.substr(0, 6) == "--til=") {
                const std::string name(arg.substr(0, 5));
                const bool from = name == "--fra";
                const char* value = option_value(argc, argv, a, name);
                if (value == nullptr) return usage_error(name + " mangler sit ÅR", kName);
                if (from ? from_given : to_given)
                    return usage_error(name + " er angivet to gange", kName);
                (from ? from_given : to_given) = true;
                std::string message;
                if (!take_year(name, value, from ? v.rules.years.from : v.rules.years.to, &message))
                    return usage_error(message, kName);
            } else if (arg.substr(0, 2) == "-g" || arg.substr(0, 2) == "-b") {
                const bool g = arg[1] == 'g';
                const std::string name(arg.substr(0, 2));
                const char* value = arg.size() > 2 ? argv[a] + 2
                                    : a + 1 < argc ? argv[++a]
                                                   : nullptr;
                if (value == nullptr)
                    return usage_error(name + " mangler sin " + (g ? "GRUPPE" : "BANEFORV"), kName);
                if (g ? v.group != nullptr : given[0] != nullptr)
                    return usage_error(name + " er angivet to gange", kName);
                (g ? v.group : given[0]) = value;
            } else {
                return usage_error("ukendt tilvalg »" + shown(arg) + "«", kName);
            }
            continue;
        }
        if (keyword_count == kCriteriaCount - 1)
            return usage_error("højst tre søgeord; »" + shown(arg) + "« er et fjerde", kName);
        given[++keyword_count] = argv[a];
    }
    for (int i = 0; i < kCriteriaCount; ++i)
        if (given[i] != nullptr &&
            !take_criterion_or_report(i, given[i], v.criteria[i], v.rules.comparison))
            return ExitStatus::Error;
    std::string message;
    if (!check_year_range(v.rules.years, "--fra", "--til", &message))
        return usage_error(message, kName);
    if (v.rules.years.given()) return ExitStatus::Ok;
    for (const auto& field : v.criteria)
        if (field[0] != 0) return ExitStatus::Ok;
    return usage_error("intet søgekriterium: angiv -b BANEFORV, et ORD, --fra ÅR eller --til ÅR",
                       kName);
}

// Standard output, gathered into large writes: a line is appended to Buf, then
// line() is called. While hold is set, nothing is written yet.
struct Printout {
    std::string buf;
    bool hold = false;
    void line() {
        if (!hold && buf.size() >= 1 << 16) drain();
    }
    void drain() {
        out_utf8(buf);
        buf.clear();
    }
};

// What søg hears of the run: the list's lines as text or as F3 saves them, or
// the rows of --csv and --tsv under the header row, each written as the run
// hands it over; the data files that cannot be opened, and memory running out.
// Where the publications come from a group file, the output is held back until
// the run reads data files, so that a group that cannot be opened writes
// nothing (its list is the criteria header and the notice).
class Listener : public SearchListener {
  public:
    Listener(Printout& u, Form form, bool from_group)
        : out_(u), row_wise_(form == Form::Csv || form == Form::CsvDanish || form == Form::Tsv),
          row_form_(form == Form::Csv         ? RowForm::Csv
                    : form == Form::CsvDanish ? RowForm::CsvDanish
                                              : RowForm::Tsv),
          list_form_(form == Form::Cp865 ? ListForm::Cp865 : ListForm::Text) {
        out_.hold = from_group;
    }
    bool wants_lines() const override { return !row_wise_; }
    void on_line(const DataRec& line) override {
        append_list_line(out_.buf, line, list_form_);
        out_.line();
    }
    // The workers make the hit lines' text as they find them, side by side.
    LineText line_text() const override {
        if (row_wise_) return nullptr;
        if (list_form_ == ListForm::Cp865)
            return [](std::string& out, const DataRec& l) {
                append_list_line(out, l, ListForm::Cp865);
            };
        return [](std::string& out, const DataRec& l) { append_list_line(out, l, ListForm::Text); };
    }
    void on_text(std::string_view text) override {
        out_.hold = false;
        out_.buf += text;
        out_.line();
    }
    bool wants_fields() const override { return row_wise_; }
    void on_hit(std::string_view publication, const EntryFields& f) override {
        out_.hold = false;
        head_of();
        append_hit_row(out_.buf, publication, f, row_form_);
        out_.line();
    }
    // Told with the rows only: the list itself tells it.
    void on_unreadable(std::string_view data_file_name) override {
        out_.hold = false;
        if (row_wise_)
            not_read_message(shown_name(data_file_name),
                             name_exists(std::string(data_file_name).c_str()));
    }
    void on_progress(const SearchCounts&) override { out_.hold = false; }
    void on_idle() override { out_.hold = false; }
    void on_out_of_memory() override { out_of_memory = true; }
    void head_of() {
        if (head_written_) return;
        head_written_ = true;
        append_header_row(out_.buf, row_form_);
        out_.line();
    }
    bool out_of_memory = false;

  private:
    Printout& out_;
    const bool row_wise_;
    const RowForm row_form_;
    const ListForm list_form_;
    bool head_written_ = false;
};

} // namespace

ExitStatus run_soeg(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_help(kHelp);
    Choice v;
    if (read_arguments(argc, argv, v) != ExitStatus::Ok) return ExitStatus::Error;

    SearchRequest search_request;
    search_request.group_name = "(alle datafiler)";
    search_request.criteria = v.criteria;
    search_request.rules = v.rules;
    if (v.group != nullptr) {
        std::string group_file;
        if (find_group_or_report(v.group, group_file) != ExitStatus::Ok) return ExitStatus::Error;
        char name[kLineBuffer];
        read_group_name_into(group_file.c_str(), name);
        search_request.group_name = name;
        search_request.source = PublicationSource{PublicationSource::Kind::Group, group_file};
    }

    // Each line is written as the run hands it over, and none is kept.
    Printout out;
    Listener l(out, v.out, v.group != nullptr);
    SearchCounts totals;
    bool list_begun = false;
    const SearchOutcome outcome = run_search_unlisted(search_request, l, totals, list_begun);
    if (outcome == SearchOutcome::OutOfMemory && !list_begun) {
        error_message("hukommelsen slap op, før listen over datafilerne var læst");
        return ExitStatus::OutOfMemory;
    }

    if (outcome == SearchOutcome::GroupUnreadable) { // held back: nothing has been written
        not_read_message(shown_name(search_request.source.group_file),
                         name_exists(search_request.source.group_file.c_str()));
        return ExitStatus::Error;
    }
    if (v.out == Form::Csv || v.out == Form::CsvDanish || v.out == Form::Tsv) l.head_of();
    out.drain();
    if (outcome == SearchOutcome::OutOfMemory || l.out_of_memory) {
        error_message("søgningen er afbrudt, for hukommelsen slap op; listen er skrevet så "
                      "langt, som søgningen nåede");
        return ExitStatus::OutOfMemory;
    }
    return exit_status(totals.hits > 0 ? ExitStatus::Ok : ExitStatus::Problem);
}
