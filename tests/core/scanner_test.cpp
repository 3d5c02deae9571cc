// The fast search against the line-by-line reading: hand-made files with every
// awkward byte, generated corpora, block boundaries, the memory stop and the
// progress line, and the block kernel against its byte-by-byte version.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "codepage/cp865.h"
#include "core/scanner.h"
#include "platform/platform.h"
#include "support/reference_scan.h"
#include "support/tempdir.h"

using testsupport::describe;
using testsupport::scan_files;
using testsupport::ScanOutcome;
using testsupport::write_bytes;

namespace {

using criterion_ptrs = std::vector<std::string>;

// The criteria every file below is searched with.
const std::vector<criterion_ptrs> kCriteria = {
    {"DSB", "", "", ""},
    {"", "remise", "", ""},
    {"DSB", "drejeskive", "", ""},
    {"", "a", "b", "c"},
    {"", "", "", ""},
    {"S", "", "", "e"},
    {"DSB", "Zeppelin", "", ""},
    {"", "drej\\eskive", "", ""},
    {"", "x\ny", "", ""},
    {"", "r", "r", "r"},
    {"x", "x", "", ""},
    {"", "", "", " "},
};

// Both scans over the same files, for every criteria set and for a stop at the
// first, second and fifth hit line.
void ExpectSame(const std::vector<std::string>& names, const std::string& what) {
    // Twelve criteria sets by four stops make 48 pairs of scans for one call, so a large file
    // costs 96 readings here. A stop of 0 lets the run go on to its end.
    for (const criterion_ptrs& k : kCriteria)
        for (int stop : {0, 1, 2, 5}) {
            // The first argument picks the reading: false is the line-by-line one, true the fast
            // search. The other arguments have to be the same in both calls, or the comparison
            // says nothing.
            ScanOutcome ref = scan_files(false, names, k, stop);
            ScanOutcome fast = scan_files(true, names, k, stop);
            EXPECT_EQ(fast, ref) << what << ", criteria '" << k[0] << "' '" << k[1] << "' '" << k[2]
                                 << "' '" << k[3] << "', stop " << stop
                                 << "\nreference: " << describe(ref) << "fast: " << describe(fast);
        }
}

// A literal's bytes, zero bytes included.
template <std::size_t N> std::string B(const char (&s)[N]) {
    // N counts the zero that ends every literal, hence N - 1. The length has to be passed: built
    // from the pointer alone, the string would end at the first zero byte, and the fixture that
    // begins with one would be empty.
    return std::string(s, N - 1);
}

std::string repeat(char c, std::size_t n) {
    return std::string(n, c);
}

struct Fixture {
    const char* what;
    // A plain literal put here ends at its first zero byte, so entries that hold one are built
    // with B.
    std::string bytes;
};

// An entry of exactly n bytes before its line end.
std::string line(std::size_t n, const std::string& end_of = "\r\n") {
    // The prefix is 24 bytes, with backslashes at offsets 1, 5 and 23, which the known answers
    // below rely on. line(148) adds 124 nines; line(10) adds none and is cut to "1\DSB\remi". The
    // line end comes on top of n.
    std::string s = "1\\DSB\\remise drejeskive\\";
    // Comparing before subtracting keeps the unsigned difference from wrapping to a huge count
    // when n is less than the prefix.
    s += repeat('9', n > s.size() ? n - s.size() : 0);
    return s.substr(0, n) + end_of;
}

const std::vector<Fixture>& Fixtures() {
    // Built once, on the first call. Literals are split after \x1a or \x86 where a hex digit
    // follows, because a hex escape takes in every hex digit after it: "\x1a" and "2" written
    // together would be one escape, not two bytes.
    static const std::vector<Fixture> f = {
        {"empty file", ""},
        {"title only", "Skrift A\r\n"},
        {"CR LF", "Skrift\r\n12\\DSB\\remise i Aarhus\\1920\r\n13\\SJ\\remise\\1921\r\n"},
        {"bare LF", "Skrift\n12\\DSB\\remise i Aarhus\\1920\n13\\SJ\\remise\\1921\n"},
        {"stray CR inside a keyword",
         "T\r\n1\\DSB\\drejes\rkive\\1900\r\n2\\D\rSB\\remi\r\rse\\1\r\n"},
        {"CR alone and CR CR LF", "T\r\n1\\DSB\\a b c\\2\r\r\n3\\DSB\\remise\r4\\SJ\\x\\y\r\n"},
        {"0x1A ends the file", "T\r\n1\\DSB\\remise\\1\r\n\x1a"
                               "2\\DSB\\remise\\2\r\n"},
        {"0x1A inside a line", "T\r\n1\\DSB\\remise\\19\x1a"
                               "00\r\n2\\DSB\\remise\\2\r\n"},
        {"0x1A first", "\x1aT\r\n1\\DSB\\remise\\1\r\n"},
        {"zero byte ends a piece's text", B("T\r\n1\\DSB\\remise\\1\0"
                                            "9\r\n2\\DS\0B\\remise\\2\r\n3\\DSB\\re\0mise\\3\r\n")},
        {"zero byte first", B("\0"
                              "1\\DSB\\remise\\1\r\n")},
        {"no final newline", "T\r\n1\\DSB\\remise\\1\r\n2\\DSB\\remise drejeskive\\1990"},
        {"no final newline, CR last", "T\r\n1\\DSB\\remise\\1\r"},
        {"five backslashes", "T\r\n1\\DSB\\remise\\19\\20\\x\r\n\\\\\\\r\n\\DSB\\\\\r\n"},
        {"fewer than three", "T\r\n1\\DSB\\remise\r\n1\\DSB\r\nremise\r\n\r\n\n\\\\\n"},
        {"empty fields", "T\n\\\\\\\n\\DSB\\remise\\\n1\\\\remise\\\n"},
        {"line of 148", "T\r\n" + line(148) + line(148, "\n")},
        {"line of 149", "T\r\n" + line(149) + line(149, "\n") + "2\\DSB\\remise\\2\r\n"},
        {"line of 150", "T\r\n" + line(150) + line(150, "\n")},
        {"line of 300", "T\r\n" + line(300) + line(300, "\n") + line(298, "")},
        {"second piece is an entry",
         "T\r\n1\\" + repeat('x', 147) + "7\\DSB\\remise drejeskive\\1\r\n"},
        {"CR at the piece boundary",
         "T\r\n" + line(148, "") + "\r" + "\\DSB\\remise\\3\r\n" + line(149, "") + "\r\n"},
        {"CR in a line of 149 raw bytes", "T\r\n" + line(147, "") + "\r" + "x\r\n"},
        {"keyword in Side and Aar only", "T\r\nremise\\DSB\\x\\remise\r\nDSB\\x\\DSB\\DSB\r\n"},
        {"title lines look like entries", "1\\DSB\\remise\\1\r\n2\\DSB\\remise\\2\r\n"},
        {"Danish letters", "F\x91rger\r\n1\\DSB\\f\x91rge \x86"
                           "bning\\1\r\n2\\\x9dSJS\\F\x91rge\\2\r\n"},
    };
    return f;
}

// gtest builds a new fixture object for each test, so each has its own dir. Every test checks
// dir.ok() first, because it then writes and opens its files by bare name.
struct ScannerTest : ::testing::Test {
    testsupport::TempDir dir;
};

TEST_F(ScannerTest, HandMadeFilesGiveWhatTheLineByLineReadingGives) {
    ASSERT_TRUE(dir.ok());
    for (const Fixture& f : Fixtures()) {
        // The same name is written anew for each fixture. A failed write has to end the test,
        // since the scans would otherwise run on whatever the name held before.
        ASSERT_TRUE(write_bytes("A.DTA", f.bytes));
        ExpectSame({"A.DTA"}, f.what);
    }
}

TEST_F(ScannerTest, AllFixturesAsOneRunCarryCountsAndProgressAcrossFiles) {
    ASSERT_TRUE(dir.ok());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < Fixtures().size(); ++i) {
        names.push_back(std::string("F").append(std::to_string(i)).append(".DTA"));
        // Every file made long enough that the progress line moves inside it.
        std::string b;
        // Even copies are closed by CR LF and odd ones by a bare LF, so a fixture without a final
        // newline does not run into its next copy. Where a fixture holds a 0x1A, reading still
        // ends in the first copy and the next file carries on from there.
        for (int r = 0; r < 37; ++r)
            b += Fixtures()[i].bytes + (r % 2 ? "\n" : "\r\n");
        ASSERT_TRUE(write_bytes(names.back(), b));
    }
    ExpectSame(names, "all fixtures in one run");
}

// Two readings that agree could still share a mistake, so the counts and hit lines are written out
// here instead of being taken from the reference.
TEST_F(ScannerTest, KnownAnswersForTheAwkwardBytes) {
    ASSERT_TRUE(dir.ok());
    struct Case {
        std::string bytes;
        criterion_ptrs k;
        // lines counts every piece read, the title among them, so a title and one entry make 2.
        long long lines, hits;
        std::vector<std::string> hit_lines;
    };
    // In the zero byte case the second entry's text ends at "2\DS", which leaves no DSB to find,
    // yet it brings the count to 3. In the hit lines only the first three backslashes become
    // spaces, so "1\DSB\a\2\3" is shown as "1 DSB a 2\3".
    const std::vector<Case> cases = {
        // The CR inside the keyword is dropped before the test.
        {"T\r\n1\\DSB\\drejes\rkive\\1900\r\n",
         {"DSB", "drejeskive", "", ""},
         2,
         1,
         {"1 DSB drejeskive 1900"}},
        // Nothing after the 0x1A is read.
        {"T\r\n1\\DSB\\a\\1\r\n\x1a"
         "2\\DSB\\a\\2\r\n",
         {"DSB", "", "", ""},
         2,
         1,
         {"1 DSB a 1"}},
        // A zero byte ends the text but the piece still counts.
        {B("T\n1\\DSB\\a\\1\0"
           "9\n2\\DS\0B\\a\\2\n"),
         {"DSB", "", "", ""},
         3,
         1,
         {"1 DSB a 1"}},
        // 149 bytes and then the newline as a piece of its own.
        {"T\n" + line(149, "\n"),
         {"DSB", "", "", ""},
         3,
         1,
         {line(149, "").replace(1, 1, " ").replace(5, 1, " ").replace(23, 1, " ")}},
        {"T\n1\\DSB\\a\\2\\3", {"", "a", "", ""}, 2, 1, {"1 DSB a 2\\3"}},
        {"", {"DSB", "", "", ""}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(write_bytes("A.DTA", c.bytes));
        ScanOutcome o = scan_files(true, {"A.DTA"}, c.k);
        EXPECT_EQ(o.lines, c.lines) << describe(o);
        EXPECT_EQ(o.hits, c.hits) << describe(o);
        std::vector<std::string> line_count;
        for (const auto& h : o.hit_lines)
            line_count.push_back(h.line);
        EXPECT_EQ(line_count, c.hit_lines) << describe(o);
    }
}

// Lines across the block boundaries: every line length from 1 to 170 in turn, with
// CR LF, bare LF and stray CRs, far past the first block, then a line longer than
// half a block and one longer than a block without a newline.
TEST_F(ScannerTest, BlockBoundariesAndVeryLongLines) {
    ASSERT_TRUE(dir.ok());
    std::string b = "Titel\r\n";
    // The seed is fixed and the standard lays down the generator's sequence, so a failure comes
    // back with the same bytes on every run.
    std::mt19937 rng(7);
    while (b.size() < 700 * 1024) {
        std::size_t n = 1 + rng() % 170;
        std::string l = line(n, "");
        // The + 1 lets the CR land after the last byte too, where it stands right before the line
        // end and gives CR CR LF or CR LF.
        if (rng() % 11 == 0) l.insert(rng() % (l.size() + 1), "\r");
        b += l + (rng() % 3 ? "\r\n" : "\n");
    }
    b += repeat('r', 200 * 1024) + "\\DSB\\remise\\x\r\n";
    // An ordinary entry right after the 200 KiB line shows whether the search finds its place
    // again once the long line is over.
    b += "1\\DSB\\remise\\2\r\n";
    b += "1\\DSB\\" + repeat('e', 300 * 1024);
    ASSERT_TRUE(write_bytes("A.DTA", b));
    ExpectSame({"A.DTA"}, "block boundaries");
    // The CR LF closes the 300 KiB line that b leaves open. The 0x1A comes 300,000 bytes later,
    // more than one block of 256 KiB, and the whole copy of b behind it must add no lines and no
    // hits.
    ASSERT_TRUE(write_bytes("B.DTA", b + "\r\n" + b.substr(0, 300000) + "\x1a" + b));
    ExpectSame({"A.DTA", "B.DTA"}, "two large files");
}

// Random files over a small alphabet full of separators, line ends, CRs, zero
// bytes and 0x1A, with lines of every length around the piece limit.
TEST_F(ScannerTest, RandomAwkwardFiles) {
    ASSERT_TRUE(dir.ok());
    // Repeats in the alphabet are weights: of its 17 bytes four are backslashes and three are
    // newlines, so that short lines with enough separators to be entries turn up often.
    const std::string alphabet = B("DSBrema\\\\\\\\  \r\n\n\n");
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        std::string b;
        std::size_t length = rng() % 6000;
        while (b.size() < length) {
            // Three steps in a hundred give a zero or a 0x1A, five give a run of 140 to 159
            // letters around the piece limit, the rest one byte of the alphabet. A 0x1A comes
            // about once in 67 steps and ends the reading, so many files are read only in part.
            unsigned choice = rng() % 100;
            if (choice < 3)
                b += static_cast<char>(rng() % 2 ? 0 : 0x1A);
            else if (choice < 8)
                b += repeat('e', 140 + rng() % 20);
            else
                b += alphabet[rng() % alphabet.size()];
        }
        ASSERT_TRUE(write_bytes("R.DTA", b));
        ExpectSame({"R.DTA"}, "random file, seed " + std::to_string(seed));
    }
}

TEST_F(ScannerTest, FilesThatCannotBeOpenedReadNothing) {
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(write_bytes("ABC.DTA", "T\r\n1\\DSB\\remise\\1\r\n"));
    // A folder with a data file's name: POSIX lets a folder be opened for reading, so a successful
    // open alone does not prove that there is a file to search.
    ASSERT_EQ(mkdir("MAPPE.DTA", 0755), 0);
    struct Case {
        const char* name_text;
        ScanEnd result;
        long long lines;
    };
    // Case in the name does not matter, but a folder part does: "./ABC.DTA" is refused although
    // the file is there. A refused name leaves the line count at 0.
    const Case cases[] = {
        {"ABC.DTA", ScanEnd::Read, 2},           {"abc.dta", ScanEnd::Read, 2},
        {"AbC.dTa", ScanEnd::Read, 2},           {"", ScanEnd::CannotOpen, 0},
        {"MANGLER.DTA", ScanEnd::CannotOpen, 0}, {"MAPPE.DTA", ScanEnd::CannotOpen, 0},
        {"./ABC.DTA", ScanEnd::CannotOpen, 0},
    };
    for (const Case& c : cases) {
        ScanOutcome o = scan_files(true, {c.name_text}, {"DSB", "", "", ""});
        EXPECT_EQ(o.result, c.result) << c.name_text;
        EXPECT_EQ(o.lines, c.lines) << c.name_text;
        EXPECT_EQ(o, scan_files(false, {c.name_text}, {"DSB", "", "", ""})) << c.name_text;
    }
}

// The progress line at every hit and at the end, over many hundreds of lines with
// hits now dense, now sparse, and the memory stop at a hit far into the file.
TEST_F(ScannerTest, ProgressLineAtEveryHitAndAtTheEnd) {
    ASSERT_TRUE(dir.ok());
    std::string b = "T\r\n";
    // Entries 0, 97, 194 and so on hit, and so does each one from 2001 to 2299, which makes 348
    // hits. Entry 1940 is hit 21, so the stops at 40, 41 and 200 fall on entries 2019, 2020 and
    // 2179, inside the dense stretch.
    for (int i = 0; i < 5000; ++i)
        b += std::to_string(i) +
             (i % 97 == 0 || (i > 2000 && i < 2300) ? "\\DSB\\x\\1\r\n" : "\\SJ\\x\\1\r\n");
    ASSERT_TRUE(write_bytes("A.DTA", b));
    // The cut falls inside entry 368, after "368\SJ\x", so this file ends without a newline and
    // counts 370 lines. With the 5001 of A.DTA, the second pass over A.DTA starts at 5371, away
    // from a round hundred.
    ASSERT_TRUE(write_bytes("B.DTA", b.substr(0, 4321)));
    for (int stop : {0, 1, 40, 41, 200}) {
        ScanOutcome ref = scan_files(false, {"A.DTA", "B.DTA", "A.DTA"}, {"DSB", "", "", ""}, stop);
        ScanOutcome fast = scan_files(true, {"A.DTA", "B.DTA", "A.DTA"}, {"DSB", "", "", ""}, stop);
        EXPECT_EQ(fast, ref) << "stop " << stop << "\n" << describe(ref) << describe(fast);
    }
}

// The project's generated corpus with an awkward share: both readings agree, and
// they find the lines and hits the generator says it planted.
TEST_F(ScannerTest, GeneratedAwkwardCorpus) {
    ASSERT_TRUE(dir.ok());
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    // The encoding is forced because Python would otherwise choose it by the locale, while the
    // criteria read from the pipe below are converted from UTF-8.
    const std::string cmd = "PYTHONIOENCODING=utf-8 python3 " KVELTARO_SOURCE_DIR
                            "/bench/make_corpus.py corpus --files 8 --lines-per-file 4000"
                            " --awkward 0.05 --seed 3 --quiet";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    // "criteria DSB alone: 'DSB' lines=32167 hits=17748": the criteria and the counts.
    struct Planted {
        criterion_ptrs k;
        long long lines, hits;
    };
    std::vector<Planted> planted;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) {
        const std::string line_text = buf;
        if (line_text.rfind("criteria ", 0) != 0) continue;
        // The -1 means that no counts are known; the loop further down then compares only the two
        // readings with each other.
        Planted pl{{}, -1, -1};
        std::size_t q = line_text.find('\'');
        // Each pair of quotes gives one criterion: the example line above yields "DSB" alone, and
        // the resize after the loop fills the other three with empty strings.
        while (q != std::string::npos) {
            const std::size_t e = line_text.find('\'', q + 1);
            if (e == std::string::npos) break;
            pl.k.push_back(cp865::from_utf8(std::string_view(line_text).substr(q + 1, e - q - 1)));
            q = line_text.find('\'', e + 1);
        }
        pl.k.resize(4);
        std::sscanf(line_text.c_str() + line_text.find("lines="), "lines=%lld hits=%lld", &pl.lines,
                    &pl.hits);
        planted.push_back(pl);
    }
    // pclose gives the generator's exit status, so a generator that failed halfway ends the test
    // here, before its counts are used.
    ASSERT_EQ(pclose(p), 0);
    ASSERT_EQ(planted.size(), 6u);
    // This has to come before the all-empty set is added below, which would otherwise be the last
    // element.
    EXPECT_EQ(planted.back().hits, 0) << "the keyword with no hits";
    std::vector<std::string> names;
    // The length test comes first because size() - 4 would wrap for a shorter name and substr
    // would throw.
    for (const std::string& n : testsupport::list_dir("corpus"))
        if (n.size() > 4 && n.substr(n.size() - 4) == ".DTA") names.push_back(n);
    ASSERT_EQ(names.size(), 8u);
    // The names hold no folder, as the program opens them: scan from inside it.
    ASSERT_EQ(chdir("corpus"), 0);
    // With no criterion filled in, the generator has stated no counts, hence the -1s.
    planted.push_back({{"", "", "", ""}, -1, -1});
    for (const Planted& pl : planted) {
        const criterion_ptrs& k = pl.k;
        for (int stop : {0, 3}) {
            ScanOutcome ref = scan_files(false, names, k, stop);
            ScanOutcome fast = scan_files(true, names, k, stop);
            EXPECT_EQ(fast, ref) << k[0] << " " << k[1] << " stop " << stop << "\n"
                                 << describe(ref) << describe(fast);
            // The planted counts hold for a whole run, so they are not compared with one stopped
            // at the third hit.
            if (stop != 0 || pl.lines < 0) continue;
            EXPECT_EQ(fast.lines, pl.lines) << k[0] << " " << k[1];
            EXPECT_EQ(fast.hits, pl.hits) << k[0] << " " << k[1];
        }
    }
    // Only EXPECT is used in the loop above, so a mismatch cannot leave the test with the working
    // directory still inside corpus.
    ASSERT_EQ(chdir(".."), 0);
}

// The kernel: its vector version stops where the byte-by-byte one does.
TEST(ScanKernel, VectorAndByteVersionsAgree) {
    std::mt19937 rng(11);
    const std::string alphabet = B("abDSB\\ \r\n\n\0\x1a"
                                   "e");
    // The last needle is 36 bytes while a block may be a single newline, so needles longer than
    // the whole block are tried too.
    const std::vector<std::string> needles = {
        "", "D", "DSB", "remise", "\\", "ee", "abDSBabDSBabDSBabDSBabDSBabDSBabDSBx"};
    for (int round = 0; round < 3000; ++round) {
        std::string b;
        std::size_t n = rng() % 400;
        while (b.size() < n) {
            unsigned v = rng() % 100;
            if (v < 2)
                b += repeat('e', 145 + rng() % 10);
            else if (v < 60)
                b += static_cast<char>("abDSBe remis"[rng() % 12]);
            else
                b += alphabet[rng() % alphabet.size()];
        }
        // Every block given to the kernel in these tests ends in a newline, so its last line is a
        // closed one.
        b += '\n';
        ScanNeedle needle_of;
        needle_of.text = needles[rng() % needles.size()];
        // An empty needle is left out because the remainder by its size would divide by zero. For
        // the others rare_pos1 is any offset in the text and rare_pos2 one from there to the end:
        // with "DSB" and rare_pos1 at 1, rare_pos2 is 1 or 2. The stop must not depend on which
        // offsets are drawn.
        if (!needle_of.text.empty()) {
            needle_of.rare_pos1 = rng() % needle_of.text.size();
            needle_of.rare_pos2 =
                needle_of.rare_pos1 + rng() % (needle_of.text.size() - needle_of.rare_pos1);
        }
        // Each block is scanned without a needle and then with one. The casts give both elements
        // the same type, without which the list's type could not be deduced.
        for (const ScanNeedle* p : {static_cast<const ScanNeedle*>(nullptr),
                                    static_cast<const ScanNeedle*>(&needle_of)}) {
            scankernel::LineStop a = scankernel::scan_block(b.data(), b.size(), p);
            scankernel::LineStop e = scankernel::scan_portable(b.data(), b.size(), p);
            ASSERT_EQ(a.line_start, e.line_start) << "round " << round;
            ASSERT_EQ(a.lf_before, e.lf_before) << "round " << round;
        }
    }
}

TEST(ScanKernel, StopsAtTheLineThatNeedsCare) {
    struct Case {
        std::string bytes;
        const char* needle_of;
        // start is the offset of the first line the kernel does not pass over, or the block's size
        // if it passes them all; lf is the number of newlines before that offset.
        std::size_t start, lf;
    };
    const std::string lang = repeat('x', 149);
    // A CR right before the newline is passed over, any other CR stops the kernel at the start of
    // its line. A line of 148 bytes is passed, 3 + 148 + 1 = 152, while one of 149 stops it at 3.
    // With "DSB", the line "xDSBy" stops it at 6 after two newlines, but "xDSy" does not, so all
    // 13 bytes and 4 newlines go by.
    const std::vector<Case> cases = {
        {"ab\ncd\n", nullptr, 6, 2},
        {"ab\r\ncd\n", nullptr, 7, 2},
        {"ab\ncd\rx\nef\n", nullptr, 3, 1},
        {B("ab\nc\0d\n"), nullptr, 3, 1},
        {"ab\nc\x1a\n", nullptr, 3, 1},
        {"ab\n" + repeat('x', 148) + "\n", nullptr, 152, 2},
        {"ab\n" + lang + "\nx\n", nullptr, 3, 1},
        {"ab\ncd\nxDSBy\nq\n", "DSB", 6, 2},
        {"ab\ncd\nxDSy\nq\n", "DSB", 13, 4},
    };
    for (const Case& c : cases) {
        ScanNeedle needle_of;
        // A case without a needle passes a null pointer to the kernel, not a needle with empty
        // text.
        if (c.needle_of) needle_of.text = c.needle_of;
        scankernel::LineStop s = scankernel::scan_block(c.bytes.data(), c.bytes.size(),
                                                        c.needle_of ? &needle_of : nullptr);
        EXPECT_EQ(s.line_start, c.start) << c.bytes;
        EXPECT_EQ(s.lf_before, c.lf) << c.bytes;
    }
}

} // namespace
