// The scanner's two ways into a data file, mapped in place and read block by
// block, against each other and the line-by-line reading: the same hits, counts,
// progress lines and memory stops, over awkward bytes placed around the block
// size, where a mapped file's blocks and a read file's blocks part.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/scanner.h"
#include "support/reference_scan.h"
#include "support/tempdir.h"

using testsupport::RecordingHooks;
using testsupport::ScanOutcome;

namespace {

ScanOutcome Scan(bool mapped, const std::vector<std::string>& names, const char* const k[4],
                 int stop) {
    ScanRun K;
    K.bytes.map = mapped;
    start_scan(K, k);
    RecordingHooks H;
    H.stop_at = stop;
    ScanOutcome o;
    for (const std::string& n : names) {
        o.result = scan_data_file(K, n.c_str(), o.lines, o.hits, H);
        if (o.result == ScanEnd::Stopped) break;
    }
    o.hit_lines = H.hits;
    o.shown_lines = H.printed_line_count;
    o.shown_hits = H.printed_hit_count;
    return o;
}

ScanOutcome Reference(const std::vector<std::string>& names, const char* const k[4], int stop) {
    RecordingHooks H;
    H.stop_at = stop;
    ScanOutcome o;
    for (const std::string& n : names) {
        o.result = testsupport::reference_scan(n.c_str(), k, o.lines, o.hits, H);
        if (o.result == ScanEnd::Stopped) break;
    }
    o.hit_lines = H.hits;
    o.shown_lines = H.printed_line_count;
    o.shown_hits = H.printed_hit_count;
    return o;
}

// Index lines, most of them short and clean, with now and then a stray CR, a
// zero, a 0x1A (rarely: it ends the file), a line far longer than a piece, and a
// line without its newline at the very end.
std::string corpus(unsigned seed, std::size_t bytes) {
    std::mt19937 rng(seed);
    static const char* const railways[] = {"DSB", "SJ", "DSB/SJ", "NSB", "D\rSB"};
    static const std::string keyword[] = {"remise", "drejeskive", "lokomotiv",
                                          std::string("re\0mise", 7), "f\x91rge"};
    std::string s = "Skrift\r\n";
    while (s.size() < bytes) {
        const unsigned r = rng() % 1000;
        s += std::to_string(rng() % 400);
        s += '\\';
        s += railways[rng() % 5];
        s += '\\';
        s += keyword[rng() % 5];
        if (r < 8) s += std::string(100 + rng() % 400, 'x');
        if (r == 9) s += "\x1a";
        s += '\\';
        s += std::to_string(1850 + rng() % 150);
        s += r % 7 == 0 ? "\n" : "\r\n";
    }
    return s + "1\\DSB\\remise\\1";
}

TEST(ScannerPaths, MappedAndReadFilesGiveTheLineByLineReading) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    // Sizes around the block of 256 KiB and past it, and a small file.
    const std::vector<std::size_t> sizes = {300, 256 * 1024 - 40, 256 * 1024 + 7, 700000};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        names.push_back(std::string(1, static_cast<char>('A' + i)) + ".DTA");
        ASSERT_TRUE(
            testsupport::write_bytes(names.back(), corpus(static_cast<unsigned>(i + 1), sizes[i])));
    }
    const char* const criterion_ptrs[][4] = {{"DSB", "", "", ""},
                                             {"", "remise", "", ""},
                                             {"DSB", "drejeskive", "", ""},
                                             {"", "", "", ""}};
    for (const auto& k : criterion_ptrs)
        for (int stop : {0, 1, 500}) {
            const ScanOutcome ref = Reference(names, k, stop);
            EXPECT_EQ(Scan(true, names, k, stop), ref)
                << "mapped, '" << k[0] << "' '" << k[1] << "', stop " << stop << "\n"
                << testsupport::describe(ref);
            EXPECT_EQ(Scan(false, names, k, stop), ref)
                << "read, '" << k[0] << "' '" << k[1] << "', stop " << stop << "\n"
                << testsupport::describe(ref);
        }
}

} // namespace
