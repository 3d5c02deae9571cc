// Nodes come from blocks of many slots: every node is zeroed, distinct and
// freeable on its own in any order, the budget still counts nodes, and a freed
// slot is handed out again zeroed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "lines/lines.h"
#include "lines/nodes.h"

namespace {

bool Nul(const DataRec* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::all_of(b, b + sizeof(DataRec), [](unsigned char c) { return c == 0; });
}

// Several blocks' worth of nodes, freed in a shuffled order while new ones are
// taken, then all freed: each node is zero when taken and no two are the same.
TEST(NodeBlocks, ManyNodesFreedInAnyOrderAndTakenAgain) {
    std::mt19937 rng(7);
    std::vector<DataRec*> levende;
    for (int runde = 0; runde < 3; ++runde) {
        for (int i = 0; i < 40000; ++i) {
            DataRec* p = NyDataRec();
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(Nul(p));
            std::memset(p->Data, 'x', sizeof p->Data); // dirty it for the next taker
            levende.push_back(p);
        }
        std::set<DataRec*> forskellige(levende.begin(), levende.end());
        ASSERT_EQ(forskellige.size(), levende.size());
        std::shuffle(levende.begin(), levende.end(), rng);
        const std::size_t fri = levende.size() * 3 / 4;
        for (std::size_t i = 0; i < fri; ++i)
            FriDataRec(levende[i]);
        levende.erase(levende.begin(), levende.begin() + static_cast<long>(fri));
    }
    for (DataRec* p : levende)
        FriDataRec(p);
}

// A single node taken and freed over and over, the list's only one or beside
// others, as a line deleted and another added.
TEST(NodeBlocks, OneNodeAtATime) {
    for (int andre : {0, 1, 20000}) {
        std::vector<DataRec*> v;
        for (int i = 0; i < andre; ++i)
            v.push_back(NyDataRec());
        for (int i = 0; i < 1000; ++i) {
            DataRec* p = NyDataRec();
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(Nul(p));
            p->Data[0] = 'y';
            FriDataRec(p);
        }
        for (DataRec* p : v)
            FriDataRec(p);
    }
}

// The budget counts nodes, not blocks: it ends a list at exactly its size, and
// freed nodes give room again.
TEST(NodeBlocks, TheBudgetCountsNodes) {
    seam::set_node_budget(25000);
    std::vector<DataRec*> v;
    while (DataRec* p = NyDataRec())
        v.push_back(p);
    EXPECT_EQ(v.size(), 25000u);
    FriDataRec(v.back());
    v.pop_back();
    DataRec* p = NyDataRec();
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(NyDataRec(), nullptr);
    v.push_back(p);
    for (DataRec* q : v)
        FriDataRec(q);
    seam::set_node_budget(0);
}

} // namespace
