// A data file shortened by another program while it is searched in place: the
// search ends that file where it stands and goes on, instead of dying of the
// fault that the vanished pages raise.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "core/scanner.h"
#include "support/tempdir.h"

namespace {

// Truncates the file at the first hit, so that the rest of the mapping is gone.
struct ShortHooks : ScanHooks {
    const char* name_text;
    long long hits = 0;
    bool hit(char*, std::size_t) override {
        if (hits++ == 0) {
            EXPECT_EQ(truncate(name_text, 0), 0);
        }
        return true;
    }
    void report_progress(long long, long long) override {}
};

TEST(ScannerShrink, AFileShortenedDuringTheSearchEndsThereAndTheRunGoesOn) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string data = "Skrift\r\n1\\DSB\\remise\\1900\r\n";
    while (data.size() < (8u << 20))
        data += "2\\SJ\\lokomotiv og vogne\\1901\r\n";
    data += "3\\DSB\\remise\\1902\r\n";
    ASSERT_TRUE(testsupport::write_bytes("A.DTA", data));
    ASSERT_TRUE(testsupport::write_bytes("B.DTA", "Skrift\r\n4\\DSB\\remise\\1903\r\n"));

    const char* const k[4] = {"DSB", "", "", ""};
    ScanRun K;
    start_scan(K, k);
    ShortHooks H;
    H.name_text = "A.DTA";
    long long lines = 0, hits = 0;
    EXPECT_EQ(scan_data_file(K, "A.DTA", lines, hits, H), ScanEnd::Read);
    EXPECT_EQ(hits, 1);       // the hit at the end of the file was cut away with it
    EXPECT_LT(lines, 100000); // far from the file's 270,000 lines: it ended at the cut
    EXPECT_EQ(scan_data_file(K, "B.DTA", lines, hits, H), ScanEnd::Read);
    EXPECT_EQ(hits, 2);
}

} // namespace
