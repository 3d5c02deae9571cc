// The node allocator: DataRec nodes as slots of 2 MiB blocks, counted against a
// memory budget, with free lists, a cache of freed blocks for the next list, a
// helper thread that faults the next blocks in ahead of a growing list, and
// arenas for lists built on other threads.
#include "lines/nodes.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "platform/test_seams.h"
#include "platform/threads.h"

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

// Set by tests before any run, read by every budget.
std::atomic<void (*)(DataRec*)> g_watch_taken{nullptr}; // seam::watch_nodes
std::atomic<void (*)(DataRec*)> g_watch_given{nullptr};

std::size_t cached_bytes();

// Half the physical memory, lowered to half of what an address-space or data
// limit leaves the process (the rest is left for the program itself and the
// allocator's overhead). What the process maps already counts against a
// limit, but for the cached blocks, which the next list takes first; where
// that cannot be read, half of the limit.
std::size_t machine_budget() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long page = sysconf(_SC_PAGESIZE);
    unsigned long long bytes = pages > 0 && page > 0 ? static_cast<unsigned long long>(pages) *
                                                           static_cast<unsigned long long>(page) / 2
                                                     : 1ULL << 30;
    bool mapped_read = false, mapped_known = false;
    unsigned long long all = 0, data = 0;
    for (int res : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit rl;
        if (getrlimit(res, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) continue;
        if (!mapped_read) {
            mapped_read = true;
            mapped_known = mapped_bytes(all, data);
        }
        unsigned long long left = rl.rlim_cur;
        if (mapped_known) {
            unsigned long long used = res == RLIMIT_AS ? all : data;
            used -= std::min<unsigned long long>(used, cached_bytes());
            left = used < rl.rlim_cur ? rl.rlim_cur - used : 0;
        }
        if (left / 2 < bytes) bytes = left / 2;
    }
    const auto budget = static_cast<std::size_t>(bytes / sizeof(DataRec));
    return budget == 0 ? 1 : budget;
}

// ------------------------------------------------------------- node blocks
//
// A search may hold ten million nodes, so they are not allocated one by one: they
// are slots in blocks of 2 MiB, mapped from the system and aligned to their size
// so that a node finds its block by masking its address. Each block keeps its own
// free slots, and a block whose last node is freed leaves the list's blocks, but
// one empty block is kept while any node lives, so that a list that shrinks and
// grows by a node does not map and unmap a block each time. Up to 64 MiB of
// blocks that left are kept for the next list, already faulted in; the rest go
// back to the system. A node comes zeroed, as a value-initialised DataRec does.
//
// Huge pages are not asked for: the kernel must clear a fresh huge page at once,
// which on a long list cost several times what small pages cost.

constexpr std::size_t kBlock = std::size_t{2} << 20;
constexpr std::size_t kBlockHead = 64; // the header, then the slots
constexpr std::size_t kSlots = (kBlock - kBlockHead) / sizeof(DataRec);
constexpr std::size_t kCacheBlocks = (std::size_t{64} << 20) / kBlock;

struct NodeBlock {
    NodeBlock* next; // in the list of blocks with a free slot, or an arena's
    NodeBlock* prev;
    DataRec* free;            // freed slots, each holding the next one in its Next
    std::uint32_t live;       // nodes handed out and not freed
    std::uint32_t fresh;      // slots handed out at least once
    std::uint32_t dirty;      // a block used before: its fresh slots are not zero
    NodeBudget::Books* owner; // the budget whose list holds the block's nodes
};
static_assert(sizeof(NodeBlock) <= kBlockHead);
static_assert(alignof(DataRec) <= kBlockHead);

// The cache of freed blocks is shared by every budget (g_shared).
std::mutex g_shared;
void* g_cache[kCacheBlocks]; // blocks kept for the next list
std::size_t g_cached = 0;

// The bytes of the cached blocks, mapped and free for the next list.
std::size_t cached_bytes() {
    std::lock_guard<std::mutex> lock(g_shared);
    return g_cached * kBlock;
}

DataRec* slot(NodeBlock* b, std::size_t i) {
    return reinterpret_cast<DataRec*>(reinterpret_cast<char*>(b) + kBlockHead +
                                      i * sizeof(DataRec));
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

// Faults a fresh block in with one call instead of 512 faults, where the kernel
// can. A list's first block is left to fault in as it fills, as a short list
// never fills it, and so are the arenas' blocks: the call holds the address
// space, and threads that fault in side by side would wait for one another.
void populate(void* p, bool whole) {
#ifdef MADV_POPULATE_WRITE
    if (whole) madvise(p, kBlock, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)whole;
#endif
}

// A block that left a list: kept for the next one while the cache has room.
// Called with g_shared held.
// Whether the process may run on a second processor (asked once).
bool second_cpu() {
    static const bool may = usable_cpus() > 1;
    return may;
}

// Giving a long list's memory back costs the kernel about what handing it out
// did, and the kernel clears a region's pages without holding the whole address
// space, so once a long list goes, helper threads give its blocks back side by
// side while the list is still being walked. A helper that cannot be started
// is no helper; a full queue means the caller gives the block back itself.
constexpr std::size_t kUnmapFrom = 64; // blocks of the list when helpers take over
constexpr std::size_t kUnmappers = 4;
constexpr std::size_t kUnmapQueue = 1024;

struct Unmapper {
    std::mutex mx;
    std::condition_variable cv;
    void* queue[kUnmapQueue];
    std::size_t first = 0, count = 0;
    pthread_t threads[kUnmappers];
    std::size_t running = 0;
    bool tried = false, stop = false;

    void run() {
        std::unique_lock<std::mutex> lock(mx);
        for (;;) {
            cv.wait(lock, [this] { return count > 0 || stop; });
            if (count == 0) return;
            void* p = queue[first];
            first = (first + 1) % kUnmapQueue;
            --count;
            lock.unlock();
            munmap(p, kBlock);
            lock.lock();
        }
    }
    static void* main_of(void* self) {
        static_cast<Unmapper*>(self)->run();
        return nullptr;
    }
    // false when the caller unmaps p itself.
    bool give(void* p) {
        if (!tried) {
            tried = true;
            if (second_cpu())
                while (running < kUnmappers && thread_start(threads[running], main_of, this) == 0)
                    ++running;
        }
        if (running == 0) return false;
        {
            std::lock_guard<std::mutex> lock(mx);
            if (count == kUnmapQueue) return false;
            queue[(first + count) % kUnmapQueue] = p;
            ++count;
        }
        cv.notify_one();
        return true;
    }
    ~Unmapper() {
        {
            std::lock_guard<std::mutex> lock(mx);
            stop = true;
        }
        cv.notify_all();
        for (std::size_t i = 0; i < running; ++i)
            pthread_join(threads[i], nullptr);
    }
};

Unmapper g_unmapper;

// Called with g_shared held; many: a long list is going.
void block_drop_locked(void* p, bool many = false) {
    if (g_cached < kCacheBlocks) {
        g_cache[g_cached++] = p;
        return;
    }
    ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(p) + kBlockHead, kSlots * sizeof(DataRec));
    if (many && g_unmapper.give(p)) return;
    munmap(p, kBlock);
}

// Faulting fresh memory in is the larger part of building a long list, so once
// a list is long a helper thread maps and faults in the next blocks ahead of it,
// on another processor, while the list grows. It runs only where the process may
// use a second processor: on one it would take the list's own time. At most
// kReady blocks wait; they go with the last node. A helper that cannot be
// started is no helper.
constexpr std::size_t kReady = 8;
constexpr std::size_t kHelperFrom = 4; // blocks in use before the helper starts

struct Faulter {
    std::mutex mx;
    std::condition_variable cv;
    std::vector<void*> ready;
    pthread_t thread{};
    bool running = false; // the thread exists (main thread's)
    bool stop = false;
    bool tried = false; // asked once whether a second processor may be used
    bool may = false;

    void run() {
        std::unique_lock<std::mutex> lock(mx);
        while (!stop) {
            if (ready.size() >= kReady) {
                cv.wait(lock);
                continue;
            }
            lock.unlock();
            void* p = block_reserve();
            if (p != nullptr) populate(p, true);
            lock.lock();
            if (p == nullptr) break; // out of memory: the list's own mapping will tell
            ready.push_back(p);
        }
    }
    static void* main_of(void* self) {
        static_cast<Faulter*>(self)->run();
        return nullptr;
    }
    void start() {
        if (running) return;
        if (!tried) {
            tried = true;
            may = second_cpu();
        }
        if (!may) return;
        stop = false;
        ready.reserve(kReady);
        running = thread_start(thread, main_of, this) == 0;
    }
    void* take() {
        if (!running) return nullptr;
        std::lock_guard<std::mutex> lock(mx);
        if (ready.empty()) return nullptr;
        void* p = ready.back();
        ready.pop_back();
        cv.notify_one();
        return p;
    }
    void finish() {
        if (!running) return;
        {
            std::lock_guard<std::mutex> lock(mx);
            stop = true;
        }
        cv.notify_one();
        pthread_join(thread, nullptr);
        running = false;
        for (void* p : ready)
            munmap(p, kBlock);
        ready.clear();
    }
    ~Faulter() { finish(); }
};

} // namespace

// The books of one budget: its limit, the nodes counted against it, the blocks
// its lists hold with their free slots, its arenas' reserve and its helper.
// Kept by the thread that runs the budget's list; arenas read the counts.
struct NodeBudget::Books {
    std::size_t limit = 0; // nodes; 0 = from the machine
    // The machine's budget, taken afresh whenever no node is in use or set
    // aside; arenas on other threads read it (and may take it afresh) too.
    std::atomic<std::size_t> machine{0};
    std::atomic<std::size_t> nodes_in_use{0};  // written by the budget's thread only
    std::atomic<std::size_t> arena_reserve{0}; // slots of the blocks arenas hold
    long fail_alloc_at = 0;
    NodeBlock* open = nullptr;    // the blocks with a free slot
    std::size_t empty_blocks = 0; // blocks without a live node (at most one is kept)
    std::size_t live = 0;         // nodes in the list's blocks, counted or not
    std::size_t list_blocks = 0;  // blocks in the list's hands
    Faulter faulter;

    std::size_t budget() {
        if (limit != 0) return limit;
        std::size_t m = machine.load(std::memory_order_relaxed);
        // With nodes in arenas, what the process maps holds their blocks:
        // taken afresh then, the budget would count them twice.
        if (m == 0 || (nodes_in_use.load(std::memory_order_relaxed) == 0 &&
                       arena_reserve.load(std::memory_order_relaxed) == 0)) {
            m = machine_budget();
            machine.store(m, std::memory_order_relaxed);
        }
        return m;
    }
};

namespace {

using Books = NodeBudget::Books;

void open_push(Books& k, NodeBlock* b) {
    b->prev = nullptr;
    b->next = k.open;
    if (k.open != nullptr) k.open->prev = b;
    k.open = b;
}

void open_remove(Books& k, NodeBlock* b) {
    if (b->prev != nullptr)
        b->prev->next = b->next;
    else
        k.open = b->next;
    if (b->next != nullptr) b->next->prev = b->prev;
    b->next = b->prev = nullptr;
}

// A block for a list: from the cache, else the helper's, else a fresh mapping.
// Arenas call it too (for_list false); the helper is started only for lists.
NodeBlock* block_get(Books& k, bool for_list) {
    void* p = nullptr;
    bool used = false;
    {
        std::lock_guard<std::mutex> lock(g_shared);
        if (g_cached > 0) {
            p = g_cache[--g_cached];
            used = true;
        }
    }
    if (p == nullptr && for_list) p = k.faulter.take();
    if (p == nullptr) {
        p = block_reserve();
        if (p == nullptr) return nullptr;
        populate(p, for_list && k.list_blocks > 0);
    }
    auto* b = static_cast<NodeBlock*>(p);
    if (used) {
        *b = NodeBlock{nullptr, nullptr, nullptr, 0, 0, 1, nullptr};
    } else { // mapped memory is zero: an empty header
        ASAN_POISON_MEMORY_REGION(slot(b, 0), kSlots * sizeof(DataRec));
    }
    b->owner = &k;
    if (for_list && k.list_blocks + 1 >= kHelperFrom) k.faulter.start();
    return b;
}

NodeBlock* block_map(Books& k) {
    NodeBlock* b = block_get(k, true);
    if (b == nullptr) return nullptr;
    ++k.list_blocks;
    ++k.empty_blocks;
    open_push(k, b);
    return b;
}

void block_unmap(Books& k, NodeBlock* b) {
    open_remove(k, b);
    --k.list_blocks;
    --k.empty_blocks;
    std::lock_guard<std::mutex> lock(g_shared);
    block_drop_locked(b, k.list_blocks + 1 >= kUnmapFrom);
}

// A slot never handed out, zeroed where the block was used before.
DataRec* fresh_slot(NodeBlock* b) {
    DataRec* p = slot(b, b->fresh++);
    ASAN_UNPOISON_MEMORY_REGION(p, sizeof(DataRec));
    if (b->dirty) std::memset(static_cast<void*>(p), 0, sizeof(DataRec));
    return p;
}

DataRec* node_take(Books& k) {
    NodeBlock* b = k.open != nullptr ? k.open : block_map(k);
    if (b == nullptr) return nullptr;
    DataRec* p;
    if (b->free != nullptr) {
        p = b->free;
        ASAN_UNPOISON_MEMORY_REGION(p, sizeof(DataRec));
        b->free = p->next;
        std::memset(static_cast<void*>(p), 0, sizeof(DataRec));
    } else {
        p = fresh_slot(b);
    }
    if (b->live++ == 0) --k.empty_blocks;
    if (b->live == kSlots) open_remove(k, b);
    ++k.live;
    return p;
}

NodeBlock* block_of(DataRec* p) {
    return reinterpret_cast<NodeBlock*>(reinterpret_cast<std::uintptr_t>(p) &
                                        ~(std::uintptr_t{kBlock} - 1));
}

void node_give(DataRec* p) {
    NodeBlock* b = block_of(p);
    Books& k = *b->owner;
    assert(b->live > 0); // the node is one of the block's live ones
    // In Next, which freeing the list has just read: the node's other cache
    // lines stay as they are.
    p->next = b->free;
    ASAN_POISON_MEMORY_REGION(p, sizeof(DataRec));
    b->free = p;
    --k.live;
    if (b->live-- == kSlots) open_push(k, b);
    if (b->live != 0) return;
    ++k.empty_blocks;
    if (k.empty_blocks > 1 || k.live == 0) block_unmap(k, b);
    // The block kept for a list that grows again goes once the last node does.
    if (k.live == 0) {
        while (k.open != nullptr)
            block_unmap(k, k.open);
        k.faulter.finish();
    }
}

void count_taken(Books& k, DataRec* p) {
    k.nodes_in_use.store(k.nodes_in_use.load(std::memory_order_relaxed) + 1,
                         std::memory_order_relaxed);
    if (auto watch = g_watch_taken.load(std::memory_order_relaxed)) watch(p);
}

} // namespace

NodeBudget::NodeBudget(std::size_t nodes) : books_(new Books) {
    books_->limit = nodes;
}

NodeBudget::~NodeBudget() {
    // Its lists are freed by now (a node left would find no books).
    assert(books_->live == 0);
    books_->faulter.finish();
    delete books_;
}

std::size_t NodeBudget::nodes_in_use() const {
    return books_->nodes_in_use.load(std::memory_order_relaxed);
}

NodeBudget& default_node_budget() {
    // Never destroyed, as a list may still be freed while the process ends; its
    // helper thread is stopped then.
    static NodeBudget* budget = new NodeBudget;
    static struct HelperEnd {
        ~HelperEnd() { budget->books().faulter.finish(); }
    } helper_end;
    return *budget;
}

DataRec* new_data_rec() {
    return new_data_rec(default_node_budget());
}

DataRec* new_data_rec(NodeBudget& budget) {
    Books& k = budget.books();
    if (k.fail_alloc_at > 0 && --k.fail_alloc_at == 0) return nullptr;
    if (k.nodes_in_use.load(std::memory_order_relaxed) >= k.budget()) return nullptr;
    DataRec* p = node_take(k);
    if (p != nullptr) count_taken(k, p);
    return p;
}

void free_data_rec(DataRec* p) {
    if (p == nullptr) return;
    if (auto watch = g_watch_given.load(std::memory_order_relaxed)) watch(p);
    Books& k = *block_of(p)->owner;
    assert(k.nodes_in_use.load(std::memory_order_relaxed) > 0);
    k.nodes_in_use.store(k.nodes_in_use.load(std::memory_order_relaxed) - 1,
                         std::memory_order_relaxed);
    node_give(p);
}

DataRec* arena_data_rec(NodeArena& a) {
    Books& k = (a.budget != nullptr ? a.budget : &default_node_budget())->books();
    auto* b = static_cast<NodeBlock*>(a.blocks);
    if (b == nullptr || b->fresh == kSlots) {
        // A whole block's slots are set aside at once against the budget.
        const std::size_t budget = k.budget();
        const std::size_t held = k.arena_reserve.fetch_add(kSlots, std::memory_order_relaxed);
        if (held + k.nodes_in_use.load(std::memory_order_relaxed) >= budget) {
            k.arena_reserve.fetch_sub(kSlots, std::memory_order_relaxed);
            return nullptr;
        }
        NodeBlock* node = block_get(k, false);
        if (node == nullptr) {
            k.arena_reserve.fetch_sub(kSlots, std::memory_order_relaxed);
            return nullptr;
        }
        node->next = b;
        a.blocks = b = node;
    }
    ++b->live;
    ++a.taken;
    return fresh_slot(b);
}

void arena_close(NodeArena& a) {
    NodeBudget* budget = a.budget != nullptr ? a.budget : &default_node_budget();
    Books& k = budget->books();
    for (auto* b = static_cast<NodeBlock*>(a.blocks); b != nullptr;) {
        NodeBlock* next = b->next;
        k.arena_reserve.fetch_sub(kSlots, std::memory_order_relaxed);
        b->next = b->prev = nullptr;
        ++k.list_blocks;
        if (b->live == 0) {
            ++k.empty_blocks;
            open_push(k, b);
            block_unmap(k, b);
        } else if (b->live < kSlots) {
            open_push(k, b);
        }
        b = next;
    }
    k.live += a.taken;
    a = NodeArena{};
    a.budget = budget;
}

bool data_recs_available(std::size_t n) {
    return data_recs_available(default_node_budget(), n);
}

bool data_recs_available(NodeBudget& budget, std::size_t n) {
    Books& k = budget.books();
    if (k.fail_alloc_at > 0 && static_cast<std::size_t>(k.fail_alloc_at) <= n) return false;
    return k.nodes_in_use.load(std::memory_order_relaxed) + n <= k.budget();
}

void adopt_data_recs(DataRec* p, std::size_t n) {
    adopt_data_recs(default_node_budget(), p, n);
}

void adopt_data_recs(NodeBudget& budget, DataRec* p, std::size_t n) {
    Books& k = budget.books();
    if (k.fail_alloc_at > 0) k.fail_alloc_at -= static_cast<long>(n);
    if (g_watch_taken.load(std::memory_order_relaxed) == nullptr) {
        k.nodes_in_use.store(k.nodes_in_use.load(std::memory_order_relaxed) + n,
                             std::memory_order_relaxed);
        return;
    }
    for (; n > 0 && p != nullptr; --n, p = p->next)
        count_taken(k, p);
}

void free_uncounted_data_recs(DataRec* p) {
    while (p != nullptr) {
        DataRec* next = p->next;
        node_give(p);
        p = next;
    }
}

bool count_data_rec(NodeBudget& budget) {
    Books& k = budget.books();
    if (k.fail_alloc_at > 0 && --k.fail_alloc_at == 0) return false;
    const std::size_t in_use = k.nodes_in_use.load(std::memory_order_relaxed);
    if (in_use >= k.budget()) return false;
    k.nodes_in_use.store(in_use + 1, std::memory_order_relaxed);
    return true;
}

void count_data_recs(NodeBudget& budget, std::size_t n) {
    Books& k = budget.books();
    if (k.fail_alloc_at > 0) k.fail_alloc_at -= static_cast<long>(n);
    k.nodes_in_use.store(k.nodes_in_use.load(std::memory_order_relaxed) + n,
                         std::memory_order_relaxed);
}

void uncount_data_recs(NodeBudget& budget, std::size_t n) {
    Books& k = budget.books();
    assert(k.nodes_in_use.load(std::memory_order_relaxed) >= n);
    k.nodes_in_use.store(k.nodes_in_use.load(std::memory_order_relaxed) - n,
                         std::memory_order_relaxed);
}

namespace seam {
void fail_alloc_at(long n) {
    default_node_budget().books().fail_alloc_at = n;
}
void set_node_budget(std::size_t nodes) {
    default_node_budget().books().limit = nodes;
}
void watch_nodes(void (*taken)(DataRec*), void (*given)(DataRec*)) {
    g_watch_taken = taken;
    g_watch_given = given;
}
void drop_cached_blocks() {
    std::lock_guard<std::mutex> lock(g_shared);
    while (g_cached > 0) {
        void* p = g_cache[--g_cached];
        ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(p) + kBlockHead, kSlots * sizeof(DataRec));
        munmap(p, kBlock);
    }
}
} // namespace seam
