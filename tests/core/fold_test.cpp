// The fold of the forgiving search: a table of criteria and texts, the year of
// an entry and the year range, the places a criterion marks, the fast scan in
// the forgiving mode against the line-by-line reading, and every exact hit of
// the sample library a forgiving hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/cp865.h"
#include "core/criteria.h"
#include "core/fold.h"
#include "core/scanner.h"
#include "platform/platform.h"
#include "platform/test_seams.h"
#include "support/reference_scan.h"
#include "support/tempdir.h"

using testsupport::describe;
using testsupport::scan_files;
using testsupport::ScanOutcome;
using testsupport::write_bytes;

namespace {

struct FoldCase {
    const char* criterion; // code page 865
    const char* text;
    bool hit;
};

TEST(Fold, CriterionInText) {
    const FoldCase cases[] = {
        {"dsb", "DSB", true},
        {"DSB", "dsb", true},
        {DK("københavn"), DK("KØBENHAVN H"), true},
        {"naestved", DK("Næstved"), true},
        {"naestved", DK("NÆSTVED"), true},
        {DK("Næstved"), "Naestved", true},
        {"aalborg", DK("Ålborg"), true},
        {DK("ålborg"), "Aalborg", true},
        {"goeteborg", DK("Göteborg"), true},
        {DK("Göteborg"), DK("GÖTEBORG"), true},
        {DK("göteborg"), DK("Gøteborg"), true},
        {"muenchen", DK("München"), true},
        {DK("MÜNCHEN"), "muenchen", true},
        {"strasse", DK("Straße"), true},
        {DK("ß"), "ss", true},
        {"ecole", DK("École"), true},
        {"cafe", DK("CAFÉ"), true},
        {"creme", DK("crème"), true},
        {"noel", DK("Noël"), true},
        {"espana", DK("España"), true},
        {"drejeskive", "drejeskiven", true},
        {"Drejeskive", "drejeskive", true},
        {"drejeskive", "drejeskiv", false},
        {"dsb", "SJ", false},
        {"aa", "a", false},
        {"oe", DK("o"), false},
        {"e", "a", false},
        // A criterion whose fold begins or ends inside a letter's two bytes.
        {"e", DK("æ"), true},
        {"a", DK("æ"), true},
        {"estved", DK("Næstved"), true},
        {"naes", DK("NÆ"), false},
        {"na", DK("Næ"), true},
        {"ea", DK("æå"), true},
        {"eaa", DK("æå"), true},
        {"aea", DK("æå"), true},
        {"aeaa", DK("ÆÅ"), true},
        {"aeaaa", DK("ÆÅ"), false},
        {"sa", DK("ßå"), true},
        {"ssaa", DK("ßÅ"), true},
        {"e", DK("Ü"), true},
        {"ue", DK("Ü"), true},
        {"u", DK("ü"), true},
        // Other bytes are themselves.
        {"#12", "Nr. #12", true},
        {"#12", "Nr. 12", false},
        {"1923", "1923", true},
    };
    for (const FoldCase& c : cases) {
        const std::string folded = fold_text(c.criterion);
        EXPECT_EQ(fold_contains(c.text, std::string_view(c.text).size(), folded), c.hit)
            << cp865::to_utf8(c.criterion) << " in " << cp865::to_utf8(c.text);
    }
}

// The scanner's filter finds exactly the texts the fold finds: tried from every
// place of its first bytes, for every criterion of the table that has one.
TEST(Fold, FilterFindsWhatTheFoldFinds) {
    const FoldCase cases[] = {
        {"redr", DK("ædr"), false},
        {"aedr", DK("Ædr"), true},
        {"edr", DK("ædr"), true},
        {"drejeskive", "DREJESKIVEN", true},
        {"dsb", "DsB", true},
        {"dsb", DK("Dßb"), false},
        {"dssb", DK("Dßb"), true},
        {"kbh", "KBH", true},
        {"naestved", DK("NÆSTVED"), true},
        {"naestvedx", DK("NÆSTVED"), false},
        {"ved", DK("NÆSTVED"), true},
        {"aesk", DK("Æsk"), true},
        {"bae", DK("Bæ"), true},
        {"baee", DK("Bæ"), false},
        {"goeteborg", DK("GÖTEBORG"), true},
        {"1923", "ca. 1923", true},
        // A criterion that begins or ends inside a raw letter's two bytes.
        {"edr", DK("Ædr"), true},
        {"sb", DK("ßb"), true},
        {"bs", DK("bß"), true},
        {"ba", DK("bÆ"), true},
        {"ssb", DK("ßb"), true},
        {"sbx", DK("ßbx"), true},
        {"eb", DK("öb"), true},
        {"bo", DK("bØ"), true},
        {"dru", DK("drü"), true},
    };
    int tried = 0;
    for (const FoldCase& c : cases) {
        const FoldFilter f = choose_fold_filter(fold_text(c.criterion));
        ASSERT_TRUE(f.active) << c.criterion;
        const std::string_view text = c.text;
        bool found = false;
        for (std::size_t k = 0; k < text.size(); ++k)
            for (unsigned char b : f.first)
                if (static_cast<unsigned char>(text[k]) == b &&
                    fold_match_at(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                  k, f))
                    found = true;
        EXPECT_EQ(found, c.hit) << c.criterion << " in " << cp865::to_utf8(c.text);
        EXPECT_EQ(fold_contains(text.data(), text.size(), f.folded), c.hit) << c.criterion;
        EXPECT_EQ(fold_find(text.data(), text.size(), f), c.hit) << c.criterion;
        ++tried;
    }
    // Only the letters that many bytes give: compared by the fold on every line.
    for (const char* vowels : {"ae", "aa", "oe", "ue", "eau"})
        EXPECT_FALSE(choose_fold_filter(vowels).active) << vowels;
    EXPECT_EQ(tried, 25);
}

TEST(Fold, EveryByteFoldsToAtMostTwo) {
    for (int b = 0; b < 256; ++b) {
        const FoldedByte& f = fold_of(static_cast<unsigned char>(b));
        ASSERT_TRUE(f.size == 1 || f.size == 2) << b;
        // No fold gives a separator, a line end or a byte the files cannot hold.
        for (int i = 0; i < f.size; ++i) {
            if (b == '\\' || b == '\n' || b == '\r' || b == 0 || b == 0x1A) continue;
            EXPECT_TRUE(std::string_view("\\\n\r\x1a", 4).find(f.text[i]) ==
                            std::string_view::npos &&
                        f.text[i] != 0)
                << b;
        }
    }
    EXPECT_EQ(fold_text(DK("ÆØÅæøåÄÖÜäöüß")), "aeoeaaaeoeaaaeoeueaeoeuess");
    EXPECT_EQ(fold_text(DK("Héllo Ñ 9")), "hello n 9");
}

TEST(Fold, ForgivingCriterionCharacters) {
    for (int x : {int{'a'}, int{'Z'}, int{'7'}, int{'#'}, 207, 0x91, 0x9B, 0x86, 0x92, 0x9D, 0x8F})
        EXPECT_TRUE(accepted_criterion_char(x) && accepted_forgiving_char(x)) << x;
    for (const char* s : {DK("ä"), DK("Ö"), DK("ü"), DK("é"), DK("ß"), DK("ñ"), DK("Ç")}) {
        const int x = static_cast<unsigned char>(s[0]);
        EXPECT_TRUE(accepted_forgiving_char(x)) << x;
        EXPECT_FALSE(accepted_criterion_char(x)) << x;
    }
    for (int x : {int{' '}, int{'\\'}, int{'-'}, 0x9C /* £ */, 0xB0, 0xE0 /* α */})
        EXPECT_FALSE(accepted_forgiving_char(x)) << x;
}

TEST(Years, FirstRunOfFourDigits) {
    const struct {
        const char* field;
        int year;
    } cases[] = {
        {"1923", 1923},       {"1923-24", 1923},    {"ca. 1900", 1900}, {"", -1},
        {"19234", -1},        {"19234 1950", 1950}, {"923", -1},        {"nr. 12, 1935", 1935},
        {"1935\\1940", 1935}, {"0042", 42},         {"12 1999x", 1999}, {"år 2001.", 2001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entry_year(c.field), c.year) << c.field;
}

TEST(Years, RangeInclusiveAndOpen) {
    const struct {
        int from, to, year;
        bool in;
    } cases[] = {
        {1930, 1940, 1930, true},  {1930, 1940, 1940, true}, {1930, 1940, 1929, false},
        {1930, 1940, 1941, false}, {1935, -1, 2020, true},   {1935, -1, 1934, false},
        {-1, 1935, 1800, true},    {-1, 1935, 1936, false},  {1930, 1940, -1, false},
        {1935, -1, -1, false},     {-1, 1935, -1, false},
    };
    for (const auto& c : cases) {
        const YearRange r{c.from, c.to};
        EXPECT_TRUE(r.given());
        EXPECT_EQ(r.holds(c.year), c.in) << c.from << ".." << c.to << " " << c.year;
    }
    EXPECT_FALSE(YearRange{}.given());
}

// The marked bytes as a text: the field with [ ] around each marked run.
std::string marks(std::string_view field, std::string_view criterion, Comparison c) {
    std::vector<bool> m;
    mark_matches(field, criterion, c, m);
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (m[i] && (i == 0 || !m[i - 1])) out += '[';
        out += field[i];
        if (m[i] && (i + 1 == field.size() || !m[i + 1])) out += ']';
    }
    return cp865::to_utf8(out);
}

TEST(Fold, MarksTheEntrysOwnCharacters) {
    EXPECT_EQ(marks(DK("Næstved station"), "naestved", Comparison::Forgiving), "[Næstved] station");
    EXPECT_EQ(marks(DK("Næstved"), "estv", Comparison::Forgiving), "N[æstv]ed");
    EXPECT_EQ(marks("DSB og dsb", "dsb", Comparison::Forgiving), "[DSB] og [dsb]");
    EXPECT_EQ(marks("DSB og dsb", "dsb", Comparison::Exact), "DSB og [dsb]");
    EXPECT_EQ(marks("aaa", "aa", Comparison::Exact), "[aaa]");
    EXPECT_EQ(marks(DK("Ålborg"), "aalb", Comparison::Forgiving), "[Ålb]org");
    EXPECT_EQ(marks("Odense", "xyz", Comparison::Forgiving), "Odense");
}

// ------------------------------------------------------- the fast scan

const CriteriaRules kForgiving{Comparison::Forgiving, {}};

// Files of entries in every spelling, against the line-by-line reading.
TEST(FoldScan, FastEqualsReference) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string a = DK("Titel\r\n");
    const char* texts[] = {DK("drejeskive i Næstved"),
                           DK("DREJESKIVE NÆSTVED"),
                           DK("Drejeskiven, Naestved"),
                           DK("remise og drejeskive"),
                           DK("Göteborg, Gøteborg og Goeteborg"),
                           DK("Ålborg Aalborg aalborg"),
                           DK("München Straße"),
                           DK("aeæ øoe åaa"),
                           DK("Århus H"),
                           DK("KØBENHAVN H"),
                           DK("Café"),
                           "xxx",
                           ""};
    const char* admins[] = {"DSB", "dsb", "Dsb", "SJ", "", DK("Ø.J.")};
    int n = 0;
    for (const char* t : texts)
        for (const char* b : admins) {
            ++n;
            a += std::to_string(n) + "\\" + b + "\\" + t + "\\19" + std::to_string(n % 100) +
                 (n % 7 == 0 ? "\n" : "\r\n");
        }
    // A long line: its pieces are tested apart.
    a += "9\\DSB\\" + std::string(140, 'x') + "drejeskive\\1950\r\n";
    ASSERT_TRUE(write_bytes("A.DTA", a));
    const std::vector<std::vector<std::string>> criteria = {
        {"dsb", "", "", ""},
        {"", "drejeskive", "", ""},
        {"DSB", "drejeskive", "", ""},
        {"", "naestved", "", ""},
        {"", DK("næstved"), "drejeskive", ""},
        {"", "goeteborg", "", ""},
        {"", "aalborg", "", ""},
        {"", "ae", "", ""},
        {"", "aa", "oe", ""},
        {"", "strasse", "", ""},
        {"", "muenchen", "", ""},
        {"", "e", "", ""},
        {DK("ø"), "", "", ""},
        {"", "cafe", "", ""},
        {"", "", "", ""},
    };
    for (const auto& k : criteria)
        for (const YearRange years : {YearRange{}, YearRange{1930, 1960}, YearRange{-1, 1910}}) {
            const CriteriaRules rules{Comparison::Forgiving, years};
            if (k[0].empty() && k[1].empty() && !years.given()) continue;
            ScanOutcome ref = scan_files(false, {"A.DTA"}, k, 0, rules);
            ScanOutcome fast = scan_files(true, {"A.DTA"}, k, 0, rules);
            EXPECT_EQ(fast, ref) << cp865::to_utf8(k[0] + " " + k[1] + " " + k[2])
                                 << "\nreference: " << describe(ref) << "fast: " << describe(fast);
        }
}

// A fold of two letters at a field's start or end is the field's, and no
// match reaches over a backslash into the next field.
TEST(FoldScan, TwoLetterFoldsAtTheFieldsEdges) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(write_bytes("A.DTA", DK("Titel\r\n"
                                        "1\\DSÆ\\Ærø\\1900\r\n"
                                        "2\\DSA\\Eb\\1901\r\n"
                                        "3\\Straß\\ße\\1902\r\n"
                                        "4\\Ü\\Bü\\1903\r\n")));
    const struct {
        const char *administration, *keyword;
        std::vector<std::string> pages; // the hits' first fields
    } cases[] = {
        {"sae", "", {"1"}},      // the field's last letter, both of its bytes
        {"dsa", "", {"1", "2"}}, // its first byte alone
        {"", "aer", {"1"}},      // the field's first letter
        {"", "eroe", {"1"}},     // from the second byte of the first letter to the end
        {"", "aeb", {}},         // never over the backslash: DSA \ Eb
        {"a", "eb", {"2"}},      {"ss", "", {"3"}},
        {"", "sse", {"3"}},      {"", "e", {"1", "2", "3", "4"}},
        {"ue", "bue", {"4"}},    {"e", "", {"1", "4"}}, // only the second byte of the fold
        {"u", "u", {"4"}},                              // only the first
        {"", "eu", {}},
    };
    for (const auto& c : cases) {
        const ScanOutcome o =
            scan_files(true, {"A.DTA"}, {c.administration, c.keyword, "", ""}, 0, kForgiving);
        std::vector<std::string> pages;
        for (const auto& h : o.hit_lines)
            pages.push_back(h.line.substr(0, h.line.find(' ')));
        EXPECT_EQ(pages, c.pages) << c.administration << " / " << c.keyword;
        EXPECT_EQ(
            o, scan_files(false, {"A.DTA"}, {c.administration, c.keyword, "", ""}, 0, kForgiving));
    }
}

// Random entries over a small alphabet that holds every kind of fold, at every
// block boundary the reader may cut.
TEST(FoldScan, RandomEntries) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::mt19937 rng(28);
    const std::string alphabet = std::string("aAeEsSdDrRbB \\\\\\\r\n") + DK("æÆøØåÅäöüßé");
    long long hits = 0;
    for (int round = 0; round < 40; ++round) {
        std::string bytes;
        const int size = 200 + static_cast<int>(rng() % 3000);
        for (int i = 0; i < size; ++i)
            bytes += alphabet[rng() % alphabet.size()];
        ASSERT_TRUE(write_bytes("R.DTA", bytes));
        // The administration and one keyword, of the letters alone.
        std::vector<std::string> k(4);
        for (int i = 0; i < 2; ++i)
            for (int len = static_cast<int>(rng() % 3); len > 0; --len) {
                const char ch = alphabet[rng() % alphabet.size()];
                if (std::string_view(" \\\r\n").find(ch) == std::string_view::npos) k[i] += ch;
            }
        ScanOutcome ref = scan_files(false, {"R.DTA"}, k, 0, kForgiving);
        ScanOutcome fast = scan_files(true, {"R.DTA"}, k, 0, kForgiving);
        hits += ref.hits;
        ASSERT_EQ(fast, ref) << "round " << round << "\nreference: " << describe(ref)
                             << "fast: " << describe(fast);
    }
    EXPECT_GT(hits, 40); // the entries are made to hit often
}

// The block kernel with a forgiving filter stops where its byte-by-byte
// version stops, for the filters of every kind (a letter's two cases, two
// bytes, up to four).
TEST(FoldScan, TheKernelStopsWhereItsBytewiseVersionStops) {
    std::mt19937 rng(865);
    const std::string alphabet = std::string("dDrRjJsScCnNbB eEiIkKvVa\\\\\n\r") + DK("æåßçÇ");
    int vector_steps = 0;
    for (const char* criterion : {"drejeskive", "dsb", "nc", "cn", "sb", "ssb", "bjc"}) {
        ScanNeedle needle;
        needle.fold = choose_fold_filter(fold_text(criterion));
        ASSERT_TRUE(needle.fold.active) << criterion;
        for (int round = 0; round < 200; ++round) {
            std::string block;
            const int size = 64 + static_cast<int>(rng() % 600);
            for (int i = 0; i < size; ++i)
                block += alphabet[rng() % alphabet.size()];
            block += '\n';
            // Every stop in turn, from the line after the last one, as the
            // scanner goes on.
            for (std::size_t pos = 0; pos < block.size();) {
                const char* from = block.data() + pos;
                const std::size_t rest = block.size() - pos;
                const scankernel::LineStop fast = scankernel::scan_block(from, rest, &needle);
                const scankernel::LineStop slow = scankernel::scan_portable(from, rest, &needle);
                ASSERT_EQ(fast.line_start, slow.line_start) << criterion << " round " << round;
                ASSERT_EQ(fast.lf_before, slow.lf_before) << criterion << " round " << round;
                if (fast.line_start >= rest) break;
                vector_steps += fast.line_start >= 64;
                pos += block.find('\n', pos + fast.line_start) - pos + 1;
            }
        }
    }
    if (scankernel::has_vector_scan()) {
        EXPECT_GT(vector_steps, 100);
    }
}

// Every exact hit is a forgiving hit: over the sample library, for words taken
// from its own entries as the administration and as keywords.
TEST(FoldScan, EveryExactHitOfTheSampleIsAForgivingHit) {
    ASSERT_TRUE(set_index_folder(KVELTARO_SOURCE_DIR "/sample"));
    const std::vector<std::string> files = dir_search("*.DTA");
    ASSERT_FALSE(files.empty());
    std::set<std::string> words;
    std::set<std::string> administrations;
    for (const std::string& f : files) {
        const std::string bytes = testsupport::read_bytes(KVELTARO_SOURCE_DIR "/sample/" + f);
        std::size_t at = 0;
        for (int line = 0; at < bytes.size() && line < 60; ++line) {
            const std::size_t end = bytes.find('\n', at);
            const std::string l = bytes.substr(at, end - at);
            at = end == std::string::npos ? bytes.size() : end + 1;
            const std::size_t s1 = l.find('\\'), s2 = l.find('\\', s1 + 1),
                              s3 = l.find('\\', s2 + 1);
            if (s3 == std::string::npos) continue;
            administrations.insert(l.substr(s1 + 1, s2 - s1 - 1));
            std::string w;
            for (char c : l.substr(s2 + 1, s3 - s2 - 1) + " ") {
                if (accepted_criterion_char(static_cast<unsigned char>(c))) {
                    w += c;
                } else {
                    if (w.size() >= 3) words.insert(w.substr(0, 6));
                    w.clear();
                }
            }
        }
    }
    ASSERT_GT(words.size(), 20u);
    std::vector<std::vector<std::string>> criteria;
    for (const std::string& a : administrations)
        if (!a.empty()) criteria.push_back({a, "", "", ""});
    std::size_t i = 0;
    for (const std::string& w : words)
        if (i++ % 3 == 0) criteria.push_back({"", w, "", ""});
    long long exact_hits = 0, forgiving_hits = 0;
    for (const auto& k : criteria) {
        const ScanOutcome exact = scan_files(true, files, k);
        const ScanOutcome forgiving = scan_files(true, files, k, 0, kForgiving);
        EXPECT_TRUE(testsupport::hits_in_order(exact, forgiving)) << cp865::to_utf8(k[0] + k[1]);
        EXPECT_GE(forgiving.hits, exact.hits);
        exact_hits += exact.hits;
        forgiving_hits += forgiving.hits;
    }
    EXPECT_GT(forgiving_hits, exact_hits); // the sample has words in more than one case
    seam::reset_index_folder();
}

} // namespace
