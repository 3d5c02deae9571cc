// Sizes at the edges: a data file of 128 MiB without a newline, larger than the
// search ever maps (the memory stays small), and an empty group file and one of
// 100,000 lines in the overview, the editor and the search.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "groups/groups.h"
#include "help/help.h"
#include "lines/lines.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "support/fixture.h"
#include "support/tempdir.h"

namespace {

using testsupport::Meddelelse;
using testsupport::Raekke;
using testsupport::read_bytes;
using testsupport::write_bytes;

long MaxRssKb() {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

struct Sizes : testsupport::ScreenTest {
    // A search over the group file for the railway administration BaneForv
    // (empty: every entry); the list is freed.
    SoegeTal Soeg(const char* PrfFilNavn, std::string* Sidste = nullptr,
                  const char* BaneForv = "") {
        char SogeOrd[AntSogeOrd][SogeOrdLaengde] = {};
        std::snprintf(SogeOrd[0], SogeOrdLaengde, "%s", BaneForv);
        DataRec* DataPtr = nullptr;
        SoegeTal Tal;
        EXPECT_EQ(SoegeKoersel(PrfFilNavn, "G", SogeOrd, DataPtr, Tal), 0);
        for (DataRec* p = DataPtr; p != nullptr; p = p->Next)
            if (Sidste != nullptr && p->Next == nullptr) {
                *Sidste = p->Data;
            }
        SletData(DataPtr);
        return Tal;
    }
};

TEST_F(Sizes, ADataFileLargerThanTheMappingLimitWithoutANewlineIsSearchedInLittleMemory) {
    // A blob of text with a backslash now and then, but never a line end: read
    // whole or mapped whole, it would show in the peak memory many times over.
    const long long Stoerrelse = 128LL << 20;
    {
        int fd = open("STOR.DTA", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::string blok;
        while (blok.size() < (1u << 20))
            blok += "Damplokomotiv og tender \\ 1950 ";
        blok.resize(1u << 20);
        for (long long at = 0; at < Stoerrelse; at += static_cast<long long>(blok.size()))
            ASSERT_EQ(write(fd, blok.data(), blok.size()), static_cast<ssize_t>(blok.size()));
        ASSERT_EQ(close(fd), 0);
    }
    Fil("G.PRF", "G\\\r\n* Stor\\STOR.DTA\r\n");
    // In a child, so that the peak memory of earlier tests does not hide this one's.
    int rc = testsupport::run_in_child([this] {
        const long Foer = MaxRssKb();
        // Every piece has backslashes enough to be an entry, but none is a hit.
        SoegeTal Tal = Soeg("G.PRF", nullptr, "NSB");
        const long Efter = MaxRssKb();
        std::fprintf(stderr, "%lld MiB: %lld lines read, %lld hits, peak memory +%ld kB\n",
                     Stoerrelse >> 20, Tal.AntLinierLast, Tal.AntHits, Efter - Foer);
        // Every piece of 149 bytes counts as a line.
        if (Tal.AntLinierLast != (Stoerrelse + 148) / 149) return 10;
        if (Tal.AntHits != 0) return 11;
        return Efter - Foer < 16 * 1024 ? 0 : 12;
    });
    unlink("STOR.DTA");
    EXPECT_EQ(rc, 0);
}

// A group file of n publication lines, every k-th one selected.
std::string Gruppe(int n, int k) {
    std::string s = "Stor gruppe\\\r\n";
    for (int i = 0; i < n; ++i) {
        char linie[64];
        std::snprintf(linie, sizeof linie, "%c Skrift %06d\\TOG.DTA\r\n", i % k == 0 ? '*' : ' ',
                      i);
        s += linie;
    }
    return s;
}

TEST_F(Sizes, EmptyAndHugeGroupFilesInOverviewEditorAndSearch) {
    struct Tilfaelde {
        const char* hvad;
        std::string bytes;
        const char* navn;   // the overview's first row
        const char* sidste; // the editor's cursor row at the end of the list
        long long linier, hits;
    };
    Fil("TOG.DTA", "Tog\r\n12\\DSB\\damp\\1950\r\n");
    const Tilfaelde cases[] = {
        {"empty", "", "", "", 0, 0},
        {"100,000 lines", Gruppe(100000, 1000), "Stor gruppe", "  Skrift 099999", 200, 100},
    };
    for (const Tilfaelde& c : cases) {
        SCOPED_TRACE(c.hvad);
        ASSERT_TRUE(write_bytes("G.PRF", c.bytes));
        // The overview shows the group's name.
        CurrentGroup Gruppe;
        char* PrfFilNavn = Gruppe.file;
        tb.script("<Down><Enter>");
        DisplaySkrifter(Gruppe);
        EXPECT_EQ(Raekke(1), c.navn);
        EXPECT_STREQ(PrfFilNavn, "G.PRF");
        // The editor pages to the end and saves the file as it was.
        std::string Slut;
        for (int i = 0; i < 100000 / 20 + 2; ++i)
            Slut += "<PgDn>";
        Slut += "<Down>";
        tb.script("<Down><PgDn>" + Slut + "<Snap:end><F3>");
        DisplayPrefFil("G.PRF");
        EXPECT_TRUE(tb.done());
        // Every move has been made: the cursor is on the list's last line.
        const Snapshot& end = tb.snap("end");
        EXPECT_EQ(end.row_utf8(end.cur_y()), c.sidste);
        EXPECT_EQ(read_bytes("G.PRF"), c.bytes);
        // The search reads every selected publication.
        std::string Sidste;
        SoegeTal Tal = Soeg("G.PRF", &Sidste);
        EXPECT_EQ(Tal.AntLinierLast, c.linier);
        EXPECT_EQ(Tal.AntHits, c.hits);
        EXPECT_EQ(Sidste, std::to_string(c.hits) + " hits ");
    }
}

} // namespace
