// A failed save on every screen that saves: the group editor's F3, the result
// viewer's F3 and group creation, each under one injected fault (every kind of
// fault and what it leaves on disk is the platform's to test). The old files
// stay byte for byte, no temporary file is left, the user sees the message and
// the screen takes the keys that answer it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>

#include "groups/groups.h"
#include "lines/lines.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/test_seams.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "support/fixture.h"
#include "support/tempdir.h"
#include "ui/notices.h"

namespace {

using testsupport::cp;
using testsupport::list_dir;
using testsupport::read_bytes;
using testsupport::write_bytes;

// The folder's files and their bytes.
std::map<std::string, std::string> folder() {
    std::map<std::string, std::string> m;
    for (const std::string& n : list_dir())
        m[n] = read_bytes(n);
    return m;
}

// A result list of n lines "12 DSB damp i".
DataRec* result(int n) {
    DataRec* DataPtr = nullptr;
    DataRec* tail = nullptr;
    for (int i = 0; i < n; ++i) {
        char line[150];
        std::snprintf(line, sizeof line, "12 DSB damp %d", i);
        add_to_list(line, " ", DataPtr, tail);
    }
    return DataPtr;
}

struct Handling {
    const char* what;
    void (*failure)(int);                  // the seam that makes the save fail
    std::function<void(TestBackend&)> run; // the screen, with its keys
    const char* message;                   // UTF-8, on the screen afterwards
};

const Handling kActions[] = {
    {"group editor F3, a failing write", seam::fail_write_at,
     [](TestBackend& tb) {
         tb.script("<Space><Down><Del><F3>x<Enter>");
         display_group_editor("G.PRF");
     },
     "Filen kan ikke gemmes: disken er fuld"},
    {"result viewer F3, a failing fsync", seam::fail_fsync_at,
     [](TestBackend& tb) {
         tb.script("<Del><F3>UD<Enter>x<Enter>");
         display_search_result(LineList(result(40)));
     },
     "Filen kan ikke gemmes: disken er fuld"},
    {"group creation, a failing write", seam::fail_write_at,
     [](TestBackend& tb) {
         char new_group_name[150];
         char new_file_name[13];
         tb.script("Ny gruppe<Enter>x");
         EXPECT_EQ(create_group_file(new_group_name, new_file_name), 1);
     },
     "Skriftgruppen kan ikke oprettes: 1.PRF"},
};

struct SaveFaults : testsupport::ScreenTest {};

TEST_F(SaveFaults, AFailedSaveKeepsTheOldFilesAndTellsTheUser) {
    for (const Handling& h : kActions) {
        SCOPED_TRACE(h.what);
        console_reset();
        ASSERT_TRUE(
            write_bytes("G.PRF", cp("Gruppe\\\r\n* Tog\\TOG.DTA\r\n  Færger\\FAERGE.DTA\r\n")));
        ASSERT_TRUE(write_bytes("TOG.DTA", "Tog\r\n12\\DSB\\damp\\1950\r\n"));
        ASSERT_TRUE(write_bytes("FAERGE.DTA", cp("Færger\r\n")));
        ASSERT_TRUE(write_bytes("UD", "gammel\r\n"));
        const auto before = folder();
        h.failure(1);
        h.run(tb);
        testsupport::reset_seams();
        EXPECT_EQ(folder(), before) << "the files changed, or a temporary file was left";
        EXPECT_NE(screen_dump().find(h.message), std::string::npos) << screen_dump();
        EXPECT_TRUE(tb.done()) << screen_dump();
    }
}

// A save past the limit of a file's size (ulimit -f): the notice says the save
// failed and why, where the program used to end by SIGXFSZ (status 153).
TEST_F(SaveFaults, TheFileSizeLimitIsAFailedSave) {
    ASSERT_TRUE(write_bytes("UD", "gammel\r\n"));
    int rc = testsupport::run_in_child([this] {
        ignore_file_size_signal(); // as the terminal's signal setup does
        struct rlimit lim = {1024, 1024};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return testsupport::kChildSkip;
        tb.script("<F3>UD<Enter>x<Enter>");
        display_search_result(LineList(result(200)));
        if (screen_dump().find("Filen kan ikke gemmes: filen bliver for stor") == std::string::npos)
            return 10;
        return testsupport::read_bytes("UD") == "gammel\r\n" && folder().size() == 1 ? 0 : 11;
    });
    if (rc == testsupport::kChildSkip) GTEST_SKIP() << "no file size limit here";
    EXPECT_EQ(rc, 0);
}

} // namespace
