// The help viewer through the test backend: help files written as bytes into a
// fresh folder, keys scripted, the screen checked at every key read. Printing goes
// to a stand-in lp on PATH that keeps what it is sent.
#include "help/help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "codepage/cp865.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "platform/test_seams.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_backend.h"
#include "support/fixture.h"
#include "support/tempdir.h"

namespace {

using testsupport::file_exists;
using testsupport::read_bytes;
using testsupport::write_bytes;

const char* const kAllHelp[] = {"help1", "help2", "help3", "help4", "help5", "help6", ""};
const char* const kKeyBar =
    "PilOp PilNed PgUp PgDn F3=Afslut F4=Udskriv F7=BaneForv F8=Søgeord Esc=Afslut";

// Lines "<prefix> 1" to "<prefix> n", each ending in CR LF.
std::string lines(const std::string& prefix, int n) {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += prefix + " " + std::to_string(i) + "\r\n";
    return s;
}

using testsupport::row_text;

struct HelpTest : ::testing::Test {
    testsupport::TempDir dir;
    TestBackend tb;
    // Printing goes here: the file "printed" of the test's folder.
    testsupport::StandInLp lp{dir.path()};

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(lp.ok());
        console_reset();
        set_backend(&tb);
    }
    void TearDown() override { set_backend(nullptr); }

    // The frame and the list shown from Top on rows 1 to 21, the cursor on row
    // window_row: on the screen, or on a snapshot.
    static void check_screen(const std::vector<std::string>& displayed, int window_row,
                             const Console& c = console()) {
        EXPECT_EQ(screen_row_utf8(c, 1), "HJÆLP TIL KVELTARO") << screen_dump(c);
        EXPECT_EQ(screen_row_utf8(c, 2), "");
        EXPECT_EQ(screen_row_utf8(c, 24), "");
        EXPECT_EQ(screen_row_utf8(c, 25), kKeyBar);
        for (int r = 1; r <= 21; ++r) {
            std::size_t i = static_cast<std::size_t>(r - 1);
            EXPECT_EQ(row_text(c, r), i < displayed.size() ? displayed[i] : "")
                << "row " << r << "\n"
                << screen_dump(c);
        }
        EXPECT_EQ(c.cur_x, 1);
        EXPECT_EQ(c.cur_y, window_row + 2);
    }
};

// Lines of a numbered list from first to last.
std::vector<std::string> from(const std::string& prefix, int first, int last) {
    std::vector<std::string> v;
    for (int i = first; i <= last; ++i)
        v.push_back(prefix + " " + std::to_string(i));
    return v;
}

TEST_F(HelpTest, ShowsTheFilesAsOneListUpToTheFirstMissing) {
    ASSERT_TRUE(write_bytes("help1", "Om systemet\r\nAnden linie\r\n"));
    ASSERT_TRUE(write_bytes("help2", "Grupper\n")); // bare LF reads the same
    // help3 is missing: help4 is never shown.
    ASSERT_TRUE(write_bytes("help4", "Kriterier\r\n"));
    tb.on_read = [&](int) { check_screen({"Om systemet", "Anden linie", "Grupper"}, 1); };
    display_help(kAllHelp);
    EXPECT_EQ(tb.reads, 1);
    EXPECT_EQ(console().cursor_shape, 2);
}

TEST_F(HelpTest, ScrollsLineByLineAndPageByPage) {
    ASSERT_TRUE(write_bytes("help1", lines("Linie", 45)));
    struct Step {
        int Top, last_item, window_row; // after the key before this read
    };
    const Step kStep[] = {
        {1, 21, 1},  // entry
        {1, 21, 2},  // Down
        {1, 21, 3},  // Down
        {3, 23, 1},  // PgDn from row 3: the cursor line goes to the top
        {23, 43, 1}, // PgDn from row 1: 20 lines on
        {43, 45, 1}, // PgDn: the last page, rows after the end blank
        {23, 43, 1}, // PgUp
        {22, 42, 1}, // Up at the top: the window scrolls down one row
        {22, 42, 1}, // x: ignored
        {22, 42, 1}, // F1: the viewer has no help of its own
    };
    std::string before;
    tb.on_read = [&](int n) {
        ASSERT_LT(n, 10);
        SCOPED_TRACE("read " + std::to_string(n));
        const Step& t = kStep[n];
        check_screen(from("Linie", t.Top, t.last_item), t.window_row);
        std::string now(reinterpret_cast<const char*>(console().cells), sizeof console().cells);
        if (n >= 8) {
            EXPECT_EQ(now, before) << "an ignored key redrew the screen";
        }
        before = now;
    };
    tb.script("<Down><Down><PgDn><PgDn><PgDn><PgUp><Up>x<F1>");
    display_help(kAllHelp);
    EXPECT_EQ(tb.reads, 10); // the last read gave the Esc that ends the script
}

// Alt with a key is one key that the viewer does not know: it neither leaves nor
// redraws (Alt+X once came as Esc and x, Alt+1 as Esc and 1).
TEST_F(HelpTest, AltKeysAreIgnored) {
    ASSERT_TRUE(write_bytes("help1", lines("Linie", 45)));
    tb.script("<Down><AltX><Alt1><AltH><Alt->");
    int alt_keys = 4;
    for (int c = key::AltFirst; c <= key::AltLast; ++c)
        for (unsigned char b = 0x20; b < 0x7F; ++b)
            if (key::alt(b) == c) {
                tb.keys.push_back(c);
                ++alt_keys;
                break;
            }
    std::string before;
    tb.on_read = [&](int n) {
        check_screen(from("Linie", 1, 21), n == 0 ? 1 : 2);
        std::string now(reinterpret_cast<const char*>(console().cells), sizeof console().cells);
        if (n >= 2) {
            EXPECT_EQ(now, before) << "an Alt key redrew the screen";
        }
        before = now;
    };
    display_help(kAllHelp);
    EXPECT_EQ(alt_keys, 4 + 38);
    EXPECT_EQ(tb.reads, 2 + alt_keys); // the last read gave the Esc that ends the script
}

TEST_F(HelpTest, ALineShowsUpToItsBackslashOnly) {
    ASSERT_TRUE(write_bytes("help1", "Titel\\NAVN.DTA\r\n\\\r\nS\x9B"
                                     "g\r\n"));
    tb.on_read = [&](int) { check_screen({"Titel", "", "Søg"}, 1); };
    display_help(kAllHelp);
}

TEST_F(HelpTest, F4PrintsEveryLineAndLeaves) {
    // 30 lines, more than the window holds; a backslash line prints its second
    // column behind the blank, a plain line ends in two blanks.
    std::string File = lines("Linie", 28) + "Titel\\NAVN.DTA\r\n" + "S\x9B" + "g\r\n";
    ASSERT_TRUE(write_bytes("help1", File));
    tb.script("<PgDn><F4>");
    display_help(kAllHelp);
    EXPECT_EQ(tb.reads, 2) << "F4 ends the viewer";
    std::string expected;
    for (int i = 1; i <= 28; ++i)
        expected += "Linie " + std::to_string(i) + "  \n";
    expected += "Titel NAVN.DTA\n";
    expected += "Søg  \n";
    EXPECT_EQ(read_bytes("printed"), expected);
    EXPECT_FALSE(file_exists("LPT1"));
}

TEST_F(HelpTest, F7InsideF8AndBackShowsTheFirstLine) {
    ASSERT_TRUE(write_bytes("sogeord", lines("Emne", 30)));
    ASSERT_TRUE(write_bytes("baneforv", lines("Bane", 3)));
    struct Step {
        const char* Prefix;
        int Top, last_item, window_row;
    };
    const Step kStep[] = {
        {"Emne", 1, 21, 1},  // the keywords
        {"Emne", 21, 30, 1}, // PgDn
        {"Emne", 21, 30, 2}, // Down
        {"Bane", 1, 3, 1},   // F7: the administrations on top
        {"Bane", 1, 3, 2},   // Down
        {"Emne", 1, 21, 1},  // Esc: back to the keywords from their first line
    };
    tb.on_read = [&](int n) {
        ASSERT_LT(n, 6);
        SCOPED_TRACE("read " + std::to_string(n));
        const Step& t = kStep[n];
        check_screen(from(t.Prefix, t.Top, t.last_item), t.window_row);
    };
    tb.script("<PgDn><Down><F7><Down><Esc>");
    display_help(kHelpKeywords);
    EXPECT_EQ(tb.reads, 6);
}

// Lookup lists stacked a thousand deep, F8 and F7 by turns over the main help:
// each shows its list from the top as it opens and again when the one above it
// is left, down to the main help.
TEST_F(HelpTest, ViewersStackToAnyDepth) {
    ASSERT_TRUE(write_bytes("sogeord", lines("Emne", 2)));
    ASSERT_TRUE(write_bytes("baneforv", lines("Bane", 2)));
    ASSERT_TRUE(write_bytes("help1", "Forside\r\n"));
    constexpr int kLevels = 1000;
    // Level k is the keywords (F8) when k is odd, the administrations (F7) when even.
    auto list = [](int k) {
        if (k == 0) return std::vector<std::string>{"Forside"};
        return k % 2 ? from("Emne", 1, 2) : from("Bane", 1, 2);
    };
    std::string s;
    for (int k = 1; k <= kLevels; ++k)
        s += std::string(k % 2 ? "<F8>" : "<F7>") + "<Snap:open " + std::to_string(k) + ">";
    s += "<Down><Snap:moved>";
    for (int k = kLevels - 1; k >= 0; --k)
        s += "<Esc><Snap:back to " + std::to_string(k) + ">";
    tb.script(s + "<Esc>");
    display_help(kAllHelp);
    ASSERT_TRUE(tb.done()) << screen_dump();
    for (int k = 1; k <= kLevels; ++k) {
        SCOPED_TRACE("level " + std::to_string(k));
        check_screen(list(k), 1, tb.snap("open " + std::to_string(k)).screen);
        check_screen(list(k - 1), 1, tb.snap("back to " + std::to_string(k - 1)).screen);
        if (HasFailure()) break;
    }
    check_screen(list(kLevels), 2, tb.snap("moved").screen);
}

TEST_F(HelpTest, MissingFilesGiveAnEmptyViewerThatStillWorks) {
    std::string before;
    tb.on_read = [&](int n) {
        check_screen({}, 1);
        std::string now(reinterpret_cast<const char*>(console().cells), sizeof console().cells);
        if (n > 0) {
            EXPECT_EQ(now, before);
        }
        before = now;
    };
    tb.script("<Down><Up><PgDn><PgUp><F4>");
    display_help(kAllHelp);
    EXPECT_EQ(tb.reads, 5);
    EXPECT_TRUE(file_exists("printed"));
    EXPECT_EQ(read_bytes("printed"), "");
}

TEST_F(HelpTest, F3LeavesLikeEsc) {
    ASSERT_TRUE(write_bytes("help1", "Linie\r\n"));
    tb.script("<F3>");
    display_help(kAllHelp);
    EXPECT_EQ(tb.reads, 1);
    EXPECT_TRUE(tb.done());
}

TEST_F(HelpTest, APrinterThatCannotBeStartedShowsTheMessageAndWaits) {
    lp.none();
    ASSERT_TRUE(write_bytes("help1", "Linie 1\r\n"));
    tb.on_read = [&](int n) {
        if (n < 1) return;
        EXPECT_EQ(screen_row_utf8(3), "Filen kan ikke åbnes") << screen_dump();
        EXPECT_EQ(screen_row_utf8(4).substr(0, 26), "  Tryk en tast+Enter  LPT1");
    };
    // Enter alone does not end the wait; a typed character does.
    tb.script("<F4><Enter>x<Enter>");
    display_help(kAllHelp);
    EXPECT_EQ(tb.reads, 4);
    EXPECT_TRUE(tb.done());
}

TEST_F(HelpTest, OutOfMemoryWhileLoadingShowsTheLinesThatFit) {
    ASSERT_TRUE(write_bytes("help1", lines("Linie", 5)));
    seam::fail_alloc_at(3);
    tb.on_read = [&](int n) {
        if (n == 0) {
            EXPECT_EQ(screen_row_utf8(11),
                      "      Søgning afbrudt - Ikke mere memory til søgeresultatet!")
                << screen_dump();
        } else if (n == 1) {
            check_screen({"Linie 1", "Linie 2", "Linie 4", "Linie 5"}, 1);
        }
    };
    tb.script("x");
    display_help(kAllHelp);
    seam::fail_alloc_at(0);
    EXPECT_EQ(tb.reads, 2);
}

// The help texts of the sample folder: code page 865 made from their UTF-8
// sources, CR LF after every line, at most 80 characters a line, and never a
// backslash or another control byte.
TEST(HelpTexts, SampleFilesAreTheirSourcesInCodePage865) {
    for (int n = 1; n <= 6; ++n) {
        const std::string Name = "help" + std::to_string(n);
        SCOPED_TRACE(Name);
        const std::string source =
            read_bytes(std::string(KVELTARO_SOURCE_DIR) + "/tools/helptext/" + Name + ".txt");
        const std::string File = read_bytes(std::string(KVELTARO_SOURCE_DIR) + "/sample/" + Name);
        ASSERT_FALSE(source.empty());
        // Line by line: the table turns control bytes into the code page's symbols.
        std::string expected;
        for (std::size_t Pos = 0; Pos < source.size();) {
            std::size_t Nl = source.find('\n', Pos);
            if (Nl == std::string::npos) Nl = source.size();
            expected += cp865::from_utf8(source.substr(Pos, Nl - Pos)) + "\r\n";
            Pos = Nl + 1;
        }
        EXPECT_EQ(File, expected) << "run tools/helptext/make_help.sh";
        EXPECT_EQ(std::count(File.begin(), File.end(), '?'),
                  std::count(source.begin(), source.end(), '?'))
            << "a character outside the code page";
        ASSERT_TRUE(File.size() >= 2 && File.substr(File.size() - 2) == "\r\n");
        std::size_t Start = 0;
        int line_no = 1;
        while (Start < File.size()) {
            std::size_t eof_seen = File.find("\r\n", Start);
            ASSERT_NE(eof_seen, std::string::npos) << "line " << line_no << " lacks CR LF";
            const std::string line = File.substr(Start, eof_seen - Start);
            EXPECT_LE(line.size(), 80u) << "line " << line_no;
            for (unsigned char c : line)
                EXPECT_TRUE(c >= 0x20 && c != 0x7F && c != '\\')
                    << "line " << line_no << " holds byte " << int(c);
            Start = eof_seen + 2;
            ++line_no;
        }
    }
}

} // namespace
