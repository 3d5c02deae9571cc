// The list nodes' allocator, counted against a memory budget.
// A search may hold ten million nodes: taken one by one from the general heap they
// would cost a call and a header each, so they are slots in large blocks instead.
#pragma once

#include <cstddef>

#include "lines/lines.h"

// A zeroed node, counted against the memory budget; nullptr when it is used up.
DataRec* NyDataRec();
// Gives a node back (nullptr: nothing).
void FriDataRec(DataRec* p);

namespace seam {
// Makes the n-th node allocation from now fail (0 = never).
void fail_alloc_at(long n);
// Sets the budget in nodes (0 = the default from the machine's memory).
void set_node_budget(std::size_t nodes);
// Calls taken with every node as it is handed out and given with every node
// as it is freed (nullptr: no call), for checks that follow the live nodes.
void watch_nodes(void (*taken)(DataRec*), void (*given)(DataRec*));
} // namespace seam
