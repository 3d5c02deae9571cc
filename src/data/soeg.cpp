// kveltaro-data søg: the criteria taken from the command line as the form takes
// them, the screens' own search run without a screen, and its result list
// printed: as UTF-8 text, as the bytes F3 saves, or one row per hit.
#include "data/soeg.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/cli.h"
#include "data/tabel.h"
#include "data/tegn.h"
#include "formats/groupfile.h"
#include "groups/groups.h"
#include "lines/lines.h"
#include "screen/console.h"
#include "codepage/cp865.h"
#include "core/scanner.h"
#include "search/search.h"

namespace {

constexpr const char* kNavn = "søg";

constexpr const char* kHjaelp =
    "Brug: kveltaro-data søg [-g GRUPPE] [-b BANEFORV] [ORD ...]\n"
    "                        [--cp865 | --csv | --csv-dansk | --tsv]\n"
    "\n"
    "Søger som skærmbilledernes søgning og skriver resultatlisten på standarduddata:\n"
    "søgekriterierne, hver skrifts titel over dens hits, og til sidst antal læste\n"
    "linier og antal hits.\n"
    "\n"
    "  -g GRUPPE    en gruppefil (fx 2.PRF, store eller små bogstaver) eller en\n"
    "               gruppes navn; dens valgte skrifter søges. Uden -g søges i alle\n"
    "               datafiler i mappen, i den orden gruppeoprettelsen giver dem.\n"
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
    "Et kriterium kan kun bestå af a-z, A-Z, æøåÆØÅ, cifre, # og ╧, højst 49 tegn.\n"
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

// A criterion in messages: its place, and its text in quotes where that is
// valid UTF-8.
std::string KriterieNavn(int i, std::string_view Arg) {
    std::string Navn = i == 0 ? "baneforvaltningen" : "søgeord " + std::to_string(i);
    char32_t Kode = 0;
    for (std::size_t Pos = 0;;) {
        const int n = NaesteTegn(Arg, Pos, Kode);
        if (n < 0) return Navn;
        if (n == 0) break;
    }
    return Navn + " »" + std::string(Arg) + "«";
}

// A criterion taken from UTF-8 into its field as the form would hold it; false
// after the usage error's message when the form could not hold it.
bool TagKriterie(int i, const char* Arg, char* Felt) {
    const std::string Hvad = KriterieNavn(i, Arg);
    const Omsaetning O = Til865(Arg, false);
    if (!O.Fejl.empty()) {
        Brugsfejl(Hvad + ": " + O.Fejl, kNavn);
        return false;
    }
    for (char c : O.Tekst)
        if (!GodkendtSogeTegn(static_cast<unsigned char>(c))) {
            Brugsfejl(Hvad + ": tegnet »" + Utf8(std::string_view(&c, 1)) +
                          "« kan ikke søges (kun a-z, A-Z, æøåÆØÅ, cifre, # og ╧)",
                      kNavn);
            return false;
        }
    if (O.Tekst.size() > SogeOrdLaengde - 1) {
        Brugsfejl(Hvad + ": " + std::to_string(O.Tekst.size()) + " tegn, højst " +
                      std::to_string(SogeOrdLaengde - 1),
                  kNavn);
        return false;
    }
    std::memcpy(Felt, O.Tekst.data(), O.Tekst.size());
    Felt[O.Tekst.size()] = 0;
    return true;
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
                return Brugsfejl("ukendt tilvalg »" + std::string(Arg) + "«", kNavn);
            }
            continue;
        }
        if (AntOrd == AntSogeOrd - 1)
            return Brugsfejl("højst tre søgeord; »" + std::string(Arg) + "« er et fjerde", kNavn);
        ++AntOrd;
        if (!TagKriterie(AntOrd, argv[a], V.SogeOrd[AntOrd])) return kStatusFejl;
    }
    for (const auto& Felt : V.SogeOrd)
        if (Felt[0] != 0) return kStatusOk;
    return Brugsfejl("intet søgekriterium: angiv -b BANEFORV eller et ORD", kNavn);
}

// The console's backend while the run works without a screen: nothing is shown,
// and a key is there at once. Every key read is the wait of a notice, and the
// only notice the run shows is the one for memory running out.
struct UdenSkaerm : Backend {
    int Meddelelser = 0;
    int read_key() override {
        ++Meddelelser;
        return ' ';
    }
    void present() override {}
};

// Standard output, gathered into large writes: a line is appended to Buf, then
// Linie() is called.
struct Udskrift {
    std::string Buf;
    void Linie() {
        if (Buf.size() >= 1 << 16) Toem();
    }
    void Toem() {
        UdUtf8(Buf);
        Buf.clear();
    }
};

// The rows of --csv and --tsv, written as the hits come, under the header row.
struct Raekker : SoegeKrog {
    Udskrift& Ud;
    const TabelForm Form;
    bool HovedSkrevet = false;
    std::vector<std::string> Felter; // the row's fields in UTF-8

    Raekker(Udskrift& U, TabelForm F) : Ud(U), Form(F) {}

    void Hoved() {
        if (HovedSkrevet) return;
        HovedSkrevet = true;
        if (Form == TabelForm::CsvDansk) Ud.Buf += kByteOrderMark;
        Ud.Buf += TabelRaekke({"titel", "side", "baneforvaltning", "tekst", "år"}, Form);
        Ud.Linie();
    }
    void Hit(const char* Skrift, const ScanFelter& F) override {
        Hoved();
        // The title without its selection mark: the "*" and the blank after it.
        const char* Titel = Skrift[0] ? Skrift + 1 : Skrift;
        if (*Titel == ' ') ++Titel;
        const std::string_view Cp[] = {Titel, F.Side, F.BaneForv, F.Text, F.Aar};
        Felter.resize(std::size(Cp));
        for (std::size_t i = 0; i < std::size(Cp); ++i) {
            Felter[i].clear();
            cp865::append_text_utf8(Felter[i], Cp[i]);
        }
        Ud.Buf += TabelRaekke(Felter, Form);
        Ud.Linie();
    }
    void KanIkkeAabnes(const char* DataFilNavn) override {
        Fejlbesked(Utf8(DataFilNavn) + ": kan ikke åbnes");
    }
};

// The result list: as UTF-8 lines, or as F3 saves it (SaveData with the
// delimiter " ": the text, a blank, the second column, CR LF).
void SkrivListe(Udskrift& Ud, const DataRec* DataPtr, Form F) {
    for (const DataRec* p = DataPtr; p != nullptr; p = p->Next) {
        if (F == Form::Cp865) {
            Ud.Buf += p->Data;
            Ud.Buf += " ";
            Ud.Buf += p->FilNavn;
            Ud.Buf += "\r\n";
        } else {
            cp865::append_text_utf8(Ud.Buf, p->Data);
            Ud.Buf += '\n';
        }
        Ud.Linie();
    }
}

// The publications of the whole folder, all selected, in group creation's order.
struct AlleFiler {
    DataRec* StartPtr = nullptr;
    ~AlleFiler() { SletData(StartPtr); }
    int operator()(const std::function<bool(char* Linie, const char* DataFilNavn)>& paa_skrift) {
        for (DataRec* p = StartPtr; p != nullptr; p = p->Next) {
            // The title stands in Data before the backslash the listing put behind it.
            char Linie[150] = "* ";
            std::size_t n = std::strlen(p->Data);
            if (n > 0 && p->Data[n - 1] == SkilleTegn) --n;
            std::memcpy(Linie + 2, p->Data, n);
            Linie[2 + n] = 0;
            if (!paa_skrift(Linie, p->FilNavn)) break;
        }
        return 0;
    }
};

} // namespace

int KommandoSoeg(int argc, char** argv) {
    if (BederOmHjaelp(argc, argv)) return VisHjaelp(kHjaelp);
    Valg V;
    if (LaesArgumenter(argc, argv, V) != kStatusOk) return kStatusFejl;

    std::string PrfFilNavn;
    char PrfFilData[150] = "(alle datafiler)";
    AlleFiler Alle;
    SkriftKilde Skrifter;
    bool GruppeFejl = false;
    if (V.Gruppe != nullptr) {
        if (FindGruppe(V.Gruppe, PrfFilNavn) != 0) return kStatusFejl;
        LaesGruppeNavn(PrfFilNavn.c_str(), PrfFilData);
        Skrifter = [&](const std::function<bool(char*, const char*)>& paa_skrift) {
            GruppeFejl = LaesValgteSkrifter(PrfFilNavn.c_str(), paa_skrift) != 0;
            return GruppeFejl ? 1 : 0;
        };
    } else {
        if (AlleDataFiler(Alle.StartPtr) != 0) {
            Fejlbesked("hukommelsen slap op, før listen over datafilerne var læst");
            return kStatusHukommelse;
        }
        Skrifter = [&](const std::function<bool(char*, const char*)>& paa_skrift) {
            return Alle(paa_skrift);
        };
    }

    Udskrift Ud;
    const bool Raekkevis = V.Ud == Form::Csv || V.Ud == Form::CsvDansk || V.Ud == Form::Tsv;
    Raekker Rk(Ud, V.Ud == Form::Csv        ? TabelForm::Csv
                   : V.Ud == Form::CsvDansk ? TabelForm::CsvDansk
                                            : TabelForm::Tsv);

    UdenSkaerm Skaerm;
    Backend* Foer = backend();
    set_backend(&Skaerm);
    console_reset();
    DataRec* DataPtr = nullptr;
    SoegeTal Tal;
    const int Stop = SoegeKoersel(Skrifter, PrfFilNavn.c_str(), PrfFilData, V.SogeOrd, DataPtr, Tal,
                                  Raekkevis ? &Rk : nullptr);
    set_backend(Foer);

    if (GruppeFejl) { // before any hit: nothing has been written
        SletData(DataPtr);
        Fejlbesked(Utf8(PrfFilNavn) + ": kan ikke åbnes");
        return kStatusFejl;
    }
    if (Raekkevis)
        Rk.Hoved();
    else
        SkrivListe(Ud, DataPtr, V.Ud);
    SletData(DataPtr);
    Ud.Toem();
    if (Stop != 0 || Skaerm.Meddelelser > 0) {
        Fejlbesked("søgningen er afbrudt, for hukommelsen slap op; listen er skrevet så "
                   "langt, som søgningen nåede");
        return kStatusHukommelse;
    }
    return Slutstatus(Tal.AntHits > 0 ? kStatusOk : kStatusProblem);
}
