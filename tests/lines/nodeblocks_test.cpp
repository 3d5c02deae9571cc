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
#include "platform/test_seams.h"

namespace {

bool zero(const DataRec* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::all_of(b, b + sizeof(DataRec), [](unsigned char c) { return c == 0; });
}

// Several blocks' worth of nodes, freed in a shuffled order while new ones are
// taken, then all freed: each node is zero when taken and no two are the same.
TEST(NodeBlocks, ManyNodesFreedInAnyOrderAndTakenAgain) {
    std::mt19937 rng(7);
    std::vector<DataRec*> live;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40000; ++i) {
            DataRec* p = new_data_rec();
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(zero(p));
            std::memset(p->data, 'x', sizeof p->data); // dirty it for the next taker
            live.push_back(p);
        }
        std::set<DataRec*> different(live.begin(), live.end());
        ASSERT_EQ(different.size(), live.size());
        std::shuffle(live.begin(), live.end(), rng);
        const std::size_t free_count = live.size() * 3 / 4;
        for (std::size_t i = 0; i < free_count; ++i)
            free_data_rec(live[i]);
        live.erase(live.begin(), live.begin() + static_cast<long>(free_count));
    }
    for (DataRec* p : live)
        free_data_rec(p);
}

// A single node taken and freed over and over, the list's only one or beside
// others, as a line deleted and another added.
TEST(NodeBlocks, OneNodeAtATime) {
    for (int others : {0, 1, 20000}) {
        std::vector<DataRec*> v;
        for (int i = 0; i < others; ++i)
            v.push_back(new_data_rec());
        for (int i = 0; i < 1000; ++i) {
            DataRec* p = new_data_rec();
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(zero(p));
            p->data[0] = 'y';
            free_data_rec(p);
        }
        for (DataRec* p : v)
            free_data_rec(p);
    }
}

// The budget counts nodes, not blocks: it ends a list at exactly its size, and
// freed nodes give room again.
TEST(NodeBlocks, TheBudgetCountsNodes) {
    seam::set_node_budget(25000);
    std::vector<DataRec*> v;
    while (DataRec* p = new_data_rec())
        v.push_back(p);
    EXPECT_EQ(v.size(), 25000u);
    free_data_rec(v.back());
    v.pop_back();
    DataRec* p = new_data_rec();
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(new_data_rec(), nullptr);
    v.push_back(p);
    for (DataRec* q : v)
        free_data_rec(q);
    seam::set_node_budget(0);
}

} // namespace
