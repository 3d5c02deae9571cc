// The criteria form: its drawing, its editing keys and field moves, the help keys,
// and Enter on the last field.
#include <gtest/gtest.h>

#include <string>

#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "search/search_support.h"
#include "support/tempdir.h"

namespace {

struct FormTest : ::testing::Test {
    TestBackend tb;
    testsupport::TempDir dir; // the help files are missing here: the viewer shows nothing
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        console_reset();
        set_backend(&tb);
    }
    void TearDown() override { set_backend(nullptr); }
};

// A field's text as the screen shows it, from column 21 of its row.
std::string Field(int keyword_no) {
    std::string field = screen_row(7 + 2 * keyword_no).substr(20);
    field.erase(field.find_last_not_of(' ') + 1);
    return cp865::to_utf8(std::string_view(field));
}

TEST_F(FormTest, DrawsTheForm) {
    int checked = 0;
    tb.on_read = [&](int) {
        ++checked;
        EXPECT_EQ(screen_row_utf8(1), "SØGEKRITERIER - Indtast søgekriterier");
        EXPECT_EQ(screen_row_utf8(3), "Søgning i skriftgruppe 'Damplokomotiver'");
        EXPECT_EQ(screen_row_utf8(7), "Baneforvaltning ==>");
        EXPECT_EQ(screen_row_utf8(9), "Søgeord 1       ==>");
        EXPECT_EQ(screen_row_utf8(11), "Søgeord 2       ==>");
        EXPECT_EQ(screen_row_utf8(13), "Søgeord 3       ==>");
        EXPECT_EQ(screen_row_utf8(24), "");
        EXPECT_EQ(screen_row_utf8(25),
                  "F1=hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut Enter=Søg PilOp PilNed");
        EXPECT_EQ(screen_row(25).substr(0, 76).back(), ' ');
        for (int y : {4, 5, 6, 8, 10, 12, 14, 23})
            EXPECT_EQ(screen_row_utf8(y), "") << y;
        const Console& c = console();
        EXPECT_EQ(c.cur_x, 21);
        EXPECT_EQ(c.cur_y, 7);
        EXPECT_EQ(c.cells[6][20].bg, 7);
        EXPECT_EQ(c.cells[6][20].fg, 0);
    };
    display_search(CurrentGroup::of("1.PRF", searchtest::cp("Damplokomotiver")));
    EXPECT_EQ(checked, 1) << screen_dump();
}

TEST_F(FormTest, NoGroupShowsEmptyQuotes) {
    tb.script("<Esc>");
    display_search(CurrentGroup{});
    EXPECT_EQ(screen_row_utf8(3), "Søgning i skriftgruppe ''");
}

struct Editing {
    const char* keys;
    const char* field[4]; // the fields' texts on the screen afterwards
    int x, y;             // the cursor on the screen
};

const std::string k49(49, 'a');

const Editing kEditing[] = {
    {"abcd<Left><Left>x", {"abxd", "", "", ""}, 24, 7},
    {"abcd<Left><Left><Left><Del>", {"acd", "", "", ""}, 22, 7},
    {"abcd<Del>", {"abcd", "", "", ""}, 25, 7},
    {"abc<Left><Left><Left><Backspace>", {"bc", "", "", ""}, 21, 7},
    {"abc<Backspace>", {"ab", "", "", ""}, 23, 7},
    {"abc<Left><Backspace>", {"ac", "", "", ""}, 22, 7},
    {"ab<Right><Right>", {"ab", "", "", ""}, 23, 7},
    {"ab<Left><Left><Left><Right>", {"ab", "", "", ""}, 22, 7},
    {"a b-cé_d.", {"abcd", "", "", ""}, 25, 7},
    {"æøåÆØÅ#Z9", {"æøåÆØÅ#Z9", "", "", ""}, 30, 7},
    // Byte 207 is taken, its neighbours in the code page are not.
    {"╬a╧╨", {"a╧", "", "", ""}, 23, 7},
    {"DSB<Enter>", {"DSB", "", "", ""}, 21, 9},
    {"<Tab><Tab><Tab><Tab>x", {"", "", "", "x"}, 22, 13},
    {"<Up>x", {"x", "", "", ""}, 22, 7},
    {"<Down><Down><Down><Down>x", {"", "", "", "x"}, 22, 13},
    {"abc<Down>de<Up>X", {"Xbc", "de", "", ""}, 22, 7},
    {"<Down>x<ShiftTab>y", {"y", "x", "", ""}, 22, 7},
    {"<Down><Down>xyz<Left><Down><Up>Q", {"", "", "Qyz", ""}, 22, 11},
    {"<Enter><Enter><Enter><Enter>", {"", "", "", ""}, 21, 7},
    {"<Enter><Enter><Enter>x<Backspace><Enter>", {"", "", "", ""}, 21, 7},
    {"<F2><Home><Space><PgDn>", {"", "", "", ""}, 21, 7},
    {"a<AltX><Alt1>b<AltQ><Alt->", {"ab", "", "", ""}, 23, 7}, // Alt types nothing
};

TEST_F(FormTest, EditingKeys) {
    for (const Editing& r : kEditing) {
        SCOPED_TRACE(r.keys);
        console_reset();
        tb.script(r.keys);
        tb.script("<Esc>");
        display_search(CurrentGroup{});
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Field(i), r.field[i]) << i << "\n" << screen_dump();
        EXPECT_EQ(console().cur_x, r.x);
        EXPECT_EQ(console().cur_y, r.y);
        EXPECT_TRUE(tb.done());
    }
}

TEST_F(FormTest, FortyNineCharactersFillAField) {
    tb.script(k49 + "bc<Esc>");
    display_search(CurrentGroup{});
    EXPECT_EQ(Field(0), k49);
    EXPECT_EQ(console().cur_x, 70);
    tb.script(k49 + "<Left>b<Right><Right>c<Esc>");
    console_reset();
    display_search(CurrentGroup{});
    EXPECT_EQ(Field(0), k49.substr(0, 48) + "b");
    EXPECT_EQ(console().cur_x, 70);
}

TEST_F(FormTest, DelLeavesABlankCellAndMovesTheRestLeft) {
    tb.script("abcd<Left><Left><Left><Del><Esc>");
    display_search(CurrentGroup{});
    EXPECT_EQ(screen_row(7).substr(20, 5), "acd  ");
    EXPECT_EQ(console().cells[6][23].bg, 7); // where the d stood
}

// After a help viewer the form is drawn again with its fields and input goes on
// at the start of the first field.
TEST_F(FormTest, HelpKeysRedrawAndResumeInTheFirstField) {
    for (const char* help : {"<F1>", "<F7>", "<F8>"}) {
        SCOPED_TRACE(help);
        console_reset();
        std::string title;
        tb.on_read = [&](int) {
            if (title.empty() && screen_row_utf8(1) != "SØGEKRITERIER - Indtast søgekriterier")
                title = screen_row_utf8(1);
        };
        tb.script(std::string("ab<Down>cd<Down>ef") + help + "<Esc>X<Esc>");
        display_search(CurrentGroup{});
        tb.on_read = nullptr;
        EXPECT_EQ(title, "HJÆLP TIL KVELTARO");
        EXPECT_EQ(screen_row_utf8(1), "SØGEKRITERIER - Indtast søgekriterier");
        EXPECT_EQ(Field(0), "Xb");
        EXPECT_EQ(Field(1), "cd");
        EXPECT_EQ(Field(2), "ef");
        EXPECT_EQ(console().cur_x, 22);
        EXPECT_EQ(console().cur_y, 7);
    }
}

TEST_F(FormTest, EscAndF3LeaveWithoutASearch) {
    for (const char* output : {"<Esc>", "<F3>"}) {
        console_reset();
        tb.script(std::string("DSB") + output);
        display_search(CurrentGroup{});
        EXPECT_TRUE(tb.done());
        EXPECT_EQ(screen_row_utf8(1), "SØGEKRITERIER - Indtast søgekriterier");
    }
}

// Enter on the railway-administration field never searches; on the last field
// with one criterion it runs the search and shows the result viewer, whose Esc
// ends the call.
TEST_F(FormTest, EnterOnTheLastFieldSearches) {
    std::string viewer;
    tb.on_read = [&](int) {
        if (screen_row_utf8(1) == "SØGE-RESULTAT" && viewer.empty())
            viewer = screen_row_utf8(3) + "|" + screen_row_utf8(7) + "|" + screen_row_utf8(8) +
                     "|" + screen_row_utf8(11);
    };
    tb.script("<Enter><Enter><Enter>Remise<Enter><Esc>");
    display_search(CurrentGroup{});
    EXPECT_TRUE(tb.done());
    EXPECT_EQ(viewer, "Søgning i skriftgruppe ''|- Søgeord:   Remise|  Skriftgruppen kan ikke "
                      "åbnes:|0 linier læst");
}

} // namespace
