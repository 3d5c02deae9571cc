// kveltaro-data eksporter: a file of the index (data file, group file, help
// file, saved result) from code page 865 to UTF-8 with LF on standard output,
// as text mode reads it; or a data file's entries as a CSV or TSV table, which
// importer takes back.
#include <cstdio>
#include <string>
#include <vector>

#include "data/cli.h"
#include "data/filer.h"
#include "data/kommandoer.h"
#include "data/tabel.h"
#include "data/tekstlinjer.h"
#include "data/titel.h"
#include "formats/entry.h"

namespace {

const char* kHjaelp =
    "Brug: kveltaro-data eksporter FIL [--csv | --tsv]\n"
    "\n"
    "Skriver FIL (en sti fra den aktuelle mappe: en datafil, en gruppefil, en\n"
    "hjælpefil eller et gemt resultat) fra kodetabel 865 (DOS nordisk) som UTF-8\n"
    "med LF på standarduddata. CR fjernes, og intet efter en 0x1A-byte kommer med.\n"
    "\n"
    "  --csv   en datafils registerlinier som CSV (RFC 4180, CR LF) under\n"
    "          overskriften side,baneforvaltning,tekst,år; titlen kommer ikke med\n"
    "  --tsv   det samme som TSV: tabulator mellem felterne, LF, ingen\n"
    "          anførselstegn; en tabulator i et felt skrives som mellemrum\n"
    "\n"
    "En linie, der ikke er en registerlinie (færre end tre omvendte\n"
    "skråstreger, tom eller over 148 tegn), standser tabellen med\n"
    "FIL:LINIE: besked, og intet skrives. kveltaro-data importer --csv --titel\n"
    "\"...\" laver så den samme datafil igen.\n"
    "\n"
    "Afslutningsstatus: 0 i orden, 1 en linie er ikke en registerlinie, 2 forkert\n"
    "brug eller en fil, der ikke kan læses.\n";

// A line of a data file as a table row; "" when it is one, else why not.
std::string SomRaekke(std::string_view Linje, TabelForm Form, std::string& Ud) {
    if (Linje.find_first_not_of(" \t") == std::string_view::npos)
        return "tom linie; kun registerlinier kan skrives som tabel";
    if (Linje.size() > kMaxLinje)
        return "linien er " + std::to_string(Linje.size()) +
               " tegn, men en registerlinie har højst " + std::to_string(kMaxLinje);
    EntryFields E;
    if (!split_entry(Linje, E))
        return "linien har færre end tre omvendte skråstreger og er ikke en registerlinie";
    const std::vector<std::string> Felter = {Utf8(E.page), Utf8(E.administration), Utf8(E.text),
                                             Utf8(E.year)};
    Ud += TabelRaekke(Felter, Form);
    return {};
}

int Tabel(const char* Fil, TabelForm Form) {
    std::string Ud = TabelOverskrift(Form);
    std::string Fejl;
    long FejlLinje = 0;
    LinjeDeler D;
    auto Paa = [&](const TekstLinje& L) {
        if (L.Nr == 1) return true;
        Fejl = SomRaekke(L.Tekst, Form, Ud);
        FejlLinje = L.Nr;
        return Fejl.empty();
    };
    Laesning R = LaesSti(Fil, [&](std::string_view Blok) {
        DelBlok(D, Blok, Paa);
        return !D.Stoppet;
    });
    if (R != Laesning::Ok) {
        Fejlbesked(std::string(Fil) + " kan ikke læses");
        return kStatusFejl;
    }
    DelSlut(D, Paa);
    if (!Fejl.empty()) {
        FejlUtf8(std::string(Fil) + ":" + std::to_string(FejlLinje) + ": " + Fejl + "\n");
        return kStatusProblem;
    }
    UdUtf8(Ud);
    return kStatusOk;
}

int Tekst(const char* Fil) {
    bool Slut = false;
    Laesning R = LaesSti(Fil, [&](std::string_view Blok) {
        std::string Ud;
        for (char c : Blok) {
            if (c == '\r') continue;
            if (c == 0x1A) {
                Slut = true;
                break;
            }
            Ud += c;
        }
        UdUtf8(Utf8(Ud));
        return !Slut && !std::ferror(stdout);
    });
    if (R != Laesning::Ok) {
        Fejlbesked(std::string(Fil) + " kan ikke læses");
        return kStatusFejl;
    }
    return kStatusOk;
}

} // namespace

int KommandoEksporter(int argc, char** argv) {
    if (BederOmHjaelp(argc, argv)) return VisHjaelp(kHjaelp);
    TabelForm Form = TabelForm::Tekst;
    std::vector<const char*> Arg;
    int s = LaesArgumenter(
        argc, argv, 1,
        [&Form](std::string_view a, int&) {
            if (a != "--csv" && a != "--tsv") return kUkendtTilvalg;
            TabelForm F = a == "--csv" ? TabelForm::Csv : TabelForm::Tsv;
            if (Form != TabelForm::Tekst && Form != F)
                return Brugsfejl("--csv og --tsv kan ikke bruges sammen", "eksporter");
            Form = F;
            return kStatusOk;
        },
        Arg);
    if (s != kStatusOk) return s;
    const char* Fil = Arg.empty() ? nullptr : Arg[0];
    if (Fil == nullptr) return Brugsfejl("der mangler en FIL at eksportere", "eksporter");
    return Slutstatus(Form == TabelForm::Tekst ? Tekst(Fil) : Tabel(Fil, Form));
}
