// The search run: every selected data file of the group scanned, every index
// entry tested against the criteria, the result list built with its criteria
// header, publication headers, hit lines and totals.
#include <cstring>
#include <string>

#include "groups/groupfile.h"
#include "screen/console.h"
#include "screen/cp865.h"
#include "search/scanner.h"
#include "search/search.h"

void VisFremdrift(const SoegeTal& Tal) {
    gotoxy(1, 2);
    cprint(DK("  Læst "));
    cprint_num(Tal.AntLinierLast);
    cprint(" Linier - ");
    cprint_num(Tal.AntHits);
    cprint(" hits");
    console_tick();
}

namespace {

// The scanner's events for one publication: the hit lines, and the progress line
// printed as the line-by-line reading would show it (again only when it changed).
struct SkriftKrog : ScanHooks {
    std::function<bool(char* Hit)> paa_hit;
    SoegeTal* Vist = nullptr; // the progress line on the screen
    ScanFelter Felt;          // the fields of the hit at hand, for the caller's hook
    bool Hit(char* Linie) override { return paa_hit(Linie); }
    void Felter(const ScanFelter& F) override { Felt = F; }
    void Fremdrift(long long AntLinierLast, long long AntHits) override {
        if (Vist->AntLinierLast == AntLinierLast && Vist->AntHits == AntHits) return;
        *Vist = SoegeTal{AntLinierLast, AntHits};
        VisFremdrift(*Vist);
    }
};

} // namespace

int SoegeKoersel(const char* PrfFilNavn, const char* PrfFilData, SogeKriterier SogeOrd,
                 DataRec*& DataPtr, SoegeTal& Tal) {
    auto Gruppe = [PrfFilNavn](const std::function<bool(char*, const char*)>& paa_skrift) {
        return LaesValgteSkrifter(PrfFilNavn, paa_skrift);
    };
    return SoegeKoersel(Gruppe, PrfFilNavn, PrfFilData, SogeOrd, DataPtr, Tal, nullptr);
}

int SoegeKoersel(const SkriftKilde& Skrifter, const char* PrfFilNavn, const char* PrfFilData,
                 SogeKriterier SogeOrd, DataRec*& DataPtr, SoegeTal& Tal, SoegeKrog* Lytter) {
    window(5, 10, 75, 12);
    textcolor(15);
    textbackground(0);
    clrscr();

    DataRec* AktuelPtr = nullptr;
    // Lines other than hit lines: a failed append has shown the memory notice and
    // the run goes on without that line. Each line is composed in a string of its
    // own, since the group name and the three keywords together may be longer
    // than a list line's buffer before the list cuts them to 80 characters.
    auto Tilfoej = [&](std::string Linie) { AddTilListe(Linie.data(), " ", DataPtr, AktuelPtr); };

    Tilfoej(std::string(DK("Søgning i skriftgruppe '")) + PrfFilData + "'");
    Tilfoej(" ");
    Tilfoej(DK("Søgekriterier:"));
    Tilfoej(std::string("- Baneforvaltning: ") + SogeOrd[0]);
    Tilfoej(std::string(DK("- Søgeord: ")) + SogeOrd[1] + " " + SogeOrd[2] + " " + SogeOrd[3]);

    bool Afbrudt = false;
    // The data files are read by the scanner, in blocks, with the results the
    // line-by-line reading gives.
    ScanKoersel Scan;
    const char* const Kriterier[AntSogeOrd] = {SogeOrd[0], SogeOrd[1], SogeOrd[2], SogeOrd[3]};
    ScanStart(Scan, Kriterier);
    SoegeTal Vist{-1, -1};
    // Linie holds the selection mark and the title; while it is not empty, the
    // publication's header is pending until its first hit.
    int GruppeFejl = Skrifter([&](char* Linie, const char* DataFilNavn) {
        SkriftKrog Krog;
        Krog.Vist = &Vist;
        // Linie is emptied once its header is appended: the hook gets a copy.
        const std::string Hele = Lytter ? Linie : "";
        Krog.paa_hit = [&](char* Hit) {
            if (Linie[0]) {
                Tilfoej(" ");
                Tilfoej(Linie);
                Linie[0] = 0;
            }
            if (AddTilListe(Hit, " ", DataPtr, AktuelPtr) != 0) return false;
            if (Lytter) Lytter->Hit(Hele.c_str(), Krog.Felt);
            return true;
        };
        int Udfald = ScanDataFil(Scan, DataFilNavn, Tal.AntLinierLast, Tal.AntHits, Krog);
        if (Udfald == ScanKanIkkeAabnes) {
            // Told in the list, so that it is not taken for a publication without hits.
            Tilfoej(" ");
            Tilfoej(Linie);
            Tilfoej(std::string(DK("  Datafilen kan ikke åbnes: ")) + DataFilNavn);
            if (Lytter) Lytter->KanIkkeAabnes(DataFilNavn);
            return true;
        }
        Afbrudt = Udfald == ScanStoppet;
        return !Afbrudt;
    });
    if (GruppeFejl) Tilfoej(std::string(DK("  Skriftgruppen kan ikke åbnes: ")) + PrfFilNavn);
    if (Afbrudt) return 1;

    Tilfoej(" ");
    Tilfoej(" ");
    Tilfoej(std::to_string(Tal.AntLinierLast) + DK(" linier læst "));
    Tilfoej(std::to_string(Tal.AntHits) + " hits ");
    return 0;
}
