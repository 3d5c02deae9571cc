// The list window over lists of numbered lines ("Linie 1", "Linie 2", ...): each
// case sets a window up at a top line and cursor row, applies operations, and
// compares the 21 rows, the cursor node, window_row and the console cursor. A line move
// inside the window must leave every cell as it was, one at an edge must scroll
// the work area once.
#include "ui/listwindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "screen/console.h"
#include "screen/test_backend.h"
#include "ui/notices.h"

namespace {

constexpr int kTop = 3; // screen row of the work area's row 1

std::string line_text(int n) {
    return "Linie " + std::to_string(n);
}

struct TestList {
    DataRec* DataPtr = nullptr;
    explicit TestList(int n) {
        DataRec* tail = nullptr;
        for (int i = 1; i <= n; ++i) {
            char buf[150];
            std::snprintf(buf, sizeof buf, "%s", line_text(i).c_str());
            EXPECT_EQ(add_to_list(buf, " ", DataPtr, tail), AppendOutcome::Appended);
        }
    }
    ~TestList() { free_list(DataPtr); }
    DataRec* Node(int n) const {
        DataRec* p = DataPtr;
        for (int i = 1; i < n && p; ++i)
            p = p->next;
        return p;
    }
};

int number_of(const DataRec* p) {
    return std::atoi(p->data + 6);
}

std::string Cells() {
    const Console& c = console();
    return std::string(reinterpret_cast<const char*>(c.cells), sizeof c.cells);
}

void start_window(const TestList& l, int top_line, int window_row, DataRec*& Csr) {
    console_reset();
    draw_frame("Titel", "Taster");
    refresh_window(l.Node(top_line), window_row);
    Csr = l.Node(top_line + window_row - 1);
    console().scrolls.clear();
}

// The window shows the lines of expected from index TopIdx on, blank after them,
// in black on light grey.
void check_window(const std::vector<int>& expected, std::size_t TopIdx) {
    for (int r = 1; r <= 21; ++r) {
        std::size_t i = TopIdx + static_cast<std::size_t>(r) - 1;
        std::string want = i < expected.size() ? line_text(expected[i]) : "";
        EXPECT_EQ(screen_row_utf8(kTop + r - 1), want) << "row " << r << "\n" << screen_dump();
        for (int x = 0; x < kCols; ++x) {
            const Cell& cell = console().cells[kTop + r - 2][x];
            ASSERT_EQ(cell.fg, 0) << "row " << r << " col " << x + 1;
            ASSERT_EQ(cell.bg, 7) << "row " << r << " col " << x + 1;
        }
    }
}

void check_links(const DataRec* DataPtr) {
    ASSERT_NE(DataPtr, nullptr);
    ASSERT_EQ(DataPtr->prev, nullptr);
    for (const DataRec* p = DataPtr; p->next; p = p->next)
        ASSERT_EQ(p->next->prev, p);
}

// What the last operation of a case did to the screen.
enum class Effect {
    Nothing, // nothing: no variable, cell or cursor changed
    Move,    // only window_row and the cursor moved; no cell changed, no scroll
    Scroll,  // one scroll of the work area, no full repaint
    Refresh, // a repaint (cells may change freely)
};

struct Cases {
    const char* Name;
    int lines;                  // list size
    int top_line;               // line on row 1 at the start
    int window_row;             // cursor row at the start
    const char* Ops;            // D Down, U Up, N PgDn, P PgUp, X delete_line
    int administration_top;     // line on row 1 afterwards
    int administration_csr;     // cursor line afterwards
    int administration_line_no; // cursor row afterwards
    int deleted;                // the line delete_line removed, 0 for none
    int administration_result;  // 1 where delete_line kept the line, for an X at the end
    Effect last_item;
};

const Cases kCases[] = {
    {"fire ned i fem linier", 5, 1, 1, "DDDD", 1, 5, 5, 0, 0, Effect::Move},
    {"ned paa sidste linie", 5, 1, 5, "D", 1, 5, 5, 0, 0, Effect::Nothing},
    {"femte ned aendrer intet", 5, 1, 1, "DDDDD", 1, 5, 5, 0, 0, Effect::Nothing},
    {"ned inde i vinduet", 30, 1, 1, "D", 1, 2, 2, 0, 0, Effect::Move},
    {"ned fra linie 21 ruller", 30, 1, 21, "D", 2, 22, 21, 0, 0, Effect::Scroll},
    {"ned paa sidste linie i raekke 21", 21, 1, 21, "D", 1, 21, 21, 0, 0, Effect::Nothing},
    {"op inde i vinduet", 30, 1, 10, "U", 1, 9, 9, 0, 0, Effect::Move},
    {"op fra raekke 1 ruller", 30, 22, 1, "U", 21, 21, 1, 0, 0, Effect::Scroll},
    {"op paa foerste linie", 30, 1, 1, "U", 1, 1, 1, 0, 0, Effect::Nothing},
    {"ned og op igen", 30, 1, 21, "DU", 2, 21, 20, 0, 0, Effect::Move},
    {"pgdn fra raekke 1", 30, 1, 1, "N", 21, 21, 1, 0, 0, Effect::Refresh},
    {"pgdn to gange stopper", 30, 1, 1, "NN", 30, 30, 1, 0, 0, Effect::Refresh},
    {"pgdn fra raekke 5", 30, 1, 5, "N", 5, 5, 1, 0, 0, Effect::Refresh},
    {"pgdn i kort liste", 10, 1, 1, "N", 10, 10, 1, 0, 0, Effect::Refresh},
    {"pgup fra linie 30", 30, 30, 1, "P", 10, 10, 1, 0, 0, Effect::Refresh},
    {"pgup to gange stopper", 30, 30, 1, "PP", 1, 1, 1, 0, 0, Effect::Refresh},
    {"pgup fra raekke 5", 30, 21, 5, "P", 5, 5, 1, 0, 0, Effect::Refresh},
    {"pgup naer starten", 30, 5, 1, "P", 1, 1, 1, 0, 0, Effect::Refresh},
    {"pgdn og pgup", 30, 1, 1, "NP", 1, 1, 1, 0, 0, Effect::Refresh},
    {"slet foerste linie", 30, 1, 1, "X", 1, 1, 1, 0, 1, Effect::Nothing},
    {"slet linie 5", 30, 1, 5, "X", 1, 6, 5, 5, 0, Effect::Refresh},
    {"slet i raekke 21", 30, 1, 21, "X", 1, 22, 21, 21, 0, Effect::Refresh},
    {"slet sidste i raekke 10", 30, 21, 10, "X", 21, 29, 9, 30, 0, Effect::Refresh},
    {"slet sidste i raekke 1", 30, 30, 1, "X", 29, 29, 1, 30, 0, Effect::Refresh},
    {"en linie: ned", 1, 1, 1, "D", 1, 1, 1, 0, 0, Effect::Nothing},
    {"en linie: op", 1, 1, 1, "U", 1, 1, 1, 0, 0, Effect::Nothing},
    {"en linie: pgdn", 1, 1, 1, "N", 1, 1, 1, 0, 0, Effect::Refresh},
    {"en linie: pgup", 1, 1, 1, "P", 1, 1, 1, 0, 0, Effect::Refresh},
    {"en linie: slet", 1, 1, 1, "X", 1, 1, 1, 0, 1, Effect::Nothing},
};

TEST(ListWindow, EdgeCases) {
    for (const Cases& t : kCases) {
        SCOPED_TRACE(t.Name);
        TestList l(t.lines);
        DataRec* Csr = nullptr;
        int window_row = t.window_row;
        start_window(l, t.top_line, t.window_row, Csr);
        ASSERT_NE(Csr, nullptr);
        const std::size_t n = std::strlen(t.Ops);
        std::string before;
        int result = -1;
        for (std::size_t i = 0; i < n; ++i) {
            if (i + 1 == n) {
                before = Cells();
                console().scrolls.clear();
            }
            switch (t.Ops[i]) {
            case 'D': arrow_down(Csr, window_row); break;
            case 'U': arrow_up(Csr, window_row); break;
            case 'N': page_down(Csr, window_row); break;
            case 'P': page_up(Csr, window_row); break;
            case 'X': result = delete_line(Csr, window_row) == DeleteOutcome::Kept; break;
            }
        }
        EXPECT_EQ(number_of(Csr), t.administration_csr);
        EXPECT_EQ(window_row, t.administration_line_no);
        if (t.Ops[n - 1] == 'X') {
            EXPECT_EQ(result, t.administration_result);
        }
        EXPECT_EQ(console().cur_x, 1);
        EXPECT_EQ(console().cur_y, kTop + window_row - 1);
        check_links(l.DataPtr);
        EXPECT_EQ(number_of(l.DataPtr), 1);

        std::vector<int> Rest;
        for (int i = 1; i <= t.lines; ++i)
            if (i != t.deleted) Rest.push_back(i);
        std::vector<int> IListen;
        for (const DataRec* p = l.DataPtr; p; p = p->next)
            IListen.push_back(number_of(p));
        EXPECT_EQ(IListen, Rest);
        std::size_t TopIdx = 0;
        while (TopIdx < Rest.size() && Rest[TopIdx] != t.administration_top)
            ++TopIdx;
        ASSERT_LT(TopIdx, Rest.size());
        check_window(Rest, TopIdx);

        const auto& s = console().scrolls;
        switch (t.last_item) {
        case Effect::Nothing:
        case Effect::Move:
            EXPECT_EQ(Cells(), before) << screen_dump();
            EXPECT_TRUE(s.empty());
            break;
        case Effect::Scroll:
            ASSERT_EQ(s.size(), 1u);
            EXPECT_EQ(s[0].left, 1);
            EXPECT_EQ(s[0].top, 3);
            EXPECT_EQ(s[0].right, 80);
            EXPECT_EQ(s[0].bottom, 23);
            EXPECT_EQ(s[0].up, t.Ops[n - 1] == 'D');
            break;
        case Effect::Refresh: break;
        }
    }
}

// Two rows that move: the row scrolled in holds the new line exactly and the rest
// of the window is the old window shifted, so nothing but one line was printed.
TEST(ListWindow, ScrollKeepsTheOtherRows) {
    TestList l(40);
    DataRec* Csr = nullptr;
    int window_row = 21;
    start_window(l, 5, 21, Csr);
    std::vector<std::string> before;
    for (int r = 1; r <= 21; ++r)
        before.push_back(screen_row(kTop + r - 1));
    arrow_down(Csr, window_row);
    for (int r = 1; r <= 20; ++r)
        EXPECT_EQ(screen_row(kTop + r - 1), before[static_cast<std::size_t>(r)]);
    arrow_up(Csr, window_row); // inside the window: the cursor only
    arrow_up(Csr, window_row);
    EXPECT_EQ(window_row, 19);
    for (int i = 0; i < 18; ++i)
        arrow_up(Csr, window_row);
    EXPECT_EQ(window_row, 1);
    EXPECT_EQ(number_of(Csr), 6);
    arrow_up(Csr, window_row);
    EXPECT_EQ(screen_row_utf8(kTop), "Linie 5");
    EXPECT_EQ(screen_row_utf8(kTop + 20), "Linie 25");
}

TEST(ListWindow, LongLinesFillOneRowOnly) {
    console_reset();
    draw_frame("Titel", "Taster");
    DataRec* DataPtr = nullptr;
    DataRec* tail = nullptr;
    char full[150];
    std::memset(full, 'x', 80);
    full[80] = 0;
    ASSERT_EQ(add_to_list(full, " ", DataPtr, tail), AppendOutcome::Appended);
    char short_line[] = "kort";
    ASSERT_EQ(add_to_list(short_line, " ", DataPtr, tail), AppendOutcome::Appended);
    // A node not made by add_to_list may hold more than a row: it is cut to one.
    std::memset(tail->data, 'y', 149);
    tail->data[149] = 0;
    refresh_window(DataPtr, 1);
    EXPECT_EQ(screen_row(kTop), std::string(80, 'x'));
    EXPECT_EQ(screen_row(kTop + 1), std::string(80, 'y'));
    EXPECT_EQ(screen_row_utf8(kTop + 2), "");
    EXPECT_EQ(screen_row_utf8(24), "");
    free_list(DataPtr);
}

TEST(ListWindow, EmptyListDoesNothing) {
    console_reset();
    draw_frame("Titel", "Taster");
    gotoxy(1, 4);
    cprint("rest");
    refresh_window(nullptr, 4);
    for (int r = 1; r <= 21; ++r)
        EXPECT_EQ(screen_row_utf8(kTop + r - 1), "") << screen_dump();
    EXPECT_EQ(console().cur_x, 1);
    EXPECT_EQ(console().cur_y, kTop + 3);

    const std::string before = Cells();
    console().scrolls.clear();
    DataRec* Csr = nullptr;
    int window_row = 4;
    arrow_down(Csr, window_row);
    arrow_up(Csr, window_row);
    page_down(Csr, window_row);
    page_up(Csr, window_row);
    EXPECT_EQ(delete_line(Csr, window_row), DeleteOutcome::Kept);
    EXPECT_EQ(Csr, nullptr);
    EXPECT_EQ(window_row, 4);
    EXPECT_EQ(Cells(), before);
    EXPECT_TRUE(console().scrolls.empty());
    EXPECT_EQ(console().cur_y, kTop + 3);
}

} // namespace
