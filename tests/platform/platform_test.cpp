#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/test_seams.h"
#include "platform/threads.h"
#include "support/cptext.h"
#include "support/fixture.h"
#include "support/tempdir.h"

using testsupport::cp;
using testsupport::file_exists;
using testsupport::list_dir;
using testsupport::read_bytes;
using testsupport::TempDir;
using testsupport::write_bytes;

namespace {

using Strings = std::vector<std::string>;

struct Piece {
    std::string text; // up to the first zero byte
    int len;          // bytes read, a zero byte included
    bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Piece& p) {
    return os << "{\"" << p.text << "\", " << p.len << "}";
}

// Every piece of a file as text_gets with the limit 150 delivers it.
std::vector<Piece> pieces_of(const char* name) {
    std::vector<Piece> out;
    TextFile* f = text_open(name);
    if (f == nullptr) return out;
    char buf[150];
    int len = 0;
    while (text_gets(buf, 150, f, &len))
        out.push_back({buf, len});
    text_close(f);
    return out;
}

struct PlatformTest : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        testsupport::reset_seams();
    }
    void TearDown() override { testsupport::reset_seams(); }
};

// Writes a text through the writer, times over, and commits it: why it
// failed (None when saved), in *opened whether the file could be opened.
SaveFailure save_failure(const char* name, const std::string& text, int times = 1,
                         bool* opened = nullptr) {
    SaveFailure why = SaveFailure::None;
    TextWriter* w = text_create(name, &why);
    if (opened != nullptr) *opened = w != nullptr;
    if (w == nullptr) return why;
    for (int i = 0; i < times; ++i)
        text_write(w, text.c_str());
    return text_commit(w);
}

// save_failure as 0 when saved, 1 when the save failed, -1 when the file
// cannot be opened.
int save_text(const char* name, const std::string& text, int times = 1) {
    bool opened = false;
    const SaveFailure why = save_failure(name, text, times, &opened);
    return !opened ? -1 : why == SaveFailure::None ? 0 : 1;
}

// ------------------------------------------------------------------- reading

TEST_F(PlatformTest, TextModeReaderPieces) {
    const std::string a148(148, 'a'), a149(149, 'b'), a200(200, 'c');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Piece> want;
    } cases[] = {
        {"CR LF", "ab\r\ncd\r\n", {{"ab\n", 3}, {"cd\n", 3}}},
        {"bare LF", "ab\ncd\n", {{"ab\n", 3}, {"cd\n", 3}}},
        {"stray CR", "a\rb\r\r\nc\r", {{"ab\n", 3}, {"c", 1}}},
        {"0x1A ends the file",
         "ab\n\x1A"
         "cd\n",
         {{"ab\n", 3}}},
        {"0x1A inside a line",
         "ab\x1A"
         "cd\n",
         {{"ab", 2}}},
        {"NUL ends the text, counts in the length", std::string("a\0b\n", 4), {{"a", 4}}},
        {"last line without newline", "ab\ncd", {{"ab\n", 3}, {"cd", 2}}},
        {"empty file", "", {}},
        {"empty lines", "\n\r\n", {{"\n", 1}, {"\n", 1}}},
        {"148 characters", a148 + "\n", {{a148 + "\n", 149}}},
        {"149 characters", a149 + "\n", {{a149, 149}, {"\n", 1}}},
        {"200 characters",
         a200 + "\n",
         {{a200.substr(0, 149), 149}, {a200.substr(149) + "\n", 52}}},
        {"CR does not take a place in the piece",
         std::string(148, 'd') + "\r\n",
         {{std::string(148, 'd') + "\n", 149}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(write_bytes("f", c.bytes));
        EXPECT_EQ(pieces_of("f"), c.want) << c.what;
    }
}

TEST_F(PlatformTest, SmallLimitsAndTheDelimitedRead) {
    ASSERT_TRUE(write_bytes("f", "abcdef\n"));
    TextFile* f = text_open("f");
    ASSERT_NE(f, nullptr);
    char buf[8];
    ASSERT_TRUE(text_gets(buf, 3, f));
    EXPECT_STREQ(buf, "ab");
    text_getline(buf, 8, f);
    EXPECT_STREQ(buf, "cdef\n");
    std::strcpy(buf, "junk");
    text_getline(buf, 8, f); // at the end
    EXPECT_STREQ(buf, "");
    text_close(f);
    std::strcpy(buf, "junk");
    text_getline(buf, 8, nullptr); // a file that could not be opened
    EXPECT_STREQ(buf, "");
    EXPECT_FALSE(text_gets(buf, 8, nullptr));
}

TEST_F(PlatformTest, WhichNamesOpen) {
    ASSERT_TRUE(write_bytes("HELP1", "upper\n"));
    ASSERT_TRUE(write_bytes("Both", "mixed\n"));
    ASSERT_TRUE(write_bytes("both", "lower\n"));
    ASSERT_TRUE(write_bytes("real", "real\n"));
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ASSERT_TRUE(write_bytes("sub/inner", "inner\n"));
    ASSERT_EQ(symlink("real", "link"), 0);
    ASSERT_EQ(symlink("missing", "dangling"), 0);
    ASSERT_EQ(symlink("sub", "dirlink"), 0);
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    struct Case {
        const char* name;
        const char* want; // first line, nullptr when it must not open
    } cases[] =
        {
            {"HELP1", "upper\n"},   {"help1", "upper\n"}, // a folder from a case-blind platform
            {"Help1", "upper\n"},   {"both", "lower\n"},  // the exact name comes first
            {"BOTH", "mixed\n"}, // else the first match in the search's order
            {"link", "real\n"},     {"", nullptr},
            {"sub/inner", nullptr}, // never outside the current folder
            {"./real", nullptr},    {"sub", nullptr},
            {"dirlink", nullptr},   {"dangling", nullptr},
            {"fifo", nullptr},      {"nothing", nullptr},
        };
    for (const Case& c : cases) {
        // The plain descriptor opens the same files.
        int fd = open_for_reading(c.name);
        EXPECT_EQ(fd >= 0, c.want != nullptr) << c.name;
        if (fd >= 0) {
            char first[8] = {};
            EXPECT_GT(read(fd, first, 5), 0);
            EXPECT_EQ(std::string(first, 5), std::string(c.want, 5)) << c.name;
            close(fd);
        }
        TextFile* f = text_open(c.name);
        if (c.want == nullptr) {
            EXPECT_EQ(f, nullptr) << c.name;
            text_close(f);
            continue;
        }
        ASSERT_NE(f, nullptr) << c.name;
        char buf[150];
        ASSERT_TRUE(text_gets(buf, 150, f)) << c.name;
        EXPECT_STREQ(buf, c.want) << c.name;
        text_close(f);
    }
}

// ---------------------------------------------------------- directory search

TEST_F(PlatformTest, DirectorySearchFiltersNames) {
    for (const char* n : {"A.PRF", "b.prf", "NOEXT", "LONGNAME.PRF", "TOOLONGNAME.PRF", "a.b.PRF",
                          "x.PRFX", ".HIDDEN", ".H.PRF", "dot.", "A.DTA", "SPACE X.PRF"})
        ASSERT_TRUE(write_bytes(n, "x\n")) << n;
    ASSERT_EQ(mkdir("DIR.PRF", 0755), 0);
    ASSERT_EQ(symlink("A.PRF", "LINK.PRF"), 0);
    ASSERT_EQ(symlink("DIR.PRF", "DLINK.PRF"), 0);
    ASSERT_EQ(symlink("gone", "DEAD.PRF"), 0);
    struct Case {
        const char* pattern;
        Strings want;
    } cases[] = {
        {"*.PRF", {"A.PRF", "LINK.PRF", "LONGNAME.PRF", "SPACE X.PRF", "b.prf"}},
        {"*.prf", {"A.PRF", "LINK.PRF", "LONGNAME.PRF", "SPACE X.PRF", "b.prf"}},
        {"?.P?F", {"A.PRF", "b.prf"}},
        {"a.*", {"A.DTA", "A.PRF"}},
        {"*", {"A.DTA", "A.PRF", "LINK.PRF", "LONGNAME.PRF", "NOEXT", "SPACE X.PRF", "b.prf"}},
        {"NOEXT", {"NOEXT"}},
        {"noext", {"NOEXT"}},
        {"*T", {"NOEXT"}},
        {"*.Q", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dir_search(c.pattern), c.want) << c.pattern;
}

// An entry of any kind holds its name, in any letter case, whether the
// directory search shows it or not.
TEST_F(PlatformTest, NameExistsForEntriesOfEveryKind) {
    for (const char* n : {"A.PRF", "b.prf", "TOOLONGNAME.PRF", ".HIDDEN"})
        ASSERT_TRUE(write_bytes(n, "x\n")) << n;
    ASSERT_EQ(mkdir("DIR.PRF", 0755), 0);
    ASSERT_EQ(symlink("gone", "DEAD.PRF"), 0);
    ASSERT_EQ(mkfifo("FIFO.PRF", 0644), 0);
    struct Case {
        const char* name;
        bool exists;
    } cases[] = {
        {"A.PRF", true},    {"a.prf", true},    {"B.PRF", true},      {"TOOLONGNAME.PRF", true},
        {".hidden", true},  {"DIR.PRF", true},  {"dir.prf", true},    {"DEAD.PRF", true},
        {"dead.PRF", true}, {"FIFO.PRF", true}, {"C.PRF", false},     {"HIDDEN", false},
        {"A.PR", false},    {"", false},        {"DIR.PRF/x", false}, {"gone", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_exists(c.name), c.exists) << c.name;
    EXPECT_FALSE(name_exists(nullptr));
}

// In a folder whose entries cannot be read, only the exact name is seen.
TEST_F(PlatformTest, NameExistsInAFolderThatCannotBeRead) {
    ASSERT_EQ(mkdir("locked", 0755), 0);
    ASSERT_TRUE(write_bytes("locked/A.PRF", "x\n"));
    ASSERT_EQ(chmod("locked", 0311), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    int rc = testsupport::run_as_nobody([] {
        if (!set_index_folder("locked")) return 10;
        bool exact = name_exists("A.PRF"), other_case = name_exists("a.prf");
        seam::reset_index_folder();
        return exact && !other_case ? 0 : 11;
    });
    ASSERT_EQ(chmod("locked", 0755), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    if (rc == testsupport::kChildSkip) GTEST_SKIP() << "cannot change user here";
    EXPECT_EQ(rc, 0);
}

TEST_F(PlatformTest, DirectorySearchOrderIsNatural) {
    const Strings names = {"10.PRF",  "2.PRF", "1.PRF", "A10.PRF", "A9.PRF", "A09B.PRF",
                           "A9A.PRF", "B.PRF", "a.PRF", "007.PRF", "7.PRF"};
    for (const std::string& n : names)
        ASSERT_TRUE(write_bytes(n, ""));
    // Equal values with other leading zeros go by what follows, then by byte
    // order, so the order is the same every time.
    EXPECT_EQ(dir_search("*.PRF"),
              (Strings{"1.PRF", "2.PRF", "007.PRF", "7.PRF", "10.PRF", "A9.PRF", "A9A.PRF",
                       "A09B.PRF", "A10.PRF", "B.PRF", "a.PRF"}));
}

// ------------------------------------------------------------ Danish names

// Names on disk as bytes: UTF-8 (the literals of this file), code page 865 bytes
// copied from a DOS disk (no UTF-8), names that break the 8.3 rule, and one the
// code page cannot hold. The program's names are cp() of the UTF-8 text.
const std::string kApple = "ÆBLE.DTA";
const std::string kEight = "ÆØÅÆØÅÆØ.DTA"; // 8 characters, 16 bytes
const std::string kNine = "ÆØÅÆØÅÆØÆ.DTA";
const std::string kDosName = cp("øL.DTA"); // as it stood on a DOS disk
const std::string kDosNine = std::string(9, '\x92') + ".DTA";
const std::string kEuro = "€.DTA";

struct DanishNamesTest : PlatformTest {
    void SetUp() override {
        PlatformTest::SetUp();
        for (const std::string& n : {kApple, kEight, kNine, kDosName, kDosNine, kEuro})
            ASSERT_TRUE(write_bytes(n, n + "\n")) << n;
    }
};

TEST_F(DanishNamesTest, TheSearchListsCodePageNames) {
    struct Case {
        std::string pattern;
        Strings want;
    } cases[] = {
        {"*.DTA", {cp("ÆBLE.DTA"), cp("ÆØÅÆØÅÆØ.DTA"), cp("øL.DTA")}},
        {"*", {cp("ÆBLE.DTA"), cp("ÆØÅÆØÅÆØ.DTA"), cp("øL.DTA")}},
        {cp("æ*"), {cp("ÆBLE.DTA"), cp("ÆØÅÆØÅÆØ.DTA")}},
        {cp("ÆBLE.DTA"), {cp("ÆBLE.DTA")}},
        {"?l.dta", {cp("øL.DTA")}}, // one character, whatever its bytes on disk
        {cp("Ø*"), {cp("øL.DTA")}},
        {cp("æøå*"), {cp("ÆØÅÆØÅÆØ.DTA")}},
        {"Æ*", {}}, // the bytes on disk are no name of the program
    };
    for (const Case& c : cases)
        EXPECT_EQ(dir_search(c.pattern.c_str()), c.want) << c.pattern;
}

TEST_F(DanishNamesTest, NamesOpenByTheirCodePageText) {
    struct Case {
        std::string name;
        const std::string* disk; // the file that opens, nullptr: none
    } cases[] = {
        {cp("ÆBLE.DTA"), &kApple},
        {cp("æble.dta"), &kApple},
        {cp("ÆØÅÆØÅÆØ.DTA"), &kEight},
        {cp("æøåæøåæø.dta"), &kEight},
        {cp("øL.DTA"), &kDosName},
        {cp("ØL.DTA"), &kDosName},
        {cp("ÆØÅÆØÅÆØÆ.DTA"), &kNine}, // the exact name, though the search leaves it out
        {kApple, nullptr},             // the bytes on disk are no name of the program
        {"?.DTA", nullptr},
    };
    for (const Case& c : cases) {
        TextFile* f = text_open(c.name.c_str());
        ASSERT_EQ(f != nullptr, c.disk != nullptr) << c.name;
        if (f == nullptr) continue;
        char buf[150];
        ASSERT_TRUE(text_gets(buf, 150, f)) << c.name;
        EXPECT_EQ(buf, *c.disk + "\n") << c.name;
        text_close(f);
    }
}

TEST_F(DanishNamesTest, NamesAreMadeInUtf8AndRemovedByTheirBytes) {
    ASSERT_EQ(save_text(cp("ÆSEL").c_str(), "new\n"), 0);
    EXPECT_EQ(read_bytes("ÆSEL"), "new\r\n");
    TextWriter* w = text_create_new(cp("ÅB.PRF").c_str());
    ASSERT_NE(w, nullptr);
    text_write(w, "x\n");
    ASSERT_EQ(text_commit(w), SaveFailure::None);
    EXPECT_EQ(read_bytes("ÅB.PRF"), "x\r\n");
    for (const char* taken : {"åb.prf", "æBLE.DTA", "Øl.dta"})
        EXPECT_EQ(text_create_new(cp(taken).c_str()), nullptr) << taken;

    // A save replaces the name from the DOS disk by its bytes.
    ASSERT_EQ(save_text(cp("ØL.DTA").c_str(), "replaced\n"), 0);
    EXPECT_EQ(read_bytes(kDosName), "replaced\r\n");
    EXPECT_FALSE(file_exists("ØL.DTA"));

    for (const char* name : {"æble.dta", "øl.dta", "ÆØÅÆØÅÆØ.DTA"})
        EXPECT_EQ(file_remove(cp(name).c_str()), 0) << name;
    EXPECT_EQ(file_remove(kEuro.c_str()), 1); // no name of the program
    Strings want = {"ÅB.PRF", "ÆSEL", kNine, kDosNine, kEuro};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(list_dir(), want);
}

TEST_F(DanishNamesTest, AFolderNameIsUtf8Too) {
    ASSERT_EQ(mkdir("MÅL", 0755), 0);
    int folder = open_folder(cp("MÅL").c_str());
    ASSERT_GE(folder, 0);
    TextWriter* w = text_create_in(folder, cp("æT").c_str());
    ASSERT_NE(w, nullptr);
    text_write(w, "x\n");
    EXPECT_EQ(text_commit(w), SaveFailure::None);
    close_folder(folder);
    EXPECT_EQ(list_dir("MÅL"), Strings{"æT"});
}

// ------------------------------------------------------------------- writing

TEST_F(PlatformTest, WritingTurnsNewlinesIntoCrLf) {
    ASSERT_EQ(save_text("out", "a\nb\\c\n\n"), 0);
    EXPECT_EQ(read_bytes("out"), "a\r\nb\\c\r\n\r\n");
    EXPECT_EQ(list_dir(), Strings{"out"});
}

TEST_F(PlatformTest, NewFilesFollowTheUmask) {
    mode_t old = umask(027);
    ASSERT_EQ(save_text("new", "x\n"), 0);
    umask(old);
    struct stat st;
    ASSERT_EQ(stat("new", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(PlatformTest, ReplacingKeepsPermissionBits) {
    ASSERT_TRUE(write_bytes("old", "old\r\n"));
    ASSERT_EQ(chmod("old", 0604), 0);
    ASSERT_EQ(save_text("old", "new\n"), 0);
    struct stat st;
    ASSERT_EQ(stat("old", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(read_bytes("old"), "new\r\n");
}

TEST_F(PlatformTest, ASaveReplacesTheCaseMatch) {
    ASSERT_TRUE(write_bytes("GROUP.PRF", "old\r\n"));
    ASSERT_EQ(save_text("group.prf", "new\n"), 0);
    EXPECT_EQ(list_dir(), Strings{"GROUP.PRF"});
    EXPECT_EQ(read_bytes("GROUP.PRF"), "new\r\n");
}

TEST_F(PlatformTest, ASaveThroughALinkReplacesItsTarget) {
    ASSERT_EQ(mkdir("data", 0755), 0);
    ASSERT_TRUE(write_bytes("data/real", "old\r\n"));
    ASSERT_EQ(symlink("data/real", "link"), 0);
    ASSERT_EQ(symlink("gone", "dangling"), 0);
    ASSERT_EQ(save_text("link", "new\n"), 0);
    struct stat st;
    ASSERT_EQ(lstat("link", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_bytes("data/real"), "new\r\n");
    EXPECT_EQ(list_dir("data"), Strings{"real"});
    // A link to nothing yet: the file appears where it points.
    ASSERT_EQ(save_text("dangling", "made\n"), 0);
    EXPECT_EQ(read_bytes("gone"), "made\r\n");
}

TEST_F(PlatformTest, NamesThatAreNeverWritten) {
    ASSERT_EQ(mkdir("folder", 0755), 0);
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    ASSERT_EQ(symlink("folder", "dirlink"), 0);
    for (const char* n : {"", "folder", "dirlink", "fifo", "folder/x", "../x"})
        EXPECT_EQ(text_create(n), nullptr) << n;
    EXPECT_EQ(list_dir(), (Strings{"dirlink", "fifo", "folder"}));
    EXPECT_EQ(list_dir("folder"), Strings{});
}

TEST_F(PlatformTest, FailuresLeaveTheOldFileWhole) {
    const std::string old = "old line\r\n";
    const std::string line = std::string(99, 'x') + "\n";
    struct Case {
        const char* what;
        int write_at, fsync_at;
        int lines; // 5000 lines take several writes
    } cases[] = {
        {"first write", 1, 0, 1},
        {"a later write", 3, 0, 5000},
        {"fsync", 0, 1, 1},
        {"fsync after many writes", 0, 1, 5000},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(write_bytes("f", old));
        seam::fail_write_at(c.write_at);
        seam::fail_fsync_at(c.fsync_at);
        EXPECT_EQ(save_text("f", line, c.lines), 1) << c.what;
        EXPECT_TRUE(read_bytes("f") == old) << c.what;
        EXPECT_EQ(list_dir(), Strings{"f"}) << c.what;
    }
}

TEST_F(PlatformTest, DiscardLeavesNothing) {
    ASSERT_TRUE(write_bytes("f", "old\r\n"));
    TextWriter* w = text_create("f");
    ASSERT_NE(w, nullptr);
    text_write(w, "new\n");
    EXPECT_EQ(list_dir().size(), 2u); // the temporary file beside it
    text_discard(w);
    EXPECT_EQ(read_bytes("f"), "old\r\n");
    EXPECT_EQ(list_dir(), Strings{"f"});
}

TEST_F(PlatformTest, SignalCleanupRemovesTheTemporaryFile) {
    TextWriter* w = text_create("f");
    ASSERT_NE(w, nullptr);
    text_write(w, "part\n");
    ASSERT_EQ(list_dir().size(), 1u);
    cleanup_temp_on_signal();
    EXPECT_EQ(list_dir(), Strings{});
    EXPECT_NE(text_commit(w), SaveFailure::None); // the file to put in place is gone
    EXPECT_EQ(list_dir(), Strings{});
}

TEST_F(PlatformTest, CreatingANewFileNeverReplaces) {
    ASSERT_TRUE(write_bytes("OLD.PRF", "old\r\n"));
    EXPECT_EQ(text_create_new("OLD.PRF"), nullptr);
    EXPECT_EQ(text_create_new("old.prf"), nullptr);
    EXPECT_EQ(text_create_new("LPT1"), nullptr);

    TextWriter* w = text_create_new("NEW.PRF");
    ASSERT_NE(w, nullptr);
    text_write(w, "name\\\n");
    ASSERT_EQ(text_commit(w), SaveFailure::None);
    EXPECT_EQ(read_bytes("NEW.PRF"), "name\\\r\n");

    // A file of that name, in any case, that appears while writing wins.
    for (const char* intruder : {"LATE.PRF", "late.prf"}) {
        w = text_create_new("LATE.PRF");
        ASSERT_NE(w, nullptr);
        text_write(w, "mine\n");
        ASSERT_TRUE(write_bytes(intruder, "theirs"));
        EXPECT_NE(text_commit(w), SaveFailure::None) << intruder;
        EXPECT_EQ(read_bytes(intruder), "theirs");
        Strings want = {intruder, "NEW.PRF", "OLD.PRF"};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(list_dir(), want);
        ASSERT_EQ(unlink(intruder), 0);
    }
}

TEST_F(PlatformTest, RemoveMatchesAsOpenDoes) {
    ASSERT_TRUE(write_bytes("OLD.PRF", ""));
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ASSERT_TRUE(write_bytes("sub/x", ""));
    EXPECT_EQ(file_remove("sub/x"), 1);
    EXPECT_EQ(file_remove(""), 1);
    EXPECT_EQ(file_remove("nothing"), 1);
    EXPECT_EQ(file_remove("old.prf"), 0);
    EXPECT_EQ(list_dir(), Strings{"sub"});
    EXPECT_TRUE(file_exists("sub/x"));
}

// A full disk: a small tmpfs of its own, in a child with a private mount table.
TEST_F(PlatformTest, AFullDiskLeavesTheOldFileWhole) {
    ASSERT_EQ(mkdir("small", 0755), 0);
    const std::string folder = dir.file("small");
    int rc = testsupport::run_on_small_tmpfs(folder, 64 * 1024, [&] {
        const std::string old = "old\r\n";
        if (!write_bytes("f", old)) return 11;
        if (save_text("f", std::string(999, 'x') + "\n", 400) != 1) return 12;
        if (read_bytes("f") != old) return 13;
        if (list_dir() != Strings{"f"}) return 14;
        return 0;
    });
    if (rc == testsupport::kChildSkip) GTEST_SKIP() << "mounting is not permitted here";
    EXPECT_EQ(rc, 0);
}

// The folder decides: a file the user may write in a folder the user may not
// write is not saved, since it could not be replaced whole.
TEST_F(PlatformTest, AFolderThatCannotBeWrittenMeansNoSave) {
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_TRUE(write_bytes("f", "old\r\n"));
    ASSERT_EQ(chmod("f", 0666), 0);
    int rc = testsupport::run_as_nobody([] {
        if (save_text("f", "new\n") != -1) return 10;
        if (save_text("g", "new\n") != -1) return 11;
        if (text_create_new("H.PRF") != nullptr) return 12;
        return 0;
    });
    if (rc == testsupport::kChildSkip) GTEST_SKIP() << "cannot change user here";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(read_bytes("f"), "old\r\n");
    EXPECT_EQ(list_dir(), Strings{"f"});
}

// ---------------------------------------------- index folder and path forms

std::string current_folder() {
    char buf[4096];
    return getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

std::string text_of(TextFile* f) {
    std::string out;
    char buf[150];
    while (text_gets(buf, 150, f))
        out += buf;
    text_close(f);
    return out;
}

// An index folder "idx" beside the current folder's own files, with a folder
// "sub" inside it; the index folder is the current folder again afterwards.
struct IndexFolderTest : PlatformTest {
    std::string cwd;
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_EQ(mkdir("idx", 0755), 0);
        ASSERT_EQ(mkdir("idx/sub", 0755), 0);
        ASSERT_TRUE(write_bytes("idx/A.DTA", "idx\r\n"));
        ASSERT_TRUE(write_bytes("A.DTA", "cwd\r\n"));
        cwd = current_folder();
        ASSERT_TRUE(set_index_folder("idx"));
    }
    void TearDown() override {
        EXPECT_EQ(current_folder(), cwd); // nothing changed the current folder
        seam::reset_index_folder();
        PlatformTest::TearDown();
    }
};

TEST_F(IndexFolderTest, EveryNameIsLookedUpInTheIndexFolder) {
    EXPECT_NE(index_folder(), AT_FDCWD);
    EXPECT_EQ(text_of(text_open("a.dta")), "idx\n");
    EXPECT_EQ(dir_search("*.DTA"), Strings{"A.DTA"});
    ASSERT_EQ(save_text("NEW.PRF", "x\n"), 0);
    TextWriter* w = text_create_new("N2.PRF");
    ASSERT_NE(w, nullptr);
    text_write(w, "y\n");
    ASSERT_EQ(text_commit(w), SaveFailure::None);
    EXPECT_EQ(text_create_new("new.prf"), nullptr); // the case check looks there too
    EXPECT_EQ(file_remove("a.dta"), 0);
    EXPECT_EQ(list_dir("idx"), (Strings{"N2.PRF", "NEW.PRF", "sub"}));
    EXPECT_EQ(read_bytes("idx/NEW.PRF"), "x\r\n");
    EXPECT_EQ(list_dir(), (Strings{"A.DTA", "idx"})); // the current folder is untouched
    EXPECT_EQ(read_bytes("A.DTA"), "cwd\r\n");
}

TEST_F(IndexFolderTest, ASaveThroughALinkInTheIndexFolder) {
    ASSERT_EQ(symlink("sub/real", "idx/link"), 0);
    ASSERT_EQ(save_text("link", "new\n"), 0);
    EXPECT_EQ(read_bytes("idx/sub/real"), "new\r\n");
    EXPECT_EQ(list_dir("idx/sub"), Strings{"real"});
}

TEST_F(IndexFolderTest, WhatIsNoIndexFolder) {
    ASSERT_TRUE(write_bytes("file", "x"));
    for (const char* p : {"", "missing", "file", "idx/A.DTA"})
        EXPECT_FALSE(set_index_folder(p)) << p;
    EXPECT_FALSE(set_index_folder(nullptr));
    EXPECT_EQ(text_of(text_open("A.DTA")), "idx\n"); // still the folder set before
}

TEST_F(IndexFolderTest, SavingInAFolderBelowTheIndexFolder) {
    int sub = open_folder("SUB");
    EXPECT_EQ(sub, -1); // a folder's name is exact
    sub = open_folder("sub");
    ASSERT_GE(sub, 0);
    ASSERT_TRUE(write_bytes("idx/sub/OUT", "old\r\n"));
    TextWriter* w = text_create_in(sub, "out"); // a file's name forgives case
    ASSERT_NE(w, nullptr);
    text_write(w, "new\n");
    EXPECT_EQ(text_commit(w), SaveFailure::None);
    EXPECT_EQ(read_bytes("idx/sub/OUT"), "new\r\n");
    EXPECT_EQ(text_create_in(sub, "a/b"), nullptr);
    EXPECT_EQ(text_create_in(-1, "x"), nullptr);

    // The writer holds the folder itself: the caller's handle may go, and the
    // signal cleanup still finds the temporary file.
    w = text_create_in(sub, "part");
    ASSERT_NE(w, nullptr);
    close_folder(sub);
    EXPECT_EQ(list_dir("idx/sub").size(), 2u);
    cleanup_temp_on_signal();
    EXPECT_EQ(list_dir("idx/sub"), Strings{"OUT"});
    EXPECT_NE(text_commit(w), SaveFailure::None);
    for (const char* p : {"", "A.DTA", "missing", "sub/../../idx/sub/nix"})
        EXPECT_EQ(open_folder(p), -1) << p;
}

TEST_F(IndexFolderTest, APathIsTakenFromTheCurrentFolderExactly) {
    const std::string abs = dir.file("idx/A.DTA");
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    ASSERT_EQ(symlink("idx/A.DTA", "link"), 0);
    struct Case {
        std::string path;
        const char* text; // nullptr: not opened
    } cases[] = {
        {"A.DTA", "cwd\n"}, {"idx/A.DTA", "idx\n"}, {abs, "idx\n"},
        {"link", "idx\n"},  {"a.dta", nullptr},     {"idx", nullptr},
        {"fifo", nullptr},  {"", nullptr},          {"missing", nullptr},
    };
    for (const Case& c : cases) {
        int fd = open_path_for_reading(c.path.c_str());
        EXPECT_EQ(fd >= 0, c.text != nullptr) << c.path;
        if (fd >= 0) close(fd);
        TextFile* f = text_open_path(c.path.c_str());
        ASSERT_EQ(f != nullptr, c.text != nullptr) << c.path;
        if (f != nullptr) {
            EXPECT_EQ(text_of(f), c.text) << c.path;
        }
    }
    EXPECT_EQ(open_path_for_reading(nullptr), -1);
}

TEST_F(IndexFolderTest, APathIsSavedAtomically) {
    ASSERT_TRUE(write_bytes("idx/sub/old", "old\r\n"));
    ASSERT_EQ(chmod("idx/sub/old", 0604), 0);
    TextWriter* w = text_create_path("idx/sub/old");
    ASSERT_NE(w, nullptr);
    text_write(w, "new\n");
    ASSERT_EQ(text_commit(w), SaveFailure::None);
    EXPECT_EQ(read_bytes("idx/sub/old"), "new\r\n");
    struct stat st;
    ASSERT_EQ(stat("idx/sub/old", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);

    w = text_create_path(dir.file("LPT1").c_str()); // a path is never the printer
    ASSERT_NE(w, nullptr);
    text_write(w, "x\n");
    ASSERT_EQ(text_commit(w), SaveFailure::None);
    EXPECT_EQ(read_bytes("LPT1"), "x\r\n");

    seam::fail_fsync_at(1);
    w = text_create_path("idx/sub/old");
    ASSERT_NE(w, nullptr);
    text_write(w, "lost\n");
    EXPECT_NE(text_commit(w), SaveFailure::None);
    EXPECT_EQ(read_bytes("idx/sub/old"), "new\r\n");
    EXPECT_EQ(list_dir("idx/sub"), Strings{"old"});

    for (const char* p : {"", "idx", "idx/sub/", "nofolder/x"})
        EXPECT_EQ(text_create_path(p), nullptr) << p;
    EXPECT_EQ(text_create_path(nullptr), nullptr);
    EXPECT_EQ(list_dir(), (Strings{"A.DTA", "LPT1", "idx"}));
}

// ------------------------------------------------------------------- printer

struct PrinterTest : PlatformTest {
    testsupport::StandInLp lp{dir.path()};
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(lp.ok());
    }
    void stand_in_lp(const std::string& body) { ASSERT_TRUE(lp.script(body)); }
};

TEST_F(PrinterTest, PrintsUtf8WithLineFeedsThroughLp) {
    stand_in_lp("printf '%s\\n' \"$*\" > '" + dir.file("args") + "'\ncat > '" + dir.file("paper") +
                "'\necho 'request id is x'\necho oops >&2\n");
    for (const char* device : {"LPT1", "lpt1", "Lpt1"}) {
        TextWriter* w = text_create(device);
        ASSERT_NE(w, nullptr) << device;
        text_write(w, "Bl\x86 \x91\x9B\x92\n\tT\x0C\n");
        ASSERT_EQ(text_commit(w), SaveFailure::None) << device;
        EXPECT_EQ(read_bytes("paper"), "Bl\xC3\xA5 \xC3\xA6\xC3\xB8\xC3\x86\n\tT\x0C\n") << device;
        EXPECT_EQ(read_bytes("args"), "-s\n");
    }
    EXPECT_EQ(list_dir(), (Strings{"args", "bin", "paper"}));
}

TEST_F(PrinterTest, ASpoolerThatFailsIsAFailedWrite) {
    stand_in_lp("cat > /dev/null\nexit 1\n");
    TextWriter* w = text_create("LPT1");
    ASSERT_NE(w, nullptr);
    text_write(w, "x\n");
    EXPECT_NE(text_commit(w), SaveFailure::None);
}

TEST_F(PrinterTest, ASpoolerThatStopsReadingCannotKillTheProgram) {
    stand_in_lp("exit 0\n");
    TextWriter* w = text_create("LPT1");
    ASSERT_NE(w, nullptr);
    const std::string line(1000, 'x');
    for (int i = 0; i < 2000; ++i)
        text_write(w, (line + "\n").c_str());
    EXPECT_NE(text_commit(w), SaveFailure::None);
}

TEST_F(PrinterTest, NoSpoolerNoDevice) {
    lp.none();
    EXPECT_EQ(text_create("LPT1"), nullptr);
    EXPECT_EQ(list_dir(), (Strings{"bin", "none"}));
}

// ------------------------------------------------------ links and the folder

// An index folder "idx" beside an outside file, folder and link targets.
struct BeneathTest : IndexFolderTest {
    void SetUp() override {
        IndexFolderTest::SetUp();
        ASSERT_EQ(mkdir("outside", 0755), 0);
        ASSERT_TRUE(write_bytes("outside/SECRET", "secret\r\n"));
        ASSERT_EQ(chmod("outside/SECRET", 0600), 0);
        ASSERT_TRUE(write_bytes("idx/sub/IN.PRF", "in\r\n"));
        const std::string secret = dir.file("outside/SECRET");
        ASSERT_EQ(symlink("../outside/SECRET", "idx/OUT.DTA"), 0);
        ASSERT_EQ(symlink(secret.c_str(), "idx/ABS.DTA"), 0);
        ASSERT_EQ(symlink("../outside/NEW", "idx/DANGLE.DTA"), 0);
        ASSERT_EQ(symlink("../outside", "idx/SUBOUT"), 0);
        ASSERT_EQ(symlink(dir.file("idx/sub/IN.PRF").c_str(), "idx/ABSIN.PRF"), 0);
        ASSERT_EQ(symlink("sub/IN.PRF", "idx/REL.PRF"), 0);
    }
    void TearDown() override {
        seam::refuse_links(false);
        // Nothing was written, created or removed outside the folder.
        EXPECT_EQ(list_dir("outside"), Strings{"SECRET"});
        EXPECT_EQ(read_bytes("outside/SECRET"), "secret\r\n");
        IndexFolderTest::TearDown();
    }
};

TEST_F(BeneathTest, NothingIsWrittenOutsideTheFolder) {
    struct Case {
        const char* name;
        bool refuse_links; // as where the kernel lacks openat2
        bool saved;
    } cases[] = {
        {"OUT.DTA", false, false},   {"ABS.DTA", false, false}, {"DANGLE.DTA", false, false},
        {"ABSIN.PRF", false, false}, {"REL.PRF", false, true},  {"OUT.DTA", true, false},
        {"DANGLE.DTA", true, false}, {"REL.PRF", true, false},
    };
    for (const Case& c : cases) {
        seam::refuse_links(c.refuse_links);
        SaveFailure why = SaveFailure::None;
        TextWriter* w = text_create(c.name, &why);
        ASSERT_EQ(w != nullptr, c.saved) << c.name << " " << c.refuse_links;
        if (w == nullptr) {
            EXPECT_EQ(why, SaveFailure::LeavesFolder) << c.name;
            continue;
        }
        text_write(w, "new\n");
        EXPECT_EQ(text_commit(w), SaveFailure::None);
        EXPECT_EQ(read_bytes("idx/sub/IN.PRF"), "new\r\n"); // the temporary file lay in sub
        EXPECT_EQ(list_dir("idx/sub"), Strings{"IN.PRF"});
    }
    // A folder below that is a link leading out: nothing is saved there.
    EXPECT_EQ(open_folder("SUBOUT"), -1);
    EXPECT_EQ(text_create_in(-1, "X"), nullptr);
}

// What kind of link a name is, as a message tells it; the links leading to no
// file; the size of an entry, never through a link.
TEST_F(BeneathTest, LinksAreToldByKind) {
    ASSERT_EQ(symlink("GONE.DTA", "idx/NOWHERE.DTA"), 0);
    ASSERT_EQ(symlink("LOOP.DTA", "idx/LOOP.DTA"), 0);
    struct Case {
        const char* name;
        bool refuse_links;
        LinkKind kind;
    } cases[] = {
        {"A.DTA", false, LinkKind::None},          {"MISSING.DTA", false, LinkKind::None},
        {"REL.PRF", false, LinkKind::ToFile},      {"rel.prf", false, LinkKind::ToFile},
        {"NOWHERE.DTA", false, LinkKind::Nowhere}, {"nowhere.dta", false, LinkKind::Nowhere},
        {"OUT.DTA", false, LinkKind::Refused},     {"ABS.DTA", false, LinkKind::Refused},
        {"DANGLE.DTA", false, LinkKind::Refused},  {"LOOP.DTA", false, LinkKind::Refused},
        {"REL.PRF", true, LinkKind::Refused},      {"A.DTA", true, LinkKind::None},
    };
    for (const Case& c : cases) {
        seam::refuse_links(c.refuse_links);
        EXPECT_EQ(link_kind(c.name), c.kind) << c.name << " " << c.refuse_links;
    }
    seam::refuse_links(false);
    std::vector<std::string> dangling;
    for (const DanglingLink& d : dir_dangling_links())
        dangling.push_back(d.name + " -> " + d.target);
    EXPECT_EQ(dangling, (Strings{"DANGLE.DTA -> ../outside/NEW", "LOOP.DTA -> LOOP.DTA",
                                 "NOWHERE.DTA -> GONE.DTA"}));
    long long size = 0;
    EXPECT_TRUE(entry_size("a.dta", size));
    EXPECT_EQ(size, 5);
    EXPECT_FALSE(entry_size("REL.PRF", size));
    EXPECT_FALSE(entry_size("sub", size));
}

TEST_F(BeneathTest, ALinkLeadingOutIsAFileThatCannotBeOpened) {
    struct Case {
        const char* name;
        bool refuse_links;
        const char* text; // nullptr: not opened
        bool leads_out;
    } cases[] = {
        {"OUT.DTA", false, nullptr, true},   {"ABS.DTA", false, nullptr, true},
        {"ABSIN.PRF", false, nullptr, true}, {"REL.PRF", false, "in\n", false},
        {"rel.prf", false, "in\n", false},   {"A.DTA", false, "idx\n", false},
        {"REL.PRF", true, nullptr, true},    {"A.DTA", true, "idx\n", false},
    };
    for (const Case& c : cases) {
        seam::refuse_links(c.refuse_links);
        TextFile* f = text_open(c.name);
        ASSERT_EQ(f != nullptr, c.text != nullptr) << c.name << " " << c.refuse_links;
        if (f != nullptr) {
            EXPECT_EQ(text_of(f), c.text) << c.name;
        }
        EXPECT_EQ(name_leads_out(c.name), c.leads_out) << c.name << " " << c.refuse_links;
    }
    std::string bytes;
    EXPECT_FALSE(read_whole_file("OUT.DTA", bytes));
    EXPECT_EQ(bytes, "");
}

TEST_F(PlatformTest, WhySaveFailed) {
    ASSERT_EQ(mkdir("folder", 0755), 0);
    SaveFailure why = SaveFailure::None;
    EXPECT_EQ(text_create("folder", &why), nullptr);
    EXPECT_EQ(why, SaveFailure::NotAFile);
    seam::fail_write_at(1);
    EXPECT_EQ(save_failure("A.PRF", "x\n"), SaveFailure::NoSpace);
    // A file grown past the limit of its size fails the write (EFBIG), when the
    // signal that the limit sends is ignored, as both commands ignore it.
    int rc = testsupport::run_in_child([] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 2;
        if (save_failure("BIG.PRF", std::string(1000, 'x') + "\n", 10) != SaveFailure::TooLarge)
            return 3;
        return list_dir() == Strings{"folder"} ? 0 : 5;
    });
    EXPECT_EQ(rc, 0);
}

// --------------------------------------------------------- names and listings

// A name with a number in it (an append, not operator+ on a literal, which
// g++ 12 warns about wrongly at -O2).
std::string numbered(const char* before, int i, const char* after) {
    std::string name = before;
    name += std::to_string(i);
    name += after;
    return name;
}

TEST_F(PlatformTest, OneListingOfTheFolderPerRun) {
    constexpr int kFiles = 200;
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(write_bytes(numbered("d", i, ".dta"), "T\r\n"));
    long before = seam::folder_listings();
    {
        FolderListing listing;
        EXPECT_TRUE(listing.readable());
        EXPECT_EQ(dir_search("*.DTA").size(), static_cast<std::size_t>(kFiles));
        FolderListing inner; // a run inside the run shares its listing
        EXPECT_TRUE(inner.readable());
        for (int i = 0; i < kFiles; ++i) {
            TextFile* f = text_open(numbered("D", i, ".DTA").c_str());
            ASSERT_NE(f, nullptr) << i;
            text_close(f);
        }
        EXPECT_EQ(text_open("NONE.DTA"), nullptr);
    }
    EXPECT_EQ(seam::folder_listings() - before, 1);
    // Without a listing every lookup in another letter case reads the folder.
    before = seam::folder_listings();
    text_close(text_open("D1.DTA"));
    EXPECT_EQ(seam::folder_listings() - before, 1);
}

// Two searches on two threads each have their own listing, whichever ends
// first; a thread that works for a run (started with thread_start) looks names
// up in the listing of the thread that started it.
TEST_F(PlatformTest, AListingIsItsThreadsOwnAndItsWorkersShareIt) {
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(write_bytes(numbered("d", i, ".dta"), "T\r\n"));
    auto first = std::make_unique<FolderListing>();
    const long before = seam::folder_listings();
    std::promise<void> made, dropped;
    std::future<void> dropped_seen = dropped.get_future();
    bool opened = false;
    std::size_t listed = 0;
    std::thread other([&] {
        FolderListing own;
        made.set_value();
        dropped_seen.wait(); // the first thread's listing is gone by now
        TextFile* f = text_open("D1.DTA");
        opened = f != nullptr;
        text_close(f);
        listed = dir_search("*.DTA").size();
    });
    made.get_future().wait();
    first.reset();
    dropped.set_value();
    other.join();
    EXPECT_TRUE(opened);
    EXPECT_EQ(listed, 10u);
    EXPECT_EQ(seam::folder_listings() - before, 1); // the other thread's own

    FolderListing run;
    const long in_run = seam::folder_listings();
    struct Work {
        bool opened = false;
    } work;
    pthread_t worker;
    ASSERT_EQ(thread_start(
                  worker,
                  [](void* w) -> void* {
                      TextFile* f = text_open("D2.DTA");
                      static_cast<Work*>(w)->opened = f != nullptr;
                      text_close(f);
                      return nullptr;
                  },
                  &work),
              0);
    pthread_join(worker, nullptr);
    EXPECT_TRUE(work.opened);
    EXPECT_EQ(seam::folder_listings(), in_run); // the run's listing served the worker
}

TEST_F(PlatformTest, TwoNamesForOneFileAreOneEntry) {
    ASSERT_TRUE(write_bytes("\x92"
                            "BLE.DTA",
                            "raw\r\n"));
    ASSERT_TRUE(write_bytes("\xC3\x86"
                            "BLE.DTA",
                            "utf8\r\n"));
    for (bool listing : {false, true}) {
        std::unique_ptr<FolderListing> l(listing ? new FolderListing : nullptr);
        EXPECT_EQ(dir_search("*.DTA"), Strings{"\x92"
                                               "BLE.DTA"});
        EXPECT_EQ(text_of(text_open("\x92"
                                    "BLE.DTA")),
                  "utf8\n");
        EXPECT_EQ(text_of(text_open("\x91"
                                    "ble.dta")),
                  "utf8\n");
        std::vector<SecondName> second = dir_second_names();
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].disk, "\x92"
                                  "BLE.DTA");
        EXPECT_EQ(second[0].name, "\x92"
                                  "BLE.DTA");
    }
}

TEST_F(PlatformTest, AFolderThatCannotBeListed) {
    ASSERT_EQ(mkdir("hidden", 0755), 0);
    ASSERT_TRUE(write_bytes("hidden/A.DTA", "a\r\n"));
    ASSERT_EQ(chmod("hidden", 0311), 0);
    ASSERT_EQ(chmod(".", 0711), 0); // the other user may pass through the test's folder
    int rc = testsupport::run_in_child([] {
        if (!testsupport::become_nobody()) return testsupport::kChildSkip;
        if (!set_index_folder("hidden")) return 2;
        if (index_folder_listable()) return 3;
        FolderListing listing;
        if (listing.readable()) return 4;
        TextFile* f = text_open("A.DTA"); // an exact name is still found
        if (f == nullptr) return 5;
        text_close(f);
        return 0;
    });
    chmod("hidden", 0755);
    if (rc == testsupport::kChildSkip) GTEST_SKIP() << "no other user here";
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(index_folder_listable());
}

// A writer that read the file puts its save in place only while the file still
// holds the bytes it read (or, where it was not there, while it is still not).
TEST_F(PlatformTest, ASaveOfAFileChangedMeanwhileIsDropped) {
    struct Case {
        const char* what;
        bool there; // G.PRF held "old" when it was read
        std::function<void()> meanwhile;
        CommitOutcome outcome;
        std::string left;
    } cases[] = {
        {"unchanged", true, [] {}, CommitOutcome::Committed, "new\r\n"},
        {"changed in place", true, [] { ASSERT_TRUE(write_bytes("G.PRF", "other\r\n")); },
         CommitOutcome::Changed, "other\r\n"},
        {"removed", true, [] { ASSERT_EQ(unlink("G.PRF"), 0); }, CommitOutcome::Changed, ""},
        {"still not there", false, [] {}, CommitOutcome::Committed, "new\r\n"},
        {"made meanwhile", false, [] { ASSERT_TRUE(write_bytes("G.PRF", "other\r\n")); },
         CommitOutcome::Changed, "other\r\n"},
    };
    const std::string old = "old\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink("G.PRF");
        if (c.there) {
            ASSERT_TRUE(write_bytes("G.PRF", old));
        }
        TextWriter* w = text_create("G.PRF");
        ASSERT_NE(w, nullptr);
        text_write(w, "new\n");
        c.meanwhile();
        EXPECT_EQ(text_commit_unchanged(w, "G.PRF", c.there ? &old : nullptr), c.outcome);
        EXPECT_EQ(read_bytes("G.PRF"), c.left);
        EXPECT_EQ(list_dir().size(), c.left.empty() ? 0u : 1u); // no temporary file left
    }
}

TEST_F(PlatformTest, LocksHoldTheFileThatIsThere) {
    ASSERT_TRUE(write_bytes("G.PRF", "g\r\n"));
    EXPECT_EQ(lock_file("NONE.PRF"), -1);
    int lock = lock_file("g.prf");
    ASSERT_GE(lock, 0);
    // Another holder waits: a second lock from this process is another open file.
    int other = open("G.PRF", O_RDONLY);
    ASSERT_GE(other, 0);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), -1);
    unlock_file(lock);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
    std::string bytes;
    EXPECT_TRUE(read_whole_file("G.PRF", bytes));
    EXPECT_EQ(bytes, "g\r\n");
}

} // namespace
