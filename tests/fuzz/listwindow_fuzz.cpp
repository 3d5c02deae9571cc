// Random keys on a list window over a random list. The first byte gives the
// list's length, every further byte one operation (at most kMaxOps of them: a
// list of 64 lines needs no more to reach every state, and every operation
// redraws and checks the whole window). After each one the list's
// links must hold, the head must still be the first node, the cursor node must be
// in the list with at least LinNr - 1 predecessors, LinNr must lie in 1..21, the
// console cursor must stand at column 1 of row LinNr, and the window must show
// the list from the top node on, blank after its end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "lines/lines.h"
#include "ui/notices.h"
#include "ui/listwindow.h"
#include "screen/console.h"

namespace {

FUZZ_CHECK void Kraev(bool ok, const char* hvad) {
    if (ok) return;
    std::fprintf(stderr, "list window invariant broken: %s\n", hvad);
    std::abort();
}

FUZZ_CHECK void Tjek(DataRec* DataPtr, DataRec* Csr, int LinNr) {
    Kraev(DataPtr != nullptr && DataPtr->Prev == nullptr, "head");
    bool fundet = false;
    for (DataRec* p = DataPtr; p != nullptr; p = p->Next) {
        if (p->Next != nullptr) Kraev(p->Next->Prev == p, "links");
        if (p == Csr) fundet = true;
    }
    Kraev(fundet, "cursor node in the list");
    Kraev(LinNr >= 1 && LinNr <= 21, "LinNr in 1..21");
    DataRec* Top = Csr;
    for (int i = 1; i < LinNr; ++i) {
        Kraev(Top->Prev != nullptr, "LinNr - 1 predecessors");
        Top = Top->Prev;
    }
    Kraev(console().cur_x == 1 && console().cur_y == LinNr + 2, "console cursor");
    DataRec* p = Top;
    for (int r = 1; r <= 21; ++r) {
        Kraev(fuzzsupport::row_shows(r, p != nullptr ? p->Data : ""), "window contents");
        if (p != nullptr) p = p->Next;
    }
}

} // namespace

constexpr size_t kMaxOps = 512;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (size > 1 + kMaxOps) size = 1 + kMaxOps;
    const int Linier = 1 + data[0] % 64;
    DataRec* DataPtr = nullptr;
    DataRec* Hale = nullptr;
    for (int i = 1; i <= Linier; ++i) {
        char buf[150];
        std::snprintf(buf, sizeof buf, "Linie %d", i);
        if (AddTilListe(buf, " ", DataPtr, Hale) != 0) std::abort();
    }
    console_reset();
    DanVindue("Titel", "Taster");
    OpfriskVindue(DataPtr, 1);
    DataRec* Csr = DataPtr;
    int LinNr = 1;
    Tjek(DataPtr, Csr, LinNr);
    for (size_t i = 1; i < size; ++i) {
        switch (data[i] % 6) {
        case 0: PilNed(Csr, LinNr); break;
        case 1: PilOp(Csr, LinNr); break;
        case 2: PgDn(Csr, LinNr); break;
        case 3: PgUp(Csr, LinNr); break;
        case 4: {
            bool Foerste = Csr->Prev == nullptr;
            Kraev(DelLine(Csr, LinNr) == (Foerste ? 1 : 0), "DelLine's result");
            break;
        }
        case 5: // what a screen does after another screen returned
            OpfriskVindue(DataPtr, 1);
            Csr = DataPtr;
            LinNr = 1;
            break;
        }
        Tjek(DataPtr, Csr, LinNr);
    }
    SletData(DataPtr);
    return 0;
}
