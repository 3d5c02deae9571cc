// Files that are not what they should be: a save target that is a folder, data
// files that are folders or cannot be read, a group file or help file that is a
// folder. Nothing crashes, nothing is written into a folder, the user is told,
// and the readable rest is used.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "groups/groups.h"
#include "help/help.h"
#include "lines/lines.h"
#include "ui/notices.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "support/fixture.h"
#include "support/tempdir.h"

namespace {

using testsupport::list_dir;
using testsupport::Raekke;
using testsupport::read_bytes;
using Strings = std::vector<std::string>;

struct OddFiles : testsupport::ScreenTest {
    // The result list of a search with no criteria over the group file, as
    // UTF-8 lines; the list is freed.
    Strings Soeg(const char* PrfFilNavn) {
        const char SogeOrd[AntSogeOrd][SogeOrdLaengde] = {};
        DataRec* DataPtr = nullptr;
        SoegeTal Tal;
        EXPECT_EQ(SoegeKoersel(PrfFilNavn, "G", SogeOrd, DataPtr, Tal), 0);
        Strings ud;
        for (DataRec* p = DataPtr; p != nullptr; p = p->Next)
            ud.push_back(cp865::to_utf8(std::string_view(p->Data)));
        SletData(DataPtr);
        return ud;
    }
    static bool Har(const Strings& l, const std::string& linie) {
        for (const std::string& s : l)
            if (s == linie) return true;
        return false;
    }
};

TEST_F(OddFiles, ASaveOntoAFolderIsRefusedAndTheFolderLeftAlone) {
    ASSERT_EQ(mkdir("UD", 0755), 0);
    DataRec* DataPtr = nullptr;
    DataRec* Hale = nullptr;
    char Linie[] = "en linie";
    ASSERT_EQ(AddTilListe(Linie, " ", DataPtr, Hale), 0);
    tb.script("<F3>UD<Enter>x<Enter>");
    DisplaySogeResult(DataPtr);
    EXPECT_TRUE(tb.done()) << screen_dump();
    EXPECT_NE(screen_dump().find("Filen kan ikke åbnes"), std::string::npos) << screen_dump();
    EXPECT_EQ(list_dir(), Strings{"UD"});
    EXPECT_EQ(list_dir("UD"), Strings{});
}

TEST_F(OddFiles, DataFilesThatAreFoldersOrUnreadableAreNamedAndTheRestSearched) {
    Fil("G.PRF", "G\\\r\n* Mappe\\MAPPE.DTA\r\n* Lukket\\LUKKET.DTA\r\n* Tog\\TOG.DTA\r\n");
    ASSERT_EQ(mkdir("MAPPE.DTA", 0755), 0);
    Fil("LUKKET.DTA", "Lukket\r\n1\\DSB\\hemmelig\\1950\r\n");
    Fil("TOG.DTA", "Tog\r\n12\\DSB\\damp\\1950\r\n");
    ASSERT_EQ(chmod("LUKKET.DTA", 0), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    for (const char* n : {"G.PRF", "TOG.DTA"})
        ASSERT_EQ(chmod(n, 0644), 0);
    // Only another user is kept out of a file without permissions.
    int rc = testsupport::run_as_nobody([this] {
        Strings l = Soeg("G.PRF");
        if (!Har(l, "  Datafilen kan ikke åbnes: MAPPE.DTA")) return 10;
        if (!Har(l, "  Datafilen kan ikke åbnes: LUKKET.DTA")) return 11;
        if (!Har(l, "12 DSB damp 1950") || Har(l, "1 DSB hemmelig 1950")) return 12;
        return 0;
    });
    if (rc == testsupport::kChildSkip) GTEST_SKIP() << "cannot change user here";
    EXPECT_EQ(rc, 0);
}

TEST_F(OddFiles, FoldersInPlaceOfGroupAndHelpFiles) {
    ASSERT_EQ(mkdir("G.PRF", 0755), 0);
    ASSERT_EQ(mkdir("help2", 0755), 0);
    ASSERT_EQ(mkdir("MAPPE.DTA", 0755), 0);
    Fil("TOG.DTA", "Tog\r\n");
    // The search says the group cannot be opened.
    EXPECT_TRUE(Har(Soeg("G.PRF"), "  Skriftgruppen kan ikke åbnes: G.PRF"));
    // The editor shows nothing and writes nothing.
    tb.script("<Space><F3>x");
    DisplayPrefFil("G.PRF");
    EXPECT_NE(screen_dump().find("ikke gemt"), std::string::npos) << screen_dump();
    // The overview lists no folder: it creates the first group, of the one data file.
    CurrentGroup Gruppe;
    char* PrfFilNavn = Gruppe.file;
    tb.script("Ny<Enter><F1><Esc><Enter>");
    DisplaySkrifter(Gruppe);
    EXPECT_TRUE(tb.done()) << screen_dump();
    EXPECT_STREQ(PrfFilNavn, "1.PRF");
    EXPECT_EQ(read_bytes("1.PRF"), "Ny\\\r\n* Tog\\TOG.DTA\r\n");
    EXPECT_EQ(list_dir("G.PRF"), Strings{});
    EXPECT_EQ(list_dir("help2"), Strings{});
}

} // namespace
