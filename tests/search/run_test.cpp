// The search run over small group and data files: the result list as the bytes
// of its saved file, the counts, the progress window and the memory stop.
#include <gtest/gtest.h>

#include "platform/platform.h"

#include <dirent.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/scanner.h"
#include "core/search.h"
#include "formats/groupfile.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "platform/test_seams.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/run_cases.h"
#include "search/search.h"
#include "search/search_support.h"
#include "support/tempdir.h"
#include "ui/notices.h"

using searchtest::cp;
using searchtest::saved;
using testsupport::read_bytes;
using testsupport::write_bytes;
using namespace searchcases;

namespace {

struct RunTest : ::testing::Test {
    TestBackend tb;
    testsupport::TempDir dir;
    LineList result;
    DataRec*& DataPtr = result.head_ref();
    SearchCounts totals;

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        console_reset();
        set_backend(&tb);
    }
    void TearDown() override {
        result.reset();
        set_backend(nullptr);
    }
    void put_text(const Files& files) {
        for (const auto& [name_text, bytes] : files)
            ASSERT_TRUE(write_bytes(name_text, cp(bytes))) << name_text;
    }
    int search(const criterion_ptrs& k, const char* group_file = "1.PRF",
               const std::string& group_arg = "Testgruppe") {
        char criteria[kCriteriaCount][kCriterionSize] = {};
        const std::string* field[] = {&k.administration, &k.keyword1, &k.keyword2, &k.keyword3};
        for (int i = 0; i < kCriteriaCount; ++i)
            std::snprintf(criteria[i], kCriterionSize, "%s", cp(*field[i]).c_str());
        // 1 when the run stopped for lack of memory, as the reference reading gives it.
        return run_screen_search(group_file, cp(group_arg).c_str(), criteria, result, totals) ==
               SearchOutcome::OutOfMemory;
    }
    std::string saved_ok() {
        EXPECT_EQ(save_data(DataPtr, "UD", " "), SaveOutcome::Saved);
        return read_bytes("UD");
    }
};

// A group that names its data files in another letter case: the folder is
// listed once for the whole search, however many files the group names.
TEST_F(RunTest, OneListingOfTheFolderPerSearch) {
    constexpr int kFiles = 300;
    std::string group_arg = "Testgruppe\\\r\n";
    for (int i = 0; i < kFiles; ++i) {
        // Appended, not operator+ on a literal, which g++ 12 warns about wrongly at -O2.
        std::string name = "D";
        name += std::to_string(i);
        ASSERT_TRUE(write_bytes(name + ".DTA", "T\r\n1\\DSB\\drejeskive\\1900\r\n"));
        group_arg += "* T\\d";
        group_arg += std::to_string(i);
        group_arg += ".dta\r\n";
    }
    ASSERT_TRUE(write_bytes("1.PRF", group_arg));
    const long before = seam::folder_listings();
    criterion_ptrs k;
    k.administration = "DSB";
    k.keyword1 = "drejeskive";
    EXPECT_EQ(search(k), 0);
    EXPECT_EQ(seam::folder_listings() - before, 1);
    EXPECT_EQ(totals.hits, kFiles);
}

TEST_F(RunTest, ResultListsAsSavedFiles) {
    for (const Cases& t : kCases) {
        SCOPED_TRACE(t.name_text);
        put_text(kBaseFiles);
        put_text(t.extra);
        totals = {};
        EXPECT_EQ(search(t.k), 0);
        searchtest::expect_result_list(DataPtr);
        EXPECT_EQ(saved_ok(), saved(head_of(t.k) + t.after_head + Total(t.line_count, t.hits)));
        EXPECT_EQ(totals.lines_read, t.line_count);
        EXPECT_EQ(totals.hits, t.hits);
        result.reset();
    }
}

// No group chosen (an empty name) or a group file that is missing: the run names
// it after the header, and the totals follow.
TEST_F(RunTest, AGroupFileThatCannotBeOpenedIsNamedAfterTheHeader) {
    const struct {
        const char* group_file;
        const char* group_arg;
    } cases[] = {{"", ""}, {"7.PRF", "Testgruppe"}};
    const criterion_ptrs k{"DSB", "", "", ""};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group_file);
        EXPECT_EQ(search(k, c.group_file, c.group_arg), 0);
        EXPECT_EQ(saved_ok(), saved(head_of(k, c.group_arg) +
                                    std::vector<std::string>{"  Skriftgruppen kan ikke åbnes: " +
                                                             std::string(c.group_file)} +
                                    Total(0, 0)));
        result.reset();
    }
}

TEST_F(RunTest, TitleLinesAreCounted) {
    std::string a = "Skrift A\r\n", b = "Skrift B\r\n";
    for (int i = 1; i <= 10; ++i) {
        a += std::to_string(i) + "\\DSB\\Tekst\\1900\r\n";
        b += std::to_string(i) + "\\SJ\\Tekst\\1900\r\n";
    }
    put_text(kBaseFiles);
    put_text({{"A.DTA", a}, {"B.DTA", b}});
    EXPECT_EQ(search({"SJ", "", "", ""}), 0);
    EXPECT_EQ(totals.lines_read, 22);
    EXPECT_EQ(totals.hits, 10);
}

// A line of 149 characters or more reaches the run in pieces of 149 bytes; each
// piece is a line of its own, counted and tested.
TEST_F(RunTest, OverLongLinesArePieces) {
    std::string entry148 = "1\\DSB\\" + std::string(137, 'x') + "\\1900"; // 148 characters
    std::string tail = "\\DSB\\Bro\\1901";
    std::string entry160 = std::string(149, 'y') + tail; // second piece is an entry
    ASSERT_EQ(entry148.size(), 148u);
    put_text(kBaseFiles);
    put_text({{"1.PRF", "Testgruppe\\\r\n* Skrift B\\B.DTA\r\n"},
              {"B.DTA", "Skrift B\r\n" + entry148 + "\r\n" + entry160 + "\r\n"}});
    EXPECT_EQ(search({"DSB", "", "", ""}), 0);
    std::string hit148 = "1 DSB " + std::string(137, 'x') + " 1900";
    EXPECT_EQ(saved_ok(), saved(head_of({"DSB", "", "", ""}) +
                                std::vector<std::string>{" ", "* Skrift B", hit148.substr(0, 80),
                                                         " DSB Bro 1901"} +
                                Total(4, 2)));
}

TEST_F(RunTest, LongKeywordsAreTestedWholeAndLineFiveIsCutAt80) {
    // Keywords of 49 characters that overlap in a text short enough for one line.
    std::string o1(49, 'a'), o2(49, 'a'), o3(49, 'a');
    o2.back() = 'b';
    o3.front() = 'b';
    put_text(kBaseFiles);
    put_text({{"1.PRF", "Testgruppe\\\r\n* Skrift B\\B.DTA\r\n"},
              {"B.DTA", "Skrift B\r\n1\\DSB\\" + o1 + "b" + std::string(48, 'a') + "\\1900\r\n" +
                            "2\\DSB\\" + o1 + "b\\1900\r\n"}});
    criterion_ptrs k{"DSB", o1, o2, o3};
    EXPECT_EQ(search(k), 0);
    std::vector<std::string> list = searchtest::lines_of(DataPtr);
    ASSERT_GE(list.size(), 5u);
    EXPECT_EQ(list[4],
              cp865::to_utf8(std::string_view(cp("- Søgeord: " + o1 + " " + o2)).substr(0, 80)));
    EXPECT_EQ(totals.hits, 1);
}

TEST_F(RunTest, CountsAbove32767) {
    std::string b = "Skrift B\n";
    for (int i = 0; i < 40000; ++i)
        b += "1\\DSB\\x\\2\n";
    put_text(kBaseFiles);
    put_text({{"1.PRF", "Testgruppe\\\r\n* Skrift B\\B.DTA\r\n"}, {"B.DTA", b}});
    EXPECT_EQ(search({"DSB", "", "", ""}), 0);
    EXPECT_EQ(totals.lines_read, 40001);
    EXPECT_EQ(totals.hits, 40000);
    std::vector<std::string> list = searchtest::lines_of(DataPtr);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[list.size() - 2], "40001 linier læst ");
    EXPECT_EQ(list.back(), "40000 hits ");
    // The last progress line was printed before line 40001 was counted.
    EXPECT_EQ(screen_row_utf8(11), "      Læst 40000 Linier - 39999 hits") << screen_dump();
}

TEST_F(RunTest, ProgressWindowCellsAndLine) {
    put_text(kBaseFiles);
    EXPECT_EQ(search({"DSB", "", "", ""}), 0);
    const Console& c = console();
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            bool inside = x >= 5 && x <= 75 && y >= 10 && y <= 12;
            ASSERT_EQ(c.cells[y - 1][x - 1].fg, inside ? 15 : 7) << x << "," << y;
            ASSERT_EQ(c.cells[y - 1][x - 1].bg, 0) << x << "," << y;
        }
    // Printed before the first line of each hundred: here only before line 1.
    EXPECT_EQ(screen_row_utf8(10), "");
    EXPECT_EQ(screen_row_utf8(11), "      Læst 0 Linier - 0 hits") << screen_dump();
    EXPECT_EQ(screen_row_utf8(12), "");
    EXPECT_EQ(c.win_left, 5);
    EXPECT_EQ(c.win_top, 10);
    EXPECT_EQ(c.win_right, 75);
    EXPECT_EQ(c.win_bottom, 12);
}

TEST_F(RunTest, ProgressEveryHundredLinesShowsTheCountsBeforeTheLine) {
    std::string b = "Skrift B\n";
    for (int i = 0; i < 250; ++i)
        b += i % 3 == 0 ? "1\\DSB\\x\\2\n" : "1\\SJ\\x\\2\n";
    put_text(kBaseFiles);
    put_text({{"1.PRF", "Testgruppe\\\r\n* Skrift B\\B.DTA\r\n"}, {"B.DTA", b}});
    // Lines 1-100 of the file hold 33 hits (title line, then every third entry).
    std::vector<std::string> was_shown;
    struct Recorder : Backend {
        std::vector<std::string>* was_shown;
        int read_key() override { return 27; }
        void present() override { was_shown->push_back(screen_row_utf8(11)); }
    } recorder;
    recorder.was_shown = &was_shown;
    set_backend(&recorder);
    EXPECT_EQ(search({"DSB", "", "", ""}), 0);
    set_backend(&tb);
    // The console brings the screen up at most every few tens of milliseconds, so
    // not every progress line reaches the backend; the model shows the last one.
    EXPECT_EQ(screen_row_utf8(11), "      Læst 200 Linier - 67 hits");
    for (const std::string& r : was_shown)
        EXPECT_TRUE(r == "      Læst 0 Linier - 0 hits" || r == "      Læst 100 Linier - 33 hits" ||
                    r == "      Læst 200 Linier - 67 hits")
            << r;
}

TEST_F(RunTest, NothingSelectedPrintsNoProgressLine) {
    put_text(kBaseFiles);
    put_text({{"1.PRF", "Testgruppe\\\r\n  Skrift A\\A.DTA\r\n"}});
    EXPECT_EQ(search({"DSB", "", "", ""}), 0);
    EXPECT_EQ(screen_row_utf8(11), "");
}

int open_files() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

// Allocations: five header lines, then " " and the title of publication A, then its
// first hit line as the eighth.
TEST_F(RunTest, MemoryRunningOutAtAHitLineStopsWithoutTotals) {
    put_text(kBaseFiles);
    int before = open_files();
    tb.script("x");
    seam::fail_alloc_at(8);
    criterion_ptrs k{"DSB", "", "", ""};
    EXPECT_EQ(search(k), 1);
    seam::fail_alloc_at(0);
    EXPECT_TRUE(tb.done());
    EXPECT_EQ(open_files(), before); // both files closed
    EXPECT_EQ(saved_ok(), saved(head_of(k) + std::vector<std::string>{" ", "* Skrift A"}));
    EXPECT_EQ(totals.hits, 1);
    EXPECT_EQ(totals.lines_read, 2);
    // A new search runs at once.
    result.reset();
    totals = {};
    EXPECT_EQ(search(k), 0);
    EXPECT_EQ(totals.hits, 3);
}

TEST_F(RunTest, MemoryRunningOutAtAHeaderLineGoesOn) {
    put_text(kBaseFiles);
    tb.script("x");
    seam::fail_alloc_at(6); // the blank line before publication A's title
    criterion_ptrs k{"", "Remise", "", ""};
    EXPECT_EQ(search(k), 0);
    seam::fail_alloc_at(0);
    EXPECT_EQ(saved_ok(),
              saved(head_of(k) + std::vector<std::string>{"* Skrift A", "13 DSB Remise 1921"} +
                    Total(7, 1)));
    // The later progress line stands in the notice's window, at the same place.
    EXPECT_EQ(console().win_bottom, 13);
}

// The caller's hook: each hit's whole fields and its publication's whole line, as
// the data file and the group file hold them, and every data file that cannot be
// opened; the list is the one built without the hook.
TEST_F(RunTest, TheHookHearsWholeFieldsAndTitles) {
    struct TestListener : SearchListener {
        std::vector<std::string> heard;
        bool wants_fields() const override { return true; }
        void on_hit(std::string_view publication, const EntryFields& F) override {
            heard.push_back(std::string(publication) + "|" + std::string(F.page) + "|" +
                            std::string(F.administration) + "|" + std::string(F.text) + "|" +
                            std::string(F.year));
        }
        void on_unreadable(std::string_view data_file_name) override {
            heard.push_back("kan ikke: " + std::string(data_file_name));
        }
    } listener;
    const std::string title = "* " + std::string(100, 'T');
    const std::string text_of = "Bro " + std::string(90, 'x');
    put_text(kBaseFiles);
    put_text({{"1.PRF", "Testgruppe\\\r\n" + title + "\\B.DTA\r\n* Skrift C\\C.DTA\r\n"},
              {"B.DTA", "Skrift B\r\n5 a\\D S B\\" + text_of + "\\19\\20\r\n6\\DSB\\Bro\\\r\n"}});
    criterion_ptrs k{"S", "Bro", "", ""};
    ASSERT_EQ(search(k), 0);
    const std::string without = saved_ok();
    result.reset();
    totals = {};

    char criteria[kCriteriaCount][kCriterionSize] = {"S", "Bro", "", ""};
    SearchRequest R;
    R.source = PublicationSource{PublicationSource::Kind::Group, "1.PRF"};
    R.group_name = "Testgruppe";
    R.criteria = criteria;
    SearchCounts count;
    ASSERT_EQ(run_search(R, listener, result, count), SearchOutcome::Complete);
    EXPECT_EQ(saved_ok(), without);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{title + "|5 a|D S B|" + text_of + "|19\\20",
                                                        title + "|6|DSB|Bro|", "kan ikke: C.DTA"}));
}

} // namespace
