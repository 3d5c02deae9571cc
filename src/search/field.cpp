// Editing keys of a one-row text field.
#include "search/field.h"

#include "screen/console.h"
#include "screen/keys.h"

namespace {

void CursorTilPos(const TekstFelt& F) {
    gotoxy(F.Kolonne + F.PosNr, F.Raekke);
}

// Removes the character at PosNr: the text behind it moves one place to the left
// with its closing zero, is printed again from the cursor on, and the cell of the
// former last character gets the zero byte, which shows blank.
void SletTegn(TekstFelt& F) {
    char* t = F.Tekst;
    if (t[F.PosNr] == 0) return;
    int i = F.PosNr;
    for (; t[i] != 0; ++i) {
        t[i] = t[i + 1];
        putch(static_cast<unsigned char>(t[i]));
    }
    CursorTilPos(F);
}

} // namespace

bool RedigerFelt(TekstFelt& F, int x, bool (*Godkendt)(int)) {
    if (x > 0 && x < 256 && Godkendt(x)) {
        if (F.PosNr < F.Max) {
            putch(x);
            F.Tekst[F.PosNr++] = static_cast<char>(x);
        }
        return true;
    }
    switch (x) {
    case key::Left:
        if (F.PosNr > 0) --F.PosNr;
        CursorTilPos(F);
        return true;
    case key::Right:
        if (F.Tekst[F.PosNr] != 0) ++F.PosNr;
        CursorTilPos(F);
        return true;
    case key::Backspace:
        if (F.PosNr > 0) --F.PosNr;
        CursorTilPos(F);
        SletTegn(F);
        return true;
    case key::Del: SletTegn(F); return true;
    default: return false;
    }
}
