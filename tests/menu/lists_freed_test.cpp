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
#include "platform/test_seams.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "support/fixture.h"
#include "support/tempdir.h"

namespace {

std::set<DataRec*> g_live;
int g_failure = 0; // a node handed out twice, or freed without being handed out

void handed_out(DataRec* p) {
    if (!g_live.insert(p).second) ++g_failure;
}
void freed(DataRec* p) {
    if (g_live.erase(p) != 1) ++g_failure;
}

struct Nodes : testsupport::ScreenTest {
    testsupport::StandInLp lp{dir.path()};

    void SetUp() override {
        ScreenTest::SetUp();
        File("1.PRF", "Damp\\\r\n* Tog\\TOG.DTA\r\n  Færger\\FAERGE.DTA\r\n");
        File("2.PRF", "Tom\\\r\n");
        File("TOG.DTA", "Tog\r\n12\\DSB\\damp\\1950\r\n13\\SJ\\damp\\1951\r\n");
        File("FAERGE.DTA", "Færger\r\n3\\DSB\\færge\\1955\r\n");
        std::string help;
        for (int i = 1; i <= 30; ++i)
            help += "linie " + std::to_string(i) + "\r\n";
        File("help1", help);
        File("help2", "Grupper\r\n");
        File("help3", "Editor\r\n");
        File("help5", "Resultat\r\n");
        File("baneforv", "DSB\r\nSJ\r\n");
        File("sogeord", "damp\r\nfærge\r\n");
        ASSERT_TRUE(lp.ok());
        g_live.clear();
        g_failure = 0;
        seam::watch_nodes(handed_out, freed);
    }
    void TearDown() override {
        seam::watch_nodes(nullptr, nullptr);
        ScreenTest::TearDown();
    }
};

struct Way {
    const char* what;
    std::string keys;
    long error_at = 0; // the node allocation that fails (0: none)
};

TEST_F(Nodes, EveryWayThroughTheProgramFreesEveryList) {
    const Way ways[] = {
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
    for (const Way& v : ways) {
        SCOPED_TRACE(v.what);
        console_reset();
        tb.script(v.keys);
        seam::fail_alloc_at(v.error_at);
        main_menu();
        seam::fail_alloc_at(0);
        EXPECT_TRUE(tb.done()) << screen_dump();
        EXPECT_EQ(g_live.size(), 0u) << screen_dump();
        EXPECT_EQ(g_failure, 0);
        g_live.clear();
        g_failure = 0;
    }
}

} // namespace
