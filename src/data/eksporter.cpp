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
#include "data/filer.h"
#include "data/kommandoer.h"
#include "data/tabel.h"
#include "data/tekstlinjer.h"
#include "data/titel.h"
#include "formats/entry.h"
#include "platform/platform.h"

namespace {

const char* kHjaelp =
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
    "registerlinie; TSV kan ikke bære den og standser. Derfor giver\n"
    "kveltaro-data importer --csv --titel \"...\" den samme datafil igen.\n"
    "\n"
    "Afslutningsstatus: 0 i orden, 1 en linie er ikke en registerlinie, 2 forkert\n"
    "brug eller en fil, der ikke kan læses eller skrives.\n";

// Where the copy goes: standard output, or the file of --til, held in blocks.
struct Udskrift {
    TextWriter* W = nullptr;
    std::string Buf;
    void Skriv(std::string_view Utf8Tekst) {
        Buf += Utf8Tekst;
        if (Buf.size() >= (1 << 16)) Toem();
    }
    void Toem() {
        if (W != nullptr) text_write_bytes(W, Buf);
        else UdUtf8(Buf);
        Buf.clear();
    }
};

// A line of a data file as a table row; "" when it is one, else why not.
std::string SomRaekke(std::string_view Linje, std::uint64_t Laengde, TabelForm Form,
                      std::string& Ud) {
    if (Laengde > kMaxLinje)
        return "linien er " + std::to_string(Laengde) + " tegn, men en registerlinie har højst " +
               std::to_string(kMaxLinje);
    if (Linje.find_first_not_of(" \t") == std::string_view::npos)
        return "tom linie; kun registerlinier kan skrives som tabel";
    EntryFields E;
    if (!split_entry(Linje, E))
        return "linien har færre end tre omvendte skråstreger og er ikke en registerlinie";
    const std::vector<std::string> Felter = {Utf8(E.page), Utf8(E.administration), Utf8(E.text),
                                             Utf8(E.year)};
    if (Form == TabelForm::Tsv && row_is_blank(Felter))
        return "en registerlinie af tomme felter kan ikke skrives som TSV (den læses tilbage som "
               "en tom linie); --csv kan";
    Ud += TabelRaekke(Felter, Form);
    return {};
}

// FIL: a name in the index folder, or with a '/' a path from here.
Laesning LaesFil(const std::string& Navn, bool ErSti, const BlokFunktion& Blok) {
    return ErSti ? LaesSti(Navn.c_str(), Blok) : LaesFilIMappen(Navn.c_str(), Blok);
}

int KanIkkeLaeses(const char* Fil, const std::string& Navn, bool ErSti) {
    IkkeLaestBesked(shown(Fil), ErSti ? StiFindes(Fil) : name_exists(Navn.c_str()));
    return kStatusFejl;
}

// The table, in one pass: Skriv false only checks every line.
int Tabel(const char* Fil, const std::string& Navn, bool ErSti, TabelForm Form, bool Skriv,
          Udskrift& U) {
    std::string Raekke;
    if (Skriv) {
        U.Skriv(TabelOverskrift(Form));
    }
    std::string Fejl;
    long FejlLinje = 0;
    LinjeDeler D;
    auto Paa = [&](const TekstLinje& L) {
        if (L.Nr == 1) return true;
        Raekke.clear();
        Fejl = SomRaekke(L.Tekst, L.Laengde, Form, Raekke);
        FejlLinje = L.Nr;
        if (Skriv) U.Skriv(Raekke);
        return Fejl.empty();
    };
    Laesning R = LaesFil(Navn, ErSti, [&](std::string_view Blok) {
        DelBlok(D, Blok, Paa);
        return !D.Stoppet;
    });
    if (R != Laesning::Ok) return KanIkkeLaeses(Fil, Navn, ErSti);
    DelSlut(D, Paa);
    if (!Fejl.empty()) {
        FejlUtf8(std::string(Fil) + ":" + std::to_string(FejlLinje) + ": " + Fejl + "\n");
        return kStatusProblem;
    }
    return kStatusOk;
}

int Tekst(const char* Fil, const std::string& Navn, bool ErSti, Udskrift& U) {
    bool Slut = false;
    Laesning R = LaesFil(Navn, ErSti, [&](std::string_view Blok) {
        std::string Ud;
        for (char c : Blok) {
            if (c == '\r') continue;
            if (c == 0x1A) {
                Slut = true;
                break;
            }
            Ud += c;
        }
        U.Skriv(Utf8(Ud));
        return !Slut && (U.W != nullptr || !std::ferror(stdout));
    });
    if (R != Laesning::Ok) return KanIkkeLaeses(Fil, Navn, ErSti);
    return kStatusOk;
}

struct Valg {
    TabelForm Form = TabelForm::Tekst;
    const char* Fil = nullptr;
    const char* Til = nullptr;
    bool Erstat = false;
};

int LaesValg(int argc, char** argv, Valg& V) {
    std::vector<const char*> Arg;
    int s = LaesArgumenter(
        argc, argv, 1,
        [&](std::string_view a, int& i) {
            if (a == "--erstat") {
                V.Erstat = true;
                return kStatusOk;
            }
            if (a == "--til") {
                if (i + 1 >= argc) return Brugsfejl("--til mangler et MÅL", "eksporter");
                V.Til = argv[++i];
                return kStatusOk;
            }
            TabelForm F;
            if (a == "--csv") F = TabelForm::Csv;
            else if (a == "--tsv") F = TabelForm::Tsv;
            else if (a == "--csv-dansk") F = TabelForm::CsvDansk;
            else return kUkendtTilvalg;
            if (V.Form != TabelForm::Tekst && V.Form != F)
                return Brugsfejl("--csv, --csv-dansk og --tsv kan ikke bruges sammen",
                                 "eksporter");
            V.Form = F;
            return kStatusOk;
        },
        Arg);
    if (s != kStatusOk) return s;
    V.Fil = Arg.empty() ? nullptr : Arg[0];
    if (V.Fil == nullptr) return Brugsfejl("der mangler en FIL at eksportere", "eksporter");
    if (V.Erstat && V.Til == nullptr)
        return Brugsfejl("--erstat bruges kun med --til", "eksporter");
    return kStatusOk;
}

// A name in the index folder in code page 865, or a path as it stands.
int Navn(const char* Arg, const char* Hvad, std::string& Ud, bool& ErSti) {
    ErSti = std::strchr(Arg, '/') != nullptr;
    if (ErSti) {
        Ud = Arg;
        return 0;
    }
    return ArgumentTil865(Arg, Hvad, Ud);
}

// Opens the target of --til; nullptr after a message.
TextWriter* AabnMaal(const Valg& V, std::string& MaalNavn, int& Status) {
    bool ErSti = false;
    Status = kStatusFejl;
    if (Navn(V.Til, "--til", MaalNavn, ErSti) != 0) return nullptr;
    bool Findes = false;
    if (ErSti) {
        Findes = path_opens(MaalNavn.c_str());
    } else {
        Findes = name_exists(MaalNavn.c_str());
    }
    if (Findes && !V.Erstat) {
        Fejlbesked(std::string(V.Til) + " findes allerede; --erstat erstatter den");
        Status = kStatusProblem;
        return nullptr;
    }
    TextWriter* W = ErSti    ? text_create_path(MaalNavn.c_str())
                    : V.Erstat ? text_create(MaalNavn.c_str())
                               : text_create_new(MaalNavn.c_str());
    if (W == nullptr) Fejlbesked(std::string(V.Til) + " kan ikke skrives");
    return W;
}

} // namespace

int KommandoEksporter(int argc, char** argv) {
    if (BederOmHjaelp(argc, argv)) return VisHjaelp(kHjaelp);
    Valg V;
    if (int s = LaesValg(argc, argv, V); s != kStatusOk) return s;
    std::string FilNavn;
    bool ErSti = false;
    if (Navn(V.Fil, "FIL", FilNavn, ErSti) != 0) return kStatusFejl;
    Udskrift U;
    if (V.Til != nullptr) {
        std::string MaalNavn;
        int Status = kStatusOk;
        U.W = AabnMaal(V, MaalNavn, Status);
        if (U.W == nullptr) return Status;
    } else if (V.Form != TabelForm::Tekst) {
        // Standard output cannot be taken back: every line is checked first.
        Udskrift Ingen;
        if (int s = Tabel(V.Fil, FilNavn, ErSti, V.Form, false, Ingen); s != kStatusOk) return s;
    }
    int s = V.Form == TabelForm::Tekst ? Tekst(V.Fil, FilNavn, ErSti, U)
                                       : Tabel(V.Fil, FilNavn, ErSti, V.Form, true, U);
    if (U.W == nullptr) {
        if (s == kStatusOk) U.Toem();
        return Slutstatus(s);
    }
    if (s != kStatusOk) {
        text_discard(U.W);
        return s;
    }
    U.Toem();
    if (text_commit(U.W) != 0) {
        Fejlbesked(std::string(V.Til) + " kan ikke skrives");
        return kStatusFejl;
    }
    UdUtf8(std::string(V.Til) + " er skrevet\n");
    return Slutstatus(kStatusOk);
}
