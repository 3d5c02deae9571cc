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

// Nodes taken on a thread other than the main one, from blocks of its own: not
// counted against the budget until the main thread adopts them in list order,
// so that a list built on several threads stops where one thread's would.
struct NodeArena {
    void* blocks = nullptr; // the blocks taken, the one being filled first
    std::size_t taken = 0;  // nodes handed out
};
// A zeroed node from the arena; nullptr when no block can be had, or when the
// nodes counted and the nodes of all arenas fill the budget.
DataRec* ArenaDataRec(NodeArena& a);
// Main thread, once no thread takes from the arena any more: its blocks become
// the allocator's; its nodes stay valid, still uncounted.
void ArenaSlut(NodeArena& a);
// Main thread: whether the next n NyDataRec calls would all succeed.
bool DataRecPlads(std::size_t n);
// Main thread: counts n nodes of a closed arena, the chain from p along Next, as
// n NyDataRec calls would have counted them.
void AdopterDataRec(DataRec* p, std::size_t n);
// Main thread: gives back the uncounted nodes of a closed arena, the chain from
// p along Next.
void FriUtaltDataRec(DataRec* p);

namespace seam {
// Makes the n-th node allocation from now fail (0 = never).
void fail_alloc_at(long n);
// Sets the budget in nodes (0 = the default from the machine's memory).
void set_node_budget(std::size_t nodes);
// Calls taken with every node as it is handed out and given with every node
// as it is freed (nullptr: no call), for checks that follow the live nodes.
void watch_nodes(void (*taken)(DataRec*), void (*given)(DataRec*));
} // namespace seam
