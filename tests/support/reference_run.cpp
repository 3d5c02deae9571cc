// The one-thread search run over the line-by-line reading: the measure of the run.
#include "support/reference_run.h"

#include <functional>
#include <string>

#include "formats/groupfile.h"
#include "screen/console.h"
#include "codepage/cp865.h"
#include "support/reference_scan.h"
#include "ui/notices.h"

namespace testsupport {

namespace {

struct Krog : ScanHooks {
    std::function<bool(char* Hit)> paa_hit;
    SoegeTal* Vist = nullptr;
    bool Hit(char* Linie, std::size_t) override { return paa_hit(Linie); }
    void Fremdrift(long long AntLinierLast, long long AntHits) override {
        if (Vist->AntLinierLast == AntLinierLast && Vist->AntHits == AntHits) return;
        *Vist = SoegeTal{AntLinierLast, AntHits};
        VisFremdrift(*Vist);
    }
};

} // namespace

int reference_run(const char* PrfFilNavn, const char* PrfFilData, SogeKriterier SogeOrd,
                  DataRec*& DataPtr, SoegeTal& Tal) {
    window(5, 10, 75, 12);
    textcolor(15);
    textbackground(0);
    clrscr();
    DataRec* AktuelPtr = nullptr;
    auto Tilfoej = [&](std::string Linie) { AddTilListe(Linie.data(), " ", DataPtr, AktuelPtr); };
    Tilfoej(std::string(DK("Søgning i skriftgruppe '")) + PrfFilData + "'");
    Tilfoej(" ");
    Tilfoej(DK("Søgekriterier:"));
    Tilfoej(std::string("- Baneforvaltning: ") + SogeOrd[0]);
    Tilfoej(std::string(DK("- Søgeord: ")) + SogeOrd[1] + " " + SogeOrd[2] + " " + SogeOrd[3]);
    bool Afbrudt = false;
    const char* const Kriterier[AntSogeOrd] = {SogeOrd[0], SogeOrd[1], SogeOrd[2], SogeOrd[3]};
    SoegeTal Vist{-1, -1};
    int GruppeFejl = LaesValgteSkrifter(PrfFilNavn, [&](char* Linie, const char* DataFilNavn) {
        Krog K;
        K.Vist = &Vist;
        K.paa_hit = [&](char* Hit) {
            if (Linie[0]) {
                Tilfoej(" ");
                Tilfoej(Linie);
                Linie[0] = 0;
            }
            return AddTilListe(Hit, " ", DataPtr, AktuelPtr) == 0;
        };
        int Udfald = reference_scan(DataFilNavn, Kriterier, Tal.AntLinierLast, Tal.AntHits, K);
        if (Udfald == ScanKanIkkeAabnes) {
            Tilfoej(" ");
            Tilfoej(Linie);
            Tilfoej(std::string(DK("  Datafilen kan ikke åbnes: ")) + DataFilNavn);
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

} // namespace testsupport
