// The search run over small group and data files: the result list as the bytes
// of its saved file, the counts, the progress window and the memory stop.
#include <gtest/gtest.h>

#include <dirent.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "formats/groupfile.h"
#include "lines/lines.h"
#include "ui/notices.h"
#include "lines/nodes.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/run_cases.h"
#include "core/scanner.h"
#include "core/search.h"
#include "search/search.h"
#include "search/search_support.h"
#include "support/tempdir.h"

using searchtest::cp;
using searchtest::saved;
using testsupport::read_bytes;
using testsupport::write_bytes;
using namespace searchcases;

namespace {

struct RunTest : ::testing::Test {
    TestBackend tb;
    testsupport::TempDir dir;
    DataRec* DataPtr = nullptr;
    SoegeTal Tal;

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        console_reset();
        set_backend(&tb);
    }
    void TearDown() override {
        SletData(DataPtr);
        set_backend(nullptr);
    }
    void Skriv(const Filer& filer) {
        for (const auto& [navn, bytes] : filer)
            ASSERT_TRUE(write_bytes(navn, cp(bytes))) << navn;
    }
    int Soeg(const Kriterier& k, const char* PrfFilNavn = "1.PRF",
             const std::string& gruppe = "Testgruppe") {
        char SogeOrd[AntSogeOrd][SogeOrdLaengde] = {};
        const std::string* felt[] = {&k.BaneForv, &k.Ord1, &k.Ord2, &k.Ord3};
        for (int i = 0; i < AntSogeOrd; ++i)
            std::snprintf(SogeOrd[i], SogeOrdLaengde, "%s", cp(*felt[i]).c_str());
        return SoegeKoersel(PrfFilNavn, cp(gruppe).c_str(), SogeOrd, DataPtr, Tal);
    }
    std::string Gemt() {
        EXPECT_EQ(SaveData(DataPtr, "UD", " "), 0);
        return read_bytes("UD");
    }
};

TEST_F(RunTest, ResultListsAsSavedFiles) {
    for (const Tilfaelde& t : kTilfaelde) {
        SCOPED_TRACE(t.navn);
        Skriv(kGrundFiler);
        Skriv(t.ekstra);
        Tal = {};
        DataPtr = nullptr;
        EXPECT_EQ(Soeg(t.k), 0);
        searchtest::expect_result_list(DataPtr);
        EXPECT_EQ(Gemt(), saved(Hoved(t.k) + t.efter_hovedet + Total(t.linier, t.hits)));
        EXPECT_EQ(Tal.AntLinierLast, t.linier);
        EXPECT_EQ(Tal.AntHits, t.hits);
        SletData(DataPtr);
        DataPtr = nullptr;
    }
}

// No group chosen (an empty name) or a group file that is missing: the run names
// it after the header, and the totals follow.
TEST_F(RunTest, AGroupFileThatCannotBeOpenedIsNamedAfterTheHeader) {
    const struct {
        const char* PrfFilNavn;
        const char* gruppe;
    } cases[] = {{"", ""}, {"7.PRF", "Testgruppe"}};
    const Kriterier k{"DSB", "", "", ""};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.PrfFilNavn);
        EXPECT_EQ(Soeg(k, c.PrfFilNavn, c.gruppe), 0);
        EXPECT_EQ(Gemt(), saved(Hoved(k, c.gruppe) +
                                std::vector<std::string>{"  Skriftgruppen kan ikke åbnes: " +
                                                         std::string(c.PrfFilNavn)} +
                                Total(0, 0)));
        SletData(DataPtr);
        DataPtr = nullptr;
    }
}

TEST_F(RunTest, TitleLinesAreCounted) {
    std::string a = "Skrift A\r\n", b = "Skrift B\r\n";
    for (int i = 1; i <= 10; ++i) {
        a += std::to_string(i) + "\\DSB\\Tekst\\1900\r\n";
        b += std::to_string(i) + "\\SJ\\Tekst\\1900\r\n";
    }
    Skriv(kGrundFiler);
    Skriv({{"A.DTA", a}, {"B.DTA", b}});
    EXPECT_EQ(Soeg({"SJ", "", "", ""}), 0);
    EXPECT_EQ(Tal.AntLinierLast, 22);
    EXPECT_EQ(Tal.AntHits, 10);
}

// A line of 149 characters or more reaches the run in pieces of 149 bytes; each
// piece is a line of its own, counted and tested.
TEST_F(RunTest, OverLongLinesArePieces) {
    std::string entry148 = "1\\DSB\\" + std::string(137, 'x') + "\\1900"; // 148 characters
    std::string tail = "\\DSB\\Bro\\1901";
    std::string entry160 = std::string(149, 'y') + tail; // second piece is an entry
    ASSERT_EQ(entry148.size(), 148u);
    Skriv(kGrundFiler);
    Skriv({{"1.PRF", "Testgruppe\\\r\n* Skrift B\\B.DTA\r\n"},
           {"B.DTA", "Skrift B\r\n" + entry148 + "\r\n" + entry160 + "\r\n"}});
    EXPECT_EQ(Soeg({"DSB", "", "", ""}), 0);
    std::string hit148 = "1 DSB " + std::string(137, 'x') + " 1900";
    EXPECT_EQ(Gemt(), saved(Hoved({"DSB", "", "", ""}) +
                            std::vector<std::string>{" ", "* Skrift B", hit148.substr(0, 80),
                                                     " DSB Bro 1901"} +
                            Total(4, 2)));
}

TEST_F(RunTest, LongKeywordsAreTestedWholeAndLineFiveIsCutAt80) {
    // Keywords of 49 characters that overlap in a text short enough for one line.
    std::string o1(49, 'a'), o2(49, 'a'), o3(49, 'a');
    o2.back() = 'b';
    o3.front() = 'b';
    Skriv(kGrundFiler);
    Skriv({{"1.PRF", "Testgruppe\\\r\n* Skrift B\\B.DTA\r\n"},
           {"B.DTA", "Skrift B\r\n1\\DSB\\" + o1 + "b" + std::string(48, 'a') + "\\1900\r\n" +
                         "2\\DSB\\" + o1 + "b\\1900\r\n"}});
    Kriterier k{"DSB", o1, o2, o3};
    EXPECT_EQ(Soeg(k), 0);
    std::vector<std::string> liste = searchtest::lines_of(DataPtr);
    ASSERT_GE(liste.size(), 5u);
    EXPECT_EQ(liste[4],
              cp865::to_utf8(std::string_view(cp("- Søgeord: " + o1 + " " + o2)).substr(0, 80)));
    EXPECT_EQ(Tal.AntHits, 1);
}

TEST_F(RunTest, CountsAbove32767) {
    std::string b = "Skrift B\n";
    for (int i = 0; i < 40000; ++i)
        b += "1\\DSB\\x\\2\n";
    Skriv(kGrundFiler);
    Skriv({{"1.PRF", "Testgruppe\\\r\n* Skrift B\\B.DTA\r\n"}, {"B.DTA", b}});
    EXPECT_EQ(Soeg({"DSB", "", "", ""}), 0);
    EXPECT_EQ(Tal.AntLinierLast, 40001);
    EXPECT_EQ(Tal.AntHits, 40000);
    std::vector<std::string> liste = searchtest::lines_of(DataPtr);
    ASSERT_GE(liste.size(), 2u);
    EXPECT_EQ(liste[liste.size() - 2], "40001 linier læst ");
    EXPECT_EQ(liste.back(), "40000 hits ");
    // The last progress line was printed before line 40001 was counted.
    EXPECT_EQ(screen_row_utf8(11), "      Læst 40000 Linier - 39999 hits") << screen_dump();
}

TEST_F(RunTest, ProgressWindowCellsAndLine) {
    Skriv(kGrundFiler);
    EXPECT_EQ(Soeg({"DSB", "", "", ""}), 0);
    const Console& c = console();
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            bool inde = x >= 5 && x <= 75 && y >= 10 && y <= 12;
            ASSERT_EQ(c.cells[y - 1][x - 1].fg, inde ? 15 : 7) << x << "," << y;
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
    Skriv(kGrundFiler);
    Skriv({{"1.PRF", "Testgruppe\\\r\n* Skrift B\\B.DTA\r\n"}, {"B.DTA", b}});
    // Lines 1-100 of the file hold 33 hits (title line, then every third entry).
    std::vector<std::string> vist;
    struct Optager : Backend {
        std::vector<std::string>* vist;
        int read_key() override { return 27; }
        void present() override { vist->push_back(screen_row_utf8(11)); }
    } optager;
    optager.vist = &vist;
    set_backend(&optager);
    EXPECT_EQ(Soeg({"DSB", "", "", ""}), 0);
    set_backend(&tb);
    // The console brings the screen up at most every few tens of milliseconds, so
    // not every progress line reaches the backend; the model shows the last one.
    EXPECT_EQ(screen_row_utf8(11), "      Læst 200 Linier - 67 hits");
    for (const std::string& r : vist)
        EXPECT_TRUE(r == "      Læst 0 Linier - 0 hits" || r == "      Læst 100 Linier - 33 hits" ||
                    r == "      Læst 200 Linier - 67 hits")
            << r;
}

TEST_F(RunTest, NothingSelectedPrintsNoProgressLine) {
    Skriv(kGrundFiler);
    Skriv({{"1.PRF", "Testgruppe\\\r\n  Skrift A\\A.DTA\r\n"}});
    EXPECT_EQ(Soeg({"DSB", "", "", ""}), 0);
    EXPECT_EQ(screen_row_utf8(11), "");
}

int AabneFiler() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

// Allocations: five header lines, then " " and the title of Skrift A, then its
// first hit line as the eighth.
TEST_F(RunTest, MemoryRunningOutAtAHitLineStopsWithoutTotals) {
    Skriv(kGrundFiler);
    int foer = AabneFiler();
    tb.script("x");
    seam::fail_alloc_at(8);
    Kriterier k{"DSB", "", "", ""};
    EXPECT_EQ(Soeg(k), 1);
    seam::fail_alloc_at(0);
    EXPECT_TRUE(tb.done());
    EXPECT_EQ(AabneFiler(), foer); // both files closed
    EXPECT_EQ(Gemt(), saved(Hoved(k) + std::vector<std::string>{" ", "* Skrift A"}));
    EXPECT_EQ(Tal.AntHits, 1);
    EXPECT_EQ(Tal.AntLinierLast, 2);
    // A new search runs at once.
    SletData(DataPtr);
    DataPtr = nullptr;
    Tal = {};
    EXPECT_EQ(Soeg(k), 0);
    EXPECT_EQ(Tal.AntHits, 3);
}

TEST_F(RunTest, MemoryRunningOutAtAHeaderLineGoesOn) {
    Skriv(kGrundFiler);
    tb.script("x");
    seam::fail_alloc_at(6); // the blank line before Skrift A's title
    Kriterier k{"", "Remise", "", ""};
    EXPECT_EQ(Soeg(k), 0);
    seam::fail_alloc_at(0);
    EXPECT_EQ(Gemt(),
              saved(Hoved(k) + std::vector<std::string>{"* Skrift A", "13 DSB Remise 1921"} +
                    Total(7, 1)));
    // The later progress line stands in the notice's window, at the same place.
    EXPECT_EQ(console().win_bottom, 13);
}

// The caller's hook: each hit's whole fields and its publication's whole line, as
// the data file and the group file hold them, and every data file that cannot be
// opened; the list is the one built without the hook.
TEST_F(RunTest, TheHookHearsWholeFieldsAndTitles) {
    struct Lytter : SearchListener {
        std::vector<std::string> hoert;
        bool wants_fields() const override { return true; }
        void on_hit(std::string_view Skrift, const EntryFields& F) override {
            hoert.push_back(std::string(Skrift) + "|" + std::string(F.page) + "|" +
                            std::string(F.administration) + "|" + std::string(F.text) + "|" +
                            std::string(F.year));
        }
        void on_unreadable(std::string_view DataFilNavn) override {
            hoert.push_back("kan ikke: " + std::string(DataFilNavn));
        }
    } lytter;
    const std::string titel = "* " + std::string(100, 'T');
    const std::string tekst = "Bro " + std::string(90, 'x');
    Skriv(kGrundFiler);
    Skriv({{"1.PRF", "Testgruppe\\\r\n" + titel + "\\B.DTA\r\n* Skrift C\\C.DTA\r\n"},
           {"B.DTA", "Skrift B\r\n5 a\\D S B\\" + tekst + "\\19\\20\r\n6\\DSB\\Bro\\\r\n"}});
    Kriterier k{"S", "Bro", "", ""};
    ASSERT_EQ(Soeg(k), 0);
    const std::string uden = Gemt();
    SletData(DataPtr);
    DataPtr = nullptr;
    Tal = {};

    char SogeOrd[AntSogeOrd][SogeOrdLaengde] = {"S", "Bro", "", ""};
    SearchRequest R;
    R.source = PublicationSource{PublicationSource::Kind::Group, "1.PRF"};
    R.group_name = "Testgruppe";
    R.criteria = SogeOrd;
    SearchCounts Antal;
    ASSERT_EQ(run_search(R, lytter, DataPtr, Antal), SearchOutcome::Complete);
    EXPECT_EQ(Gemt(), uden);
    EXPECT_EQ(lytter.hoert, (std::vector<std::string>{titel + "|5 a|D S B|" + tekst + "|19\\20",
                                                      titel + "|6|DSB|Bro|", "kan ikke: C.DTA"}));
}

} // namespace
