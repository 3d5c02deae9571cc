// Files that are not what they should be: a save target that is a folder, data
// files that are folders or cannot be read, a group file or help file that is a
// folder. Nothing crashes, nothing is written into a folder, the user is told,
// and the readable rest is used.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "groups/groups.h"
#include "help/help.h"
#include "lines/lines.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "support/fixture.h"
#include "support/tempdir.h"
#include "ui/notices.h"

namespace {

using testsupport::list_dir;
using testsupport::read_bytes;
using testsupport::row_text;
using Strings = std::vector<std::string>;

struct OddFiles : testsupport::ScreenTest {
    // The result list of a search with no criteria over the group file, as
    // UTF-8 lines; the list is freed.
    Strings search(const char* group_file) {
        const char criteria[kCriteriaCount][kCriterionSize] = {};
        LineList result;
        DataRec*& DataPtr = result.head_ref();
        SearchCounts totals;
        EXPECT_NE(run_screen_search(group_file, "G", criteria, result, totals),
                  SearchOutcome::OutOfMemory);
        Strings output;
        for (DataRec* p = DataPtr; p != nullptr; p = p->next)
            output.push_back(cp865::to_utf8(std::string_view(p->data)));
        result.reset();
        return output;
    }
    static bool has(const Strings& l, const std::string& line_text) {
        for (const std::string& s : l)
            if (s == line_text) return true;
        return false;
    }
};

TEST_F(OddFiles, ASaveOntoAFolderIsRefusedAndTheFolderLeftAlone) {
    ASSERT_EQ(mkdir("UD", 0755), 0);
    LineList result;
    DataRec*& DataPtr = result.head_ref();
    DataRec* tail = nullptr;
    char line[] = "en linie";
    ASSERT_EQ(add_to_list(line, " ", DataPtr, tail), AppendOutcome::Appended);
    tb.script("<F3>UD<Enter>x<Enter>");
    display_search_result(std::move(result));
    EXPECT_TRUE(tb.done()) << screen_dump();
    EXPECT_NE(screen_dump().find("Filen kan ikke åbnes"), std::string::npos) << screen_dump();
    EXPECT_EQ(list_dir(), Strings{"UD"});
    EXPECT_EQ(list_dir("UD"), Strings{});
}

TEST_F(OddFiles, DataFilesThatAreFoldersOrUnreadableAreNamedAndTheRestSearched) {
    File("G.PRF", "G\\\r\n* Mappe\\MAPPE.DTA\r\n* Lukket\\LUKKET.DTA\r\n* Tog\\TOG.DTA\r\n");
    ASSERT_EQ(mkdir("MAPPE.DTA", 0755), 0);
    File("LUKKET.DTA", "Lukket\r\n1\\DSB\\hemmelig\\1950\r\n");
    File("TOG.DTA", "Tog\r\n12\\DSB\\damp\\1950\r\n");
    ASSERT_EQ(chmod("LUKKET.DTA", 0), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    for (const char* n : {"G.PRF", "TOG.DTA"})
        ASSERT_EQ(chmod(n, 0644), 0);
    // Only another user is kept out of a file without permissions.
    int rc = testsupport::run_as_nobody([this] {
        Strings l = search("G.PRF");
        if (!has(l, "  Datafilen kan ikke åbnes: MAPPE.DTA")) return 10;
        if (!has(l, "  Datafilen kan ikke åbnes: LUKKET.DTA")) return 11;
        if (!has(l, "12 DSB damp 1950") || has(l, "1 DSB hemmelig 1950")) return 12;
        return 0;
    });
    if (rc == testsupport::kChildSkip) GTEST_SKIP() << "cannot change user here";
    EXPECT_EQ(rc, 0);
}

TEST_F(OddFiles, FoldersInPlaceOfGroupAndHelpFiles) {
    ASSERT_EQ(mkdir("G.PRF", 0755), 0);
    ASSERT_EQ(mkdir("help2", 0755), 0);
    ASSERT_EQ(mkdir("MAPPE.DTA", 0755), 0);
    File("TOG.DTA", "Tog\r\n");
    // The search says the group cannot be opened.
    EXPECT_TRUE(has(search("G.PRF"), "  Skriftgruppen kan ikke åbnes: G.PRF"));
    // The editor shows nothing and writes nothing.
    tb.script("<Space><F3>x");
    display_group_editor("G.PRF");
    EXPECT_NE(screen_dump().find("ikke gemt"), std::string::npos) << screen_dump();
    // The overview lists no folder: it creates the first group, of the one data file.
    CurrentGroup group;
    char* group_file = group.file;
    tb.script("Ny<Enter><F1><Esc><Enter>");
    display_group_overview(group);
    EXPECT_TRUE(tb.done()) << screen_dump();
    EXPECT_STREQ(group_file, "1.PRF");
    EXPECT_EQ(read_bytes("1.PRF"), "Ny\\\r\n* Tog\\TOG.DTA\r\n");
    EXPECT_EQ(list_dir("G.PRF"), Strings{});
    EXPECT_EQ(list_dir("help2"), Strings{});
}

} // namespace
