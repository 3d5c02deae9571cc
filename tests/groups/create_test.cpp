// Group creation: the prompt, the first free name, the titles of the folder's
// data files sorted in byte order, the exact bytes of the new group file, and
// every way creation can fail without leaving a file or a half-written one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "groups/groups.h"
#include "lines/lines.h"
#include "platform/platform.h"
#include "platform/test_seams.h"
#include "search/search.h"
#include "support/fixture.h"

namespace {

using testsupport::cp;
using testsupport::file_exists;
using testsupport::list_dir;
using testsupport::notice_row;
using testsupport::read_bytes;
using testsupport::row_text;
using Strings = std::vector<std::string>;

struct CreateTest : testsupport::ScreenTest {
    char new_group_name[150] = {};
    char new_file_name[13] = {};

    // Creation with the typed keys; its result.
    int create(const std::string& keys) {
        tb.script(keys);
        int r = create_group_file(new_group_name, new_file_name);
        EXPECT_TRUE(tb.done()) << screen_dump();
        return r;
    }
};

// ------------------------------------------------------------------ sort

// A chain of title texts (each a title and its backslash); file_name numbers the
// nodes in chain order, so that the order of equal titles can be seen.
DataRec* chain(const Strings& titles) {
    DataRec* StartPtr = nullptr;
    DataRec** tail = &StartPtr;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        DataRec* p = new_data_rec();
        std::snprintf(p->data, sizeof p->data, "%s\\", titles[i].c_str());
        std::snprintf(p->file_name, sizeof p->file_name, "%u", static_cast<unsigned>(i % 1000));
        p->next = nullptr;
        p->prev = nullptr;
        *tail = p;
        tail = &p->next;
    }
    return StartPtr;
}

// The chain as (data, file_name) pairs; frees it.
std::vector<std::pair<std::string, std::string>> pairs_of(DataRec* p) {
    std::vector<std::pair<std::string, std::string>> out;
    while (p != nullptr) {
        out.emplace_back(p->data, p->file_name);
        DataRec* n = p->next;
        free_data_rec(p);
        p = n;
    }
    return out;
}

// The order the exchange sort gives: passes of neighbour exchanges, a pair
// exchanged only when the first text is greater in unsigned byte order.
std::vector<std::pair<std::string, std::string>>
swap_nodes(std::vector<std::pair<std::string, std::string>> v) {
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (std::size_t i = 0; i + 1 < v.size(); ++i)
            if (std::strcmp(v[i].first.c_str(), v[i + 1].first.c_str()) > 0) {
                std::swap(v[i], v[i + 1]);
                swapped = true;
            }
    }
    return v;
}

TEST_F(CreateTest, SortOrdersTitleTextsByUnsignedBytes) {
    struct Case {
        const char* what;
        Strings in, out; // UTF-8 titles
    };
    const std::vector<Case> cases = {
        {"a shorter title against the byte after it",
         {"Toget", "Tog", "Tog 2"},
         {"Tog 2", "Tog", "Toget"}},
        {"Danish letters in byte order",
         {"øl", "Øen", "æble", "Æsel", "Århus", "åbent"},
         {"åbent", "Århus", "æble", "Æsel", "øl", "Øen"}},
        {"digits, upper case, lower case",
         {"lille", "Stor", "9 tog", "alfa"},
         {"9 tog", "Stor", "alfa", "lille"}},
        {"an empty title between upper and lower case", {"b", "", "Z"}, {"Z", "", "b"}},
        {"one node", {"Alene"}, {"Alene"}},
        {"no node", {}, {}},
    };
    for (const Case& c : cases) {
        Strings in;
        for (const std::string& t : c.in)
            in.push_back(cp(t));
        DataRec* StartPtr = chain(in);
        sort_chain(StartPtr);
        Strings got;
        for (const auto& [data, number] : pairs_of(StartPtr))
            got.push_back(data);
        Strings want;
        for (const std::string& t : c.out)
            want.push_back(cp(t) + "\\");
        EXPECT_EQ(got, want) << c.what;
    }
}

TEST_F(CreateTest, SortGivesTheExchangeSortsOrderOnManyChains) {
    // Few bytes, short titles: many equal titles and titles that begin others.
    const char alphabet[] = {'T', 'o', 'g', ' ', '2', '\x86', '\x91', 'e'};
    unsigned long long totals_now = 12345;
    auto next = [&] {
        totals_now = totals_now * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(totals_now >> 33);
    };
    for (int round = 0; round < 300; ++round) {
        Strings titles(next() % 40);
        for (std::string& t : titles)
            for (unsigned n = next() % 5; n > 0; --n)
                t += alphabet[next() % sizeof alphabet];
        DataRec* StartPtr = chain(titles);
        auto before = pairs_of(chain(titles));
        sort_chain(StartPtr);
        ASSERT_EQ(pairs_of(StartPtr), swap_nodes(before)) << "round " << round;
    }
}

// ------------------------------------------------------------- the file

TEST_F(CreateTest, WritesEveryDataFileSortedAndSelectedWithCrLf) {
    File("TOGET.DTA", "Toget\r\n12\\DSB\\Damplok\\1950\r\n");
    File("TOG.DTA", "Tog\r\n");
    File("TOG2.DTA", "Tog 2\n");
    File("NONL.DTA", "Uden linieskift");
    File("TOM.DTA", "");
    File("TOMLIN.DTA", "\r\nEfter den tomme linie\r\n");
    File("LOWER.DTA", "lille\r\n");
    File("AA.DTA", "åbent\r\n");
    File("AAU.DTA", "Århus\r\n");
    File("AE.DTA", "æble\r\n");
    File("OE.DTA", "øl\r\n");
    File("CR.DTA", "Med\r CR\r\n");
    // Equal titles keep the directory search's order, which puts E2 before E10.
    File("E10.DTA", "Ens\r\n");
    File("E2.DTA", "Ens\r\n");
    // Neither a hidden file nor a directory is a data file.
    File(".SKJULT.DTA", "Skjult\r\n");
    ASSERT_EQ(mkdir("MAPPE.DTA", 0755), 0);

    EXPECT_EQ(create("Min gruppe<Enter>"), 0);
    EXPECT_STREQ(new_file_name, "1.PRF");
    EXPECT_STREQ(new_group_name, "Min gruppe");
    EXPECT_EQ(content("1.PRF"), "Min gruppe\\\r\n"
                                "* Ens\\E2.DTA\r\n"
                                "* Ens\\E10.DTA\r\n"
                                "* Med CR\\CR.DTA\r\n"
                                "* Tog 2\\TOG2.DTA\r\n"
                                "* Tog\\TOG.DTA\r\n"
                                "* Toget\\TOGET.DTA\r\n"
                                "* Uden linieskift\\NONL.DTA\r\n"
                                "* \\TOM.DTA\r\n"
                                "* \\TOMLIN.DTA\r\n"
                                "* lille\\LOWER.DTA\r\n"
                                "* åbent\\AA.DTA\r\n"
                                "* Århus\\AAU.DTA\r\n"
                                "* æble\\AE.DTA\r\n"
                                "* øl\\OE.DTA\r\n");
}

TEST_F(CreateTest, DanishFileNamesAreCodePageNamesInTheGroupFile) {
    // The names on disk are UTF-8; ÆØÅÆØÅÆØ.DTA has 8 characters in 16 bytes.
    ASSERT_TRUE(testsupport::write_bytes("ÆBLE.DTA", cp("Æbler\r\n1\\DSB\\Drejeskive\\1901\r\n")));
    ASSERT_TRUE(
        testsupport::write_bytes("ÆØÅÆØÅÆØ.DTA", cp("Øer\r\n2\\DSB\\Drejeskive på Ærø\\1902\r\n")));
    ASSERT_EQ(create("Navne<Enter>"), 0);
    // Code page bytes in the group file: Æ is 0x92 there.
    EXPECT_EQ(testsupport::read_bytes("1.PRF"),
              cp("Navne\\\r\n* Æbler\\ÆBLE.DTA\r\n* Øer\\ÆØÅÆØÅÆØ.DTA\r\n"));
    EXPECT_EQ(cp("ÆBLE.DTA")[0], '\x92');

    // The search opens both by those names.
    char criteria[kCriteriaCount][kCriterionSize] = {"DSB", "Drejeskive", "", ""};
    LineList result;
    SearchCounts totals;
    EXPECT_NE(run_screen_search("1.PRF", new_group_name, criteria, result, totals),
              SearchOutcome::OutOfMemory);
    result.reset();
    EXPECT_EQ(totals.lines_read, 4);
    EXPECT_EQ(totals.hits, 2);
}

TEST_F(CreateTest, TheNameIsWrittenExactlyAsTyped) {
    struct Case {
        std::string keys;
        std::string name; // UTF-8
    };
    const std::string x147(147, 'x');
    const std::vector<Case> cases = {
        {"<Enter>", ""},
        {"  Nord\\Syd <Enter>", "  Nord\\Syd "},
        {"Søer og å<Enter>", "Søer og å"},
        {"Tox<BS>g<Enter>", "Tog"},
        {"*Stjerne<Enter>", "*Stjerne"},
        // 149 characters fill the buffer: the newline no longer fits, the name is whole.
        {x147 + "YZ<Enter>", x147 + "YZ"},
        {x147 + "YZW<Enter>", x147 + "YZ"},
        {x147 + "Y<Enter>", x147 + "Y"},
    };
    for (const Case& c : cases) {
        testsupport::remove_tree("1.PRF");
        ASSERT_EQ(create(c.keys), 0) << c.keys;
        EXPECT_EQ(std::string(new_group_name), cp(c.name)) << c.keys;
        // No data file: line 1 alone.
        EXPECT_EQ(content("1.PRF"), c.name + "\\\r\n") << c.keys;
    }
}

TEST_F(CreateTest, TakesTheLowestFreeNumber) {
    struct Case {
        Strings present;
        const char* taken;
    };
    const std::vector<Case> cases = {
        {{}, "1.PRF"},
        {{"1.PRF", "3.PRF"}, "2.PRF"},
        {{"1.PRF", "2.PRF", "3.PRF", "4.PRF", "5.PRF"}, "6.PRF"},
        {{"1.prf"}, "2.PRF"},
        {{"01.PRF", "A.PRF"}, "1.PRF"},
    };
    for (const Case& c : cases) {
        for (const std::string& f : list_dir())
            testsupport::remove_tree(f);
        for (const std::string& f : c.present)
            File(f, "Anden\\\r\n");
        ASSERT_EQ(create("Ny<Enter>"), 0);
        EXPECT_STREQ(new_file_name, c.taken);
        EXPECT_EQ(content(c.taken), "Ny\\\r\n");
        for (const std::string& f : c.present)
            EXPECT_EQ(content(f), "Anden\\\r\n") << f;
    }
}

TEST_F(CreateTest, ALongTitleIsCutSoThatItsBackslashFits) {
    struct Case {
        std::string first_line;
        std::size_t kept;
    };
    const std::vector<Case> cases = {
        {std::string(148, 'a') + "\r\n", 148}, {std::string(149, 'b') + "\r\n", 148},
        {std::string(200, 'c') + "\r\n", 148}, {std::string(149, 'd'), 148},
        {std::string(147, 'e'), 147},
    };
    for (const Case& c : cases) {
        testsupport::remove_tree("1.PRF");
        // An index entry follows the title line when that line has its line end.
        const bool end_pos = c.first_line.back() == '\n';
        File("LANG.DTA", c.first_line + (end_pos ? "1\\DSB\\Tog\\1960\r\n" : ""));
        ASSERT_EQ(create("G<Enter>"), 0);
        EXPECT_EQ(content("1.PRF"),
                  "G\\\r\n* " + c.first_line.substr(0, c.kept) + "\\LANG.DTA\r\n");
    }
}

TEST_F(CreateTest, ThePromptBoxShowsTheQuestionAndThenTheWork) {
    File("A.DTA", "Alfa\r\n");
    ASSERT_EQ(create("<Snap:question>Ny<Enter>"), 0);
    EXPECT_EQ(tb.snap("question").row_utf8(10), "    Indtast navn på ny Skriftgruppe ==>");
    EXPECT_EQ(screen_row_utf8(10), "    Søger efter .DTA-filer...sorterer...") << screen_dump();
    const Cell& c = console().cells[9][4];
    EXPECT_EQ(c.fg, 15);
    EXPECT_EQ(c.bg, 0);
    EXPECT_EQ(screen_row_utf8(9), "");
    EXPECT_EQ(screen_row_utf8(11), "");
}

// ----------------------------------------------------------- failures

// What a failed creation must leave: the folder as it was, and the notice.
void check_omitted(const Strings& before, const std::string& line_2) {
    EXPECT_EQ(list_dir(), before);
    EXPECT_EQ(notice_row(2), line_2) << screen_dump();
    EXPECT_EQ(notice_row(3).rfind("  Tryk på en tast for at fortsætte", 0), 0u) << screen_dump();
}

// A name held by an entry that is no group file, in any letter case, is taken
// too: creation goes on to the next number and leaves the entry alone.
TEST_F(CreateTest, ANameHeldByAFolderALinkOrAFifoIsTaken) {
    struct Case {
        const char* what;
        std::function<int()> make; // 0 when the entry was made
        const char* taken;
    };
    const std::vector<Case> cases = {
        {"a folder", [] { return mkdir("1.PRF", 0755); }, "2.PRF"},
        {"a folder in lower case", [] { return mkdir("1.prf", 0755); }, "2.PRF"},
        {"a link that leads nowhere", [] { return symlink("INGEN", "1.PRF"); }, "2.PRF"},
        {"a link to a folder", [] { return mkdir("M", 0755) | symlink("M", "1.PRF"); }, "2.PRF"},
        {"a FIFO", [] { return mkfifo("1.PRF", 0644); }, "2.PRF"},
        {"a dangling 5.PRF after four groups",
         [] {
             for (const char* f : {"1.PRF", "2.PRF", "3.PRF", "4.PRF"})
                 if (!testsupport::write_bytes(f, "Anden\\\r\n")) return 1;
             return symlink("INGEN", "5.PRF");
         },
         "6.PRF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& f : list_dir())
            testsupport::remove_tree(f);
        ASSERT_EQ(c.make(), 0);
        File("A.DTA", "Alfa\r\n");
        const Strings before = list_dir();
        ASSERT_EQ(create("Ny<Enter>"), 0);
        EXPECT_STREQ(new_file_name, c.taken);
        EXPECT_EQ(content(c.taken), "Ny\\\r\n* Alfa\\A.DTA\r\n");
        Strings after = before;
        after.push_back(c.taken);
        std::sort(after.begin(), after.end());
        EXPECT_EQ(list_dir(), after);
        // The entry is as it was: a folder empty, a link leading where it did.
        struct stat st;
        if (lstat("1.PRF", &st) == 0 && S_ISDIR(st.st_mode)) {
            EXPECT_EQ(list_dir("1.PRF"), Strings{});
        }
        EXPECT_FALSE(file_exists("INGEN"));
    }
}

TEST_F(CreateTest, ANodeThatCannotBeAllocatedStopsCreationWithOneNotice) {
    for (const char* f : {"A.DTA", "B.DTA", "C.DTA"})
        File(f, "Titel\r\n");
    Strings before = list_dir();
    seam::fail_alloc_at(2);
    // One key for the one notice; a second notice would read past the script.
    EXPECT_EQ(create("Ny<Enter>x"), 1);
    check_omitted(before, "  Søgning afbrudt - Ikke mere memory til søgeresultatet!");
    // Every node of the part already built is freed: the budget is whole again.
    seam::set_node_budget(1);
    DataRec* p = new_data_rec();
    EXPECT_NE(p, nullptr);
    free_data_rec(p);
    seam::set_node_budget(0);
}

TEST_F(CreateTest, AReadOnlyFolderAndAnUnreadableDataFile) {
    File("A.DTA", "Alfa\r\n");
    File("B.DTA", "Beta\r\n");
    ASSERT_EQ(chmod("B.DTA", 0), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    // The unreadable data file is entered with an empty title.
    int rc = testsupport::run_as_nobody([this] {
        tb.script("Ny<Enter>");
        if (create_group_file(new_group_name, new_file_name) != 0) return 10;
        return testsupport::read_bytes("1.PRF") == "Ny\\\r\n* Alfa\\A.DTA\r\n* \\B.DTA\r\n" ? 0
                                                                                            : 11;
    });
    if (rc == testsupport::kChildSkip) GTEST_SKIP() << "cannot change user here";
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(unlink("1.PRF"), 0);

    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    rc = testsupport::run_as_nobody([this] {
        tb.script("Ny<Enter>x");
        if (create_group_file(new_group_name, new_file_name) != 1) return 10;
        return notice_row(2) == "  Skriftgruppen kan ikke oprettes: 1.PRF" ? 0 : 11;
    });
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(list_dir(), (Strings{"A.DTA", "B.DTA"}));
}

TEST_F(CreateTest, NamesLongerThanEightAndThreeAreNeverListed) {
    File("ABCDEFGH.DTA", "Otte\r\n");
    File("ABCDEFGHI.DTA", "Ni\r\n");
    File("ABCDEFGH.PRF", "Otte\\\r\n");
    File("ABCDEFGHI.PRF", "Ni\\\r\n");
    char new_group_name[150];
    char new_file_name[13];
    tb.script("Ny<Enter>");
    ASSERT_EQ(create_group_file(new_group_name, new_file_name), 0);
    EXPECT_EQ(read_bytes("1.PRF"), "Ny\\\r\n* Otte\\ABCDEFGH.DTA\r\n");

    CurrentGroup group;
    char* group_file = group.file;
    tb.script("<Down><Down><Enter>");
    display_group_overview(group);
    EXPECT_EQ(row_text(1), "Ny");
    EXPECT_EQ(row_text(2), "Otte");
    EXPECT_EQ(row_text(3), "");
    EXPECT_STREQ(group_file, "ABCDEFGH.PRF");
}

} // namespace
