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
#include "platform/test_seams.h"
#include "support/fixture.h"

namespace {

using testsupport::cp;
using testsupport::file_exists;
using testsupport::notice_row;
using testsupport::read_bytes;
using testsupport::row_text;

// One CurrentGroup serves the whole test. It starts as GAMMEL.PRF, a file no test here creates, so
// a group left alone can be told from a chosen one, and a second overview() call in a test starts
// with the first call's choice.
struct OverviewTest : testsupport::ScreenTest {
    CurrentGroup group = CurrentGroup::of("GAMMEL.PRF", "Gammel");
    // Both pointers are taken once, before any overview runs, so the checks see a new choice only
    // because it is written into the same buffers. They must stay declared after group.
    char* group_file = group.file;
    char* group_name = group.name;

    // Runs the overview to its end on the scripted keys; a key left unread means it returned too
    // early, and fails the test with the screen shown.
    void overview(const std::string& keys) {
        tb.script(keys);
        display_group_overview(group);
        EXPECT_TRUE(tb.done()) << screen_dump();
    }
    // The group's name is held in the code page's bytes, so the UTF-8 expectation goes through
    // cp() first; the file name is compared as it stands.
    void check_selected(const char* name_text, const std::string& data_utf8) {
        EXPECT_STREQ(group_file, name_text);
        EXPECT_EQ(std::string(group_name), cp(data_utf8));
    }
    // Groups 1.PRF .. n.PRF named "Gruppe i".
    void groups(int n) {
        for (int i = 1; i <= n; ++i)
            File(std::to_string(i) + ".PRF",
                 "Gruppe " + std::to_string(i) + "\\\r\n* T\\T.DTA\r\n");
    }
};

TEST_F(OverviewTest, ListsTheGroupsByNameAndChoosesTheCursorLine) {
    struct Case {
        const char* keys;
        const char* name_text;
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
    File("2.PRF", "Skibe og færger\\\r\n* Tog\\TOG.DTA\r\n");
    // The name ends at the first backslash, so this group is listed as "Nord". It comes after
    // 2.PRF, which plain text order would put last of the two.
    File("10.PRF", "Nord\\Syd\\\r\n");
    // Of these 100 characters the list and the chosen name keep 80.
    File("LANG.PRF", std::string(100, 'L') + "\\\r\n");
    File("TOM.PRF", "");
    // Neither a dot file nor a folder may be listed, even with the right extension; either would
    // add a line to the four expected.
    File(".SKJULT.PRF", "Skjult\\\r\n");
    ASSERT_EQ(mkdir("MAPPE.PRF", 0755), 0);
    for (const Case& c : cases) {
        overview(std::string("<Snap:start>") + c.keys);
        const Snapshot& start = tb.snap("start");
        EXPECT_EQ(start.row_utf8(1), "SKRIFTGRUPPE-OVERSIGT - Vælg skriftgruppe");
        EXPECT_EQ(start.row_utf8(24), "");
        EXPECT_EQ(start.row_utf8(25),
                  "N=Ny Csr=Valgt E=Editer Del PilOp PilNed F1=Hjælp F3=Esc=Enter=Afslut");
        EXPECT_EQ(row_text(start, 1), "Skibe og færger");
        EXPECT_EQ(row_text(start, 2), "Nord");
        EXPECT_EQ(row_text(start, 3), std::string(80, 'L'));
        // Row 4 is TOM.PRF with its empty name and row 5 is past the end. They look alike here, so
        // the case with four Downs is what proves that the empty group is a line.
        EXPECT_EQ(row_text(start, 4), "");
        EXPECT_EQ(row_text(start, 5), "");
        // Screen row 3 is list row 1. This holds on each pass, also after 10.PRF was chosen, so
        // the cursor does not start on the current group.
        EXPECT_EQ(start.cur_y(), 3);
        check_selected(c.name_text, c.data);
        // Choosing a group must leave its file as it was.
        EXPECT_EQ(content("2.PRF"), "Skibe og færger\\\r\n* Tog\\TOG.DTA\r\n") << c.keys;
    }
}

TEST_F(OverviewTest, DelDeletesTheGroupFileAndTheLine) {
    groups(4);
    overview("<Down><Del><Enter>");
    EXPECT_FALSE(file_exists("2.PRF"));
    check_selected("3.PRF", "Gruppe 3");

    // The last line: the cursor goes to the line above.
    overview("<Down><Down><Del><Snap:deleted><Enter>");
    const Snapshot& deleted = tb.snap("deleted");
    EXPECT_EQ(row_text(deleted, 1), "Gruppe 1") << deleted.dump();
    EXPECT_EQ(row_text(deleted, 2), "Gruppe 3");
    EXPECT_EQ(row_text(deleted, 3), "");
    EXPECT_EQ(deleted.cur_y(), 4);
    EXPECT_FALSE(file_exists("4.PRF"));
    check_selected("3.PRF", "Gruppe 3");
}

TEST_F(OverviewTest, DelOnTheFirstLineDeletesItsFileAndLeavesWithoutChoosing) {
    groups(2);
    // No key follows Del. Esc would choose the line under the cursor, so the unchanged group below
    // shows that the overview left by itself.
    overview("<Del>");
    EXPECT_FALSE(file_exists("1.PRF"));
    EXPECT_TRUE(file_exists("2.PRF"));
    check_selected("GAMMEL.PRF", "Gammel");
}

TEST_F(OverviewTest, NewAddsTheGroupLastAndPutsTheCursorOnTheFirstLine) {
    groups(2);
    File("A.DTA", "Alfa\r\n");
    overview("<Down>nNy æ<Enter><Snap:created><Down><Down><Enter>");
    const Snapshot& created = tb.snap("created");
    EXPECT_EQ(row_text(created, 1), "Gruppe 1") << created.dump();
    EXPECT_EQ(row_text(created, 2), "Gruppe 2");
    EXPECT_EQ(row_text(created, 3), "Ny æ");
    EXPECT_EQ(created.cur_y(), 3);
    check_selected("3.PRF", "Ny æ");
    // A new group gets its name line and then a marked line for A.DTA, titled with that file's
    // text.
    EXPECT_EQ(content("3.PRF"), "Ny æ\\\r\n* Alfa\\A.DTA\r\n");
}

TEST_F(OverviewTest, AnEmptyFolderStartsWithCreation) {
    File("A.DTA", "Alfa\r\n");
    // With no group to list, the name is asked for at once, without N.
    overview("<Snap:prompt>Første<Enter><Snap:created><Enter>");
    // The prompt over whatever the screen showed.
    EXPECT_EQ(tb.snap("prompt").row_utf8(10), "    Indtast navn på ny Skriftgruppe ==>");
    EXPECT_EQ(tb.snap("prompt").row_utf8(1), "");
    EXPECT_EQ(row_text(tb.snap("created"), 1), "Første") << tb.snap("created").dump();
    EXPECT_EQ(row_text(tb.snap("created"), 2), "");
    check_selected("1.PRF", "Første");
    EXPECT_EQ(content("1.PRF"), "Første\\\r\n* Alfa\\A.DTA\r\n");
}

// Every name 1.PRF-99.PRF taken: all 99 are listed, creation tells and writes
// nothing, and no line is added.
TEST_F(OverviewTest, NinetyNineGroupsAreAllListedAndNoHundredthIsMade) {
    groups(99);
    File("A.DTA", "Alfa\r\n");
    const std::vector<std::string> before = testsupport::list_dir();
    // Creation's notice takes x; then to the last line and one Down past it.
    std::string keys = "nNy<Enter><Snap:notice>x";
    for (int i = 0; i < 99; ++i)
        keys += "<Down>";
    overview(keys + "<Snap:last><Enter>");
    const Snapshot& notice = tb.snap("notice");
    EXPECT_EQ(notice_row(notice, 2), "  Ingen ledige gruppenavne (1.PRF-99.PRF)!") << notice.dump();
    EXPECT_EQ(notice_row(notice, 3).rfind("  Tryk på en tast for at fortsætte", 0), 0u);
    const Snapshot& last = tb.snap("last");
    EXPECT_EQ(row_text(last, 1), "Gruppe 79") << last.dump();
    EXPECT_EQ(row_text(last, 21), "Gruppe 99");
    EXPECT_EQ(last.cur_y(), 23);
    check_selected("99.PRF", "Gruppe 99");
    EXPECT_EQ(testsupport::list_dir(), before);
    EXPECT_EQ(content("99.PRF"), "Gruppe 99\\\r\n* T\\T.DTA\r\n");
}

TEST_F(OverviewTest, AnEmptyListLeavesTheCurrentGroupAndNTriesAgain) {
    File("A.DTA", "Alfa\r\n");
    for (const char* output : {"<Enter>", "<Esc>", "<F3>"}) {
        // The seam fails one allocation only, so it is set again before each overview that needs
        // the failure.
        seam::fail_alloc_at(1);
        // x answers the out-of-memory notice; E, Del, Up and Down do nothing.
        overview(std::string("Ny<Enter>x<Down><Up>e<Del>E") + output);
        check_selected("GAMMEL.PRF", "Gammel");
        EXPECT_FALSE(file_exists("1.PRF"));
    }
    seam::fail_alloc_at(1);
    // The failed creation left no file, so 1.PRF is still free for the second try. The first Enter
    // ends the name, the second chooses the group.
    overview("Ny<Enter>x<Del>nAnden<Enter><Enter>");
    check_selected("1.PRF", "Anden");
    EXPECT_EQ(content("1.PRF"), "Anden\\\r\n* Alfa\\A.DTA\r\n");
}

TEST_F(OverviewTest, AfterEditingTheWindowShowsTheCursorLineOnItsRow) {
    groups(25);
    std::string keys;
    for (int i = 0; i < 23; ++i)
        keys += "<Down>";
    // Group 24 on row 21; the editor renames it, which shows on the next visit.
    overview(keys + "e<Space><F3><Snap:back><Enter>");
    const Snapshot& back = tb.snap("back");
    EXPECT_EQ(row_text(back, 1), "Gruppe 4") << back.dump();
    EXPECT_EQ(row_text(back, 21), "Gruppe 24");
    EXPECT_EQ(back.row_utf8(1), "SKRIFTGRUPPE-OVERSIGT - Vælg skriftgruppe");
    EXPECT_EQ(back.cur_y(), 23);
    // The list is not read again after the editor: the row and the chosen name keep "Gruppe 24"
    // although the file's name line now starts with a star.
    check_selected("24.PRF", "Gruppe 24");
    EXPECT_EQ(content("24.PRF"), "*ruppe 24\\\r\n* T\\T.DTA\r\n");
}

TEST_F(OverviewTest, AfterHelpTheCursorIsOnTheFirstLine) {
    groups(3);
    overview("<Down><Down><F1><Esc><Down><Enter>");
    check_selected("2.PRF", "Gruppe 2");
}

// Found by the random keys: a typed name may hold backslashes, and the editor
// keeps 12 characters after a line's first one. The name the overview shows
// and the name line's backslash survive the editor's save.
TEST_F(OverviewTest, AGroupNameWithABackslashSurvivesTheEditorAsTheOverviewShowsIt) {
    File("TOG.DTA", "Tog\r\n");
    char new_group_name[150];
    char new_file_name[13];
    tb.script("Nord\\Syd og meget mere end tolv<Enter>");
    ASSERT_EQ(create_group_file(new_group_name, new_file_name), 0);
    // Down passes the name line, and Space takes the mark off the TOG.DTA line.
    tb.script("<Down><Space><F3>");
    display_group_editor("1.PRF");
    const std::string File = read_bytes("1.PRF");
    // "Syd og meget" is exactly 12 characters; the rest of the typed name and the closing
    // backslash are gone.
    EXPECT_EQ(File, "Nord\\Syd og meget\r\n  Tog\\TOG.DTA\r\n");

    // This local group hides the fixture's, so check_selected would look at the wrong one here.
    CurrentGroup group;
    char* group_name = group.name;
    tb.script("<Enter>");
    display_group_overview(group);
    EXPECT_STREQ(group_name, "Nord");
}

} // namespace
