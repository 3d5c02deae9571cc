// The group overview: the groups of the folder in the directory search's order,
// choosing, deleting, creating and editing, the screen after each, and an empty
// list that leaves the current group alone.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "groups/groups.h"
#include "lines/lines.h"
#include "platform/platform.h"
#include "support/fixture.h"

namespace {

using testsupport::cp;
using testsupport::file_exists;
using testsupport::Meddelelse;
using testsupport::Raekke;
using testsupport::read_bytes;

struct OverviewTest : testsupport::ScreenTest {
    CurrentGroup Gruppe = CurrentGroup::of("GAMMEL.PRF", "Gammel");
    char* PrfFilNavn = Gruppe.file;
    char* PrfFilData = Gruppe.name;

    void Oversigt(const std::string& keys) {
        tb.script(keys);
        DisplaySkrifter(Gruppe);
        EXPECT_TRUE(tb.done()) << screen_dump();
    }
    void TjekValgt(const char* navn, const std::string& data_utf8) {
        EXPECT_STREQ(PrfFilNavn, navn);
        EXPECT_EQ(std::string(PrfFilData), cp(data_utf8));
    }
    // Groups 1.PRF .. n.PRF named "Gruppe i".
    void Grupper(int n) {
        for (int i = 1; i <= n; ++i)
            Fil(std::to_string(i) + ".PRF", "Gruppe " + std::to_string(i) + "\\\r\n* T\\T.DTA\r\n");
    }
};

TEST_F(OverviewTest, ListsTheGroupsByNameAndChoosesTheCursorLine) {
    struct Case {
        const char* keys;
        const char* navn;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"<Enter>", "2.PRF", "Skibe og færger"},
        {"<Esc>", "2.PRF", "Skibe og færger"},
        {"<F3>", "2.PRF", "Skibe og færger"},
        {"<Down><Enter>", "10.PRF", "Nord"},
        {"<Down><Down><Down><Down><F3>", "TOM.PRF", ""},
        {"<Down><Down><Down><Up><Esc>", "LANG.PRF", std::string(80, 'L')},
        {"<Up>x<PgDn><Enter>", "2.PRF", "Skibe og færger"},
    };
    Fil("2.PRF", "Skibe og færger\\\r\n* Tog\\TOG.DTA\r\n");
    Fil("10.PRF", "Nord\\Syd\\\r\n");
    Fil("LANG.PRF", std::string(100, 'L') + "\\\r\n");
    Fil("TOM.PRF", "");
    Fil(".SKJULT.PRF", "Skjult\\\r\n");
    ASSERT_EQ(mkdir("MAPPE.PRF", 0755), 0);
    for (const Case& c : cases) {
        Oversigt(std::string("<Snap:start>") + c.keys);
        const Snapshot& start = tb.snap("start");
        EXPECT_EQ(start.row_utf8(1), "SKRIFTGRUPPE-OVERSIGT - Vælg skriftgruppe");
        EXPECT_EQ(start.row_utf8(24), "");
        EXPECT_EQ(start.row_utf8(25),
                  "N=Ny Csr=Valgt E=Editer Del PilOp PilNed F1=Hjælp F3=Esc=Enter=Afslut");
        EXPECT_EQ(Raekke(start, 1), "Skibe og færger");
        EXPECT_EQ(Raekke(start, 2), "Nord");
        EXPECT_EQ(Raekke(start, 3), std::string(80, 'L'));
        EXPECT_EQ(Raekke(start, 4), "");
        EXPECT_EQ(Raekke(start, 5), "");
        EXPECT_EQ(start.cur_y(), 3);
        TjekValgt(c.navn, c.data);
        EXPECT_EQ(Indhold("2.PRF"), "Skibe og færger\\\r\n* Tog\\TOG.DTA\r\n") << c.keys;
    }
}

TEST_F(OverviewTest, DelDeletesTheGroupFileAndTheLine) {
    Grupper(4);
    Oversigt("<Down><Del><Enter>");
    EXPECT_FALSE(file_exists("2.PRF"));
    TjekValgt("3.PRF", "Gruppe 3");

    // The last line: the cursor goes to the line above.
    Oversigt("<Down><Down><Del><Snap:deleted><Enter>");
    const Snapshot& deleted = tb.snap("deleted");
    EXPECT_EQ(Raekke(deleted, 1), "Gruppe 1") << deleted.dump();
    EXPECT_EQ(Raekke(deleted, 2), "Gruppe 3");
    EXPECT_EQ(Raekke(deleted, 3), "");
    EXPECT_EQ(deleted.cur_y(), 4);
    EXPECT_FALSE(file_exists("4.PRF"));
    TjekValgt("3.PRF", "Gruppe 3");
}

TEST_F(OverviewTest, DelOnTheFirstLineDeletesItsFileAndLeavesWithoutChoosing) {
    Grupper(2);
    Oversigt("<Del>");
    EXPECT_FALSE(file_exists("1.PRF"));
    EXPECT_TRUE(file_exists("2.PRF"));
    TjekValgt("GAMMEL.PRF", "Gammel");
}

TEST_F(OverviewTest, NewAddsTheGroupLastAndPutsTheCursorOnTheFirstLine) {
    Grupper(2);
    Fil("A.DTA", "Alfa\r\n");
    Oversigt("<Down>nNy æ<Enter><Snap:created><Down><Down><Enter>");
    const Snapshot& created = tb.snap("created");
    EXPECT_EQ(Raekke(created, 1), "Gruppe 1") << created.dump();
    EXPECT_EQ(Raekke(created, 2), "Gruppe 2");
    EXPECT_EQ(Raekke(created, 3), "Ny æ");
    EXPECT_EQ(created.cur_y(), 3);
    TjekValgt("3.PRF", "Ny æ");
    EXPECT_EQ(Indhold("3.PRF"), "Ny æ\\\r\n* Alfa\\A.DTA\r\n");
}

TEST_F(OverviewTest, AnEmptyFolderStartsWithCreation) {
    Fil("A.DTA", "Alfa\r\n");
    Oversigt("<Snap:prompt>Første<Enter><Snap:created><Enter>");
    // The prompt over whatever the screen showed.
    EXPECT_EQ(tb.snap("prompt").row_utf8(10), "    Indtast navn på ny Skriftgruppe ==>");
    EXPECT_EQ(tb.snap("prompt").row_utf8(1), "");
    EXPECT_EQ(Raekke(tb.snap("created"), 1), "Første") << tb.snap("created").dump();
    EXPECT_EQ(Raekke(tb.snap("created"), 2), "");
    TjekValgt("1.PRF", "Første");
    EXPECT_EQ(Indhold("1.PRF"), "Første\\\r\n* Alfa\\A.DTA\r\n");
}

// Every name 1.PRF-99.PRF taken: all 99 are listed, creation tells and writes
// nothing, and no line is added.
TEST_F(OverviewTest, NinetyNineGroupsAreAllListedAndNoHundredthIsMade) {
    Grupper(99);
    Fil("A.DTA", "Alfa\r\n");
    const std::vector<std::string> foer = testsupport::list_dir();
    // Creation's notice takes x; then to the last line and one Down past it.
    std::string keys = "nNy<Enter><Snap:notice>x";
    for (int i = 0; i < 99; ++i)
        keys += "<Down>";
    Oversigt(keys + "<Snap:last><Enter>");
    const Snapshot& notice = tb.snap("notice");
    EXPECT_EQ(Meddelelse(notice, 2), "  Ingen ledige gruppenavne (1.PRF-99.PRF)!") << notice.dump();
    EXPECT_EQ(Meddelelse(notice, 3).rfind("  Tryk på en tast for at fortsætte", 0), 0u);
    const Snapshot& last = tb.snap("last");
    EXPECT_EQ(Raekke(last, 1), "Gruppe 79") << last.dump();
    EXPECT_EQ(Raekke(last, 21), "Gruppe 99");
    EXPECT_EQ(last.cur_y(), 23);
    TjekValgt("99.PRF", "Gruppe 99");
    EXPECT_EQ(testsupport::list_dir(), foer);
    EXPECT_EQ(Indhold("99.PRF"), "Gruppe 99\\\r\n* T\\T.DTA\r\n");
}

TEST_F(OverviewTest, AnEmptyListLeavesTheCurrentGroupAndNTriesAgain) {
    Fil("A.DTA", "Alfa\r\n");
    for (const char* ud : {"<Enter>", "<Esc>", "<F3>"}) {
        seam::fail_alloc_at(1);
        // x answers the out-of-memory notice; E, Del, Up and Down do nothing.
        Oversigt(std::string("Ny<Enter>x<Down><Up>e<Del>E") + ud);
        TjekValgt("GAMMEL.PRF", "Gammel");
        EXPECT_FALSE(file_exists("1.PRF"));
    }
    seam::fail_alloc_at(1);
    Oversigt("Ny<Enter>x<Del>nAnden<Enter><Enter>");
    TjekValgt("1.PRF", "Anden");
    EXPECT_EQ(Indhold("1.PRF"), "Anden\\\r\n* Alfa\\A.DTA\r\n");
}

TEST_F(OverviewTest, AfterEditingTheWindowShowsTheCursorLineOnItsRow) {
    Grupper(25);
    std::string keys;
    for (int i = 0; i < 23; ++i)
        keys += "<Down>";
    // Group 24 on row 21; the editor renames it, which shows on the next visit.
    Oversigt(keys + "e<Space><F3><Snap:back><Enter>");
    const Snapshot& back = tb.snap("back");
    EXPECT_EQ(Raekke(back, 1), "Gruppe 4") << back.dump();
    EXPECT_EQ(Raekke(back, 21), "Gruppe 24");
    EXPECT_EQ(back.row_utf8(1), "SKRIFTGRUPPE-OVERSIGT - Vælg skriftgruppe");
    EXPECT_EQ(back.cur_y(), 23);
    TjekValgt("24.PRF", "Gruppe 24");
    EXPECT_EQ(Indhold("24.PRF"), "*ruppe 24\\\r\n* T\\T.DTA\r\n");
}

TEST_F(OverviewTest, AfterHelpTheCursorIsOnTheFirstLine) {
    Grupper(3);
    Oversigt("<Down><Down><F1><Esc><Down><Enter>");
    TjekValgt("2.PRF", "Gruppe 2");
}

// Found by the random keys: a typed name may hold backslashes, and the editor
// keeps 12 characters after a line's first one. The name the overview shows
// and the name line's backslash survive the editor's save.
TEST_F(OverviewTest, AGroupNameWithABackslashSurvivesTheEditorAsTheOverviewShowsIt) {
    Fil("TOG.DTA", "Tog\r\n");
    char PrefNavn[150];
    char NyFilNavn[13];
    tb.script("Nord\\Syd og meget mere end tolv<Enter>");
    ASSERT_EQ(OpretPrf(PrefNavn, NyFilNavn), 0);
    tb.script("<Down><Space><F3>");
    DisplayPrefFil("1.PRF");
    const std::string Fil = read_bytes("1.PRF");
    EXPECT_EQ(Fil, "Nord\\Syd og meget\r\n  Tog\\TOG.DTA\r\n");

    CurrentGroup Gruppe;
    char* PrfFilData = Gruppe.name;
    tb.script("<Enter>");
    DisplaySkrifter(Gruppe);
    EXPECT_STREQ(PrfFilData, "Nord");
}

} // namespace
