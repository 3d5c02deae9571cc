// The result viewer and its save-as prompt: the frame, Del, the help keys, saving
// under typed names, printing, and the ways out that save nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lines/lines.h"
#include "platform/platform.h"
#include "platform/test_seams.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "search/search_support.h"
#include "support/fixture.h"
#include "support/tempdir.h"
#include "ui/notices.h"

using searchtest::cp;
using searchtest::saved;
using testsupport::list_dir;
using testsupport::read_bytes;
using testsupport::write_bytes;

namespace {

// Written in UTF-8 here. The lone blank is an empty line of the list, which a screen row reads
// back as "". Most expected files below are this list less what Del removed, so a change here
// changes them too.
const std::vector<std::string> kLines = {"Søgning i skriftgruppe 'G'", " ", "12 DSB Remise 1921",
                                         "13 DSB Drejeskive 1930"};

// Builds a list from UTF-8 texts, which despite its name is what line_count holds. DataPtr refers
// to the head inside result, so the nodes already belong to the list that is returned; current_ptr
// starts at null for the empty list and is handed to each append.
LineList list(const std::vector<std::string>& line_count = kLines) {
    LineList result;
    DataRec*& DataPtr = result.head_ref();
    DataRec* current_ptr = nullptr;
    for (const std::string& l : line_count) {
        // List lines hold code page bytes, so the text is converted before it is appended.
        std::string Data = cp(l);
        add_to_list(Data.data(), " ", DataPtr, current_ptr);
    }
    return result;
}

struct ResultTest : ::testing::Test {
    TestBackend tb;
    testsupport::TempDir dir;
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        console_reset();
        set_backend(&tb);
    }
    // The backend is a member of the fixture and dies with it, so the console must let go of it
    // first.
    void TearDown() override { set_backend(nullptr); }
    // Runs the viewer over the scripted keys until it returns, then checks that no key is left
    // over. The default list is built anew for each call, as the viewer takes the list over. The
    // console is not reset here: a loop that reads the screen does that itself.
    void show(const std::string& keys, LineList lines = list()) {
        tb.script(keys);
        display_search_result(std::move(lines));
        EXPECT_TRUE(tb.done()) << screen_dump();
    }
};

TEST_F(ResultTest, DrawsTheFrameAndTheListFromItsFirstLine) {
    // The snapshot keeps the screen as it stood before Esc ended the viewer.
    show("<Snap:start><Esc>");
    const Snapshot& start = tb.snap("start");
    EXPECT_EQ(start.row_utf8(1), "SØGE-RESULTAT");
    EXPECT_EQ(start.row_utf8(24), "PilOp PilNed PgUp PgDn F1=Hjælp F3=Gem/Afslut F4=Udskriv "
                                  "F7=BaneForv F8=Søgeord");
    EXPECT_EQ(start.row_utf8(25), "Esc=Afslut");
    for (std::size_t i = 0; i < kLines.size(); ++i)
        EXPECT_EQ(start.row_utf8(3 + static_cast<int>(i)), kLines[i] == " " ? "" : kLines[i]);
    EXPECT_EQ(start.cur_x(), 1);
    EXPECT_EQ(start.cur_y(), 3);
    EXPECT_TRUE(list_dir().empty());
}

TEST_F(ResultTest, DelRemovesLinesButNeverTheFirst) {
    show("<Del><Down><Down><Del><F3>UD<Enter>");
    EXPECT_EQ(read_bytes("UD"), saved({kLines[0], kLines[1], kLines[3]}));
}

TEST_F(ResultTest, HelpKeysRedrawFromTheFirstLine) {
    for (const char* help : {"<F1>", "<F7>", "<F8>"}) {
        SCOPED_TRACE(help);
        console_reset();
        // After the help viewer the cursor stands on the first line, which Del
        // cannot remove.
        show(std::string("<Down><Down>") + help + "<Esc><Del><F3>UD<Enter>");
        // Had the cursor stayed on the third line, Del would have taken "12 DSB Remise 1921" out
        // of the file.
        EXPECT_EQ(read_bytes("UD"), saved(kLines));
    }
}

TEST_F(ResultTest, NothingIsSavedAfterEscOrAnEmptyName) {
    // Names can end up empty in several ways: nothing typed, all of it erased, characters the
    // prompt does not take, or a drive or backslashes that are stripped from the front.
    for (const char* keys : {"<F3><Esc>", "<F3><Enter>", "<F3>AB<Esc>", "<F3>A:<Enter>",
                             "<F3>\\\\<Enter>", "<F3>.-_ <Enter>", "<F3>AB<BS><BS><Enter>"}) {
        SCOPED_TRACE(keys);
        show(keys);
        EXPECT_TRUE(list_dir().empty());
    }
}

struct Name {
    const char* keys;
    const char* fname; // where the list is saved
};

// Typing replaces the character under the cursor: in ABC two steps left stand on B, and X gives
// AXC. Left stops at the first character, and Backspace there deletes that character, giving BC.
// Of the 52 letters in the last row the first 38 stay, A to Z and a to l.
const Name kNames[] = {
    {"res.txt", "restxt"},
    {"Res_ult-1 æ", "Result1"},
    {"A:\\RESULT", "RESULT"},
    {"c:\\\\\\lav", "lav"},
    {"\\RESULT", "RESULT"},
    {"UD\\FUND", "UD/FUND"},
    {"A:UD\\FUND", "UD/FUND"},
    {"AB:C", "AB:C"},
    {"1:X", "1:X"},
    {"ABC<Left><Left>X", "AXC"},
    {"ABC<Right><Right>", "ABC"},
    {"ABC<Left><Left><Left><Left>Z", "ZBC"},
    {"ABC<BS>", "AB"},
    {"ABC<Left><Left><Left><BS>", "BC"},
    {"ABC<Left><Del>", "AB"},
    {"ABC<Del>", "ABC"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkl"},
};

TEST_F(ResultTest, SavesUnderTheTypedName) {
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.keys);
        // Made anew for each name, since a save does not create a missing folder.
        mkdir("UD", 0777);
        show(std::string("<F3>") + n.keys + "<Enter>");
        EXPECT_EQ(read_bytes(n.fname), saved(kLines));
        testsupport::remove_tree(n.fname);
        testsupport::remove_tree("UD");
        EXPECT_TRUE(list_dir().empty());
    }
}

TEST_F(ResultTest, AFolderInTheNameIsOneBelowTheIndexFolder) {
    ASSERT_EQ(mkdir("IDX", 0777), 0);
    ASSERT_EQ(mkdir("IDX/UD", 0777), 0);
    // A second UD in the current folder would take the file if the name were resolved from there
    // instead of from the index folder.
    ASSERT_EQ(mkdir("UD", 0777), 0);
    ASSERT_TRUE(set_index_folder("IDX"));
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    show("<F3>UD\\FIL<Enter>");
    // The index folder outlives the test, so it is reset before the next ASSERT, whose failure
    // would return early and leave it set for later tests.
    seam::reset_index_folder();
    EXPECT_EQ(read_bytes("IDX/UD/FIL"), saved(kLines));
    EXPECT_EQ(list_dir("UD"), std::vector<std::string>{});
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
}

// A name that is a link leading out of the index folder, or a folder below it
// that is one: the save is refused with the message, nothing lands outside.
TEST_F(ResultTest, ASaveNeverLeavesTheIndexFolder) {
    ASSERT_EQ(mkdir("IDX", 0777), 0);
    ASSERT_EQ(mkdir("UDE", 0777), 0);
    ASSERT_TRUE(write_bytes("UDE/MAAL", "gammelt\r\n"));
    // A relative link is resolved from the folder it lies in, hence the "../" to get from IDX to
    // UDE.
    ASSERT_EQ(symlink("../UDE/MAAL", "IDX/UD"), 0);
    ASSERT_EQ(symlink(dir.file("UDE/MAAL").c_str(), "IDX/ABS"), 0);
    ASSERT_EQ(symlink("../UDE", "IDX/SUB"), 0);
    ASSERT_TRUE(set_index_folder("IDX"));
    struct Case {
        const char* keys;
        const char* message;
    } cases[] = {
        {"<F3>UD<Enter>x<Enter>", "Filen kan ikke åbnes: uden for registermappen"},
        {"<F3>ABS<Enter>x<Enter>", "Filen kan ikke åbnes: uden for registermappen"},
        {"<F3>SUB\\X<Enter>x<Enter>", "Filen kan ikke åbnes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Clears the message of the case before, which would otherwise satisfy the search below.
        console_reset();
        // The x and Enter after the name answer the notice, which waits for them.
        show(c.keys);
        EXPECT_NE(screen_dump().find(c.message), std::string::npos) << screen_dump();
    }
    seam::reset_index_folder();
    EXPECT_EQ(list_dir("UDE"), std::vector<std::string>{"MAAL"});
    EXPECT_EQ(read_bytes("UDE/MAAL"), "gammelt\r\n");
}

TEST_F(ResultTest, AnExistingFileIsReplaced) {
    ASSERT_TRUE(write_bytes("UD", "gammelt indhold\r\n"));
    // No key follows the Enter, so the file is replaced without a question.
    show("<F3>UD<Enter>");
    EXPECT_EQ(read_bytes("UD"), saved(kLines));
}

TEST_F(ResultTest, AMissingFolderIsReportedAndNothingIsWritten) {
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    show("<F3>NIX\\FUND<Enter>x<Enter>");
    std::string screen_text = screen_dump();
    EXPECT_NE(screen_text.find("Filen kan ikke åbnes"), std::string::npos) << screen_text;
    EXPECT_NE(screen_text.find("Tryk en tast+Enter  NIX/FUND"), std::string::npos) << screen_text;
    EXPECT_TRUE(list_dir().empty());
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
}

TEST_F(ResultTest, APathIntoAFileIsReportedAndTheCurrentFolderKept) {
    ASSERT_TRUE(write_bytes("UD", "x"));
    show("<F3>UD\\FUND<Enter>x<Enter>");
    EXPECT_NE(screen_dump().find("UD/FUND"), std::string::npos) << screen_dump();
    // The relative name finds the file again only if the failed save left the current folder as it
    // was.
    EXPECT_EQ(read_bytes("UD"), "x");
}

TEST_F(ResultTest, ThePromptWindow) {
    char save_name[150] = {};
    LineList lines = list();
    window(1, 3, 80, 23);
    textcolor(0);
    textbackground(7);
    clrscr();
    tb.script("ab<Left><Snap:typed><Enter>");
    // Enter takes the whole text, also what stands at and after the cursor.
    ask_save_name(save_name);
    lines.reset();
    EXPECT_STREQ(save_name, "ab");
    const Snapshot& typed = tb.snap("typed");
    const Console& c = typed.screen;
    EXPECT_EQ(typed.row_utf8(10).substr(0, 25), "         Gem som ==> ab");
    for (int x = 1; x <= 80; ++x) {
        bool inside = x >= 10 && x <= 60;
        EXPECT_EQ(c.cells[9][x - 1].fg, inside ? 15 : 0) << x;
        EXPECT_EQ(c.cells[9][x - 1].bg, inside ? 0 : 7) << x;
    }
    // The window starts in column 10 and "Gem som ==> " takes 12 columns, so a stands in 22 and b
    // in 23.
    EXPECT_EQ(c.cur_x, 23); // on the b
    EXPECT_EQ(c.cur_y, 10);
    EXPECT_EQ(typed.row_utf8(9), "");
    // The prompt's window is still the active one after the return.
    EXPECT_EQ(console().win_left, 10);
    EXPECT_EQ(console().win_right, 60);
}

TEST_F(ResultTest, ThirtyEightCharactersFillThePrompt) {
    char save_name[150] = {};
    tb.script(std::string(45, 'Q') + "<Enter>");
    ask_save_name(save_name);
    // Text starts in column 22, so 38 characters end in 59 and leave column 60 to the cursor. The
    // other seven are dropped.
    EXPECT_EQ(std::string(save_name), std::string(38, 'Q'));
    EXPECT_EQ(console().cur_x, 60); // the window's last column
}

struct Path {
    const char* save_name;
    const char* rel_path;
};

// One leading letter with a colon is dropped, then the backslashes that follow; the remaining
// backslashes become slashes, doubled ones included. A:B:C therefore keeps B:C, while 1:X and AB:C
// do not begin with a drive and stay whole.
TEST(save_name_to_path, DriveFoldersAndColons) {
    const Path kPaths[] = {
        {"", ""},
        {"RESULT", "RESULT"},
        {"A:\\RESULT", "RESULT"},
        {"a:RESULT", "RESULT"},
        {"A:", ""},
        {"A:\\", ""},
        {"\\\\", ""},
        {"\\\\X", "X"},
        {"UD\\FUND", "UD/FUND"},
        {"A:\\UD\\FUND\\", "UD/FUND/"},
        {"1:X", "1:X"},
        {"AB:C", "AB:C"},
        {"A:B:C", "B:C"},
        {"::", "::"},
        {"UD\\\\FUND", "UD//FUND"},
    };
    for (const Path& s : kPaths) {
        // From here to the end of the loop body Path means this buffer and hides the struct.
        char Path[150];
        save_name_to_path(s.save_name, Path);
        EXPECT_STREQ(Path, s.rel_path) << s.save_name;
    }
}

// The printer is the system's lp; a stand-in on PATH keeps what it is sent.
TEST_F(ResultTest, F4PrintsTheRemainingList) {
    testsupport::StandInLp lp(dir.path());
    ASSERT_TRUE(lp.ok());
    show("<Down><Down><Del><F4>");
    // Each line is printed as UTF-8 with two blanks before the newline, so the blank line comes
    // out as three.
    EXPECT_EQ(lp.printed(), "Søgning i skriftgruppe 'G'  \n   \n13 DSB Drejeskive 1930  \n");
}

TEST_F(ResultTest, AnEmptyListIsShownBlank) {
    // With no first line to stand on, the moving keys and Del must all do nothing.
    show("<Down><PgDn><PgUp><Up><Del><Esc>", LineList());
    for (int y = 3; y <= 23; ++y)
        EXPECT_EQ(screen_row_utf8(y), "");
}

} // namespace
