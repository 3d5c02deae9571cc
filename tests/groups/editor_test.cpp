// The group editor: load and save of every kind of line, what Space and Del
// change once F3 has written the file, Esc leaving it byte for byte as it was,
// the screen, and the cases where F3 must not write.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "groups/groups.h"
#include "lines/lines.h"
#include "platform/platform.h"
#include "platform/test_seams.h"
#include "support/fixture.h"

namespace {

using testsupport::file_exists;
using testsupport::list_dir;
using testsupport::notice_row;
using testsupport::row_text;
using Strings = std::vector<std::string>;

// Runs each test on G.PRF with scripted keys. Since edit() expects the script to be used up, a key
// meant for a notice, such as a trailing x, also proves that the notice came: without it the key
// would be left over.
struct EditorTest : testsupport::ScreenTest {
    // Edits G.PRF with the keys; the editor must end with the script.
    void edit(const std::string& keys) {
        tb.script(keys);
        display_group_editor("G.PRF");
        EXPECT_TRUE(tb.done()) << screen_dump();
    }
};

struct RoundTripCase {
    const char* what;
    std::string stored;  // UTF-8, control bytes as they are
    std::string written; // after F3 with no change
};

// F3 with no change still rewrites the file from the loaded lines, so what differs between stored
// and written is what loading cuts or drops and what saving adds.
TEST_F(EditorTest, LoadAndSaveGiveEveryKindOfLineBackAsTheFormatSays) {
    const std::string x90(90, 'x');
    const std::string y160(160, 'y');
    // A text keeps 80 bytes, so "* " and 90 x become "* " and 78 x, while the file name after the
    // backslash survives. A line with no backslash is saved with one and a single blank as its
    // file name; a backslash with nothing after it stays as it is. The 160 y are read in pieces of
    // 149 bytes: the first is "* " and 147 y, has no backslash and is cut to 80, and the second
    // starts at y number 147, leaving 13 y and the file name.
    const std::vector<RoundTripCase> cases = {
        {"name line", "Alle\\\r\n", "Alle\\\r\n"},
        {"publication lines", "Alle\\\r\n* Tog\\TOG.DTA\r\n  Damp\\DAMP.DTA\r\n",
         "Alle\\\r\n* Tog\\TOG.DTA\r\n  Damp\\DAMP.DTA\r\n"},
        {"more than 80 bytes before the backslash", "A\\\r\n* " + x90 + "\\X.DTA\r\n",
         "A\\\r\n* " + x90.substr(0, 78) + "\\X.DTA\r\n"},
        {"a name of more than 80 bytes", x90 + "\\\r\n", x90.substr(0, 80) + "\\\r\n"},
        {"further backslashes", "Nord\\Syd\\\r\n* T\\Del\\T.DTA\r\n",
         "Nord\\Syd\\\r\n* T\\Del\\T.DTA\r\n"},
        {"no backslash", "A\\\r\nUden\r\n", "A\\\r\nUden\\ \r\n"},
        {"an empty line", "A\\\r\n\r\n", "A\\\r\n\\ \r\n"},
        {"a line longer than 149 bytes", "A\\\r\n* " + y160 + "\\Y.DTA\r\n",
         "A\\\r\n* " + y160.substr(0, 78) + "\\ \r\n" + y160.substr(147) + "\\Y.DTA\r\n"},
        {"a last line without its line end", "A\\\r\n* Tog\\TOG.DTA", "A\\\r\n* Tog\\TOG.DTA\r\n"},
        {"bare LF", "A\\\n* Tog\\TOG.DTA\n", "A\\\r\n* Tog\\TOG.DTA\r\n"},
        {"a CR inside a line and 0x1A", "A\\\r\n* T\rog\\TOG.DTA\r\n\x1a* Damp\\D.DTA\r\n",
         "A\\\r\n* Tog\\TOG.DTA\r\n"},
        {"Danish letters", "Færger\\\r\n* Øresund\\OERE.DTA\r\n",
         "Færger\\\r\n* Øresund\\OERE.DTA\r\n"},
        {"an empty file", "", ""},
    };
    for (const RoundTripCase& c : cases) {
        File("G.PRF", c.stored);
        edit("<F3>");
        EXPECT_EQ(content("G.PRF"), c.written) << c.what;
    }
}

TEST_F(EditorTest, AGroupFromCreationComesBackIdentical) {
    File("TOG.DTA", "Tog\r\n");
    File("DAMP.DTA", "Damplokomotiver i Danmark\r\n");
    File("TOM.DTA", "");
    File("FAERGE.DTA", "Færger og færgelejer\n");
    // Room for 149 characters of name, and for an 8.3 file name of 12, each with its terminating
    // zero.
    char new_group_name[150];
    char new_file_name[13];
    tb.script("Gruppe med æ og \\<Enter>");
    ASSERT_EQ(create_group_file(new_group_name, new_file_name), 0);
    const std::string created = content("1.PRF");
    // The keys before F3 just move the cursor, so any difference from the created file comes from
    // loading or saving.
    tb.script("<Down><PgDn><PgUp><F3>");
    display_group_editor("1.PRF");
    EXPECT_TRUE(tb.done());
    EXPECT_EQ(content("1.PRF"), created);
}

struct ChangeCase {
    const char* keys;
    std::vector<const char*> lines; // the file after the keys, CR LF added
};

// Space works on the first byte of the text: a star becomes a blank, and anything else becomes a
// star. It overwrites and does not insert, which is why the name line turns from Alle into *lle
// and then into " lle", never back into Alle.
TEST_F(EditorTest, SpaceAndDelChangeExactlyTheirLinesOnceSaved) {
    const std::string fname =
        "Alle\\\r\n* Tog\\TOG.DTA\r\n  Damp\\DAMP.DTA\r\n* Færger\\FAERGE.DTA\r\n";
    const char* name_text = "Alle\\";
    const char* train_line = "* Tog\\TOG.DTA";
    const char* steam = "  Damp\\DAMP.DTA";
    const char* ferries = "* Færger\\FAERGE.DTA";
    const std::vector<ChangeCase> cases = {
        {"<Down><Space><F3>", {name_text, "  Tog\\TOG.DTA", steam, ferries}},
        {"<Down><Down><Space><F3>", {name_text, train_line, "* Damp\\DAMP.DTA", ferries}},
        {"<Down><Space><Space><F3>", {name_text, train_line, steam, ferries}},
        {"<Down><Space><Down><Space><F3>",
         {name_text, "  Tog\\TOG.DTA", "* Damp\\DAMP.DTA", ferries}},
        {"<Down><Down><Down><Down><Down><Space><F3>",
         {name_text, train_line, steam, "  Færger\\FAERGE.DTA"}},
        {"<Space><F3>", {"*lle\\", train_line, steam, ferries}},
        {"<Space><Space><F3>", {" lle\\", train_line, steam, ferries}},
        {"<Down><Del><F3>", {name_text, steam, ferries}},
        {"<Down><Down><Down><Del><F3>", {name_text, train_line, steam}},
        {"<Down><Del><Del><Del><Del><F3>", {name_text}},
        {"<Del><F3>", {name_text, train_line, steam, ferries}},
        {"<Down><Down><F1><Esc><Space><F3>", {"*lle\\", train_line, steam, ferries}},
        {"<Down><Enter>e<Up><Space><F3>", {"*lle\\", train_line, steam, ferries}},
        {"<PgDn><PgDn><Space><PgUp><Space><F3>",
         {"*lle\\", train_line, steam, "  Færger\\FAERGE.DTA"}},
    };
    for (const ChangeCase& c : cases) {
        // Stored afresh for each case, because the F3 of the case before has rewritten it.
        File("G.PRF", fname);
        edit(c.keys);
        std::string want;
        for (const char* l : c.lines)
            want += std::string(l) + "\r\n";
        EXPECT_EQ(content("G.PRF"), want) << c.keys;
    }
}

TEST_F(EditorTest, SpaceOnAnEmptyTextMakesItAStar) {
    File("G.PRF", "\\\r\n\r\n* A\\A.DTA\r\n");
    edit("<Space><Down><Space><Space><F3>");
    EXPECT_EQ(content("G.PRF"), "*\\\r\n \\ \r\n* A\\A.DTA\r\n");
}

TEST_F(EditorTest, EscLeavesTheFileByteForByteAsItWas) {
    // Every line but the third breaks a rule of saving or would be altered by it: a bare LF, a
    // missing backslash, a text over 80 bytes, and bytes after 0x1A. A save on Esc would therefore
    // show even if the edits themselves were lost.
    const std::string fname = "Alle\\\n* Tog\\TOG.DTA\r\n  Uden skille\r\n* Lang" +
                              std::string(100, 'z') +
                              "\\L.DTA\r\n\x1a"
                              "efter";
    File("G.PRF", fname);
    struct stat before;
    ASSERT_EQ(stat("G.PRF", &before), 0);
    edit("<Down><Space><Down><Del><Space><Up><Del><Esc>");
    EXPECT_EQ(content("G.PRF"), fname);
    struct stat after;
    ASSERT_EQ(stat("G.PRF", &after), 0);
    // Equal bytes alone would not show that the file had been replaced by a copy; a replacement
    // would normally have another inode.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(EditorTest, TheScreenShowsTheLinesAndSpaceRedrawsOnlyItsRow) {
    std::string fname = "Alle\\\r\n";
    for (int i = 1; i <= 30; ++i)
        fname += "* Skrift " + std::to_string(i) + "\\S" + std::to_string(i) + ".DTA\r\n";
    File("G.PRF", fname);
    // There is no F3 among the keys, so the change to Skrift 2 lives in the list and on the screen
    // alone.
    tb.script("<Snap:start><Down><Down><Space><Snap:chosen>");
    display_group_editor("G.PRF");
    EXPECT_TRUE(tb.done());
    const Snapshot& start = tb.snap("start");
    EXPECT_EQ(start.row_utf8(1), "AJOURFØRING AF SKRIFTGRUPPE");
    EXPECT_EQ(start.row_utf8(24), "Space=Vælg/FraVælg PilOp PilNed PgUp PgDn Del "
                                  "F1=Hjælp F3=Gem+Afslut Esc=Afslut");
    EXPECT_EQ(row_text(start, 1), "Alle");
    EXPECT_EQ(row_text(start, 2), "* Skrift 1");
    EXPECT_EQ(row_text(start, 21), "* Skrift 20");
    // The list's first row is screen row 3, so two Downs must put the cursor on screen row 5,
    // which is list row 3.
    EXPECT_EQ(start.cur_y(), 3);
    const Snapshot& chosen = tb.snap("chosen");
    EXPECT_EQ(row_text(chosen, 3), "  Skrift 2") << chosen.dump();
    EXPECT_EQ(row_text(chosen, 2), "* Skrift 1");
    EXPECT_EQ(row_text(chosen, 4), "* Skrift 3");
    EXPECT_EQ(chosen.cur_y(), 5);
    EXPECT_EQ(chosen.cur_x(), 1);
    // Esc at the end: the file is as it was.
    EXPECT_EQ(content("G.PRF"), fname);
}

// A group file that exists and cannot be read is never written: F3 tells so.
// One that does not exist at all (no entry of its name in any letter case) is
// written by F3 with zero bytes. On the empty list every key does nothing.
TEST_F(EditorTest, AFileThatCannotBeReadIsNeverWritten) {
    const std::string kNotSaved = "  Skriftgruppen kunne ikke læses - filen er ikke gemt!";
    struct Case {
        const char* what;
        std::function<int()> make; // 0 when made
        bool exists;               // true: the refusal; false: zero bytes written
    };
    // The FIFO has no writer, so a plain blocking open for reading would hang here instead of
    // failing.
    const std::vector<Case> cases = {
        {"no file", [] { return 0; }, false},
        {"a file of another name only", [] { return mkdir("G.PRFX", 0755); }, false},
        {"a folder", [] { return mkdir("G.PRF", 0755); }, true},
        {"a folder in lower case", [] { return mkdir("g.prf", 0755); }, true},
        {"a link that leads nowhere", [] { return symlink("INGEN", "G.PRF"); }, true},
        {"a FIFO", [] { return mkfifo("G.PRF", 0644); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The notice is read from the screen, where one left by the case before would mislead the
        // checks.
        console_reset();
        for (const std::string& f : testsupport::list_dir())
            testsupport::remove_tree(f);
        ASSERT_EQ(c.make(), 0);
        const std::vector<std::string> before = testsupport::list_dir();
        // The first Esc closes the help and not the editor. The x answers the refusal, so it is
        // added just where a notice is expected.
        edit(std::string("<Space><Up><Down><PgUp><PgDn><Del><F1><Esc><F3>") +
             (c.exists ? "x" : ""));
        if (c.exists) {
            EXPECT_EQ(notice_row(2), kNotSaved) << screen_dump();
            EXPECT_EQ(testsupport::list_dir(), before);
            // Opening the dangling link for writing would create its target.
            EXPECT_FALSE(file_exists("INGEN"));
        } else {
            EXPECT_NE(notice_row(2), kNotSaved) << screen_dump();
            EXPECT_TRUE(file_exists("G.PRF"));
            EXPECT_EQ(testsupport::read_bytes("G.PRF"), "");
        }
    }
}

// A group file that is a link leading out of the index folder is neither read
// nor written: F3 refuses, and the file outside stays as it was.
TEST_F(EditorTest, AGroupFileLinkingOutOfTheFolderIsNeverWritten) {
    ASSERT_EQ(mkdir("IDX", 0755), 0);
    const std::string outside = "Ude\\\r\n* Tog\\TOG.DTA\r\n";
    ASSERT_TRUE(testsupport::write_bytes("UDE.PRF", outside));
    // The target is relative to IDX and so leads to the readable UDE.PRF beside it: the refusal
    // comes from where the file lies, not from a failed read.
    ASSERT_EQ(symlink("../UDE.PRF", "IDX/G.PRF"), 0);
    ASSERT_TRUE(set_index_folder("IDX"));
    edit("<Space><F3>x");
    // The folder setting outlasts the editor call and must not reach the tests that follow.
    seam::reset_index_folder();
    EXPECT_EQ(notice_row(2), "  Skriftgruppen kunne ikke læses - filen er ikke gemt!")
        << screen_dump();
    EXPECT_EQ(content("UDE.PRF"), outside);
    EXPECT_EQ(list_dir(), (Strings{"IDX", "UDE.PRF"}));
    EXPECT_EQ(list_dir("IDX"), Strings{"G.PRF"});
}

// An ordinary file that its reader may not read: the refusal, the file as it was.
TEST_F(EditorTest, AFileWithoutReadPermissionIsNeverWritten) {
    File("G.PRF", "Alle\\\r\n");
    ASSERT_EQ(chmod("G.PRF", 0200), 0);
    // The folder is open to everyone, so that the file's own mode is what stops the reader.
    // Another user is needed because root reads files whatever their mode.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    int rc = testsupport::run_as_nobody([this] {
        tb.script("<F3>x");
        display_group_editor("G.PRF");
        return notice_row(2) == "  Skriftgruppen kunne ikke læses - filen er ikke gemt!" ? 0 : 10;
    });
    // Both modes are put back before the skip, which leaves the test at once, and before the file
    // is read again.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod("G.PRF", 0644), 0);
    if (rc == testsupport::kChildSkip) GTEST_SKIP() << "cannot change user here";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(content("G.PRF"), "Alle\\\r\n");
}

// An empty file also gives an empty list, but it was read, so F3 saves it without refusing.
TEST_F(EditorTest, AnEmptyFileIsSavedEmpty) {
    File("G.PRF", "");
    edit("<Space><Del><F3>");
    EXPECT_TRUE(file_exists("G.PRF"));
    EXPECT_EQ(content("G.PRF"), "");
}

TEST_F(EditorTest, LinesLostForLackOfMemoryKeepTheFileAsItWas) {
    const std::string fname = "Alle\\\r\n* A\\A.DTA\r\n* B\\B.DTA\r\n";
    File("G.PRF", fname);
    // The loader gets one node and fails on the second, so the list is shorter than the file and
    // saving it would lose publications.
    seam::fail_alloc_at(2);
    // x answers the loader's notice, y the editor's own.
    edit("x<Down><Space><F3>y");
    EXPECT_EQ(content("G.PRF"), fname);
    EXPECT_EQ(notice_row(2), "  Ikke mere memory - skriftgruppen er ikke gemt!") << screen_dump();
}

const std::string kChanged = "  Skriftgruppen er ændret af et andet program - filen er ikke gemt!";

// Another writer (opdater, another copy of the program, a text editor) changes
// the group file while it is open in the editor: F3 leaves the other's file.
TEST_F(EditorTest, AGroupFileChangedByAnotherWriterIsNotOverwritten) {
    const std::string before = "G\\\r\n* Tog\\TOG.DTA\r\n";
    const std::string fresh_text = before + "  Nyt\\NYT.DTA\r\n";
    // The last case is accepted: writing the same bytes again does not count as a change, so the
    // editor's own edit is saved. The change functions return void because ASSERT_TRUE requires
    // it, and a failure there leaves just the function, not the test.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string left; // the file after F3
    } cases[] = {
        {"opdater adds a line", [&] { ASSERT_TRUE(testsupport::write_bytes("G.PRF", fresh_text)); },
         fresh_text},
        {"a file appears where there was none",
         [&] { ASSERT_TRUE(testsupport::write_bytes("G.PRF", before)); }, before},
        {"the same bytes written again",
         [&] { ASSERT_TRUE(testsupport::write_bytes("G.PRF", before)); },
         "G\\\r\n  Tog\\TOG.DTA\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console_reset();
        testsupport::remove_tree("G.PRF");
        // Without a file the editor starts from an empty list, and F3 must still notice the one
        // that has appeared since.
        if (std::string(c.what) != "a file appears where there was none") File("G.PRF", before);
        // The edited text is left behind only when F3 was allowed to write, so it also tells
        // whether a notice needs its x.
        const bool refused = c.left != "G\\\r\n  Tog\\TOG.DTA\r\n";
        tb.script(std::string("<Down><Space><Snap:before F3><F3>") + (refused ? "x" : ""));
        // The hook runs at the Snap key, after loading and editing but before F3 compares the
        // file.
        tb.on_snap = [&](const std::string&) { c.change(); };
        display_group_editor("G.PRF");
        // The hook refers to c, which is gone after the loop, while tb belongs to the fixture.
        tb.on_snap = nullptr;
        EXPECT_TRUE(tb.done()) << screen_dump();
        if (refused) {
            EXPECT_EQ(notice_row(2), kChanged) << screen_dump();
        }
        EXPECT_EQ(content("G.PRF"), c.left);
    }
}

TEST_F(EditorTest, AGroupFileThatBecomesAFolderWhileEditedIsNotReplaced) {
    File("G.PRF", "G\\\r\n* Tog\\TOG.DTA\r\n");
    tb.script("<Space><Snap:before F3><F3>x");
    // Just before F3 someone puts a folder in the file's place.
    tb.on_snap = [](const std::string&) {
        ASSERT_EQ(unlink("G.PRF"), 0);
        ASSERT_EQ(mkdir("G.PRF", 0755), 0);
    };
    display_group_editor("G.PRF");
    tb.on_snap = nullptr;
    EXPECT_TRUE(tb.done()) << screen_dump();
    // The file was readable when loaded, so the notice speaks of a change and not of a failed
    // read.
    EXPECT_EQ(notice_row(2), kChanged) << screen_dump();
    struct stat st;
    ASSERT_EQ(stat("G.PRF", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Nothing may be left over from the refused save, neither inside the new folder nor beside it.
    EXPECT_EQ(list_dir("G.PRF"), Strings{});
    EXPECT_EQ(list_dir(), Strings{"G.PRF"});
}

} // namespace
