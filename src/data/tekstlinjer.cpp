// Text-mode lines of a file's bytes, block by block.
#include "data/tekstlinjer.h"

namespace {

// Splits bytes into lines that may straddle blocks: the unfinished line and the CR flag live in D
// between calls, and DelSlut must follow the last block. The text given to Paa is a view of
// D.Linje, cleared right after the call, so the callee copies what it keeps.
void Lever(LinjeDeler& D, bool BarLF, const LinjeFunktion& Paa) {
    TekstLinje L;
    L.Tekst = D.Linje;
    L.Nr = ++D.Nr;
    L.BarLF = BarLF;
    if (!Paa(L)) D.Stoppet = true;
    D.Linje.clear();
}

} // namespace

void DelBlok(LinjeDeler& D, std::string_view Blok, const LinjeFunktion& Paa) {
    if (D.Stoppet) return;
    if (D.Slut) {
        D.EfterSlut += Blok.size();
        return;
    }
    for (std::size_t i = 0; i < Blok.size(); ++i) {
        char c = Blok[i];
        if (c == '\n') {
            Lever(D, !D.ForrigeCR, Paa);
            D.ForrigeCR = false;
            if (D.Stoppet) return;
            continue;
        }
        // Only a CR directly before the LF counts: "a", CR, "b", LF gives BarLF true.
        D.ForrigeCR = c == '\r';
        if (c == '\r') continue;
        if (c == 0x1A) {
            D.Slut = true;
            D.SlutLinje = D.Nr + 1;
            D.EfterSlut = Blok.size() - i - 1;
            return;
        }
        D.Linje += c;
    }
}

void DelSlut(LinjeDeler& D, const LinjeFunktion& Paa) {
    if (D.Stoppet || D.Linje.empty()) return;
    Lever(D, false, Paa);
}

void DelTekst(std::string_view Bytes, const LinjeFunktion& Paa) {
    LinjeDeler D;
    DelBlok(D, Bytes, Paa);
    DelSlut(D, Paa);
}
