/*
 * Runs the main menu against a scripted keyboard and checks the screens it shows. Most of the
 * checking happens while the program waits for a key: the on_read hook or a snapshot in the script
 * captures the picture at that moment, because main_menu returns only after the menu has been
 * left. The tests that open help or groups first write the files needed into a temporary
 * directory. Where done is checked, it shows that the program used up the whole script.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "support/tempdir.h"

namespace {

// The console is reset before the backend is attached, so a test starts without the picture of the
// one before. Tests that run the menu several times repeat the reset themselves.
struct MenuTest : ::testing::Test {
    TestBackend tb;
    void SetUp() override {
        console_reset();
        set_backend(&tb);
    }
    void TearDown() override { set_backend(nullptr); }
};

void expect_menu_screen() {
    EXPECT_EQ(screen_row_utf8(1), "KVELTARO");
    EXPECT_EQ(screen_row_utf8(2), "");
    EXPECT_EQ(screen_row_utf8(9), "              Vælg funktion:");
    EXPECT_EQ(screen_row_utf8(12),
              "              1 = Skriftgrupper (Hvilke skrifter vil du søge i?)");
    EXPECT_EQ(screen_row_utf8(14),
              "              2 = Søgning       (Hvilke emner vil du søge efter?)");
    EXPECT_EQ(screen_row_utf8(16),
              "              H = Hjælp         (Samlet beskrivelse af systemet)");
    EXPECT_EQ(screen_row_utf8(24), "");
    EXPECT_EQ(screen_row_utf8(25), "F1=Hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut");
    const Console& c = console();
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            // Rows 1, 2, 24 and 25 are the bars, 15 on 0; the rows between are 0 on 7.
            bool bar = y <= 2 || y >= 24;
            ASSERT_EQ(c.cells[y - 1][x - 1].fg, bar ? 15 : 0) << x << "," << y << "\n"
                                                              << screen_dump();
            ASSERT_EQ(c.cells[y - 1][x - 1].bg, bar ? 0 : 7) << x << "," << y;
        }
    EXPECT_EQ(c.cur_x, 30);
    EXPECT_EQ(c.cur_y, 9);
    EXPECT_EQ(c.cursor_shape, 2);
}

TEST_F(MenuTest, DrawsTheMenuCellForCellAndRedrawsAfterAnyOtherKey) {
    int checked = 0;
    // Called at each key read, so the menu is compared before the first key and again after each
    // ignored one. The count proves that the hook really ran; a failed ASSERT inside the helper
    // does not stop it.
    tb.on_read = [&](int) {
        expect_menu_screen();
        ++checked;
    };
    // Alt+1, Alt+2 and Alt+H are not 1, 2 and H, and no Alt key ends the menu.
    tb.script("x<Enter><Up><F2><Alt1><Alt2><AltH><Alth><AltQ><Alt=>");
    main_menu();
    EXPECT_EQ(checked, 11); // ten ignored keys, then the Esc that ends the run
}

// The key line stays on row 25 after the end, so the loop for blank rows stops at 24 and the
// cursor returns to the top left.
void expect_exit_screen() {
    const Console& c = console();
    for (int y = 1; y <= 24; ++y) {
        EXPECT_EQ(screen_row_utf8(y), "") << y;
        for (int x = 1; x <= 80; ++x) {
            ASSERT_EQ(c.cells[y - 1][x - 1].fg, 15);
            ASSERT_EQ(c.cells[y - 1][x - 1].bg, 0);
        }
    }
    EXPECT_EQ(screen_row_utf8(25), "F1=Hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut");
    EXPECT_EQ(c.cur_x, 1);
    EXPECT_EQ(c.cur_y, 1);
    EXPECT_EQ(c.cursor_shape, 2);
}

TEST_F(MenuTest, EscAndF3EndWithTheExitPicture) {
    for (const char* k : {"<Esc>", "<F3>"}) {
        console_reset();
        // Keys that the first run might have left must not steer the second.
        tb.keys.clear();
        tb.script(k);
        main_menu();
        EXPECT_TRUE(tb.done());
        expect_exit_screen();
    }
}

TEST_F(MenuTest, HelpKeysOpenTheHelpViewerAndTheLookupLists) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(testsupport::write_bytes("help" + std::to_string(i),
                                             "hjaelp " + std::to_string(i) + "\r\n"));
    ASSERT_TRUE(testsupport::write_bytes("baneforv", "DSB Danske Statsbaner\r\n"));
    ASSERT_TRUE(testsupport::write_bytes("sogeord", "drejeskive\r\n"));
    // The six help files are shown as one text from row 3, one line each, so help6 stands on row
    // 8. A lookup list has a single line here, which leaves row 8 empty.
    struct Case {
        const char* key;
        const char* row3;
        const char* row8;
    } cases[] = {{"H", "hjaelp 1", "hjaelp 6"},
                 {"h", "hjaelp 1", "hjaelp 6"},
                 {"<F1>", "hjaelp 1", "hjaelp 6"},
                 {"<F7>", "DSB Danske Statsbaner", ""},
                 {"<F8>", "drejeskive", ""}};
    for (const Case& c : cases) {
        console_reset();
        tb.keys.clear();
        // The snapshot is taken with the viewer open; the first Esc closes it and the second ends
        // the menu.
        tb.script(std::string(c.key) + "<Snap:help><Esc><Esc>");
        main_menu();
        EXPECT_TRUE(tb.done());
        const Snapshot& help = tb.snap("help");
        EXPECT_EQ(help.row_utf8(1), "HJÆLP TIL KVELTARO") << c.key;
        EXPECT_EQ(help.row_utf8(3), c.row3) << c.key;
        EXPECT_EQ(help.row_utf8(8), c.row8) << c.key;
    }
}

TEST_F(MenuTest, ChoiceTwoChoosesAGroupFirstOnlyWhileNoneIsCurrent) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(testsupport::write_bytes("1.PRF", "Alle\\\r\n* Tog\\TOG.DTA\r\n"));
    ASSERT_TRUE(testsupport::write_bytes("TOG.DTA", "Tog\r\n"));
    // keys: 2, Enter (choose), Esc (leave the form), 2, Esc, 1, Esc (choose), Esc (end)
    tb.script("2<Enter><Esc>2<Esc>1<Esc><Esc>");
    std::vector<std::string> titles;
    // Records the title on screen as each key is read, so entry n is the screen that key n
    // answers. The first 2 leads through the overview to the form; the second goes straight to the
    // form, since a group is now current.
    tb.on_read = [&](int) { titles.push_back(screen_row_utf8(1)); };
    main_menu();
    const std::string overview = "SKRIFTGRUPPE-OVERSIGT - Vælg skriftgruppe";
    const std::string form = "SØGEKRITERIER - Indtast søgekriterier";
    const std::vector<std::string> expect = {"KVELTARO", overview,   form,     "KVELTARO",
                                             form,       "KVELTARO", overview, "KVELTARO"};
    EXPECT_EQ(titles, expect);
    EXPECT_TRUE(tb.done());
}

} // namespace
