// The seams, for tests alone: calls that make the platform and the node
// allocator fail where a test wants them to, or tell what happened inside.
// The program never calls them; each is defined beside what it reaches into
// (src/platform/platform.cpp, src/lines/nodes.cpp). A test that sets one sets
// it back before it ends (tests/support/fixture.h resets them all).
#pragma once

#include <cstddef>

struct DataRec;

namespace seam {

// The platform: makes the n-th write or fsync from now fail with ENOSPC (0 = never).
void fail_write_at(int n);
void fail_fsync_at(int n);
// Refuses every link, as where the kernel lacks openat2 (false: as the kernel can).
void refuse_links(bool on);
// How often a folder's entries have been read since the program started.
long folder_listings();
// Makes the current folder the index folder again.
void reset_index_folder();

// The node allocator: makes the n-th node allocation of the process's budget
// from now fail (0 = never).
void fail_alloc_at(long n);
// Sets the process's budget in nodes (0 = the default from the machine's memory).
void set_node_budget(std::size_t nodes);
// Calls taken with every node as it is handed out and given with every node
// as it is freed (nullptr: no call), for checks that follow the live nodes.
void watch_nodes(void (*taken)(DataRec*), void (*given)(DataRec*));
// Gives the cached blocks back to the system, as a process that has run no
// list yet has none.
void drop_cached_blocks();

} // namespace seam
