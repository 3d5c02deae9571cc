// Sizes at the edges: a data file of 128 MiB without a newline, larger than the
// search ever maps (the memory stays small), and an empty group file and one of
// 100,000 lines in the overview, the editor and the search.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "groups/groups.h"
#include "help/help.h"
#include "lines/lines.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "support/fixture.h"
#include "support/tempdir.h"

namespace {

using testsupport::notice_row;
using testsupport::read_bytes;
using testsupport::row_text;
using testsupport::write_bytes;

long MaxRssKb() {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

struct Sizes : testsupport::ScreenTest {
    // A search over the group file for the railway administration administration
    // (empty: every entry); the list is freed.
    SearchCounts search(const char* group_file, std::string* last_item = nullptr,
                        const char* administration = "") {
        char criteria[kCriteriaCount][kCriterionSize] = {};
        std::snprintf(criteria[0], kCriterionSize, "%s", administration);
        LineList result;
        DataRec*& DataPtr = result.head_ref();
        SearchCounts totals;
        EXPECT_NE(run_screen_search(group_file, "G", criteria, result, totals),
                  SearchOutcome::OutOfMemory);
        for (DataRec* p = DataPtr; p != nullptr; p = p->next)
            if (last_item != nullptr && p->next == nullptr) {
                *last_item = p->data;
            }
        result.reset();
        return totals;
    }
};

TEST_F(Sizes, ADataFileLargerThanTheMappingLimitWithoutANewlineIsSearchedInLittleMemory) {
    // A blob of text with a backslash now and then, but never a line end: read
    // whole or mapped whole, it would show in the peak memory many times over.
    const long long size_of = 128LL << 20;
    {
        int fd = open("STOR.DTA", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::string block;
        while (block.size() < (1u << 20))
            block += "Damplokomotiv og tender \\ 1950 ";
        block.resize(1u << 20);
        for (long long at = 0; at < size_of; at += static_cast<long long>(block.size()))
            ASSERT_EQ(write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
        ASSERT_EQ(close(fd), 0);
    }
    File("G.PRF", "G\\\r\n* Stor\\STOR.DTA\r\n");
    // In a child, so that the peak memory of earlier tests does not hide this one's.
    int rc = testsupport::run_in_child([this] {
        const long before = MaxRssKb();
        // Every piece has backslashes enough to be an entry, but none is a hit.
        SearchCounts totals = search("G.PRF", nullptr, "NSB");
        const long after = MaxRssKb();
        std::fprintf(stderr, "%lld MiB: %lld lines read, %lld hits, peak memory +%ld kB\n",
                     size_of >> 20, totals.lines_read, totals.hits, after - before);
        // Every piece of 149 bytes counts as a line.
        if (totals.lines_read != (size_of + 148) / 149) return 10;
        if (totals.hits != 0) return 11;
        return after - before < 16 * 1024 ? 0 : 12;
    });
    unlink("STOR.DTA");
    EXPECT_EQ(rc, 0);
}

// A group file of n publication lines, every k-th one selected.
std::string group(int n, int k) {
    std::string s = "Stor gruppe\\\r\n";
    for (int i = 0; i < n; ++i) {
        char line_text[64];
        std::snprintf(line_text, sizeof line_text, "%c Skrift %06d\\TOG.DTA\r\n",
                      i % k == 0 ? '*' : ' ', i);
        s += line_text;
    }
    return s;
}

TEST_F(Sizes, EmptyAndHugeGroupFilesInOverviewEditorAndSearch) {
    struct Cases {
        const char* what;
        std::string bytes;
        const char* name_text; // the overview's first row
        const char* last_one;  // the editor's cursor row at the end of the list
        long long line_count, hits;
    };
    File("TOG.DTA", "Tog\r\n12\\DSB\\damp\\1950\r\n");
    const Cases cases[] = {
        {"empty", "", "", "", 0, 0},
        {"100,000 lines", group(100000, 1000), "Stor gruppe", "  Skrift 099999", 200, 100},
    };
    for (const Cases& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_bytes("G.PRF", c.bytes));
        // The overview shows the group's name.
        CurrentGroup group;
        char* group_file = group.file;
        tb.script("<Down><Enter>");
        display_group_overview(group);
        EXPECT_EQ(row_text(1), c.name_text);
        EXPECT_STREQ(group_file, "G.PRF");
        // The editor pages to the end and saves the file as it was.
        std::string eof_seen;
        for (int i = 0; i < 100000 / 20 + 2; ++i)
            eof_seen += "<PgDn>";
        eof_seen += "<Down>";
        tb.script("<Down><PgDn>" + eof_seen + "<Snap:end><F3>");
        display_group_editor("G.PRF");
        EXPECT_TRUE(tb.done());
        // Every move has been made: the cursor is on the list's last line.
        const Snapshot& end = tb.snap("end");
        EXPECT_EQ(end.row_utf8(end.cur_y()), c.last_one);
        EXPECT_EQ(read_bytes("G.PRF"), c.bytes);
        // The search reads every selected publication.
        std::string last_item;
        SearchCounts totals = search("G.PRF", &last_item);
        EXPECT_EQ(totals.lines_read, c.line_count);
        EXPECT_EQ(totals.hits, c.hits);
        EXPECT_EQ(last_item, std::to_string(c.hits) + " hits ");
    }
}

} // namespace
