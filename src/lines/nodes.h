// The list nodes' allocator, counted against a memory budget.
// A search may hold ten million nodes: taken one by one from the general heap they
// would cost a call and a header each, so they are slots in large blocks instead.
#pragma once

#include <cstddef>

#include "lines/lines.h"

// The node budget of one list, or of one search run's list: a limit in nodes,
// the nodes counted against it, and the blocks that hold them. A budget is used
// by one thread at a time (two runs on two threads take a budget each); the
// cache of freed blocks is shared by all budgets, under a lock. A budget must
// outlive the nodes counted against it.
class NodeBudget {
  public:
    // nodes 0: half the physical memory, lowered to half of what an
    // address-space or data limit leaves the process, taken afresh whenever no
    // node is in use.
    explicit NodeBudget(std::size_t nodes = 0);
    ~NodeBudget();
    NodeBudget(const NodeBudget&) = delete;
    NodeBudget& operator=(const NodeBudget&) = delete;
    std::size_t nodes_in_use() const;

    struct Books; // the allocator's own
    Books& books() const { return *books_; }

  private:
    Books* books_;
};

// The process's budget: every list but a search run's that is handed one.
NodeBudget& default_node_budget();

// A zeroed node, counted against the budget (the process's where none is
// given); nullptr when it is used up.
DataRec* new_data_rec();
DataRec* new_data_rec(NodeBudget& budget);
// Gives a node back to the budget it was counted against (nullptr: nothing).
void free_data_rec(DataRec* p);

// Nodes taken on a thread other than the main one, from blocks of its own: not
// counted against the budget until the main thread adopts them in list order,
// so that a list built on several threads stops where one thread's would.
struct NodeArena {
    void* blocks = nullptr; // the blocks taken, the one being filled first
    std::size_t taken = 0;  // nodes handed out
    NodeBudget* budget =
        nullptr; // the budget they will be counted against (nullptr: the process's)
};
// A zeroed node from the arena; nullptr when no block can be had, or when the
// nodes counted and the nodes of all arenas fill the budget.
DataRec* arena_data_rec(NodeArena& a);
// The budget's thread, once no thread takes from the arena any more: its blocks
// become the budget's; its nodes stay valid, still uncounted.
void arena_close(NodeArena& a);
// The budget's thread: whether the next n new_data_rec calls would all succeed.
bool data_recs_available(std::size_t n);
bool data_recs_available(NodeBudget& budget, std::size_t n);
// The budget's thread: counts n nodes of a closed arena, the chain from p along
// Next, as n new_data_rec calls would have counted them.
void adopt_data_recs(DataRec* p, std::size_t n);
void adopt_data_recs(NodeBudget& budget, DataRec* p, std::size_t n);
// The budget's thread: gives back the uncounted nodes of a closed arena, the
// chain from p along Next.
void free_uncounted_data_recs(DataRec* p);

// Lines counted against a budget without nodes, for a run that hands its lines
// on and keeps none: counted as new_data_rec counts a node, it stops where a
// list would have run out. count_data_rec: false where new_data_rec would have
// given nullptr (nothing counted then); count_data_recs: n at once, after
// data_recs_available said they fit, as adopt_data_recs counts them;
// uncount_data_recs gives n counted lines back.
bool count_data_rec(NodeBudget& budget);
void count_data_recs(NodeBudget& budget, std::size_t n);
void uncount_data_recs(NodeBudget& budget, std::size_t n);
