// The list window over lists of numbered lines ("Linie 1", "Linie 2", ...): each
// case sets a window up at a top line and cursor row, applies operations, and
// compares the 21 rows, the cursor node, LinNr and the console cursor. A line move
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

std::string LinieTekst(int n) {
    return "Linie " + std::to_string(n);
}

struct Liste {
    DataRec* DataPtr = nullptr;
    explicit Liste(int n) {
        DataRec* Hale = nullptr;
        for (int i = 1; i <= n; ++i) {
            char buf[150];
            std::snprintf(buf, sizeof buf, "%s", LinieTekst(i).c_str());
            EXPECT_EQ(AddTilListe(buf, " ", DataPtr, Hale), 0);
        }
    }
    ~Liste() { SletData(DataPtr); }
    DataRec* Node(int n) const {
        DataRec* p = DataPtr;
        for (int i = 1; i < n && p; ++i)
            p = p->Next;
        return p;
    }
};

int Nummer(const DataRec* p) {
    return std::atoi(p->Data + 6);
}

std::string Cells() {
    const Console& c = console();
    return std::string(reinterpret_cast<const char*>(c.cells), sizeof c.cells);
}

void StartVindue(const Liste& l, int TopLinie, int LinNr, DataRec*& Csr) {
    console_reset();
    DanVindue("Titel", "Taster");
    OpfriskVindue(l.Node(TopLinie), LinNr);
    Csr = l.Node(TopLinie + LinNr - 1);
    console().scrolls.clear();
}

// The window shows the lines of Forventet from index TopIdx on, blank after them,
// in black on light grey.
void TjekVindue(const std::vector<int>& Forventet, std::size_t TopIdx) {
    for (int r = 1; r <= 21; ++r) {
        std::size_t i = TopIdx + static_cast<std::size_t>(r) - 1;
        std::string want = i < Forventet.size() ? LinieTekst(Forventet[i]) : "";
        EXPECT_EQ(screen_row_utf8(kTop + r - 1), want) << "row " << r << "\n" << screen_dump();
        for (int x = 0; x < kCols; ++x) {
            const Cell& cell = console().cells[kTop + r - 2][x];
            ASSERT_EQ(cell.fg, 0) << "row " << r << " col " << x + 1;
            ASSERT_EQ(cell.bg, 7) << "row " << r << " col " << x + 1;
        }
    }
}

void TjekLinks(const DataRec* DataPtr) {
    ASSERT_NE(DataPtr, nullptr);
    ASSERT_EQ(DataPtr->Prev, nullptr);
    for (const DataRec* p = DataPtr; p->Next; p = p->Next)
        ASSERT_EQ(p->Next->Prev, p);
}

// What the last operation of a case did to the screen.
enum class Virkning {
    Intet,   // nothing: no variable, cell or cursor changed
    Flyt,    // only LinNr and the cursor moved; no cell changed, no scroll
    Rul,     // one scroll of the work area, no full repaint
    Opfrisk, // a repaint (cells may change freely)
};

struct Tilfaelde {
    const char* Navn;
    int Linier;       // list size
    int TopLinie;     // line on row 1 at the start
    int LinNr;        // cursor row at the start
    const char* Ops;  // D Down, U Up, N PgDn, P PgUp, X DelLine
    int ForvTop;      // line on row 1 afterwards
    int ForvCsr;      // cursor line afterwards
    int ForvLinNr;    // cursor row afterwards
    int Slettet;      // the line DelLine removed, 0 for none
    int ForvResultat; // DelLine's result, for an X at the end
    Virkning Sidste;
};

const Tilfaelde kTilfaelde[] = {
    {"fire ned i fem linier", 5, 1, 1, "DDDD", 1, 5, 5, 0, 0, Virkning::Flyt},
    {"ned paa sidste linie", 5, 1, 5, "D", 1, 5, 5, 0, 0, Virkning::Intet},
    {"femte ned aendrer intet", 5, 1, 1, "DDDDD", 1, 5, 5, 0, 0, Virkning::Intet},
    {"ned inde i vinduet", 30, 1, 1, "D", 1, 2, 2, 0, 0, Virkning::Flyt},
    {"ned fra linie 21 ruller", 30, 1, 21, "D", 2, 22, 21, 0, 0, Virkning::Rul},
    {"ned paa sidste linie i raekke 21", 21, 1, 21, "D", 1, 21, 21, 0, 0, Virkning::Intet},
    {"op inde i vinduet", 30, 1, 10, "U", 1, 9, 9, 0, 0, Virkning::Flyt},
    {"op fra raekke 1 ruller", 30, 22, 1, "U", 21, 21, 1, 0, 0, Virkning::Rul},
    {"op paa foerste linie", 30, 1, 1, "U", 1, 1, 1, 0, 0, Virkning::Intet},
    {"ned og op igen", 30, 1, 21, "DU", 2, 21, 20, 0, 0, Virkning::Flyt},
    {"pgdn fra raekke 1", 30, 1, 1, "N", 21, 21, 1, 0, 0, Virkning::Opfrisk},
    {"pgdn to gange stopper", 30, 1, 1, "NN", 30, 30, 1, 0, 0, Virkning::Opfrisk},
    {"pgdn fra raekke 5", 30, 1, 5, "N", 5, 5, 1, 0, 0, Virkning::Opfrisk},
    {"pgdn i kort liste", 10, 1, 1, "N", 10, 10, 1, 0, 0, Virkning::Opfrisk},
    {"pgup fra linie 30", 30, 30, 1, "P", 10, 10, 1, 0, 0, Virkning::Opfrisk},
    {"pgup to gange stopper", 30, 30, 1, "PP", 1, 1, 1, 0, 0, Virkning::Opfrisk},
    {"pgup fra raekke 5", 30, 21, 5, "P", 5, 5, 1, 0, 0, Virkning::Opfrisk},
    {"pgup naer starten", 30, 5, 1, "P", 1, 1, 1, 0, 0, Virkning::Opfrisk},
    {"pgdn og pgup", 30, 1, 1, "NP", 1, 1, 1, 0, 0, Virkning::Opfrisk},
    {"slet foerste linie", 30, 1, 1, "X", 1, 1, 1, 0, 1, Virkning::Intet},
    {"slet linie 5", 30, 1, 5, "X", 1, 6, 5, 5, 0, Virkning::Opfrisk},
    {"slet i raekke 21", 30, 1, 21, "X", 1, 22, 21, 21, 0, Virkning::Opfrisk},
    {"slet sidste i raekke 10", 30, 21, 10, "X", 21, 29, 9, 30, 0, Virkning::Opfrisk},
    {"slet sidste i raekke 1", 30, 30, 1, "X", 29, 29, 1, 30, 0, Virkning::Opfrisk},
    {"en linie: ned", 1, 1, 1, "D", 1, 1, 1, 0, 0, Virkning::Intet},
    {"en linie: op", 1, 1, 1, "U", 1, 1, 1, 0, 0, Virkning::Intet},
    {"en linie: pgdn", 1, 1, 1, "N", 1, 1, 1, 0, 0, Virkning::Opfrisk},
    {"en linie: pgup", 1, 1, 1, "P", 1, 1, 1, 0, 0, Virkning::Opfrisk},
    {"en linie: slet", 1, 1, 1, "X", 1, 1, 1, 0, 1, Virkning::Intet},
};

TEST(ListWindow, EdgeCases) {
    for (const Tilfaelde& t : kTilfaelde) {
        SCOPED_TRACE(t.Navn);
        Liste l(t.Linier);
        DataRec* Csr = nullptr;
        int LinNr = t.LinNr;
        StartVindue(l, t.TopLinie, t.LinNr, Csr);
        ASSERT_NE(Csr, nullptr);
        const std::size_t n = std::strlen(t.Ops);
        std::string Foer;
        int Resultat = -1;
        for (std::size_t i = 0; i < n; ++i) {
            if (i + 1 == n) {
                Foer = Cells();
                console().scrolls.clear();
            }
            switch (t.Ops[i]) {
            case 'D': PilNed(Csr, LinNr); break;
            case 'U': PilOp(Csr, LinNr); break;
            case 'N': PgDn(Csr, LinNr); break;
            case 'P': PgUp(Csr, LinNr); break;
            case 'X': Resultat = DelLine(Csr, LinNr); break;
            }
        }
        EXPECT_EQ(Nummer(Csr), t.ForvCsr);
        EXPECT_EQ(LinNr, t.ForvLinNr);
        if (t.Ops[n - 1] == 'X') {
            EXPECT_EQ(Resultat, t.ForvResultat);
        }
        EXPECT_EQ(console().cur_x, 1);
        EXPECT_EQ(console().cur_y, kTop + LinNr - 1);
        TjekLinks(l.DataPtr);
        EXPECT_EQ(Nummer(l.DataPtr), 1);

        std::vector<int> Rest;
        for (int i = 1; i <= t.Linier; ++i)
            if (i != t.Slettet) Rest.push_back(i);
        std::vector<int> IListen;
        for (const DataRec* p = l.DataPtr; p; p = p->Next)
            IListen.push_back(Nummer(p));
        EXPECT_EQ(IListen, Rest);
        std::size_t TopIdx = 0;
        while (TopIdx < Rest.size() && Rest[TopIdx] != t.ForvTop)
            ++TopIdx;
        ASSERT_LT(TopIdx, Rest.size());
        TjekVindue(Rest, TopIdx);

        const auto& s = console().scrolls;
        switch (t.Sidste) {
        case Virkning::Intet:
        case Virkning::Flyt:
            EXPECT_EQ(Cells(), Foer) << screen_dump();
            EXPECT_TRUE(s.empty());
            break;
        case Virkning::Rul:
            ASSERT_EQ(s.size(), 1u);
            EXPECT_EQ(s[0].left, 1);
            EXPECT_EQ(s[0].top, 3);
            EXPECT_EQ(s[0].right, 80);
            EXPECT_EQ(s[0].bottom, 23);
            EXPECT_EQ(s[0].up, t.Ops[n - 1] == 'D');
            break;
        case Virkning::Opfrisk: break;
        }
    }
}

// Two rows that move: the row scrolled in holds the new line exactly and the rest
// of the window is the old window shifted, so nothing but one line was printed.
TEST(ListWindow, ScrollKeepsTheOtherRows) {
    Liste l(40);
    DataRec* Csr = nullptr;
    int LinNr = 21;
    StartVindue(l, 5, 21, Csr);
    std::vector<std::string> Foer;
    for (int r = 1; r <= 21; ++r)
        Foer.push_back(screen_row(kTop + r - 1));
    PilNed(Csr, LinNr);
    for (int r = 1; r <= 20; ++r)
        EXPECT_EQ(screen_row(kTop + r - 1), Foer[static_cast<std::size_t>(r)]);
    PilOp(Csr, LinNr); // inside the window: the cursor only
    PilOp(Csr, LinNr);
    EXPECT_EQ(LinNr, 19);
    for (int i = 0; i < 18; ++i)
        PilOp(Csr, LinNr);
    EXPECT_EQ(LinNr, 1);
    EXPECT_EQ(Nummer(Csr), 6);
    PilOp(Csr, LinNr);
    EXPECT_EQ(screen_row_utf8(kTop), "Linie 5");
    EXPECT_EQ(screen_row_utf8(kTop + 20), "Linie 25");
}

TEST(ListWindow, LongLinesFillOneRowOnly) {
    console_reset();
    DanVindue("Titel", "Taster");
    DataRec* DataPtr = nullptr;
    DataRec* Hale = nullptr;
    char Fuld[150];
    std::memset(Fuld, 'x', 80);
    Fuld[80] = 0;
    ASSERT_EQ(AddTilListe(Fuld, " ", DataPtr, Hale), 0);
    char Kort[] = "kort";
    ASSERT_EQ(AddTilListe(Kort, " ", DataPtr, Hale), 0);
    // A node not made by AddTilListe may hold more than a row: it is cut to one.
    std::memset(Hale->Data, 'y', 149);
    Hale->Data[149] = 0;
    OpfriskVindue(DataPtr, 1);
    EXPECT_EQ(screen_row(kTop), std::string(80, 'x'));
    EXPECT_EQ(screen_row(kTop + 1), std::string(80, 'y'));
    EXPECT_EQ(screen_row_utf8(kTop + 2), "");
    EXPECT_EQ(screen_row_utf8(24), "");
    SletData(DataPtr);
}

TEST(ListWindow, EmptyListDoesNothing) {
    console_reset();
    DanVindue("Titel", "Taster");
    gotoxy(1, 4);
    cprint("rest");
    OpfriskVindue(nullptr, 4);
    for (int r = 1; r <= 21; ++r)
        EXPECT_EQ(screen_row_utf8(kTop + r - 1), "") << screen_dump();
    EXPECT_EQ(console().cur_x, 1);
    EXPECT_EQ(console().cur_y, kTop + 3);

    const std::string Foer = Cells();
    console().scrolls.clear();
    DataRec* Csr = nullptr;
    int LinNr = 4;
    PilNed(Csr, LinNr);
    PilOp(Csr, LinNr);
    PgDn(Csr, LinNr);
    PgUp(Csr, LinNr);
    EXPECT_EQ(DelLine(Csr, LinNr), 1);
    EXPECT_EQ(Csr, nullptr);
    EXPECT_EQ(LinNr, 4);
    EXPECT_EQ(Cells(), Foer);
    EXPECT_TRUE(console().scrolls.empty());
    EXPECT_EQ(console().cur_y, kTop + 3);
}

} // namespace
