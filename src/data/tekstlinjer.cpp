// Text-mode lines of a file's bytes, block by block.
#include "data/tekstlinjer.h"

#include <algorithm>

namespace {

// Cuts blocks of bytes into lines, with the state that must outlast a block kept in D. DelBlok
// gathers bytes and, at an LF, passes the line to Paa through Lever; DelSlut passes on what is
// left and must follow the last block. Paa gets a view of D.Linje, which is cleared once it
// returns, so a callee that keeps the text must copy it.
void Lever(LinjeDeler& D, bool BarLF, const LinjeFunktion& Paa) {
    TekstLinje L;
    L.Tekst = D.Linje;
    L.Laengde = D.Laengde;
    L.Nr = ++D.Nr;
    L.BarLF = BarLF;
    if (!Paa(L)) D.Stoppet = true;
    D.Linje.clear();
    D.Laengde = 0;
}

} // namespace

void DelBlok(LinjeDeler& D, std::string_view Blok, const LinjeFunktion& Paa) {
    if (D.Stoppet) return;
    if (D.Slut) {
        D.EfterSlut += Blok.size();
        return;
    }
    for (std::size_t i = 0; i < Blok.size(); ++i) {
        // A run of ordinary bytes goes into the line at once.
        std::size_t j = i;
        while (j < Blok.size() && Blok[j] != '\n' && Blok[j] != '\r' && Blok[j] != 0x1A)
            ++j;
        if (j > i) {
            // Plads falls to 0 once the line is full, while Laengde counts on: 5000 bytes are held
            // as 4096 with Laengde 5000.
            std::size_t Plads = kHoldtLinje - std::min(kHoldtLinje, D.Linje.size());
            D.Linje.append(Blok.data() + i, std::min(Plads, j - i));
            D.Laengde += j - i;
            D.ForrigeCR = false;
            i = j;
            if (i == Blok.size()) break;
        }
        char c = Blok[i];
        if (c == '\n') {
            Lever(D, !D.ForrigeCR, Paa);
            D.ForrigeCR = false;
            if (D.Stoppet) return;
        } else if (c == '\r') {
            D.ForrigeCR = true;
        } else {
            D.Slut = true;
            D.SlutLinje = D.Nr + 1;
            D.EfterSlut = Blok.size() - i - 1;
            return;
        }
    }
}

void DelSlut(LinjeDeler& D, const LinjeFunktion& Paa) {
    // Text that ends in LF leaves Laengde at 0, so no empty extra line follows.
    if (D.Stoppet || D.Laengde == 0) return;
    Lever(D, false, Paa);
}

void DelTekst(std::string_view Bytes, const LinjeFunktion& Paa) {
    LinjeDeler D;
    DelBlok(D, Bytes, Paa);
    DelSlut(D, Paa);
}
