/*
 * Checks the code page conversions and the console model: what printing, scrolling and windows
 * leave in the cells, and what the key readers make of typed input. Screen tests drive the one
 * shared console and read the result back as cells, rows or cursor fields. Keys come from a script
 * loaded into the test backend, which getch, next_key and keyboard_line consume in order. The
 * fixture therefore resets the console and installs its backend before each test body runs.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "codepage/cp865.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_backend.h"

namespace {

// The console outlives each test, so SetUp clears what the last one left. TearDown detaches the
// backend while tb still exists; otherwise the console would be left with a pointer to a destroyed
// member.
struct ConsoleTest : ::testing::Test {
    TestBackend tb;
    void SetUp() override {
        console_reset();
        set_backend(&tb);
    }
    void TearDown() override { set_backend(nullptr); }
    // Takes screen positions counted from 1, column first, while the cells are stored row first
    // from 0: at(40, 12) reads cells[11][39].
    static const Cell& at(int x, int y) { return console().cells[y - 1][x - 1]; }
    // A failed ASSERT leaves only this helper, at the first wrong cell, so one bad row gives one
    // dump of the screen and the calling test goes on.
    static void expect_colours(int y, int fg, int bg) {
        for (int x = 1; x <= kCols; ++x) {
            ASSERT_EQ(at(x, y).fg, fg) << "row " << y << " column " << x << "\n" << screen_dump();
            ASSERT_EQ(at(x, y).bg, bg) << "row " << y << " column " << x << "\n" << screen_dump();
        }
    }
};

TEST(Cp865, DanishLiteralsAreCodePageBytes) {
    EXPECT_STREQ(DK("æøåÆØÅ"), "\x91\x9B\x86\x92\x9D\x8F");
    EXPECT_STREQ(DK("Hjælp"), "Hj\x91lp");
    // The expected literal is split after \x86 because b is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    EXPECT_STREQ(DK("Filen kan ikke åbnes\n"), "Filen kan ikke \x86"
                                               "bnes\n");
}

// Going from byte to character and back also proves that no character stands twice in kTable, as
// one of the two bytes would then come back as the other.
TEST(Cp865, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(cp865::from_unicode(cp865::kTable[b]), b) << b;
        std::string utf8 = cp865::to_utf8(static_cast<unsigned char>(b));
        char32_t cp = 0;
        ASSERT_EQ(cp865::decode_utf8(utf8.data(), utf8.size(), cp), (int)utf8.size());
        EXPECT_EQ(cp, cp865::kTable[b]);
    }
    EXPECT_EQ(cp865::kTable[0x9B], U'ø');
    EXPECT_EQ(cp865::kTable[0x9D], U'Ø');
    EXPECT_EQ(cp865::kTable[0x01], U'☺');
    EXPECT_EQ(cp865::kTable[0x7F], U'⌂');
    // A character outside the code page gives -1 from from_unicode, and from_utf8 turns it into a
    // question mark.
    EXPECT_EQ(cp865::from_unicode(U'€'), -1);
    EXPECT_EQ(cp865::from_utf8("Søg€"), std::string("S\x9Bg?"));
}

// Messages for standard error: UTF-8 texts and the system's texts between the
// locale's character set and the code page.
TEST(Cp865, MessagesConvertWithTheLocalesCharacterSet) {
    const char* old = std::setlocale(LC_CTYPE, nullptr);
    // Copied because later setlocale calls may overwrite the string that old points to.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_EQ(cp865::utf8_to_locale("»x« æ\n"), "»x« æ\n");
    EXPECT_EQ(cp865::from_locale("Søg €"), std::string("S\x9Bg ?"));
    // The byte 0xFF can never occur in UTF-8. It costs one question mark, and the conversion picks
    // up again at the next byte.
    EXPECT_EQ(cp865::from_locale("a\xff"
                                 "b"),
              "a?b");
    ASSERT_TRUE(std::setlocale(LC_CTYPE, "C"));
    EXPECT_EQ(cp865::utf8_to_locale("»x« æ\n"), "?x? ?\n");
    // In the C locale the two UTF-8 bytes of ø are converted one by one, hence two question marks.
    // In the other direction, above, each whole character gives just one.
    EXPECT_EQ(cp865::from_locale("Søg"), "S??g");
    std::setlocale(LC_CTYPE, saved.c_str());
}

// A bar of up to 78 characters goes on row 25 and leaves row 24 blank. From 79 it starts on row
// 24, and what exceeds 80 continues below: 90 characters give 80 on row 24 and 10 on row 25.
TEST_F(ConsoleTest, FramePutsKeyBarByLength) {
    struct Case {
        std::size_t len;
        int first_row; // screen row where the key bar text starts
    } cases[] = {{52, 25}, {77, 25}, {78, 25}, {79, 24}, {90, 24}};
    for (const Case& c : cases) {
        console_reset();
        std::string bar(c.len, 'k');
        // A different last character shows up a bar that is cut short or shifted, which a run of
        // equal letters would hide.
        bar.back() = 'E';
        draw_frame("TITEL", bar.c_str());
        std::string expect = bar.substr(0, std::min<std::size_t>(80, c.len));
        EXPECT_EQ(screen_row(c.first_row).substr(0, expect.size()), expect) << c.len;
        if (c.len > 80) {
            EXPECT_EQ(screen_row(25).substr(0, c.len - 80), bar.substr(80)) << c.len;
        }
        if (c.first_row == 25) {
            EXPECT_EQ(screen_row(24), std::string(80, ' ')) << c.len;
        }
    }
}

TEST_F(ConsoleTest, FrameWindowsAndColours) {
    draw_frame("TITEL", "F3=Afslut");
    EXPECT_EQ(screen_row(1).substr(0, 6), "TITEL ");
    EXPECT_EQ(screen_row(2), std::string(80, ' '));
    expect_colours(1, 15, 0);
    expect_colours(2, 15, 0);
    for (int y = 3; y <= 23; ++y)
        expect_colours(y, 0, 7);
    expect_colours(24, 15, 0);
    expect_colours(25, 15, 0);
    const Console& c = console();
    EXPECT_EQ(c.win_left, 1);
    EXPECT_EQ(c.win_top, 3);
    EXPECT_EQ(c.win_right, 80);
    EXPECT_EQ(c.win_bottom, 23);
    EXPECT_EQ(c.cur_x, 1);
    EXPECT_EQ(c.cur_y, 3);
    EXPECT_EQ(c.cursor_shape, 2);
    // gotoxy counts from the window's corner, whereas cur_x and cur_y are screen positions, so (1,
    // 1) in a window with top 3 is screen row 3.
    gotoxy(1, 1);
    EXPECT_EQ(console().cur_y, 3);
}

// Only the low three bits count for the background: 15 becomes 7 and 9 becomes 1.
TEST_F(ConsoleTest, BackgroundTakesLowThreeBits) {
    textcolor(0);
    textbackground(15);
    clrscr();
    EXPECT_EQ(at(40, 12).bg, 7);
    textbackground(9);
    EXPECT_EQ(console().bg, 1);
}

TEST_F(ConsoleTest, ImpossibleWindowAndPositionsAreIgnored) {
    window(1, 3, 80, 23);
    gotoxy(5, 5);
    int x = console().cur_x, y = console().cur_y;
    // Each call breaks one bound: left below 1, right above 80, left past right, top past bottom,
    // bottom above 25. A refused window must leave both the old window and the cursor as they
    // were.
    window(0, 1, 10, 10);
    window(1, 1, 81, 10);
    window(10, 1, 9, 10);
    window(1, 10, 80, 9);
    window(1, 20, 80, 26);
    EXPECT_EQ(console().win_top, 3);
    EXPECT_EQ(console().cur_x, x);
    gotoxy(81, 1);
    // The window spans rows 3 to 23, which is 21 rows, so row 22 is refused while row 21 below
    // lands on screen row 23.
    gotoxy(1, 22);
    gotoxy(0, 1);
    EXPECT_EQ(console().cur_x, x);
    EXPECT_EQ(console().cur_y, y);
    gotoxy(80, 21);
    EXPECT_EQ(console().cur_x, 80);
    EXPECT_EQ(console().cur_y, 23);
}

TEST_F(ConsoleTest, InslineAtTopPushesBottomRowOutOfTheWindowOnly) {
    draw_frame("T", "KEYBAR");
    for (int r = 1; r <= 21; ++r) {
        gotoxy(1, r);
        cprint(("line " + std::to_string(r)).c_str());
    }
    gotoxy(1, 1);
    // Forgets the scrolls recorded so far, so that the single entry expected below can only come
    // from insline.
    console().scrolls.clear();
    insline();
    EXPECT_EQ(screen_row_utf8(3), "");
    EXPECT_EQ(screen_row_utf8(4), "line 1");
    EXPECT_EQ(screen_row_utf8(23), "line 20");
    EXPECT_EQ(screen_row_utf8(25), "KEYBAR");
    expect_colours(3, 0, 7);
    EXPECT_EQ(console().cur_y, 3);
    ASSERT_EQ(console().scrolls.size(), 1u);
    EXPECT_FALSE(console().scrolls[0].up);
    EXPECT_EQ(console().scrolls[0].top, 3);
    EXPECT_EQ(console().scrolls[0].bottom, 23);

    gotoxy(1, 5);
    delline();
    EXPECT_EQ(screen_row_utf8(7), "line 5");
    EXPECT_EQ(screen_row_utf8(22), "line 20");
    EXPECT_EQ(screen_row_utf8(23), "");
    expect_colours(23, 0, 7);
    EXPECT_EQ(screen_row_utf8(25), "KEYBAR");
    EXPECT_EQ(console().cur_y, 7);
}

TEST_F(ConsoleTest, PutchWrapsAndScrollsWithinTheWindow) {
    window(10, 10, 14, 11);
    textcolor(15);
    textbackground(0);
    clrscr();
    for (char ch : std::string("abcdefghijkl"))
        putch(ch);
    // 5 columns by 2 rows: "abcde" scrolled away, "fghij" then "kl".
    EXPECT_EQ(screen_row(10).substr(9, 5), "fghij");
    EXPECT_EQ(screen_row(11).substr(9, 5), "kl   ");
    // The letters k and l fill columns 10 and 11, so the cursor waits on column 12, in screen
    // positions.
    EXPECT_EQ(console().cur_x, 12);
    EXPECT_EQ(console().cur_y, 11);
    EXPECT_EQ(screen_row(12).substr(9, 5), "     ");
    putch(0);
    EXPECT_EQ(screen_row(11).substr(9, 5), "kl   ");
}

TEST_F(ConsoleTest, PrintingKeepsCellColoursAndWrapsAtTheScreenEdge) {
    window(1, 1, 80, 2);
    textcolor(15);
    textbackground(0);
    clrscr();
    window(1, 3, 80, 23);
    textcolor(0);
    textbackground(7);
    clrscr();
    gotoxy(1, 1);
    window(70, 1, 80, 1); // a window does not bind printing
    // Column 5 of a window starting at 70 is screen column 74. Seven characters fit up to column
    // 80, and the other nine go on at column 1 of the next row, not at the window's left edge.
    gotoxy(5, 1);
    cprint("0123456789ABCDEF");
    EXPECT_EQ(screen_row(1).substr(73, 7), "0123456");
    EXPECT_EQ(screen_row(2).substr(0, 9), "789ABCDEF");
    EXPECT_EQ(at(1, 2).fg, 15); // the cell's own colours
    window(1, 3, 80, 23);
    gotoxy(1, 1);
    cprint("ab\ncd");
    EXPECT_EQ(screen_row(3).substr(0, 2), "ab");
    EXPECT_EQ(screen_row(4).substr(0, 2), "cd");
    EXPECT_EQ(at(1, 4).bg, 7);
}

TEST_F(ConsoleTest, PrintingPastTheLastCellScrollsTheWholeScreen) {
    window(1, 1, 80, 25);
    clrscr();
    gotoxy(1, 1);
    cprint("top");
    gotoxy(78, 25);
    cprint("xyz");
    EXPECT_EQ(screen_row(1).substr(0, 3), "top"); // the last cell itself does not scroll
    EXPECT_EQ(screen_row(25).substr(77, 3), "xyz");
    // The cell at column 80 of row 25 was filled without a scroll. Only this next character moves
    // everything up a row and lands at the start of row 25.
    cprint("!");
    EXPECT_EQ(screen_row(1).substr(0, 3), "   ");
    EXPECT_EQ(screen_row(24).substr(77, 3), "xyz");
    EXPECT_EQ(screen_row(25).substr(0, 1), "!");
}

TEST_F(ConsoleTest, NumbersPrintInDecimal) {
    window(1, 1, 80, 25);
    gotoxy(1, 1);
    cprint_num(0);
    cprint(" ");
    cprint_num(40000);
    cprint(" ");
    cprint_num(-3);
    EXPECT_EQ(screen_row_utf8(1), "0 40000 -3");
}

TEST_F(ConsoleTest, GetchAndNextKeyGiveTheKeyTable) {
    // getch gives a special key as 0 and then its scan code; next_key as 1000 + scan.
    struct Case {
        const char* key;
        std::vector<int> getch;
        int next_key;
    };
    // Characters come as unsigned code page bytes, so æ is 145 and not negative. F1 has scan code
    // 59: getch needs two calls, 0 and then 59, where next_key gives 1059 at once.
    const Case cases[] = {
        {"æ", {145}, 145},
        {"a", {'a'}, 'a'},
        {"<F1>", {0, 59}, 1059},
        {"<Del>", {0, 83}, 1083},
        {"<ShiftTab>", {0, 15}, 1015},
        {"<Esc>", {27}, 27},
        {"<Up>", {0, 72}, 1072},
        {"<PgDn>", {0, 81}, 1081},
        {"<Backspace>", {8}, 8},
        {"<Tab>", {9}, 9},
        {"<Enter>", {13}, 13},
    };
    for (const Case& c : cases) {
        tb.script(c.key);
        for (int g : c.getch)
            EXPECT_EQ(getch(), g) << c.key;
        tb.script(c.key);
        EXPECT_EQ(next_key(), c.next_key) << c.key;
    }
    EXPECT_TRUE(tb.done());
}

// A snapshot is taken when the read after its mark happens, not when the key before it is handed
// out. "one" thus shows "12", printed before b was read. The read past the end of the script takes
// "two" and returns Esc; on_snap was set after "one", so it hears only "two".
TEST_F(ConsoleTest, ASnapshotKeepsTheScreenAtItsPointInTheScript) {
    tb.script("a<Snap:one>b<Snap:two>");
    cprint("1");
    EXPECT_EQ(next_key(), 'a');
    cprint("2");
    EXPECT_EQ(next_key(), 'b');
    cprint("3");
    std::string seen;
    tb.on_snap = [&](const std::string& name) { seen += name + ";"; };
    EXPECT_FALSE(tb.done()); // the last point waits for a read
    EXPECT_EQ(next_key(), key::Esc);
    EXPECT_TRUE(tb.done());
    EXPECT_EQ(tb.snap("one").row_utf8(1), "12");
    EXPECT_EQ(tb.snap("one").cur_x(), 3);
    EXPECT_EQ(tb.snap("two").row_utf8(1), "123");
    EXPECT_EQ(seen, "two;");
    EXPECT_FALSE(tb.has_snap("three"));
}

TEST(TestBackendDeathTest, AScriptWithAnUnknownNameOrALoneLessThanAborts) {
    // Key names must match exactly, case included. An unclosed bracket, an empty name and a
    // snapshot without a name abort as well, so a mistyped script cannot pass as other input.
    for (const char* script : {"<PgDown>", "a<Enter", "<>", "<Snap:>", "x<f1>"}) {
        TestBackend tb;
        EXPECT_DEATH(tb.script(script), "test backend: unknown key") << script;
    }
    TestBackend tb;
    // A doubled less-than sign stands for one typed '<'.
    tb.script("<<x<Snap:a>");
    EXPECT_EQ(tb.keys.front(), '<');
    EXPECT_DEATH(tb.snap("b"), "never read a key at <Snap:b>");
}

TEST_F(ConsoleTest, KeyboardLineEchoesEditsAndStoresTheNewline) {
    window(5, 10, 75, 10);
    textcolor(15);
    textbackground(0);
    clrscr();
    // Backspace removes the x, while Esc, F1 and Tab are neither stored nor echoed. The echo
    // starts at the window's column 5, hence the four blanks expected before it.
    tb.script("Abx<Backspace>c<Esc><F1><Tab>æ<Enter>more");
    char buf[150];
    keyboard_line(buf, 150);
    EXPECT_STREQ(buf, "Abc\x91\n");
    EXPECT_EQ(screen_row_utf8(10), "    Abcæ");
    EXPECT_EQ(next_key(), 'm'); // Enter was consumed with the line, nothing more
}

// The limit n includes the terminating zero, and the newline needs a place too. With n = 150, 148
// characters still leave room for the newline, 149 do not, and n = 1 stores an empty string.
TEST_F(ConsoleTest, KeyboardLineTakesAtMostNMinusOneCharacters) {
    struct Case {
        int typed, n;
        std::string stored; // the characters kept, then the newline when it fits
    };
    const std::vector<Case> cases = {
        {147, 150, std::string(147, 'x') + "\n"},
        {148, 150, std::string(148, 'x') + "\n"},
        {149, 150, std::string(149, 'x')},
        {160, 150, std::string(149, 'x')},
        {8, 10, std::string(8, 'x') + "\n"},
        {12, 10, std::string(9, 'x')},
        {3, 1, ""},
    };
    for (const Case& c : cases) {
        tb.script(std::string(static_cast<std::size_t>(c.typed), 'x') + "<Enter>z");
        window(1, 1, 80, 25);
        clrscr();
        // One element more than keyboard_line is told of: the '#' at index n must survive, which
        // shows that nothing was written past the limit.
        std::vector<char> buf(static_cast<std::size_t>(c.n) + 1, '#');
        keyboard_line(buf.data(), c.n);
        EXPECT_EQ(std::string(buf.data()), c.stored) << c.typed << " typed, n = " << c.n;
        EXPECT_EQ(buf[static_cast<std::size_t>(c.n)], '#') << "written past the limit";
        // Characters beyond the limit are read and dropped until Enter, so none of them leaks into
        // the next read.
        EXPECT_EQ(next_key(), 'z'); // the line ended at Enter
    }
}

} // namespace
