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

#include "groups/groups.h"
#include "lines/lines.h"
#include "ui/notices.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "support/fixture.h"
#include "support/tempdir.h"

namespace {

using testsupport::cp;
using testsupport::list_dir;
using testsupport::read_bytes;
using testsupport::write_bytes;

// The folder's files and their bytes.
std::map<std::string, std::string> Mappen() {
    std::map<std::string, std::string> m;
    for (const std::string& n : list_dir())
        m[n] = read_bytes(n);
    return m;
}

struct Handling {
    const char* hvad;
    void (*fejl)(int);                      // the seam that makes the save fail
    std::function<void(TestBackend&)> koer; // the screen, with its keys
    const char* besked;                     // UTF-8, on the screen afterwards
};

const Handling kHandlinger[] = {
    {"group editor F3, a failing write", seam::fail_write_at,
     [](TestBackend& tb) {
         tb.script("<Space><Down><Del><F3>x<Enter>");
         DisplayPrefFil("G.PRF");
     },
     "Filen kan ikke åbnes"},
    {"result viewer F3, a failing fsync", seam::fail_fsync_at,
     [](TestBackend& tb) {
         DataRec* DataPtr = nullptr;
         DataRec* Hale = nullptr;
         for (int i = 0; i < 40; ++i) {
             char Linie[150];
             std::snprintf(Linie, sizeof Linie, "12 DSB damp %d", i);
             AddTilListe(Linie, " ", DataPtr, Hale);
         }
         tb.script("<Del><F3>UD<Enter>x<Enter>");
         DisplaySogeResult(DataPtr);
     },
     "Filen kan ikke åbnes"},
    {"group creation, a failing write", seam::fail_write_at,
     [](TestBackend& tb) {
         char PrefNavn[150];
         char NyFilNavn[13];
         tb.script("Ny gruppe<Enter>x");
         EXPECT_EQ(OpretPrf(PrefNavn, NyFilNavn), 1);
     },
     "Skriftgruppen kan ikke oprettes: 1.PRF"},
};

struct SaveFaults : testsupport::ScreenTest {};

TEST_F(SaveFaults, AFailedSaveKeepsTheOldFilesAndTellsTheUser) {
    for (const Handling& h : kHandlinger) {
        SCOPED_TRACE(h.hvad);
        console_reset();
        ASSERT_TRUE(
            write_bytes("G.PRF", cp("Gruppe\\\r\n* Tog\\TOG.DTA\r\n  Færger\\FAERGE.DTA\r\n")));
        ASSERT_TRUE(write_bytes("TOG.DTA", "Tog\r\n12\\DSB\\damp\\1950\r\n"));
        ASSERT_TRUE(write_bytes("FAERGE.DTA", cp("Færger\r\n")));
        ASSERT_TRUE(write_bytes("UD", "gammel\r\n"));
        const auto Foer = Mappen();
        h.fejl(1);
        h.koer(tb);
        testsupport::reset_seams();
        EXPECT_EQ(Mappen(), Foer) << "the files changed, or a temporary file was left";
        EXPECT_NE(screen_dump().find(h.besked), std::string::npos) << screen_dump();
        EXPECT_TRUE(tb.done()) << screen_dump();
    }
}

} // namespace
