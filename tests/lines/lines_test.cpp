/*
 * Checks the doubly linked list of text lines: appending, loading from list files, saving back,
 * and what happens when no node can be had. The fixture gives each test a temporary directory, a
 * scripted keyboard with a screen, and the list head DataPtr. Tests append through add or read
 * files through load, then compare what nodes_of collects, or the bytes written. A test that frees
 * the list itself must null DataPtr afterwards, since TearDown frees whatever it still points to.
 * The out-of-memory tests arm a seam, script the key that the notice waits for, and then check the
 * list and the notice.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "codepage/cp865.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "platform/platform.h"
#include "platform/test_seams.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "support/fixture.h"
#include "support/sanitizer.h"
#include "support/tempdir.h"
#include "ui/notices.h"

using testsupport::list_dir;
using testsupport::read_bytes;
using testsupport::TempDir;
using testsupport::write_bytes;

namespace {

using Node = std::pair<std::string, std::string>; // data, file_name
using Nodes = std::vector<Node>;
using Strings = std::vector<std::string>;

// The list's lines, after checking every link in both directions.
Nodes nodes_of(const DataRec* head) {
    Nodes out;
    // Holds the node just passed, so the head must have a null prev. The check is an EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value. An empty
    // list gives an empty result.
    const DataRec* prev = nullptr;
    for (const DataRec* p = head; p != nullptr; p = p->next) {
        EXPECT_EQ(p->prev, prev) << "node " << out.size();
        out.emplace_back(p->data, p->file_name);
        prev = p;
    }
    return out;
}

struct LinesTest : ::testing::Test {
    TempDir dir;
    TestBackend tb;
    DataRec* DataPtr = nullptr;
    void SetUp() override {
        // A fatal failure here skips the test body, but gtest still runs TearDown, which then
        // finds DataPtr null.
        ASSERT_TRUE(dir.ok());
        console_reset();
        set_backend(&tb);
        testsupport::reset_seams();
    }
    void TearDown() override {
        free_list(DataPtr);
        testsupport::reset_seams();
        set_backend(nullptr);
    }
    // Appends a line that may be cut, as the callers do.
    AppendOutcome add(std::string data, const char* fname, DataRec*& tail) {
        // add_to_list shortens the text in place, so it needs a writable, NUL-terminated copy. The
        // cut stays in this buffer; FieldsAreCutInPlace calls add_to_list directly to see it.
        std::vector<char> buf(data.begin(), data.end());
        buf.push_back(0);
        return add_to_list(buf.data(), fname, DataPtr, tail);
    }
    Nodes load(const char* name) {
        // The empty name ends the array of files; the loader is given no count.
        const char* files[] = {name, ""};
        EXPECT_EQ(load_lists_with_notice(DataPtr, files), LoadOutcome::Loaded);
        return nodes_of(DataPtr);
    }
};

// ------------------------------------------------------------------ appending

TEST_F(LinesTest, FirstAppendMakesHeadAndTail) {
    // A real node rather than a wild pointer: were the old tail followed, the new node would be
    // linked to junk and the checks on DataPtr and its links would fail.
    DataRec junk{};
    DataRec* tail = &junk; // its old value plays no part
    ASSERT_EQ(add("one", "A.DTA", tail), AppendOutcome::Appended);
    ASSERT_NE(DataPtr, nullptr);
    EXPECT_EQ(tail, DataPtr);
    EXPECT_EQ(DataPtr->prev, nullptr);
    EXPECT_EQ(DataPtr->next, nullptr);
    EXPECT_EQ(nodes_of(DataPtr), (Nodes{{"one", "A.DTA"}}));
}

TEST_F(LinesTest, AppendingWithTheTailAtTheFirstNodeGoesToTheEnd) {
    DataRec* tail = nullptr;
    for (const char* s : {"1", "2", "3"})
        ASSERT_EQ(add(s, " ", tail), AppendOutcome::Appended);
    // Puts the tail back on the first of three nodes. The append must walk on from there: linking
    // directly behind node 1 would lose 2 and 3.
    tail = DataPtr;
    ASSERT_EQ(add("4", " ", tail), AppendOutcome::Appended);
    EXPECT_EQ(nodes_of(DataPtr), (Nodes{{"1", " "}, {"2", " "}, {"3", " "}, {"4", " "}}));
    EXPECT_EQ(tail, DataPtr->next->next->next);
}

TEST_F(LinesTest, FieldsAreCutInPlace) {
    struct Case {
        std::string data, fname;
        std::string want_data, want_file;
    } cases[] = {
        {std::string(81, 'a'), "F", std::string(80, 'a'), "F"},
        {std::string(80, 'b'), "F", std::string(80, 'b'), "F"},
        {std::string(149, 'c'), "", std::string(80, 'c'), ""},
        {"d", "TWELVE.CHARS", "d", "TWELVE.CHARS"},
        {"e", "THIRTEEN.CHAR", "e", "THIRTEEN.CHA"},
        {"f", std::string(148, 'n'), "f", std::string(12, 'n')},
    };
    // Text keeps at most 80 characters and the file name 12, so 81 become 80, 80 stay whole, and
    // the 13 of THIRTEEN.CHAR lose their last letter. Only the text is cut in the caller's memory;
    // the name is passed as const.
    for (const Case& c : cases) {
        // The longest text in the cases is 149 characters, which with its NUL fills this buffer
        // exactly.
        char buf[150];
        std::strcpy(buf, c.data.c_str());
        DataRec* tail = nullptr;
        DataRec* head = nullptr;
        ASSERT_EQ(add_to_list(buf, c.fname.c_str(), head, tail), AppendOutcome::Appended);
        EXPECT_EQ(buf, c.want_data) << "the caller's string is cut too";
        EXPECT_EQ(head->data, c.want_data);
        EXPECT_EQ(head->file_name, c.want_file);
        free_list(head);
    }
}

// ------------------------------------------------------------------- loading

TEST_F(LinesTest, ListFileLinesAndTheirNodes) {
    // Lines are taken in pieces of at most 149 characters, and each piece is then cut to 80. Of
    // 200 characters the first piece keeps 0 to 79, characters 80 to 148 are lost, and the
    // remaining 51 make a second node. A line of exactly 149 uses up its piece before the line
    // end, so an empty node follows; one of 148 does not.
    const std::string a148(148, 'a'), a149(149, 'b'), a200(200, 'c');
    struct Case {
        const char* what;
        // The 0x1A case is written as two literals because a b right after it would be read as
        // another hex digit. The NUL case gives its length, 11, since the string would otherwise
        // end at the NUL.
        std::string bytes;
        Nodes want;
    } cases[] = {
        {"no backslash", "abc\r\n", {{"abc", " "}}},
        {"ends with a backslash", "abc\\\r\n", {{"abc", ""}}},
        {"a backslash alone", "\\\r\n", {{"", ""}}},
        {"split at the first backslash", "a\\b\\c\r\n", {{"a", "b\\c"}}},
        {"an empty line", "\r\n", {{"", " "}}},
        {"200 characters", a200 + "\r\n", {{a200.substr(0, 80), " "}, {a200.substr(149), " "}}},
        {"148 characters", a148 + "\r\n", {{a148.substr(0, 80), " "}}},
        {"149 characters", a149 + "\r\n", {{a149.substr(0, 80), " "}, {"", " "}}},
        {"split before the cut",
         std::string(100, 'x') + "\\N.DTA\r\n",
         {{std::string(80, 'x'), "N.DTA"}}},
        {"bare LF", "abc\\A\nd\n", {{"abc", "A"}, {"d", " "}}},
        {"stray CR", "a\rbc\\A\r\r\n", {{"abc", "A"}}},
        {"0x1A ends the file",
         "a\r\n\x1A"
         "b\r\n",
         {{"a", " "}}},
        {"last line without newline", "a\r\nb", {{"a", " "}, {"b", " "}}},
        {"no extra node at the end", "a\r\n\r\n", {{"a", " "}, {"", " "}}},
        {"NUL ends the text", std::string("ab\0c\\N\r\nd\r\n", 11), {{"ab", " "}, {"d", " "}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(write_bytes("list", c.bytes));
        EXPECT_EQ(load("list"), c.want) << c.what;
        // The next case must start from an empty list, and a pointer left behind after the last
        // case would be freed a second time by TearDown.
        free_list(DataPtr);
        DataPtr = nullptr;
    }
}

TEST_F(LinesTest, FileListsJoinAndStopAtTheFirstMissing) {
    struct Case {
        const char* what;
        Strings present;
        Nodes want;
    } cases[] = {
        {"both", {"help1", "help2"}, {{"1a", " "}, {"1b", " "}, {"2a", " "}}},
        {"second missing", {"help1"}, {{"1a", " "}, {"1b", " "}}},
        {"first missing", {"help2"}, {}},
    };
    for (const Case& c : cases) {
        // Both files go first, so that only those named in present exist. On the first round there
        // is nothing to remove, and the result of unlink does not matter.
        for (const char* n : {"help1", "help2"})
            unlink(n);
        // help1 ends without a newline on purpose: 1b and 2a must still become two nodes when the
        // files are joined. With only help2 present the list stays empty, as the load stops at
        // help1, yet the outcome is still Loaded.
        for (const std::string& n : c.present)
            ASSERT_TRUE(write_bytes(n, n == "help1" ? "1a\r\n1b" : "2a\r\n"));
        const char* files[] = {"help1", "help2", ""};
        DataPtr = nullptr;
        EXPECT_EQ(load_lists_with_notice(DataPtr, files), LoadOutcome::Loaded);
        EXPECT_EQ(nodes_of(DataPtr), c.want) << c.what;
        free_list(DataPtr);
        DataPtr = nullptr;
    }
    const char* none[] = {""};
    EXPECT_EQ(load_lists_with_notice(DataPtr, none), LoadOutcome::Loaded);
    EXPECT_EQ(DataPtr, nullptr);
}

// -------------------------------------------------------------------- saving

TEST_F(LinesTest, SaveDataWritesExactBytes) {
    DataRec* tail = nullptr;
    EXPECT_EQ(save_data(nullptr, "empty", " "), SaveOutcome::Saved);
    EXPECT_EQ(read_bytes("empty"), "");
    // Saving an empty list over a file with content must leave it empty, not keep the old bytes.
    ASSERT_TRUE(write_bytes("emptied", "old\r\n"));
    EXPECT_EQ(save_data(nullptr, "emptied", " "), SaveOutcome::Saved);
    EXPECT_EQ(read_bytes("emptied"), "");

    // The third argument of save_data is written between text and file name. Here both are a
    // blank, so abc is followed by two blanks; with a backslash the same node gives abc, the
    // backslash and the blank name.
    ASSERT_EQ(add("abc", " ", tail), AppendOutcome::Appended);
    EXPECT_EQ(save_data(DataPtr, "result", " "), SaveOutcome::Saved);
    EXPECT_EQ(read_bytes("result"), "abc  \r\n");
    ASSERT_EQ(add("Gruppe", "", tail), AppendOutcome::Appended);
    ASSERT_EQ(add("*Titel", "A.DTA", tail), AppendOutcome::Appended);
    EXPECT_EQ(save_data(DataPtr, "group", "\\"), SaveOutcome::Saved);
    EXPECT_EQ(read_bytes("group"), "abc\\ \r\nGruppe\\\r\n*Titel\\A.DTA\r\n");
    // The directory holds just the four saved files, so no helper file was left behind.
    EXPECT_EQ(list_dir(), (Strings{"emptied", "empty", "group", "result"}));
}

TEST_F(LinesTest, AListFileComesBackAsItWas) {
    // Leading blanks, an empty file name and bytes above 0x7F must all survive loading and saving
    // unchanged.
    const std::string file = "Gruppe\\\r\n*Titel \x91\x9B\x86\\A.DTA\r\n Titel\\B.DTA\r\n";
    ASSERT_TRUE(write_bytes("G.PRF", file));
    load("G.PRF");
    EXPECT_EQ(save_data(DataPtr, "G.PRF", "\\"), SaveOutcome::Saved);
    EXPECT_EQ(read_bytes("G.PRF"), file);
    // A line without a backslash gains one and a space; LF becomes CR LF.
    ASSERT_TRUE(write_bytes("plain", "tekst\n"));
    free_list(DataPtr);
    DataPtr = nullptr;
    load("plain");
    EXPECT_EQ(save_data(DataPtr, "plain", "\\"), SaveOutcome::Saved);
    EXPECT_EQ(read_bytes("plain"), "tekst\\ \r\n");
}

// The message at the cursor, then typed lines until one holds a non-blank.
TEST_F(LinesTest, SaveDataThatCannotOpenTellsAndWaits) {
    // A directory under the wanted name makes the save fail, and the listings at the end show that
    // nothing was written beside it or in it.
    ASSERT_EQ(mkdir("folder", 0755), 0);
    DataRec* tail = nullptr;
    ASSERT_EQ(add("abc", " ", tail), AppendOutcome::Appended);
    gotoxy(1, 5);
    // The empty line and the one of two blanks and a tab do not end the wait; ok does. The four
    // keys of left must then still be unread.
    tb.script("<Enter>  <Tab><Enter>ok<Enter>left");
    EXPECT_NE(save_data(DataPtr, "folder", " "), SaveOutcome::Saved) << screen_dump();
    EXPECT_EQ(screen_row_utf8(5), "Filen kan ikke åbnes: ikke en almindelig fil") << screen_dump();
    EXPECT_EQ(screen_row_utf8(6), "  Tryk en tast+Enter  folder  ok") << screen_dump();
    EXPECT_EQ(tb.keys.size(), 4u) << "the first non-blank line ends the wait";
    EXPECT_EQ(list_dir(), Strings{"folder"});
    EXPECT_EQ(list_dir("folder"), Strings{});
}

// The wait reads lines of at most 149 characters: the 149th counts, the 150th
// is not taken.
TEST_F(LinesTest, SaveDataWaitReadsLinesOf149Characters) {
    ASSERT_EQ(mkdir("folder", 0755), 0);
    struct Case {
        std::size_t blanks;
        std::size_t keys_left; // after the line that ended the wait
    };
    // With 148 blanks the x is the 149th character, so the first line ends the wait and ok, Enter
    // and left remain: 2 + 1 + 4 = 7 keys. With 149 blanks the x falls outside, the line counts as
    // blank, and ok ends the wait, leaving 4.
    const std::vector<Case> cases = {{148, 7}, {149, 4}};
    for (const Case& c : cases) {
        console_reset();
        tb.keys.clear();
        tb.script(std::string(c.blanks, ' ') + "x<Enter>ok<Enter>left");
        EXPECT_NE(save_data(nullptr, "folder", " "), SaveOutcome::Saved);
        EXPECT_EQ(tb.keys.size(), c.keys_left) << c.blanks << " blanks before the x";
    }
}

// ------------------------------------------------------------- out of memory

void expect_notice(const std::string& key_echo) {
    // Screen positions count from 1 and the cells array from 0, hence the minus ones; cells[9][3]
    // is row 10, column 4. A failed ASSERT leaves only this helper, and the calling test goes on.
    const Console& c = console();
    for (int y = 10; y <= 13; ++y)
        for (int x = 5; x <= 75; ++x) {
            const Cell& cell = c.cells[y - 1][x - 1];
            ASSERT_EQ(cell.fg, 15) << x << "," << y << "\n" << screen_dump();
            ASSERT_EQ(cell.bg, 0) << x << "," << y << "\n" << screen_dump();
        }
    EXPECT_EQ(console().cells[9][3].bg, 0) << "column 4 is outside";
    EXPECT_EQ(console().cells[9][3].ch, ' ');
    EXPECT_EQ(screen_row_utf8(10), "");
    EXPECT_EQ(screen_row_utf8(11), "      Søgning afbrudt - Ikke mere memory til søgeresultatet!")
        << screen_dump();
    EXPECT_EQ(screen_row_utf8(12), "      Tryk på en tast for at fortsætte" + key_echo)
        << screen_dump();
    EXPECT_EQ(c.win_left, 5);
    EXPECT_EQ(c.win_top, 10);
    EXPECT_EQ(c.win_right, 75);
    EXPECT_EQ(c.win_bottom, 13);
    EXPECT_EQ(c.fg, 15);
    EXPECT_EQ(c.bg, 0);
}

TEST_F(LinesTest, AFailedFirstAppendLeavesTheListEmpty) {
    // The count starts at this call: 1 makes the next node allocation fail, whatever was allocated
    // before.
    seam::fail_alloc_at(1);
    tb.script("j");
    DataRec* tail = nullptr;
    EXPECT_EQ(add("one", " ", tail), AppendOutcome::OutOfMemory);
    EXPECT_EQ(DataPtr, nullptr);
    expect_notice("j");
    EXPECT_TRUE(tb.done());
}

TEST_F(LinesTest, AFailedAppendLeavesTheListWhole) {
    DataRec* tail = nullptr;
    for (const char* s : {"1", "2", "3"})
        ASSERT_EQ(add(s, " ", tail), AppendOutcome::Appended);
    DataRec* last = tail;
    // Although no node is added, the tail must still be moved from the first node to the last.
    tail = DataPtr;
    seam::fail_alloc_at(1);
    tb.script("<F1>"); // of an extended key only its zero is read
    EXPECT_EQ(add("4", " ", tail), AppendOutcome::OutOfMemory);
    EXPECT_EQ(tail, last);
    EXPECT_EQ(nodes_of(DataPtr), (Nodes{{"1", " "}, {"2", " "}, {"3", " "}}));
    expect_notice(""); // the zero shows as a blank after the prompt
    // The window starts at column 5 and the prompt takes 34 columns, 5 to 38. The echoed zero
    // fills column 39, which leaves the cursor at 40.
    EXPECT_EQ(console().cur_x, 5 + 34 + 1);
    EXPECT_EQ(getch(), 59) << "the scan code is left for the next read";
}

TEST_F(LinesTest, LoadingGoesOnAfterAFailedAppend) {
    ASSERT_TRUE(write_bytes("list", "1\r\n2\r\n3\r\n"));
    seam::fail_alloc_at(2);
    tb.script("x");
    const char* files[] = {"list", ""};
    EXPECT_EQ(load_lists_with_notice(DataPtr, files), LoadOutcome::OutOfMemory);
    EXPECT_EQ(nodes_of(DataPtr), (Nodes{{"1", " "}, {"3", " "}}));
    expect_notice("x");
}

TEST_F(LinesTest, TheBudgetLimitsTheNodes) {
    seam::set_node_budget(2);
    DataRec* tail = nullptr;
    // One key for each of the two refused appends; done below shows that both notices took theirs.
    tb.script("ab");
    EXPECT_EQ(add("1", " ", tail), AppendOutcome::Appended);
    EXPECT_EQ(add("2", " ", tail), AppendOutcome::Appended);
    EXPECT_EQ(add("3", " ", tail), AppendOutcome::OutOfMemory);
    EXPECT_EQ(add("4", " ", tail),
              AppendOutcome::OutOfMemory); // while memory stays short, each try tells
    EXPECT_TRUE(tb.done());
    // Freed nodes give their room back.
    free_list(DataPtr);
    DataPtr = nullptr;
    // The tail still points to a freed node here. That is allowed because the list is empty, and
    // the first append sets the tail without using its old value.
    EXPECT_EQ(add("5", " ", tail), AppendOutcome::Appended);
    EXPECT_EQ(nodes_of(DataPtr), (Nodes{{"5", " "}}));
}

// Under an address-space limit the budget runs out before the memory does: the
// notice shows instead of a failed allocation deep in the program, and the
// program keeps room of its own. The budget is taken from what the limit leaves:
// also in a process that has already mapped much of its address space (here a
// reservation of 1 GiB, more than the room left).
TEST_F(LinesTest, TheBudgetFitsAnAddressSpaceLimit) {
#ifdef KVELTARO_ASAN
    GTEST_SKIP() << "the address sanitizer needs the address space unlimited";
#else
    for (const unsigned long long reserved_mb : {0ull, 1024ull}) {
        SCOPED_TRACE(std::to_string(reserved_mb) + " MiB mapped before the limit");
        // The limit and the reservation would stay in force for later tests, so they are made in a
        // child process, which reports back through its return code.
        int rc = testsupport::run_in_child([this, reserved_mb] {
            if (reserved_mb > 0 &&
                mmap(nullptr, reserved_mb << 20, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) == MAP_FAILED)
                return 10;
            struct rlimit rl;
            if (getrlimit(RLIMIT_AS, &rl) != 0) return 10;
            // The limit is set 512 MiB above what is mapped now, so both rounds leave the same
            // room. A budget based on the whole limit would count the 1 GiB reservation as free
            // and run out too late.
            rl.rlim_cur = testsupport::address_space_bytes() + (512ull << 20);
            if (setrlimit(RLIMIT_AS, &rl) != 0) return testsupport::kChildSkip;
            tb.script("x");
            DataRec* tail = nullptr;
            char line[] = "line";
            long n = 0;
            while (add_to_list(line, " ", DataPtr, tail) == AppendOutcome::Appended)
                ++n;
            if (n < 100000) return 11; // the list did grow
            if (!tb.done()) return 12; // the notice took its key
            if (screen_row_utf8(11) !=
                "      Søgning afbrudt - Ikke mere memory til søgeresultatet!")
                return 13;
            try {
                // Takes and fills 64 MiB after the list has stopped growing. A failed allocation
                // throws, which is caught and turned into code 15.
                std::vector<char> room(64u << 20, 1);
                if (room.back() != 1) return 14;
            } catch (...) {
                return 15;
            }
            return 0;
        });
        if (rc == testsupport::kChildSkip) GTEST_SKIP() << "cannot set a limit here";
        EXPECT_EQ(rc, 0) << "10: no reservation, 11: no list, 12: no notice, 13: another notice, "
                            "14-15: no room left";
    }
#endif
}

} // namespace
