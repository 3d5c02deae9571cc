// The reader of a data file's bytes: mapped in place with a guard against the
// fault of a file shortened meanwhile, or read block by block into one buffer
// that keeps room for an unfinished line before each new block.
#include "platform/filebytes.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBlock = 256 * 1024; // the bytes handed over at a time
constexpr std::size_t kRoom = 64 * 1024;   // room before a block for an unfinished line
constexpr std::size_t kPage = 4096;        // reads go to a page-aligned place
constexpr std::size_t kSmallBlock = 4096;  // when memory is short
constexpr std::size_t kMapLimit = 64u << 20;

std::atomic<long long> g_files_read{0}, g_bytes_read{0}; // by every reader of the process

// A mapped file that another program shortens makes the pages past its new end
// fault with SIGBUS. While a thread reads a mapped file, that signal in that
// thread ends the file where it stands; any other SIGBUS goes on to the handler
// that was there before.
thread_local sigjmp_buf t_bus_jump;
thread_local volatile sig_atomic_t t_bus_guarded = 0;
struct sigaction g_bus_before;

void on_bus(int sig) {
    if (t_bus_guarded) {
        t_bus_guarded = 0;
        siglongjmp(t_bus_jump, 1);
    }
    sigaction(SIGBUS, &g_bus_before, nullptr);
    raise(sig);
}

// The handler is set for the process and stays, so that threads that read side
// by side never undo each other's; it is set again when another one has taken
// its place since.
void install_bus_guard() {
    static std::mutex mx;
    std::lock_guard<std::mutex> lock(mx);
    struct sigaction now {};
    if (sigaction(SIGBUS, nullptr, &now) == 0 && now.sa_handler == on_bus) return;
    struct sigaction guard {};
    guard.sa_handler = on_bus;
    sigemptyset(&guard.sa_mask);
    sigaction(SIGBUS, &guard, &g_bus_before);
}

// The mapped file of size bytes: -1 when it cannot be mapped (the caller reads it).
int read_mapped(int fd, std::size_t size, const FileBlockFn& fn) {
    void* m = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (m == MAP_FAILED) return -1;
    const char* p = static_cast<const char*>(m);
    install_bus_guard();
    int result = kFileBytesEnd;
    if (sigsetjmp(t_bus_jump, 1) == 0) {
        t_bus_guarded = 1;
        std::size_t seen = 0; // the bytes handed over, counted once
        for (std::size_t c = 0; c < size;) {
            const std::size_t len = size - c < kBlock ? size - c : kBlock;
            g_bytes_read.fetch_add(static_cast<long long>(c + len - seen),
                                   std::memory_order_relaxed);
            seen = c + len;
            const std::size_t done = fn(p + c, len, c + len == size, kRoom);
            if (done == kStopReading) {
                result = kFileBytesStopped;
                break;
            }
            assert(done <= len && len - done <= kRoom);
            c += done;
        }
    } else {
        result = kFileBytesCut;
    }
    t_bus_guarded = 0;
    munmap(m, size);
    return result;
}

// The file read block by block; size, when known (else -1), ends the file where
// the bytes read reach it, so that a file that fits in a block takes one read.
int read_blocks(int fd, long long size, FileBytes& reader, const FileBlockFn& fn) {
    if (!reader.block) {
        reader.block.reset(new (std::nothrow) char[kRoom + kBlock + kPage]);
        reader.block_size = reader.block ? kBlock : 0;
    }
    // The block is read into fresh; an unfinished line from the last block is
    // moved to just before it, into the room of room bytes.
    char small[2 * kSmallBlock];
    char* fresh = small + kSmallBlock;
    std::size_t capacity = kSmallBlock, room = kSmallBlock;
    if (reader.block) {
        const auto a = reinterpret_cast<std::uintptr_t>(reader.block.get()) + kRoom;
        fresh = reader.block.get() + kRoom + ((kPage - a % kPage) % kPage);
        capacity = reader.block_size;
        room = kRoom;
    }

    std::size_t rest = 0; // bytes carried over: the start of an unfinished line
    long long total = 0;  // the file's bytes read so far
    for (bool eof = false; !eof;) {
        char* buf = fresh - rest;
        std::size_t got = 0;
        while (got < capacity) {
            if (size >= 0 && total + static_cast<long long>(got) >= size) {
                eof = true; // as long as the file was when it was opened
                break;
            }
            std::size_t want = capacity - got;
            if (size >= 0 && static_cast<unsigned long long>(size - total) - got < want)
                want = static_cast<std::size_t>(size - total) - got;
            ssize_t r = read(fd, fresh + got, want);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                eof = true; // the end, or a read error, which ends the file as fgets does
                break;
            }
            got += static_cast<std::size_t>(r);
        }
        total += static_cast<long long>(got);
        g_bytes_read.fetch_add(static_cast<long long>(got), std::memory_order_relaxed);
        if (size >= 0 && total >= size) eof = true;
        const std::size_t len = rest + got;
        const std::size_t done = fn(buf, len, eof, room);
        if (done == kStopReading) return kFileBytesStopped;
        assert(done <= len && (eof || len - done <= room));
        rest = len - done;
        std::memmove(fresh - rest, buf + done, rest);
    }
    return kFileBytesEnd;
}

} // namespace

int read_file_bytes(int fd, FileBytes& reader, const FileBlockFn& fn, long long size) {
    if (size < 0) {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size = st.st_size;
    }
    reader.last_size = size;
    g_files_read.fetch_add(1, std::memory_order_relaxed);
    // A file that fits in a block is read with one call into the kept block: a
    // mapping would cost more in its faults and its unmapping than the copy.
    if (reader.map && size > static_cast<long long>(kBlock) &&
        static_cast<unsigned long long>(size) <= kMapLimit) {
        int r = read_mapped(fd, static_cast<std::size_t>(size), fn);
        if (r >= 0) return r;
    }
    return read_blocks(fd, size, reader, fn);
}

FileReadTotals file_read_totals() {
    return {g_files_read.load(std::memory_order_relaxed),
            g_bytes_read.load(std::memory_order_relaxed)};
}
