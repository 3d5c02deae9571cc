// The result viewer and its save-as prompt: the frame, Del, the help keys, saving
// under typed names, printing, and the ways out that save nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lines/lines.h"
#include "ui/notices.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "search/search_support.h"
#include "support/fixture.h"
#include "support/tempdir.h"

using searchtest::cp;
using searchtest::saved;
using testsupport::list_dir;
using testsupport::read_bytes;
using testsupport::write_bytes;

namespace {

const std::vector<std::string> kLinier = {"Søgning i skriftgruppe 'G'", " ", "12 DSB Remise 1921",
                                          "13 DSB Drejeskive 1930"};

DataRec* Liste(const std::vector<std::string>& linier = kLinier) {
    DataRec* DataPtr = nullptr;
    DataRec* AktuelPtr = nullptr;
    for (const std::string& l : linier) {
        std::string Data = cp(l);
        AddTilListe(Data.data(), " ", DataPtr, AktuelPtr);
    }
    return DataPtr;
}

struct ResultTest : ::testing::Test {
    TestBackend tb;
    testsupport::TempDir dir;
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        console_reset();
        set_backend(&tb);
    }
    void TearDown() override { set_backend(nullptr); }
    void Vis(const std::string& keys, DataRec* DataPtr = Liste()) {
        tb.script(keys);
        DisplaySogeResult(DataPtr);
        EXPECT_TRUE(tb.done()) << screen_dump();
    }
};

TEST_F(ResultTest, DrawsTheFrameAndTheListFromItsFirstLine) {
    Vis("<Snap:start><Esc>");
    const Snapshot& start = tb.snap("start");
    EXPECT_EQ(start.row_utf8(1), "SØGE-RESULTAT");
    EXPECT_EQ(start.row_utf8(24), "PilOp PilNed PgUp PgDn F1=Hjælp F3=Gem/Afslut F4=Udskriv "
                                  "F7=BaneForv F8=Søgeord");
    EXPECT_EQ(start.row_utf8(25), "Esc=Afslut");
    for (std::size_t i = 0; i < kLinier.size(); ++i)
        EXPECT_EQ(start.row_utf8(3 + static_cast<int>(i)), kLinier[i] == " " ? "" : kLinier[i]);
    EXPECT_EQ(start.cur_x(), 1);
    EXPECT_EQ(start.cur_y(), 3);
    EXPECT_TRUE(list_dir().empty());
}

TEST_F(ResultTest, DelRemovesLinesButNeverTheFirst) {
    Vis("<Del><Down><Down><Del><F3>UD<Enter>");
    EXPECT_EQ(read_bytes("UD"), saved({kLinier[0], kLinier[1], kLinier[3]}));
}

TEST_F(ResultTest, HelpKeysRedrawFromTheFirstLine) {
    for (const char* hjaelp : {"<F1>", "<F7>", "<F8>"}) {
        SCOPED_TRACE(hjaelp);
        console_reset();
        // After the help viewer the cursor stands on the first line, which Del
        // cannot remove.
        Vis(std::string("<Down><Down>") + hjaelp + "<Esc><Del><F3>UD<Enter>");
        EXPECT_EQ(read_bytes("UD"), saved(kLinier));
    }
}

TEST_F(ResultTest, NothingIsSavedAfterEscOrAnEmptyName) {
    for (const char* keys : {"<F3><Esc>", "<F3><Enter>", "<F3>AB<Esc>", "<F3>A:<Enter>",
                             "<F3>\\\\<Enter>", "<F3>.-_ <Enter>", "<F3>AB<BS><BS><Enter>"}) {
        SCOPED_TRACE(keys);
        Vis(keys);
        EXPECT_TRUE(list_dir().empty());
    }
}

struct Navn {
    const char* keys;
    const char* fil; // where the list is saved
};

const Navn kNavne[] = {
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
    for (const Navn& n : kNavne) {
        SCOPED_TRACE(n.keys);
        mkdir("UD", 0777);
        Vis(std::string("<F3>") + n.keys + "<Enter>");
        EXPECT_EQ(read_bytes(n.fil), saved(kLinier));
        testsupport::remove_tree(n.fil);
        testsupport::remove_tree("UD");
        EXPECT_TRUE(list_dir().empty());
    }
}

TEST_F(ResultTest, AFolderInTheNameIsOneBelowTheIndexFolder) {
    ASSERT_EQ(mkdir("IDX", 0777), 0);
    ASSERT_EQ(mkdir("IDX/UD", 0777), 0);
    ASSERT_EQ(mkdir("UD", 0777), 0);
    ASSERT_TRUE(set_index_folder("IDX"));
    char foer[4096];
    ASSERT_NE(getcwd(foer, sizeof foer), nullptr);
    Vis("<F3>UD\\FIL<Enter>");
    seam::reset_index_folder();
    EXPECT_EQ(read_bytes("IDX/UD/FIL"), saved(kLinier));
    EXPECT_EQ(list_dir("UD"), std::vector<std::string>{});
    char efter[4096];
    ASSERT_NE(getcwd(efter, sizeof efter), nullptr);
    EXPECT_STREQ(foer, efter);
}

TEST_F(ResultTest, AnExistingFileIsReplaced) {
    ASSERT_TRUE(write_bytes("UD", "gammelt indhold\r\n"));
    Vis("<F3>UD<Enter>");
    EXPECT_EQ(read_bytes("UD"), saved(kLinier));
}

TEST_F(ResultTest, AMissingFolderIsReportedAndNothingIsWritten) {
    char foer[4096];
    ASSERT_NE(getcwd(foer, sizeof foer), nullptr);
    Vis("<F3>NIX\\FUND<Enter>x<Enter>");
    std::string skaerm = screen_dump();
    EXPECT_NE(skaerm.find("Filen kan ikke åbnes"), std::string::npos) << skaerm;
    EXPECT_NE(skaerm.find("Tryk en tast+Enter  NIX/FUND"), std::string::npos) << skaerm;
    EXPECT_TRUE(list_dir().empty());
    char efter[4096];
    ASSERT_NE(getcwd(efter, sizeof efter), nullptr);
    EXPECT_STREQ(foer, efter);
}

TEST_F(ResultTest, APathIntoAFileIsReportedAndTheCurrentFolderKept) {
    ASSERT_TRUE(write_bytes("UD", "x"));
    Vis("<F3>UD\\FUND<Enter>x<Enter>");
    EXPECT_NE(screen_dump().find("UD/FUND"), std::string::npos) << screen_dump();
    EXPECT_EQ(read_bytes("UD"), "x");
}

TEST_F(ResultTest, ThePromptWindow) {
    char UdFil[150] = {};
    DataRec* DataPtr = Liste();
    window(1, 3, 80, 23);
    textcolor(0);
    textbackground(7);
    clrscr();
    tb.script("ab<Left><Snap:typed><Enter>");
    HentUdFilNavn(UdFil);
    SletData(DataPtr);
    EXPECT_STREQ(UdFil, "ab");
    const Snapshot& typed = tb.snap("typed");
    const Console& c = typed.screen;
    EXPECT_EQ(typed.row_utf8(10).substr(0, 25), "         Gem som ==> ab");
    for (int x = 1; x <= 80; ++x) {
        bool inde = x >= 10 && x <= 60;
        EXPECT_EQ(c.cells[9][x - 1].fg, inde ? 15 : 0) << x;
        EXPECT_EQ(c.cells[9][x - 1].bg, inde ? 0 : 7) << x;
    }
    EXPECT_EQ(c.cur_x, 23); // on the b
    EXPECT_EQ(c.cur_y, 10);
    EXPECT_EQ(typed.row_utf8(9), "");
    EXPECT_EQ(console().win_left, 10);
    EXPECT_EQ(console().win_right, 60);
}

TEST_F(ResultTest, ThirtyEightCharactersFillThePrompt) {
    char UdFil[150] = {};
    tb.script(std::string(45, 'Q') + "<Enter>");
    HentUdFilNavn(UdFil);
    EXPECT_EQ(std::string(UdFil), std::string(38, 'Q'));
    EXPECT_EQ(console().cur_x, 60); // the window's last column
}

struct Sti {
    const char* UdFil;
    const char* sti;
};

TEST(UdFilTilSti, DriveFoldersAndColons) {
    const Sti kStier[] = {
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
    for (const Sti& s : kStier) {
        char Sti[150];
        UdFilTilSti(s.UdFil, Sti);
        EXPECT_STREQ(Sti, s.sti) << s.UdFil;
    }
}

// The printer is the system's lp; a stand-in on PATH keeps what it is sent.
TEST_F(ResultTest, F4PrintsTheRemainingList) {
    testsupport::StandInLp lp(dir.path());
    ASSERT_TRUE(lp.ok());
    Vis("<Down><Down><Del><F4>");
    EXPECT_EQ(lp.printed(), "Søgning i skriftgruppe 'G'  \n   \n13 DSB Drejeskive 1930  \n");
}

TEST_F(ResultTest, AnEmptyListIsShownBlank) {
    Vis("<Down><PgDn><PgUp><Up><Del><Esc>", nullptr);
    for (int y = 3; y <= 23; ++y)
        EXPECT_EQ(screen_row_utf8(y), "");
}

} // namespace
