// The group file readers: the overview's name read and the search's reader of
// the selected publication lines, over small files written as bytes.
#include "formats/groupfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "support/fixture.h"

namespace {

using testsupport::cp;
struct GroupFileTest : testsupport::ScreenTest {};

// The bytes are written to the file as they stand, in the program's code page, and name goes
// through cp() before the comparison: byte 0x91 in the file answers to "æ" here.
struct NameCase {
    const char* what;
    std::string bytes;
    std::string name; // UTF-8
};

// The two long cases sit on either side of the limit. A 150-byte array holds 149 characters and
// the closing zero, so 160 characters are cut to 149, while 148 characters and their backslash
// just fit and the backslash still ends the name.
TEST_F(GroupFileTest, ReadGroupNameTakesLineOneUpToItsFirstBackslash) {
    const std::vector<NameCase> cases = {
        {"name line and publications", "Alle\\\r\n* Tog\\TOG.DTA\r\n", "Alle"},
        {"bare LF", "Alle\\\n", "Alle"},
        {"Danish letters", "Skibe og f\x91rger\\\r\n", "Skibe og færger"},
        {"a backslash in the name", "Nord\\Syd\\\r\n", "Nord"},
        {"no backslash", "Uden skilletegn\r\n", "Uden skilletegn"},
        {"no line end", "Sidste\\", "Sidste"},
        {"a CR inside is dropped", "A\rB\\\r\n", "AB"},
        {"empty file", "", ""},
        {"backslash alone", "\\\r\n", ""},
        {"0x1A ends the file",
         "\x1a"
         "Skjult\\\r\n",
         ""},
        {"0x1A inside the line",
         "Halv\x1a"
         "del\\\r\n",
         "Halv"},
        {"a line of 160 characters: its first 149", std::string(160, 'x') + "\\\r\n",
         std::string(149, 'x')},
        {"148 characters and the backslash", std::string(148, 'y') + "\\\r\n",
         std::string(148, 'y')},
    };
    for (const NameCase& c : cases) {
        ASSERT_TRUE(testsupport::write_bytes("1.PRF", c.bytes));
        char into[150];
        // Filled without a zero byte, so the empty file gives "" only if the reader itself ends
        // the text.
        std::memset(into, '#', sizeof into);
        read_group_name_into("1.PRF", into);
        EXPECT_EQ(std::string(into), cp(c.name)) << c.what;
    }
}

// Three kinds of failure: nothing here creates 1.PRF, 2.PRF exists but is a folder, and the last
// name is empty. The array starts as "old", so a reader that returns early without clearing it is
// noticed.
TEST_F(GroupFileTest, ReadGroupNameOfAFileThatCannotBeOpenedIsEmpty) {
    ASSERT_EQ(mkdir("2.PRF", 0755), 0);
    for (const char* name : {"1.PRF", "2.PRF", ""}) {
        char into[150] = "old";
        read_group_name_into(name, into);
        EXPECT_STREQ(into, "") << name;
    }
}

using Publications = std::vector<std::pair<std::string, std::string>>;

// Every call of the reader, as (line, data file name).
Publications read_all(const char* name_text, int* result = nullptr, std::size_t stop_after = 0) {
    Publications got;
    // Both texts are copied into strings during the call, so the list does not depend on the
    // reader's buffers afterwards.
    int r = read_selected_publications(name_text, [&](char* line, const char* data_file_name) {
        got.emplace_back(line, data_file_name);
        // False ends the reading, but the current pair is already stored: with stop_after 2 the
        // second call returns false and two pairs remain. Zero sets no limit.
        return stop_after == 0 || got.size() < stop_after;
    });
    if (result != nullptr) *result = r;
    return got;
}

// Unlike NameCase, expected holds raw code page bytes on both sides, so nothing is converted. The
// first of each pair is the text before the first backslash, the second all that follows it up to
// the line end.
struct SelectedCase {
    const char* what;
    std::string bytes;
    Publications expected;
};

TEST_F(GroupFileTest, ReadSelectedPublicationsPassesEverySelectedLineWithABackslash) {
    // The first piece takes "* " and 147 of the 150 letters; the second starts with the 3 left
    // over, so its backslash does not make it a selected line.
    const std::string lang = "* " + std::string(150, 'T') + "\\LANG.DTA\r\n";
    const std::vector<SelectedCase> cases = {
        {"selected and deselected lines",
         "Alle\\\r\n* Tog\\TOG.DTA\r\n  Damp\\DAMP.DTA\r\n* F\x91rger\\FAERGE.DTA\r\n",
         {{"* Tog", "TOG.DTA"}, {"* F\x91rger", "FAERGE.DTA"}}},
        {"only the first byte counts", " * Tog\\TOG.DTA\n*Tog\\TOG.DTA\n", {{"*Tog", "TOG.DTA"}}},
        {"a name line beginning with *",
         "*lle\\\r\n* Tog\\TOG.DTA\r\n",
         {{"*lle", ""}, {"* Tog", "TOG.DTA"}}},
        {"a selected line without a backslash is passed over",
         "* Uden\r\n* Med\\MED.DTA\r\n",
         {{"* Med", "MED.DTA"}}},
        {"further backslashes stay in the name",
         "* Tog\\Del\\TOG.DTA\r\n",
         {{"* Tog", "Del\\TOG.DTA"}}},
        {"a last line without its line end", "* Tog\\TOG.DTA", {{"* Tog", "TOG.DTA"}}},
        {"0x1A ends the file",
         "* Tog\\TOG.DTA\r\n\x1a* Damp\\DAMP.DTA\r\n",
         {{"* Tog", "TOG.DTA"}}},
        // The first piece of 149 bytes holds no backslash; the rest begins with T.
        {"a long line arrives in pieces", lang, {}},
        {"a piece that begins with *",
         std::string(149, 'x') + "* Del\\DEL.DTA\r\n",
         {{"* Del", "DEL.DTA"}}},
        {"an empty file", "", {}},
    };
    for (const SelectedCase& c : cases) {
        ASSERT_TRUE(testsupport::write_bytes("G.PRF", c.bytes));
        // Starts at a value that is neither result, since an empty list alone would not tell an
        // empty file (0) from one that cannot be opened (1).
        int r = -1;
        EXPECT_EQ(read_all("G.PRF", &r), c.expected) << c.what;
        EXPECT_EQ(r, 0) << c.what;
    }
}

TEST_F(GroupFileTest, ReadSelectedPublicationsStopsWhenToldAndFailsOnAMissingFile) {
    ASSERT_TRUE(testsupport::write_bytes("G.PRF", "* A\\A.DTA\r\n* B\\B.DTA\r\n* C\\C.DTA\r\n"));
    int r = -1;
    EXPECT_EQ(read_all("G.PRF", &r, 2), (Publications{{"* A", "A.DTA"}, {"* B", "B.DTA"}}));
    // Being stopped by the callee counts as success; only the missing file below gives 1.
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(read_all("MANGLER.PRF", &r).empty());
    EXPECT_EQ(r, 1);
}

TEST_F(GroupFileTest, ReadSelectedPublicationsKeepsTheNameWhenTheCalleeChangesTheLine) {
    ASSERT_TRUE(testsupport::write_bytes("G.PRF", "* Tog\\TOG.DTA\r\n"));
    std::string name_text;
    read_selected_publications("G.PRF", [&](char* line, const char* data_file_name) {
        // Overwrites all 150 bytes of the line, closing zero included, so the callee may count on
        // that much writable room. The name is read only after this; read earlier, it would not
        // show that the two texts are kept apart.
        std::memset(line, 'z', 149);
        line[149] = 0;
        name_text = data_file_name;
        return true;
    });
    EXPECT_EQ(name_text, "TOG.DTA");
}

// A group file cannot lead anywhere but into the current folder: the name it
// holds is handed on as text, and opening it outside the folder is refused.
TEST_F(GroupFileTest, ANameFromAGroupFileOpensOnlyInTheCurrentFolder) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ASSERT_TRUE(testsupport::write_bytes("sub/X.DTA", "Titel\r\n"));
    ASSERT_TRUE(
        testsupport::write_bytes("sub/G.PRF", "* Ud\\../sub/X.DTA\r\n* Ind\\sub/X.DTA\r\n"));
    ASSERT_EQ(chdir("sub"), 0);
    Publications got = read_all("G.PRF");
    // Back before got is checked, because a failing ASSERT leaves the test at once and would leave
    // the process in sub. From here "sub/X.DTA" names the file written above, so its null below is
    // a refusal and not a missing file.
    ASSERT_EQ(chdir(".."), 0);
    // Without this count an empty list would skip the loop and pass unnoticed.
    ASSERT_EQ(got.size(), 2u);
    for (const auto& [line_text, name_text] : got) {
        TextFile* f = text_open(name_text.c_str());
        EXPECT_EQ(f, nullptr) << name_text;
        text_close(f);
    }
}

} // namespace
