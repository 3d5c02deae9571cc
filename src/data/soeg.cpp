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
#include "formats/limits.h"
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
constexpr int kStatusMemory = 3;

enum class Form { Plain, Cp865, Csv, CsvDanish, Tsv };

struct Choice {
    const char* group = nullptr; // -g, as given
    char criteria[kCriteriaCount][kCriterionSize] = {};
    CriteriaRules rules;
    Form out = Form::Plain;
};

// A criterion taken from UTF-8 into its field as the form would hold it; false
// after the usage error's message when the form could not hold it.
bool take_criterion_or_report(int i, const char* Arg, char* Field, Comparison comparison) {
    std::string message;
    if (take_criterion(i, Arg, Field, message, comparison)) return true;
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

// The arguments after the subcommand's name: kStatusOk when taken, else
// kStatusError after the message.
int read_arguments(int argc, char** argv, Choice& V) {
    bool form_given = false, only_keyword = false, from_given = false, to_given = false;
    int keyword_count = 0;
    // The criteria as given: taken once the comparison is known.
    const char* given[kCriteriaCount] = {};
    for (int a = 1; a < argc; ++a) {
        const std::string_view Arg = argv[a];
        if (!only_keyword && Arg.size() > 1 && Arg[0] == '-') {
            if (Arg == "--") {
                only_keyword = true;
            } else if (Arg == "--cp865" || Arg == "--csv" || Arg == "--tsv" ||
                       Arg == "--csv-dansk") {
                const Form F = Arg == "--cp865"       ? Form::Cp865
                               : Arg == "--csv"       ? Form::Csv
                               : Arg == "--csv-dansk" ? Form::CsvDanish
                                                      : Form::Tsv;
                if (form_given && F != V.out)
                    return usage_error(
                        "--cp865, --csv, --csv-dansk og --tsv kan ikke bruges sammen", kName);
                V.out = F;
                form_given = true;
            } else if (Arg == "--bredt") {
                V.rules.comparison = Comparison::Forgiving;
            } else if (Arg == "--fra" || Arg == "--til" || Arg.substr(0, 6) == "--fra=" ||
                       Arg.substr(0, 6) == "--til=") {
                const std::string Name(Arg.substr(0, 5));
                const bool from = Name == "--fra";
                const char* value = option_value(argc, argv, a, Name);
                if (value == nullptr) return usage_error(Name + " mangler sit ÅR", kName);
                if (from ? from_given : to_given)
                    return usage_error(Name + " er angivet to gange", kName);
                (from ? from_given : to_given) = true;
                std::string message;
                if (!take_year(Name, value, from ? V.rules.years.from : V.rules.years.to, message))
                    return usage_error(message, kName);
            } else if (Arg.substr(0, 2) == "-g" || Arg.substr(0, 2) == "-b") {
                const bool g = Arg[1] == 'g';
                const std::string Name(Arg.substr(0, 2));
                const char* value = Arg.size() > 2 ? argv[a] + 2
                                    : a + 1 < argc ? argv[++a]
                                                   : nullptr;
                if (value == nullptr)
                    return usage_error(Name + " mangler sin " + (g ? "GRUPPE" : "BANEFORV"), kName);
                if (g ? V.group != nullptr : given[0] != nullptr)
                    return usage_error(Name + " er angivet to gange", kName);
                (g ? V.group : given[0]) = value;
            } else {
                return usage_error("ukendt tilvalg »" + shown(Arg) + "«", kName);
            }
            continue;
        }
        if (keyword_count == kCriteriaCount - 1)
            return usage_error("højst tre søgeord; »" + shown(Arg) + "« er et fjerde", kName);
        given[++keyword_count] = argv[a];
    }
    for (int i = 0; i < kCriteriaCount; ++i)
        if (given[i] != nullptr &&
            !take_criterion_or_report(i, given[i], V.criteria[i], V.rules.comparison))
            return kStatusError;
    std::string message;
    if (!check_year_range(V.rules.years, "--fra", "--til", message))
        return usage_error(message, kName);
    if (V.rules.years.given()) return kStatusOk;
    for (const auto& Field : V.criteria)
        if (Field[0] != 0) return kStatusOk;
    return usage_error("intet søgekriterium: angiv -b BANEFORV, et ORD, --fra ÅR eller --til ÅR",
                       kName);
}

// Standard output, gathered into large writes: a line is appended to Buf, then
// line() is called. While hold is set, nothing is written yet.
struct Printout {
    std::string Buf;
    bool hold = false;
    void line() {
        if (!hold && Buf.size() >= 1 << 16) drain();
    }
    void drain() {
        out_utf8(Buf);
        Buf.clear();
    }
};

// What søg hears of the run: the list's lines as text or as F3 saves them, or
// the rows of --csv and --tsv under the header row, each written as the run
// hands it over; the data files that cannot be opened, and memory running out.
// Where the publications come from a group file, the output is held back until
// the run reads data files, so that a group that cannot be opened writes
// nothing (its list is the criteria header and the notice).
class listener : public SearchListener {
  public:
    listener(Printout& U, Form form, bool from_group)
        : out(U), row_wise_(form == Form::Csv || form == Form::CsvDanish || form == Form::Tsv),
          row_form(form == Form::Csv         ? RowForm::Csv
                   : form == Form::CsvDanish ? RowForm::CsvDanish
                                             : RowForm::Tsv),
          list_form(form == Form::Cp865 ? ListForm::Cp865 : ListForm::Text) {
        out.hold = from_group;
    }
    bool wants_lines() const override { return !row_wise_; }
    void on_line(const DataRec& line) override {
        append_list_line(out.Buf, line, list_form);
        out.line();
    }
    // The workers make the hit lines' text as they find them, side by side.
    LineText line_text() const override {
        if (row_wise_) return nullptr;
        if (list_form == ListForm::Cp865)
            return [](std::string& out, const DataRec& l) {
                append_list_line(out, l, ListForm::Cp865);
            };
        return [](std::string& out, const DataRec& l) { append_list_line(out, l, ListForm::Text); };
    }
    void on_text(std::string_view text) override {
        out.hold = false;
        out.Buf += text;
        out.line();
    }
    bool wants_fields() const override { return row_wise_; }
    void on_hit(std::string_view publication, const EntryFields& F) override {
        out.hold = false;
        head_of();
        append_hit_row(out.Buf, publication, F, row_form);
        out.line();
    }
    // Told with the rows only: the list itself tells it.
    void on_unreadable(std::string_view data_file_name) override {
        out.hold = false;
        if (row_wise_)
            not_read_message(shown_name(data_file_name),
                             name_exists(std::string(data_file_name).c_str()));
    }
    void on_progress(const SearchCounts&) override { out.hold = false; }
    void on_idle() override { out.hold = false; }
    void on_out_of_memory() override { out_of_memory = true; }
    void head_of() {
        if (head_written) return;
        head_written = true;
        append_header_row(out.Buf, row_form);
        out.line();
    }
    bool out_of_memory = false;

  private:
    Printout& out;
    const bool row_wise_;
    const RowForm row_form;
    const ListForm list_form;
    bool head_written = false;
};

} // namespace

int run_soeg(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_help(kHelp);
    Choice V;
    if (read_arguments(argc, argv, V) != kStatusOk) return kStatusError;

    SearchRequest search_request;
    search_request.group_name = "(alle datafiler)";
    search_request.criteria = V.criteria;
    search_request.rules = V.rules;
    if (V.group != nullptr) {
        std::string group_file;
        if (find_group_or_report(V.group, group_file) != 0) return kStatusError;
        char Name[kLineBuffer];
        read_group_name_into(group_file.c_str(), Name);
        search_request.group_name = Name;
        search_request.source = PublicationSource{PublicationSource::Kind::Group, group_file};
    }

    Printout out;
    listener L(out, V.out, V.group != nullptr);
    DataRec* DataPtr = nullptr;
    SearchCounts totals;
    const SearchOutcome outcome = run_search(search_request, L, DataPtr, totals);
    if (outcome == SearchOutcome::OutOfMemory && DataPtr == nullptr) {
        error_message("hukommelsen slap op, før listen over datafilerne var læst");
        return kStatusMemory;
    }

    if (outcome == SearchOutcome::GroupUnreadable) { // held back: nothing has been written
        free_list(DataPtr);
        not_read_message(shown_name(search_request.source.group_file),
                         name_exists(search_request.source.group_file.c_str()));
        return kStatusError;
    }
    if (V.out == Form::Csv || V.out == Form::CsvDanish || V.out == Form::Tsv) L.head_of();
    free_list(DataPtr);
    out.drain();
    if (outcome == SearchOutcome::OutOfMemory || L.out_of_memory) {
        error_message("søgningen er afbrudt, for hukommelsen slap op; listen er skrevet så "
                      "langt, som søgningen nåede");
        return kStatusMemory;
    }
    return exit_status(totals.hits > 0 ? kStatusOk : kStatusProblem);
}
