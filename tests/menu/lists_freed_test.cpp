// Every screen frees the lists it built, on every way out, and frees each node
// once: the line list tells of every node it hands out and takes back, and
// after each screen none may be left. (The nodes live in blocks of their own,
// where the leak checkers of the sanitizers and of valgrind do not look.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>

#include "groups/groups.h"
#include "help/help.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "menu/menu.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "support/fixture.h"
#include "support/tempdir.h"

namespace {

std::set<DataRec*> g_levende;
int g_fejl = 0; // a node handed out twice, or freed without being handed out

void Udleveret(DataRec* p) {
    if (!g_levende.insert(p).second) ++g_fejl;
}
void Frigivet(DataRec* p) {
    if (g_levende.erase(p) != 1) ++g_fejl;
}

struct Nodes : testsupport::ScreenTest {
    testsupport::StandInLp lp{dir.path()};

    void SetUp() override {
        ScreenTest::SetUp();
        Fil("1.PRF", "Damp\\\r\n* Tog\\TOG.DTA\r\n  Færger\\FAERGE.DTA\r\n");
        Fil("2.PRF", "Tom\\\r\n");
        Fil("TOG.DTA", "Tog\r\n12\\DSB\\damp\\1950\r\n13\\SJ\\damp\\1951\r\n");
        Fil("FAERGE.DTA", "Færger\r\n3\\DSB\\færge\\1955\r\n");
        std::string Hjaelp;
        for (int i = 1; i <= 30; ++i)
            Hjaelp += "linie " + std::to_string(i) + "\r\n";
        Fil("help1", Hjaelp);
        Fil("help2", "Grupper\r\n");
        Fil("help3", "Editor\r\n");
        Fil("help5", "Resultat\r\n");
        Fil("baneforv", "DSB\r\nSJ\r\n");
        Fil("sogeord", "damp\r\nfærge\r\n");
        ASSERT_TRUE(lp.ok());
        g_levende.clear();
        g_fejl = 0;
        seam::watch_nodes(Udleveret, Frigivet);
    }
    void TearDown() override {
        seam::watch_nodes(nullptr, nullptr);
        ScreenTest::TearDown();
    }
};

struct Vej {
    const char* hvad;
    std::string taster;
    long fejl_ved = 0; // the node allocation that fails (0: none)
};

TEST_F(Nodes, EveryWayThroughTheProgramFreesEveryList) {
    const Vej veje[] = {
        {"menu: end at once", "<Esc>"},
        {"overview: choose", "1<Down><Enter><F3>"},
        {"overview: help, edit, leave", "1<F1><Esc>E<Esc>e<Down><Space><F3><Esc><F3>"},
        {"editor: help and Del", "1E<F1><Esc><Down><Del><Del><Del><F3><Esc><Esc>"},
        {"help: lookups stacked and printed", "H<F7><F8><F7><F4><Esc><Esc><F1><PgDn><F3><Esc>"},
        {"form: help and leave", "1<Enter>2<F1><Esc><F7><Esc><F8><Esc>D<Esc><Esc>"},
        {"results: thinned and saved",
         "2<Enter>damp<Enter><Enter><Enter><Enter><Down><Del><F3>UD<Enter><Esc>"},
        {"results: save-as left with Esc",
         "2<Enter>damp<Enter><Enter><Enter><Enter><F3><Esc><Esc>"},
        {"results: help and print",
         "2<Enter>DSB<Enter><Enter><Enter><Enter><F1><Esc><F7><Esc><F4><Esc>"},
        {"results: nothing found", "2<Enter>NSB<Enter><Enter><Enter><Enter><PgDn><Del><Esc><Esc>"},
        {"out of memory in the search", "2<Enter>damp<Enter><Enter><Enter><Enter>x<Esc><Esc>", 9},
        {"out of memory in the help", "Hx<PgDn><Esc><Esc>", 5},
        {"out of memory in the overview", "1<Enter><Esc>", 2},
        // Last, since they delete groups.
        {"overview: new group, then Del", "1NNy<Enter><Down><Down><Del><Up><Del><Enter><Esc>"},
        {"overview: Del on the first line leaves", "1<Del><Esc>"},
    };
    for (const Vej& v : veje) {
        SCOPED_TRACE(v.hvad);
        console_reset();
        tb.script(v.taster);
        seam::fail_alloc_at(v.fejl_ved);
        Hovedmenu();
        seam::fail_alloc_at(0);
        EXPECT_TRUE(tb.done()) << screen_dump();
        EXPECT_EQ(g_levende.size(), 0u) << screen_dump();
        EXPECT_EQ(g_fejl, 0);
        g_levende.clear();
        g_fejl = 0;
    }
}

} // namespace
