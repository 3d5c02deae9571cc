// The node allocator: DataRec nodes as slots of 2 MiB blocks, counted against a
// memory budget, with free lists, huge pages for long lists and a helper thread
// that faults the next blocks in ahead of a growing list.
#include "lines/nodes.h"

#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace {

std::size_t g_budget_override = 0; // nodes; 0 = from the machine
std::size_t g_nodes_in_use = 0;
long g_fail_alloc_at = 0;
void (*g_watch_taken)(DataRec*) = nullptr; // seam::watch_nodes
void (*g_watch_given)(DataRec*) = nullptr;

// Half the physical memory, lowered to half of an address-space or data limit
// (the rest is left for the program itself and the allocator's overhead). It is
// taken afresh whenever no node is in use, so that a changed limit counts.
std::size_t default_budget() {
    static std::size_t budget = 0;
    if (budget != 0 && g_nodes_in_use != 0) return budget;
    long pages = sysconf(_SC_PHYS_PAGES);
    long page = sysconf(_SC_PAGESIZE);
    unsigned long long bytes = pages > 0 && page > 0 ? static_cast<unsigned long long>(pages) *
                                                           static_cast<unsigned long long>(page) / 2
                                                     : 1ULL << 30;
    for (int res : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit rl;
        if (getrlimit(res, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur / 2 < bytes)
            bytes = rl.rlim_cur / 2;
    }
    budget = static_cast<std::size_t>(bytes / sizeof(DataRec));
    if (budget == 0) budget = 1;
    return budget;
}

std::size_t node_budget() {
    return g_budget_override != 0 ? g_budget_override : default_budget();
}

// ------------------------------------------------------------- node blocks
//
// A search may hold ten million nodes, so they are not allocated one by one: they
// are slots in blocks of 2 MiB, mapped from the system and aligned to their size
// so that a node finds its block by masking its address. Each block keeps its own
// free slots, and a block whose last node is freed goes back to the system, but
// one empty block is kept while any node lives, so that a list that shrinks and
// grows by a node does not map and unmap a block each time. Once a few blocks are
// in use, new blocks ask for huge pages: a long result list is then faulted in 2
// MiB at a time. A node comes zeroed, as a value-initialised DataRec does.

constexpr std::size_t kBlock = std::size_t{2} << 20;
constexpr std::size_t kBlockHead = 64; // the header, then the slots
constexpr std::size_t kSlots = (kBlock - kBlockHead) / sizeof(DataRec);
constexpr std::size_t kSmallBlocks = 2; // blocks before huge pages are asked for

struct NodeBlock {
    NodeBlock* next; // in the list of blocks with a free slot
    NodeBlock* prev;
    void* free;          // freed slots, each holding the next one's address
    std::uint32_t live;  // nodes handed out and not freed
    std::uint32_t fresh; // slots handed out at least once; the rest are zero
};
static_assert(sizeof(NodeBlock) <= kBlockHead);
static_assert(alignof(DataRec) <= kBlockHead);

NodeBlock* g_open = nullptr; // blocks with a free slot
std::size_t g_blocks = 0;
std::size_t g_empty_blocks = 0; // blocks without a live node (at most one is kept)

DataRec* slot(NodeBlock* b, std::size_t i) {
    return reinterpret_cast<DataRec*>(reinterpret_cast<char*>(b) + kBlockHead +
                                      i * sizeof(DataRec));
}

void open_push(NodeBlock* b) {
    b->prev = nullptr;
    b->next = g_open;
    if (g_open != nullptr) g_open->prev = b;
    g_open = b;
}

void open_remove(NodeBlock* b) {
    if (b->prev != nullptr)
        b->prev->next = b->next;
    else
        g_open = b->next;
    if (b->next != nullptr) b->next->prev = b->prev;
    b->next = b->prev = nullptr;
}

// A 2 MiB block aligned to its size: twice that mapped, the ends unmapped.
void* block_reserve() {
    void* m = mmap(nullptr, 2 * kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const auto a = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t start = (a + kBlock - 1) & ~(std::uintptr_t{kBlock} - 1);
    if (start > a) munmap(m, start - a);
    if (a + 2 * kBlock > start + kBlock)
        munmap(reinterpret_cast<void*>(start + kBlock), a + 2 * kBlock - (start + kBlock));
    return reinterpret_cast<void*>(start);
}

void block_advise_huge(void* p) {
#ifdef MADV_HUGEPAGE
    madvise(p, kBlock, MADV_HUGEPAGE);
#else
    (void)p;
#endif
}

// Faulting fresh memory in is the larger part of building a long list, so once
// a list is long a helper thread maps and faults in the next blocks ahead of it,
// on another processor, while the list grows. At most kReady blocks wait; they
// go back to the system with the last node.
constexpr std::size_t kReady = 8;
constexpr std::size_t kHelperFrom = 4; // blocks in use before the helper starts

struct Faulter {
    std::mutex mx;
    std::condition_variable cv;
    std::vector<void*> ready;
    std::thread thread;
    bool stop = false;

    void run() {
        std::unique_lock<std::mutex> lock(mx);
        while (!stop) {
            if (ready.size() >= kReady) {
                cv.wait(lock);
                continue;
            }
            lock.unlock();
            void* p = block_reserve();
            if (p != nullptr) {
                block_advise_huge(p);
                for (std::size_t i = 0; i < kBlock; i += 4096)
                    static_cast<volatile char*>(p)[i] = 0;
            }
            lock.lock();
            if (p == nullptr) break; // out of memory: the list's own mapping will tell
            ready.push_back(p);
        }
    }
    void start() {
        if (thread.joinable()) return;
        stop = false;
        ready.reserve(kReady);
        thread = std::thread([this] { run(); });
    }
    void* take() {
        if (!thread.joinable()) return nullptr;
        std::lock_guard<std::mutex> lock(mx);
        if (ready.empty()) return nullptr;
        void* p = ready.back();
        ready.pop_back();
        cv.notify_one();
        return p;
    }
    void finish() {
        if (!thread.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mx);
            stop = true;
        }
        cv.notify_one();
        thread.join();
        for (void* p : ready)
            munmap(p, kBlock);
        ready.clear();
    }
    ~Faulter() { finish(); }
};

Faulter g_faulter;

NodeBlock* block_map() {
    void* p = g_faulter.take();
    if (p == nullptr) {
        p = block_reserve();
        if (p == nullptr) return nullptr;
        if (g_blocks >= kSmallBlocks) block_advise_huge(p);
    }
    if (g_blocks + 1 >= kHelperFrom) g_faulter.start();
    auto* b = static_cast<NodeBlock*>(p); // mapped memory is zero: an empty header
    ASAN_POISON_MEMORY_REGION(slot(b, 0), kSlots * sizeof(DataRec));
    ++g_blocks;
    ++g_empty_blocks;
    open_push(b);
    return b;
}

void block_unmap(NodeBlock* b) {
    open_remove(b);
    --g_blocks;
    --g_empty_blocks;
    ASAN_UNPOISON_MEMORY_REGION(slot(b, 0), kSlots * sizeof(DataRec));
    munmap(b, kBlock);
}

DataRec* node_take() {
    NodeBlock* b = g_open != nullptr ? g_open : block_map();
    if (b == nullptr) return nullptr;
    DataRec* p;
    if (b->free != nullptr) {
        p = static_cast<DataRec*>(b->free);
        ASAN_UNPOISON_MEMORY_REGION(p, sizeof(DataRec));
        std::memcpy(&b->free, p, sizeof b->free);
        std::memset(static_cast<void*>(p), 0, sizeof(DataRec));
    } else {
        p = slot(b, b->fresh++);
        ASAN_UNPOISON_MEMORY_REGION(p, sizeof(DataRec));
    }
    if (b->live++ == 0) --g_empty_blocks;
    if (b->live == kSlots) open_remove(b);
    return p;
}

void node_give(DataRec* p) {
    auto* b = reinterpret_cast<NodeBlock*>(reinterpret_cast<std::uintptr_t>(p) &
                                           ~(std::uintptr_t{kBlock} - 1));
    assert(b->live > 0); // the node is one of the block's live ones
    std::memcpy(static_cast<void*>(p), &b->free, sizeof b->free);
    ASAN_POISON_MEMORY_REGION(p, sizeof(DataRec));
    b->free = p;
    if (b->live-- == kSlots) open_push(b);
    if (b->live != 0) return;
    ++g_empty_blocks;
    if (g_empty_blocks > 1 || g_nodes_in_use == 0) block_unmap(b);
    // The block kept for a list that grows again goes once the last node does.
    if (g_nodes_in_use == 0) {
        while (g_open != nullptr)
            block_unmap(g_open);
        g_faulter.finish();
    }
}

} // namespace

DataRec* NyDataRec() {
    if (g_fail_alloc_at > 0 && --g_fail_alloc_at == 0) return nullptr;
    if (g_nodes_in_use >= node_budget()) return nullptr;
    DataRec* p = node_take();
    if (p != nullptr) ++g_nodes_in_use;
    if (p != nullptr && g_watch_taken != nullptr) g_watch_taken(p);
    return p;
}

void FriDataRec(DataRec* p) {
    if (p == nullptr) return;
    if (g_watch_given != nullptr) g_watch_given(p);
    assert(g_nodes_in_use > 0);
    --g_nodes_in_use;
    node_give(p);
}

namespace seam {
void fail_alloc_at(long n) {
    g_fail_alloc_at = n;
}
void set_node_budget(std::size_t nodes) {
    g_budget_override = nodes;
}
void watch_nodes(void (*taken)(DataRec*), void (*given)(DataRec*)) {
    g_watch_taken = taken;
    g_watch_given = given;
}
} // namespace seam
