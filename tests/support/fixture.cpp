/*
 * Sets up the process-wide state a screen test depends on and puts it back afterwards: the seams,
 * the console, the backend and PATH. File text goes out through cp and comes back through
 * cp865::to_utf8, so a test compares UTF-8 on both sides. The row helpers all end in
 * screen_row_utf8; their overloads only choose which console is read.
 */
#include "support/fixture.h"

#include <cstdlib>
#include <sys/stat.h>

#include "codepage/cp865.h"
#include "lines/lines.h"
#include "platform/platform.h"
#include "platform/test_seams.h"

namespace testsupport {

void reset_seams() {
    seam::fail_alloc_at(0);
    seam::set_node_budget(0);
    seam::fail_write_at(0);
    seam::fail_fsync_at(0);
}

void ScreenTest::SetUp() {
    ASSERT_TRUE(dir.ok());
    console_reset();
    set_backend(&tb);
    reset_seams();
}

// GoogleTest calls this even when SetUp stopped at its assertion. The backend is taken out before
// tb is destroyed, so the screen code keeps no pointer to it.
void ScreenTest::TearDown() {
    reset_seams();
    set_backend(nullptr);
}

void ScreenTest::File(const std::string& name, std::string_view utf8) {
    ASSERT_TRUE(write_bytes(name, cp(utf8))) << name;
}

std::string ScreenTest::content(const std::string& name) {
    std::string out;
    for (char c : read_bytes(name)) {
        // Without the cast, a signed char would put æ (0x91) below 0x20 and let it through
        // unconverted.
        unsigned char u = static_cast<unsigned char>(c);
        out += u < 0x20 ? std::string(1, c) : cp865::to_utf8(u);
    }
    return out;
}

std::string row_text(const Console& c, int r) {
    return screen_row_utf8(c, r + 2);
}
std::string row_text(const Snapshot& s, int r) {
    return row_text(s.screen, r);
}
std::string row_text(int r) {
    return row_text(console(), r);
}

std::string notice_row(const Console& c, int r) {
    std::string row = screen_row_utf8(c, 9 + r);
    return row.size() > 4 ? row.substr(4) : "";
}
std::string notice_row(const Snapshot& s, int r) {
    return notice_row(s.screen, r);
}
std::string notice_row(int r) {
    return notice_row(console(), r);
}

StandInLp::StandInLp(const std::string& folder)
    : bin_(folder + "/bin"), printed_(folder + "/printed"), none_(folder + "/none") {
    if (const char* p = std::getenv("PATH")) {
        had_path_ = true;
        old_path_ = p;
    }
    if (mkdir(bin_.c_str(), 0755) != 0) return;
    if (!script("cat > '" + printed_ + "'\n")) return;
    // The old folders stay on PATH behind bin, as the default script still has to find cat.
    ok_ = setenv("PATH", (bin_ + ":" + old_path_).c_str(), 1) == 0;
}

StandInLp::~StandInLp() {
    if (had_path_)
        setenv("PATH", old_path_.c_str(), 1);
    else
        unsetenv("PATH");
}

bool StandInLp::script(const std::string& body) {
    const std::string lp = bin_ + "/lp";
    ok_ = write_bytes(lp, "#!/bin/sh\n" + body) && chmod(lp.c_str(), 0755) == 0;
    return ok_;
}

void StandInLp::none() {
    mkdir(none_.c_str(), 0755);
    setenv("PATH", none_.c_str(), 1);
}

std::string StandInLp::printed() const {
    return read_bytes(printed_);
}

} // namespace testsupport
