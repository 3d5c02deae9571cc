// Helpers for the group tests: a fixture with a fresh folder and the test
// backend, files written and read back as UTF-8 with their control bytes, and
// the rows of the screen the group screens use.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lines/lines.h"
#include "lines/nodes.h"
#include "lines/platform.h"
#include "screen/console.h"
#include "screen/cp865.h"
#include "screen/test_backend.h"
#include "support/cptext.h"
#include "support/tempdir.h"

namespace groupstest {

using testsupport::cp;

// Work area row r (1-21) as UTF-8, on the screen or on a snapshot.
inline std::string Raekke(const Console& c, int r) {
    return screen_row_utf8(c, r + 2);
}
inline std::string Raekke(const Snapshot& s, int r) {
    return Raekke(s.screen, r);
}
inline std::string Raekke(int r) {
    return Raekke(console(), r);
}

// The rows of the notice window (VisMeddelelse, MemoryMgl): row r of the
// window from its first column, as UTF-8.
inline std::string Meddelelse(const Console& c, int r) {
    std::string row = screen_row_utf8(c, 9 + r);
    return row.size() > 4 ? row.substr(4) : "";
}
inline std::string Meddelelse(const Snapshot& s, int r) {
    return Meddelelse(s.screen, r);
}
inline std::string Meddelelse(int r) {
    return Meddelelse(console(), r);
}

// A fresh folder as the current folder, the test backend in place, no seams set.
struct GroupsTest : ::testing::Test {
    testsupport::TempDir dir;
    TestBackend tb;

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        console_reset();
        set_backend(&tb);
        seam::fail_alloc_at(0);
        seam::fail_write_at(0);
    }
    void TearDown() override {
        seam::fail_alloc_at(0);
        seam::fail_write_at(0);
        set_backend(nullptr);
    }

    // Writes a file from UTF-8 text (see cp); the test fails when it cannot.
    static void Fil(const std::string& name, std::string_view utf8) {
        ASSERT_TRUE(testsupport::write_bytes(name, cp(utf8))) << name;
    }
    // A file's bytes as UTF-8, the control bytes kept.
    static std::string Indhold(const std::string& name) {
        std::string bytes = testsupport::read_bytes(name);
        std::string out;
        for (char c : bytes) {
            unsigned char u = static_cast<unsigned char>(c);
            out += u < 0x20 ? std::string(1, c) : cp865::to_utf8(u);
        }
        return out;
    }
};

} // namespace groupstest
