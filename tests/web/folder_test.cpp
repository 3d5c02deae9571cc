// The groups, the files' lines and the lookup lists' suggestions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_seams.h"
#include "support/cptext.h"
#include "support/tempdir.h"
#include "web/folder.h"

using testsupport::cp;
using testsupport::write_bytes;

namespace {

// Checks web::list_groups, web::read_lines and web::suggestions against small inputs with known
// bytes. The fixture makes a TempDir and resets the index folder before each test, and the tests
// that need files write them after that. list_groups and read_lines work on those files,
// suggestions on lines already in memory.
struct FolderTest : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        seam::reset_index_folder();
    }
};

// Written as 2, 1, 10, the files must come back as 1, 2, 10; sorted as text, 10.PRF would stand
// before 2.PRF.
TEST_F(FolderTest, GroupsAreListedByFileAndName) {
    ASSERT_TRUE(write_bytes("2.PRF", cp("Færger\\\r\n* F\\F.DTA\r\n")));
    ASSERT_TRUE(write_bytes("1.PRF", cp("Alle skrifter\\\r\n")));
    ASSERT_TRUE(write_bytes("10.PRF", "Uden skilletegn\r\n"));
    const std::vector<web::GroupChoice> g = web::list_groups();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].file, "1.PRF");
    EXPECT_EQ(g[0].name, "Alle skrifter");
    EXPECT_EQ(g[1].name, cp("Færger"));
    EXPECT_EQ(g[2].file, "10.PRF");
    EXPECT_EQ(g[2].name, "Uden skilletegn");
}

TEST_F(FolderTest, LinesAreReadWholeInTextMode) {
    const std::string long_line(3000, 'x');
    // CR LF and a bare LF both end a line, and byte 0x1A ends the text, so efter gives no fourth
    // line. The literal is split after \x1A because the e and f would otherwise be read as further
    // hex digits.
    ASSERT_TRUE(write_bytes("help1", "a\r\n" + long_line +
                                         "\nb\r\n\x1A"
                                         "efter"));
    std::vector<std::string> lines;
    ASSERT_TRUE(web::read_lines("help1", lines));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], long_line);
    EXPECT_EQ(lines[2], "b");
    EXPECT_FALSE(web::read_lines("help2", lines));
    EXPECT_FALSE(web::read_lines("../help1", lines));
}

TEST_F(FolderTest, SuggestionsAreTheListsWords) {
    const std::vector<std::string> administrations = {"Baneforvaltninger i registret",
                                                      "",
                                                      "Forkortelse  Baneforvaltning   Årene",
                                                      "-----------  ---------------   -----",
                                                      "SJS          Det Sjællandske   1847-1880",
                                                      cp("ØSB          Østbanen          fra 1879"),
                                                      "DSB          De Danske         fra 1885",
                                                      "DSB          igen"};
    // The first word of each row under the dashes, in the rows' order; the second DSB adds
    // nothing.
    EXPECT_EQ(web::suggestions(administrations, true),
              (std::vector<std::string>{"SJS", cp("ØSB"), "DSB"}));
    const std::vector<std::string> keywords = {"Søgeord i registret",
                                               "",
                                               "Skriv søgeordet med små",
                                               cp("banegård"),
                                               "drejeskive",
                                               "to ord",
                                               ""};
    // Lines with blanks in them, such as to ord, and empty lines give no suggestion here.
    EXPECT_EQ(web::suggestions(keywords, false),
              (std::vector<std::string>{cp("banegård"), "drejeskive"}));
}

} // namespace
