// Random keys on a list window over a random list. The first byte gives the
// list's length, every further byte one operation (at most kMaxOps of them: a
// list of 64 lines needs no more to reach every state, and every operation
// redraws and checks the whole window). After each one the list's
// links must hold, the head must still be the first node, the cursor node must be
// in the list with at least window_row - 1 predecessors, window_row must lie in 1..21, the
// console cursor must stand at column 1 of row window_row, and the window must show
// the list from the top node on, blank after its end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "lines/lines.h"
#include "screen/console.h"
#include "ui/listwindow.h"
#include "ui/notices.h"

namespace {

FUZZ_CHECK void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "list window invariant broken: %s\n", what);
    std::abort();
}

FUZZ_CHECK void check(DataRec* DataPtr, DataRec* Csr, int window_row) {
    require(DataPtr != nullptr && DataPtr->prev == nullptr, "head");
    bool found = false;
    for (DataRec* p = DataPtr; p != nullptr; p = p->next) {
        if (p->next != nullptr) require(p->next->prev == p, "links");
        if (p == Csr) found = true;
    }
    require(found, "cursor node in the list");
    require(window_row >= 1 && window_row <= 21, "LinNr in 1..21");
    DataRec* Top = Csr;
    for (int i = 1; i < window_row; ++i) {
        require(Top->prev != nullptr, "LinNr - 1 predecessors");
        Top = Top->prev;
    }
    require(console().cur_x == 1 && console().cur_y == window_row + 2, "console cursor");
    DataRec* p = Top;
    for (int r = 1; r <= 21; ++r) {
        require(fuzzsupport::row_shows(r, p != nullptr ? p->data : ""), "window contents");
        if (p != nullptr) p = p->next;
    }
}

} // namespace

constexpr size_t kMaxOps = 512;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (size > 1 + kMaxOps) size = 1 + kMaxOps;
    const int lines = 1 + data[0] % 64;
    DataRec* DataPtr = nullptr;
    DataRec* tail = nullptr;
    for (int i = 1; i <= lines; ++i) {
        char buf[150];
        std::snprintf(buf, sizeof buf, "Linie %d", i);
        if (add_to_list(buf, " ", DataPtr, tail) != AppendOutcome::Appended) std::abort();
    }
    console_reset();
    draw_frame("Titel", "Taster");
    refresh_window(DataPtr, 1);
    DataRec* Csr = DataPtr;
    int window_row = 1;
    check(DataPtr, Csr, window_row);
    for (size_t i = 1; i < size; ++i) {
        switch (data[i] % 6) {
        case 0: arrow_down(Csr, window_row); break;
        case 1: arrow_up(Csr, window_row); break;
        case 2: page_down(Csr, window_row); break;
        case 3: page_up(Csr, window_row); break;
        case 4: {
            bool first = Csr->prev == nullptr;
            require(delete_line(Csr, window_row) ==
                        (first ? DeleteOutcome::Kept : DeleteOutcome::Deleted),
                    "delete_line's result");
            break;
        }
        case 5: // what a screen does after another screen returned
            refresh_window(DataPtr, 1);
            Csr = DataPtr;
            window_row = 1;
            break;
        }
        check(DataPtr, Csr, window_row);
    }
    free_list(DataPtr);
    return 0;
}
