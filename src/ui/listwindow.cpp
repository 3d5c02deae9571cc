// The list window: the work area's 21 rows showing a line list from a top node,
// with the cursor node shown on row LinNr. The operations change only the nodes'
// cursor and LinNr they are handed, and what is on the screen; they never read
// the screen back. A line move prints at most one line; page moves and removals
// repaint the window from the cursor's own position.
#include "ui/listwindow.h"

#include <cassert>
#include <cstring>

#include "lines/nodes.h"
#include "screen/console.h"
#include "screen/keys.h"

namespace {

constexpr int kVinduesLinier = 21; // rows of the work area
constexpr int kSideSpring = 20;    // nodes per page step: one line overlaps
constexpr int kLinieBredde = 80;   // characters a row holds

// Prints a node's text at the cursor, at most one row of it, so that a longer
// text (a chain not built by AddTilListe) can never run into the key bar.
void VisLinie(const DataRec* p) {
    char Linie[kLinieBredde + 1];
    std::size_t n = strnlen(p->Data, kLinieBredde);
    std::memcpy(Linie, p->Data, n);
    Linie[n] = 0;
    cprint(Linie);
}

// The node's neighbours point back at it: the window walks the list both ways.
[[maybe_unused]] bool Forbundet(const DataRec* p) {
    return (p->Prev == nullptr || p->Prev->Next == p) && (p->Next == nullptr || p->Next->Prev == p);
}

} // namespace

void OpfriskVindue(DataRec* VinDataPtr, int LinNr) {
    clrscr();
    DataRec* p = VinDataPtr;
    for (int Row = 1; Row <= kVinduesLinier && p != nullptr; ++Row, p = p->Next) {
        gotoxy(1, Row);
        VisLinie(p);
    }
    gotoxy(1, LinNr);
}

void OpfriskOmMarkoer(DataRec* CsrLinPtr, int LinNr) {
    DataRec* TopPtr = CsrLinPtr;
    for (int i = 1; i < LinNr && TopPtr->Prev != nullptr; ++i)
        TopPtr = TopPtr->Prev;
    OpfriskVindue(TopPtr, LinNr);
}

void PilNed(DataRec*& CsrLinPtr, int& LinNr) {
    if (CsrLinPtr == nullptr || CsrLinPtr->Next == nullptr) return;
    CsrLinPtr = CsrLinPtr->Next;
    assert(Forbundet(CsrLinPtr));
    if (LinNr < kVinduesLinier) {
        ++LinNr;
    } else {
        gotoxy(1, 1);
        delline();
        gotoxy(1, kVinduesLinier);
        VisLinie(CsrLinPtr);
    }
    gotoxy(1, LinNr);
}

void PilOp(DataRec*& CsrLinPtr, int& LinNr) {
    if (CsrLinPtr == nullptr || CsrLinPtr->Prev == nullptr) return;
    CsrLinPtr = CsrLinPtr->Prev;
    assert(Forbundet(CsrLinPtr));
    if (LinNr > 1) {
        --LinNr;
    } else {
        gotoxy(1, 1);
        insline();
        VisLinie(CsrLinPtr);
    }
    gotoxy(1, LinNr);
}

void PgDn(DataRec*& CsrLinPtr, int& LinNr) {
    if (CsrLinPtr == nullptr) return;
    if (LinNr == 1)
        for (int i = 0; i < kSideSpring && CsrLinPtr->Next != nullptr; ++i)
            CsrLinPtr = CsrLinPtr->Next;
    LinNr = 1;
    OpfriskVindue(CsrLinPtr, 1);
}

void PgUp(DataRec*& CsrLinPtr, int& LinNr) {
    if (CsrLinPtr == nullptr) return;
    for (int i = 0; i < kSideSpring && CsrLinPtr->Prev != nullptr; ++i)
        CsrLinPtr = CsrLinPtr->Prev;
    OpfriskVindue(CsrLinPtr, 1);
    LinNr = 1;
}

int DelLine(DataRec*& CsrLinPtr, int& LinNr) {
    // The list's first node is never removed: the holder's head stays valid.
    if (CsrLinPtr == nullptr || CsrLinPtr->Prev == nullptr) return 1;
    DataRec* Slettet = CsrLinPtr;
    assert(Forbundet(Slettet));
    DataRec* Forrige = Slettet->Prev;
    DataRec* Naeste = Slettet->Next;
    Forrige->Next = Naeste;
    if (Naeste != nullptr) {
        Naeste->Prev = Forrige;
        CsrLinPtr = Naeste;
    } else {
        CsrLinPtr = Forrige;
        if (--LinNr < 1) LinNr = 1;
    }
    FriDataRec(Slettet);
    OpfriskOmMarkoer(CsrLinPtr, LinNr);
    return 0;
}

void VisListe(const char* Linie1, const char* Linie24, DataRec* DataPtr, DataRec*& CsrLinPtr,
              int& LinNr) {
    DanVindue(Linie1, Linie24);
    OpfriskVindue(DataPtr, 1);
    CsrLinPtr = DataPtr;
    LinNr = 1;
}

bool FlytMarkoer(int Tast, DataRec*& CsrLinPtr, int& LinNr) {
    switch (Tast) {
    case key::Up: PilOp(CsrLinPtr, LinNr); return true;
    case key::Down: PilNed(CsrLinPtr, LinNr); return true;
    case key::PgUp: PgUp(CsrLinPtr, LinNr); return true;
    case key::PgDn: PgDn(CsrLinPtr, LinNr); return true;
    default: return false;
    }
}
