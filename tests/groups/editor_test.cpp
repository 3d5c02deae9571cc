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
#include "support/fixture.h"

namespace {

using testsupport::file_exists;
using testsupport::list_dir;
using testsupport::Meddelelse;
using testsupport::Raekke;
using Strings = std::vector<std::string>;

struct EditorTest : testsupport::ScreenTest {
    // Edits G.PRF with the keys; the editor must end with the script.
    void Editer(const std::string& keys) {
        tb.script(keys);
        DisplayPrefFil("G.PRF");
        EXPECT_TRUE(tb.done()) << screen_dump();
    }
};

struct RundturCase {
    const char* what;
    std::string stored;  // UTF-8, control bytes as they are
    std::string written; // after F3 with no change
};

TEST_F(EditorTest, LoadAndSaveGiveEveryKindOfLineBackAsTheFormatSays) {
    const std::string x90(90, 'x');
    const std::string y160(160, 'y');
    const std::vector<RundturCase> cases = {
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
    for (const RundturCase& c : cases) {
        Fil("G.PRF", c.stored);
        Editer("<F3>");
        EXPECT_EQ(Indhold("G.PRF"), c.written) << c.what;
    }
}

TEST_F(EditorTest, AGroupFromCreationComesBackIdentical) {
    Fil("TOG.DTA", "Tog\r\n");
    Fil("DAMP.DTA", "Damplokomotiver i Danmark\r\n");
    Fil("TOM.DTA", "");
    Fil("FAERGE.DTA", "Færger og færgelejer\n");
    char PrefNavn[150];
    char NyFilNavn[13];
    tb.script("Gruppe med æ og \\<Enter>");
    ASSERT_EQ(OpretPrf(PrefNavn, NyFilNavn), 0);
    const std::string skabt = Indhold("1.PRF");
    tb.script("<Down><PgDn><PgUp><F3>");
    DisplayPrefFil("1.PRF");
    EXPECT_TRUE(tb.done());
    EXPECT_EQ(Indhold("1.PRF"), skabt);
}

struct AendringCase {
    const char* keys;
    std::vector<const char*> lines; // the file after the keys, CR LF added
};

TEST_F(EditorTest, SpaceAndDelChangeExactlyTheirLinesOnceSaved) {
    const std::string fil =
        "Alle\\\r\n* Tog\\TOG.DTA\r\n  Damp\\DAMP.DTA\r\n* Færger\\FAERGE.DTA\r\n";
    const char* navn = "Alle\\";
    const char* tog = "* Tog\\TOG.DTA";
    const char* damp = "  Damp\\DAMP.DTA";
    const char* faerger = "* Færger\\FAERGE.DTA";
    const std::vector<AendringCase> cases = {
        {"<Down><Space><F3>", {navn, "  Tog\\TOG.DTA", damp, faerger}},
        {"<Down><Down><Space><F3>", {navn, tog, "* Damp\\DAMP.DTA", faerger}},
        {"<Down><Space><Space><F3>", {navn, tog, damp, faerger}},
        {"<Down><Space><Down><Space><F3>", {navn, "  Tog\\TOG.DTA", "* Damp\\DAMP.DTA", faerger}},
        {"<Down><Down><Down><Down><Down><Space><F3>", {navn, tog, damp, "  Færger\\FAERGE.DTA"}},
        {"<Space><F3>", {"*lle\\", tog, damp, faerger}},
        {"<Space><Space><F3>", {" lle\\", tog, damp, faerger}},
        {"<Down><Del><F3>", {navn, damp, faerger}},
        {"<Down><Down><Down><Del><F3>", {navn, tog, damp}},
        {"<Down><Del><Del><Del><Del><F3>", {navn}},
        {"<Del><F3>", {navn, tog, damp, faerger}},
        {"<Down><Down><F1><Esc><Space><F3>", {"*lle\\", tog, damp, faerger}},
        {"<Down><Enter>e<Up><Space><F3>", {"*lle\\", tog, damp, faerger}},
        {"<PgDn><PgDn><Space><PgUp><Space><F3>", {"*lle\\", tog, damp, "  Færger\\FAERGE.DTA"}},
    };
    for (const AendringCase& c : cases) {
        Fil("G.PRF", fil);
        Editer(c.keys);
        std::string want;
        for (const char* l : c.lines)
            want += std::string(l) + "\r\n";
        EXPECT_EQ(Indhold("G.PRF"), want) << c.keys;
    }
}

TEST_F(EditorTest, SpaceOnAnEmptyTextMakesItAStar) {
    Fil("G.PRF", "\\\r\n\r\n* A\\A.DTA\r\n");
    Editer("<Space><Down><Space><Space><F3>");
    EXPECT_EQ(Indhold("G.PRF"), "*\\\r\n \\ \r\n* A\\A.DTA\r\n");
}

TEST_F(EditorTest, EscLeavesTheFileByteForByteAsItWas) {
    const std::string fil = "Alle\\\n* Tog\\TOG.DTA\r\n  Uden skille\r\n* Lang" +
                            std::string(100, 'z') +
                            "\\L.DTA\r\n\x1a"
                            "efter";
    Fil("G.PRF", fil);
    struct stat foer;
    ASSERT_EQ(stat("G.PRF", &foer), 0);
    Editer("<Down><Space><Down><Del><Space><Up><Del><Esc>");
    EXPECT_EQ(Indhold("G.PRF"), fil);
    struct stat efter;
    ASSERT_EQ(stat("G.PRF", &efter), 0);
    EXPECT_EQ(efter.st_ino, foer.st_ino);
}

TEST_F(EditorTest, TheScreenShowsTheLinesAndSpaceRedrawsOnlyItsRow) {
    std::string fil = "Alle\\\r\n";
    for (int i = 1; i <= 30; ++i)
        fil += "* Skrift " + std::to_string(i) + "\\S" + std::to_string(i) + ".DTA\r\n";
    Fil("G.PRF", fil);
    tb.script("<Snap:start><Down><Down><Space><Snap:chosen>");
    DisplayPrefFil("G.PRF");
    EXPECT_TRUE(tb.done());
    const Snapshot& start = tb.snap("start");
    EXPECT_EQ(start.row_utf8(1), "AJOURFØRING AF SKRIFTGRUPPE");
    EXPECT_EQ(start.row_utf8(24), "Space=Vælg/FraVælg PilOp PilNed PgUp PgDn Del "
                                  "F1=Hjælp F3=Gem+Afslut Esc=Afslut");
    EXPECT_EQ(Raekke(start, 1), "Alle");
    EXPECT_EQ(Raekke(start, 2), "* Skrift 1");
    EXPECT_EQ(Raekke(start, 21), "* Skrift 20");
    EXPECT_EQ(start.cur_y(), 3);
    const Snapshot& chosen = tb.snap("chosen");
    EXPECT_EQ(Raekke(chosen, 3), "  Skrift 2") << chosen.dump();
    EXPECT_EQ(Raekke(chosen, 2), "* Skrift 1");
    EXPECT_EQ(Raekke(chosen, 4), "* Skrift 3");
    EXPECT_EQ(chosen.cur_y(), 5);
    EXPECT_EQ(chosen.cur_x(), 1);
    // Esc at the end: the file is as it was.
    EXPECT_EQ(Indhold("G.PRF"), fil);
}

// A group file that exists and cannot be read is never written: F3 tells so.
// One that does not exist at all (no entry of its name in any letter case) is
// written by F3 with zero bytes. On the empty list every key does nothing.
TEST_F(EditorTest, AFileThatCannotBeReadIsNeverWritten) {
    const std::string kIkkeGemt = "  Skriftgruppen kunne ikke læses - filen er ikke gemt!";
    struct Case {
        const char* what;
        std::function<int()> make; // 0 when made
        bool exists;               // true: the refusal; false: zero bytes written
    };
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
        console_reset();
        for (const std::string& f : testsupport::list_dir())
            testsupport::remove_tree(f);
        ASSERT_EQ(c.make(), 0);
        const std::vector<std::string> foer = testsupport::list_dir();
        Editer(std::string("<Space><Up><Down><PgUp><PgDn><Del><F1><Esc><F3>") +
               (c.exists ? "x" : ""));
        if (c.exists) {
            EXPECT_EQ(Meddelelse(2), kIkkeGemt) << screen_dump();
            EXPECT_EQ(testsupport::list_dir(), foer);
            EXPECT_FALSE(file_exists("INGEN"));
        } else {
            EXPECT_NE(Meddelelse(2), kIkkeGemt) << screen_dump();
            EXPECT_TRUE(file_exists("G.PRF"));
            EXPECT_EQ(testsupport::read_bytes("G.PRF"), "");
        }
    }
}

// A group file that is a link leading out of the index folder is neither read
// nor written: F3 refuses, and the file outside stays as it was.
TEST_F(EditorTest, AGroupFileLinkingOutOfTheFolderIsNeverWritten) {
    ASSERT_EQ(mkdir("IDX", 0755), 0);
    const std::string ude = "Ude\\\r\n* Tog\\TOG.DTA\r\n";
    ASSERT_TRUE(testsupport::write_bytes("UDE.PRF", ude));
    ASSERT_EQ(symlink("../UDE.PRF", "IDX/G.PRF"), 0);
    ASSERT_TRUE(set_index_folder("IDX"));
    Editer("<Space><F3>x");
    seam::reset_index_folder();
    EXPECT_EQ(Meddelelse(2), "  Skriftgruppen kunne ikke læses - filen er ikke gemt!") << screen_dump();
    EXPECT_EQ(Indhold("UDE.PRF"), ude);
    EXPECT_EQ(list_dir(), (Strings{"IDX", "UDE.PRF"}));
    EXPECT_EQ(list_dir("IDX"), Strings{"G.PRF"});
}

// An ordinary file that its reader may not read: the refusal, the file as it was.
TEST_F(EditorTest, AFileWithoutReadPermissionIsNeverWritten) {
    Fil("G.PRF", "Alle\\\r\n");
    ASSERT_EQ(chmod("G.PRF", 0200), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    int rc = testsupport::run_as_nobody([this] {
        tb.script("<F3>x");
        DisplayPrefFil("G.PRF");
        return Meddelelse(2) == "  Skriftgruppen kunne ikke læses - filen er ikke gemt!" ? 0 : 10;
    });
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod("G.PRF", 0644), 0);
    if (rc == testsupport::kChildSkip) GTEST_SKIP() << "cannot change user here";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Indhold("G.PRF"), "Alle\\\r\n");
}

TEST_F(EditorTest, AnEmptyFileIsSavedEmpty) {
    Fil("G.PRF", "");
    Editer("<Space><Del><F3>");
    EXPECT_TRUE(file_exists("G.PRF"));
    EXPECT_EQ(Indhold("G.PRF"), "");
}

TEST_F(EditorTest, LinesLostForLackOfMemoryKeepTheFileAsItWas) {
    const std::string fil = "Alle\\\r\n* A\\A.DTA\r\n* B\\B.DTA\r\n";
    Fil("G.PRF", fil);
    seam::fail_alloc_at(2);
    // x answers the loader's notice, y the editor's own.
    Editer("x<Down><Space><F3>y");
    EXPECT_EQ(Indhold("G.PRF"), fil);
    EXPECT_EQ(Meddelelse(2), "  Ikke mere memory - skriftgruppen er ikke gemt!") << screen_dump();
}

const std::string kAendret = "  Skriftgruppen er ændret af et andet program - filen er ikke gemt!";

// Another writer (opdater, another copy of the program, a text editor) changes
// the group file while it is open in the editor: F3 leaves the other's file.
TEST_F(EditorTest, AGroupFileChangedByAnotherWriterIsNotOverwritten) {
    const std::string foer = "G\\\r\n* Tog\\TOG.DTA\r\n";
    const std::string nyt = foer + "  Nyt\\NYT.DTA\r\n";
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string left; // the file after F3
    } cases[] = {
        {"opdater adds a line", [&] { ASSERT_TRUE(testsupport::write_bytes("G.PRF", nyt)); }, nyt},
        {"a file appears where there was none",
         [&] { ASSERT_TRUE(testsupport::write_bytes("G.PRF", foer)); }, foer},
        {"the same bytes written again", [&] { ASSERT_TRUE(testsupport::write_bytes("G.PRF", foer)); },
         "G\\\r\n  Tog\\TOG.DTA\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console_reset();
        testsupport::remove_tree("G.PRF");
        if (std::string(c.what) != "a file appears where there was none") Fil("G.PRF", foer);
        const bool refused = c.left != "G\\\r\n  Tog\\TOG.DTA\r\n";
        tb.script(std::string("<Down><Space><Snap:before F3><F3>") + (refused ? "x" : ""));
        tb.on_snap = [&](const std::string&) { c.change(); };
        DisplayPrefFil("G.PRF");
        tb.on_snap = nullptr;
        EXPECT_TRUE(tb.done()) << screen_dump();
        if (refused) {
            EXPECT_EQ(Meddelelse(2), kAendret) << screen_dump();
        }
        EXPECT_EQ(Indhold("G.PRF"), c.left);
    }
}

TEST_F(EditorTest, AGroupFileThatBecomesAFolderWhileEditedIsNotReplaced) {
    Fil("G.PRF", "G\\\r\n* Tog\\TOG.DTA\r\n");
    tb.script("<Space><Snap:before F3><F3>x");
    // Just before F3 someone puts a folder in the file's place.
    tb.on_snap = [](const std::string&) {
        ASSERT_EQ(unlink("G.PRF"), 0);
        ASSERT_EQ(mkdir("G.PRF", 0755), 0);
    };
    DisplayPrefFil("G.PRF");
    tb.on_snap = nullptr;
    EXPECT_TRUE(tb.done()) << screen_dump();
    EXPECT_EQ(Meddelelse(2), kAendret) << screen_dump();
    struct stat st;
    ASSERT_EQ(stat("G.PRF", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(list_dir("G.PRF"), Strings{});
    EXPECT_EQ(list_dir(), Strings{"G.PRF"});
}

} // namespace
