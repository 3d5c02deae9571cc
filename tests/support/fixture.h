// What the screen tests share: the seams reset in one call; a fixture with a
// fresh folder as the current folder, the console reset and the test backend
// in place, files written and read back as UTF-8 with their control bytes; the
// rows of the work area and of the notice window; and a stand-in for the
// system's lp.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lines/lines.h"
#include "lines/nodes.h"
#include "platform/platform.h"
#include "platform/test_seams.h" // the seams that reset_seams sets back
#include "screen/console.h"
#include "screen/test_backend.h"
#include "support/cptext.h"
#include "support/tempdir.h"

namespace testsupport {

// Every injected fault off and the node budget the machine's own.
void reset_seams();

// A fresh folder as the current folder, the test backend in place, no seams set
// before or after.
struct ScreenTest : ::testing::Test {
    TempDir dir;
    TestBackend tb;

    void SetUp() override;
    void TearDown() override;

    // Writes a file from UTF-8 text (see cp); the test fails when it cannot.
    static void File(const std::string& name, std::string_view utf8);
    // A file's bytes as UTF-8, the control bytes kept.
    static std::string content(const std::string& name);
};

// Work area row r (1-21) as UTF-8, on the screen or on a snapshot.
std::string row_text(const Console& c, int r);
std::string row_text(const Snapshot& s, int r);
std::string row_text(int r);

// The rows of the notice window (show_notice, out_of_memory_notice): row r of the
// window from its first column, as UTF-8.
std::string notice_row(const Console& c, int r);
std::string notice_row(const Snapshot& s, int r);
std::string notice_row(int r);

// A stand-in for the system's lp while it lives: folder/bin/lp, a shell script,
// first on PATH; PATH as it was afterwards. Unless told otherwise it keeps what
// it is sent in folder/printed.
class StandInLp {
  public:
    explicit StandInLp(const std::string& folder);
    ~StandInLp();
    StandInLp(const StandInLp&) = delete;
    StandInLp& operator=(const StandInLp&) = delete;

    // false when the script could not be written (the test should fail).
    bool ok() const { return ok_; }
    // Replaces the script: body follows its "#!/bin/sh" line.
    bool script(const std::string& body);
    // No lp anywhere: PATH holds only the empty folder folder/none.
    void none();
    // What the default script was sent.
    std::string printed() const;
    // The file the default script writes.
    const std::string& printed_file() const { return printed_; }

  private:
    std::string bin_, printed_, none_, old_path_;
    bool had_path_ = false;
    bool ok_ = false;
};

} // namespace testsupport
