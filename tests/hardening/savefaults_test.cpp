// Every way a save can fail, for every screen that saves: the group editor's F3,
// the result viewer's F3 and group creation, each under a failing write, a
// failing fsync, a disk that is full (a small tmpfs) and a folder the user may
// not write. Whatever fails, the old files stay byte for byte, no temporary file
// is left and the user sees the message. Each case runs in a child of its own,
// which reports through its exit code (and the screen on standard error).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "groups/groups.h"
#include "lines/lines.h"
#include "lines/platform.h"
#include "screen/console.h"
#include "screen/cp865.h"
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
        if (n != "fyld") m[n] = read_bytes(n);
    return m;
}

bool Fixtur() {
    return write_bytes("G.PRF", cp("Gruppe\\\r\n* Tog\\TOG.DTA\r\n  Færger\\FAERGE.DTA\r\n")) &&
           write_bytes("TOG.DTA", "Tog\r\n12\\DSB\\damp\\1950\r\n") &&
           write_bytes("FAERGE.DTA", cp("Færger\r\n")) && write_bytes("UD", "gammel\r\n");
}

struct Handling {
    const char* hvad;
    std::function<void(TestBackend&)> koer; // the screen, with its keys
    const char* besked;                     // UTF-8, on the screen afterwards
};

const Handling kHandlinger[] = {
    {"group editor F3",
     [](TestBackend& tb) {
         tb.script("<Space><Down><Del><F3>x<Enter>");
         DisplayPrefFil("G.PRF");
     },
     "Filen kan ikke åbnes"},
    {"result viewer F3",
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
    {"group creation",
     [](TestBackend& tb) {
         char PrefNavn[150];
         char NyFilNavn[13];
         tb.script("Ny gruppe<Enter>x");
         if (OpretPrf(PrefNavn, NyFilNavn) == 0) std::fprintf(stderr, "creation succeeded\n");
     },
     "Skriftgruppen kan ikke oprettes: 1.PRF"},
};

// Runs the screen in the current folder and compares: 0 when all is well.
int KoerOgTjek(const Handling& h, TestBackend& tb) {
    const auto Foer = Mappen();
    h.koer(tb);
    const bool Besked = screen_dump().find(h.besked) != std::string::npos;
    const auto Efter = Mappen();
    if (Efter == Foer && Besked && tb.done()) return 0;
    std::fprintf(stderr, "%s: files %s, message %s, keys %s\n%s", h.hvad,
                 Efter == Foer ? "kept" : "CHANGED", Besked ? "shown" : "MISSING",
                 tb.done() ? "used" : "LEFT", screen_dump().c_str());
    for (const auto& [n, b] : Efter)
        std::fprintf(stderr, "  %s (%zu bytes)\n", n.c_str(), b.size());
    return 20;
}

// Fills the disk to the last byte.
void Fyld() {
    FILE* f = std::fopen("fyld", "wb");
    if (f == nullptr) return;
    static const char blok[4096] = {};
    while (std::fwrite(blok, 1, sizeof blok, f) == sizeof blok && std::fflush(f) == 0) {
    }
    std::fclose(f);
}

struct SaveFaults : testsupport::ScreenTest {
    void TearDown() override {
        seam::fail_fsync_at(0);
        ScreenTest::TearDown();
    }
};

TEST_F(SaveFaults, EveryFailedSaveKeepsTheOldFilesAndTellsTheUser) {
    int i = 0;
    int Sprunget = 0;
    for (const Handling& h : kHandlinger) {
        SCOPED_TRACE(h.hvad);
        auto Mappe = [&] {
            std::string m = dir.file("k");
            m += std::to_string(++i);
            EXPECT_EQ(mkdir(m.c_str(), 0755), 0);
            return m;
        };
        // A write that fails, then an fsync that fails.
        for (int Hvilken : {1, 2}) {
            std::string m = Mappe();
            int rc = testsupport::run_in_child([&] {
                if (chdir(m.c_str()) != 0 || !Fixtur()) return 10;
                if (Hvilken == 1) seam::fail_write_at(1);
                if (Hvilken == 2) seam::fail_fsync_at(1);
                return KoerOgTjek(h, tb);
            });
            EXPECT_EQ(rc, 0) << (Hvilken == 1 ? "failing write" : "failing fsync");
        }
        // A disk that is full.
        int rc = testsupport::run_on_small_tmpfs(Mappe(), 256 * 1024, [&] {
            if (!Fixtur()) return 10;
            Fyld();
            return KoerOgTjek(h, tb);
        });
        if (rc == testsupport::kChildSkip)
            ++Sprunget;
        else
            EXPECT_EQ(rc, 0) << "full disk";
        // A folder the user may read but not write.
        std::string m = Mappe();
        ASSERT_EQ(chdir(m.c_str()), 0);
        ASSERT_TRUE(Fixtur());
        for (const std::string& n : list_dir())
            ASSERT_EQ(chmod(n.c_str(), 0644), 0);
        ASSERT_EQ(chmod(m.c_str(), 0555), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        rc = testsupport::run_as_nobody([&] { return KoerOgTjek(h, tb); });
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        ASSERT_EQ(chmod(m.c_str(), 0755), 0);
        if (rc == testsupport::kChildSkip)
            ++Sprunget;
        else
            EXPECT_EQ(rc, 0) << "folder not writable";
    }
    if (Sprunget > 0) GTEST_SKIP() << Sprunget << " cases need mounting or another user";
}

} // namespace
