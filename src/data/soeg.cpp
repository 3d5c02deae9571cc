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

constexpr const char* kNavn = "søg";

constexpr const char* kHjaelp =
    "Brug: kveltaro-data søg [-g GRUPPE] [-b BANEFORV] [ORD ...]\n"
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
    "  --cp865      listen byte for byte, som F3 gemmer den (kodetabel 865 (DOS\n"
    "               nordisk), to mellemrum og CR LF efter hver linie)\n"
    "  --csv        et hit pr. række under titel,side,baneforvaltning,tekst,år\n"
    "               (RFC 4180: CR LF, anførselstegn om felter med , eller \")\n"
    "  --csv-dansk  det samme, som et dansk regneark åbner det ved dobbeltklik:\n"
    "               ; mellem felterne, UTF-8 med byte order mark, CR LF\n"
    "  --tsv        det samme adskilt af tabulatorer, med LF\n"
    "\n"
    "Et kriterium kan kun bestå af a-z, A-Z, æøåÆØÅ, cifre og #, højst 49 tegn;\n"
    "tegnet ╧ (byte 207 i kodetabel 865) tages også imod.\n"
    "Afslutningsstatus: 0 mindst ét hit, 1 ingen hits, 2 forkert brug eller en\n"
    "gruppefil, der ikke kan åbnes, 3 hukommelsen slap op (listen er skrevet så\n"
    "langt, som søgningen nåede).\n";

// Memory ran out: the list is written as far as the run got.
constexpr int kStatusHukommelse = 3;

enum class Form { Tekst, Cp865, Csv, CsvDansk, Tsv };

struct Valg {
    const char* Gruppe = nullptr; // -g, as given
    char SogeOrd[AntSogeOrd][SogeOrdLaengde] = {};
    Form Ud = Form::Tekst;
};

// A criterion taken from UTF-8 into its field as the form would hold it; false
// after the usage error's message when the form could not hold it.
bool TagKriterie(int i, const char* Arg, char* Felt) {
    std::string Besked;
    if (take_criterion(i, Arg, Felt, Besked)) return true;
    Brugsfejl(Besked, kNavn);
    return false;
}

// The arguments after the subcommand's name: kStatusOk when taken, else
// kStatusFejl after the message.
int LaesArgumenter(int argc, char** argv, Valg& V) {
    bool BaneForvGivet = false, FormGivet = false, KunOrd = false;
    int AntOrd = 0;
    for (int a = 1; a < argc; ++a) {
        const std::string_view Arg = argv[a];
        if (!KunOrd && Arg.size() > 1 && Arg[0] == '-') {
            if (Arg == "--") {
                KunOrd = true;
            } else if (Arg == "--cp865" || Arg == "--csv" || Arg == "--tsv" ||
                       Arg == "--csv-dansk") {
                const Form F = Arg == "--cp865"       ? Form::Cp865
                               : Arg == "--csv"       ? Form::Csv
                               : Arg == "--csv-dansk" ? Form::CsvDansk
                                                      : Form::Tsv;
                if (FormGivet && F != V.Ud)
                    return Brugsfejl("--cp865, --csv, --csv-dansk og --tsv kan ikke bruges sammen",
                                     kNavn);
                V.Ud = F;
                FormGivet = true;
            } else if (Arg.substr(0, 2) == "-g" || Arg.substr(0, 2) == "-b") {
                const bool g = Arg[1] == 'g';
                const std::string Navn(Arg.substr(0, 2));
                const char* Vaerdi = Arg.size() > 2 ? argv[a] + 2
                                     : a + 1 < argc ? argv[++a]
                                                    : nullptr;
                if (Vaerdi == nullptr)
                    return Brugsfejl(Navn + " mangler sin " + (g ? "GRUPPE" : "BANEFORV"), kNavn);
                if (g ? V.Gruppe != nullptr : BaneForvGivet)
                    return Brugsfejl(Navn + " er angivet to gange", kNavn);
                if (g) {
                    V.Gruppe = Vaerdi;
                } else {
                    if (!TagKriterie(0, Vaerdi, V.SogeOrd[0])) return kStatusFejl;
                    BaneForvGivet = true;
                }
            } else {
                return Brugsfejl("ukendt tilvalg »" + shown(Arg) + "«", kNavn);
            }
            continue;
        }
        if (AntOrd == AntSogeOrd - 1)
            return Brugsfejl("højst tre søgeord; »" + shown(Arg) + "« er et fjerde", kNavn);
        ++AntOrd;
        if (!TagKriterie(AntOrd, argv[a], V.SogeOrd[AntOrd])) return kStatusFejl;
    }
    for (const auto& Felt : V.SogeOrd)
        if (Felt[0] != 0) return kStatusOk;
    return Brugsfejl("intet søgekriterium: angiv -b BANEFORV eller et ORD", kNavn);
}

// Standard output, gathered into large writes: a line is appended to Buf, then
// Linie() is called. While hold is set, nothing is written yet.
struct Udskrift {
    std::string Buf;
    bool hold = false;
    void Linie() {
        if (!hold && Buf.size() >= 1 << 16) Toem();
    }
    void Toem() {
        UdUtf8(Buf);
        Buf.clear();
    }
};

// What søg hears of the run: the list's lines as text or as F3 saves them, or
// the rows of --csv and --tsv under the header row, each written as the run
// hands it over; the data files that cannot be opened, and memory running out.
// Where the publications come from a group file, the output is held back until
// the run reads data files, so that a group that cannot be opened writes
// nothing (its list is the criteria header and the notice).
class Lytter : public SearchListener {
  public:
    Lytter(Udskrift& U, Form form, bool from_group)
        : Ud(U), Raekkevis_(form == Form::Csv || form == Form::CsvDansk || form == Form::Tsv),
          row_form(form == Form::Csv        ? RowForm::Csv
                   : form == Form::CsvDansk ? RowForm::CsvDanish
                                            : RowForm::Tsv),
          list_form(form == Form::Cp865 ? ListForm::Cp865 : ListForm::Text) {
        Ud.hold = from_group;
    }
    bool wants_lines() const override { return !Raekkevis_; }
    void on_line(const DataRec& Linie) override {
        append_list_line(Ud.Buf, Linie, list_form);
        Ud.Linie();
    }
    // The workers make the hit lines' text as they find them, side by side.
    LineText line_text() const override {
        if (Raekkevis_) return nullptr;
        if (list_form == ListForm::Cp865)
            return [](std::string& out, const DataRec& l) {
                append_list_line(out, l, ListForm::Cp865);
            };
        return [](std::string& out, const DataRec& l) { append_list_line(out, l, ListForm::Text); };
    }
    void on_text(std::string_view text) override {
        Ud.hold = false;
        Ud.Buf += text;
        Ud.Linie();
    }
    bool wants_fields() const override { return Raekkevis_; }
    void on_hit(std::string_view Skrift, const EntryFields& F) override {
        Ud.hold = false;
        Hoved();
        append_hit_row(Ud.Buf, Skrift, F, row_form);
        Ud.Linie();
    }
    // Told with the rows only: the list itself tells it.
    void on_unreadable(std::string_view DataFilNavn) override {
        Ud.hold = false;
        if (Raekkevis_) IkkeLaestBesked(shown_name(DataFilNavn), name_exists(std::string(DataFilNavn).c_str()));
    }
    void on_progress(const SearchCounts&) override { Ud.hold = false; }
    void on_idle() override { Ud.hold = false; }
    void on_out_of_memory() override { HukommelseSlapOp = true; }
    void Hoved() {
        if (HovedSkrevet) return;
        HovedSkrevet = true;
        append_header_row(Ud.Buf, row_form);
        Ud.Linie();
    }
    bool HukommelseSlapOp = false;

  private:
    Udskrift& Ud;
    const bool Raekkevis_;
    const RowForm row_form;
    const ListForm list_form;
    bool HovedSkrevet = false;
};

} // namespace

int KommandoSoeg(int argc, char** argv) {
    if (BederOmHjaelp(argc, argv)) return VisHjaelp(kHjaelp);
    Valg V;
    if (LaesArgumenter(argc, argv, V) != kStatusOk) return kStatusFejl;

    SearchRequest Soegning;
    Soegning.group_name = "(alle datafiler)";
    Soegning.criteria = V.SogeOrd;
    if (V.Gruppe != nullptr) {
        std::string PrfFilNavn;
        if (FindGruppe(V.Gruppe, PrfFilNavn) != 0) return kStatusFejl;
        char Navn[kLineBuffer];
        LaesGruppeNavn(PrfFilNavn.c_str(), Navn);
        Soegning.group_name = Navn;
        Soegning.source = PublicationSource{PublicationSource::Kind::Group, PrfFilNavn};
    }

    Udskrift Ud;
    Lytter L(Ud, V.Ud, V.Gruppe != nullptr);
    DataRec* DataPtr = nullptr;
    SearchCounts Tal;
    const SearchOutcome Udfald = run_search(Soegning, L, DataPtr, Tal);
    if (Udfald == SearchOutcome::OutOfMemory && DataPtr == nullptr) {
        Fejlbesked("hukommelsen slap op, før listen over datafilerne var læst");
        return kStatusHukommelse;
    }

    if (Udfald == SearchOutcome::GroupUnreadable) { // held back: nothing has been written
        SletData(DataPtr);
        IkkeLaestBesked(shown_name(Soegning.source.group_file), name_exists(Soegning.source.group_file.c_str()));
        return kStatusFejl;
    }
    if (V.Ud == Form::Csv || V.Ud == Form::CsvDansk || V.Ud == Form::Tsv) L.Hoved();
    SletData(DataPtr);
    Ud.Toem();
    if (Udfald == SearchOutcome::OutOfMemory || L.HukommelseSlapOp) {
        Fejlbesked("søgningen er afbrudt, for hukommelsen slap op; listen er skrevet så "
                   "langt, som søgningen nåede");
        return kStatusHukommelse;
    }
    return Slutstatus(Tal.hits > 0 ? kStatusOk : kStatusProblem);
}
