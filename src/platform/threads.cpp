// Starting a thread with every signal blocked from its first instruction: the
// creating thread blocks them all around the creation (a new thread inherits
// its creator's mask), and the new thread unblocks only the fault signals.
#include "platform/threads.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <sched.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

struct Start {
    void* (*fn)(void*);
    void* arg;
    const void* listing; // the starting thread's listing of the folder
};

void* begin(void* p) {
    const Start s = *static_cast<Start*>(p);
    delete static_cast<Start*>(p);
    adopt_folder_listing(s.listing);
    // A fault of the thread's own must reach its handler (the mapped file's
    // guard), and a blocked fault signal would end the process without one.
    sigset_t faults;
    sigemptyset(&faults);
    for (int sig : {SIGBUS, SIGSEGV, SIGFPE, SIGILL})
        sigaddset(&faults, sig);
    pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
    return s.fn(s.arg);
}

} // namespace

int thread_start(pthread_t& thread, void* (*fn)(void*), void* arg) {
    Start* s = new (std::nothrow) Start{fn, arg, thread_folder_listing()};
    if (s == nullptr) return 1;
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    const int err = pthread_create(&thread, nullptr, begin, s);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (err != 0) {
        delete s;
        return 1;
    }
    return 0;
}

std::size_t usable_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int n = CPU_COUNT(&set);
    return n > 0 ? static_cast<std::size_t>(n) : 1;
}

// ThreadSanitizer follows descriptors by their numbers as the process's: two
// tables that hand out the same number to two threads look to it like a race on
// one descriptor (and end its report in a failed check of its own). Its builds
// keep the process's one table.
#if defined(__SANITIZE_THREAD__)
#define KVELTARO_ONE_FILE_TABLE 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KVELTARO_ONE_FILE_TABLE 1
#endif
#endif

#ifdef KVELTARO_ONE_FILE_TABLE
bool own_file_table() {
    return false;
}
#else
bool own_file_table() {
    const int folder = index_folder(); // AT_FDCWD (negative) until set
    // The table is copied and the range above the folder's handle closed in one
    // call; where the handle is not the lowest descriptor after the standard
    // streams, the range below it is closed too.
    const unsigned first = folder > 2 ? static_cast<unsigned>(folder) + 1 : 3;
    if (close_range(first, UINT_MAX, CLOSE_RANGE_UNSHARE) != 0) return false;
    if (folder > 3) close_range(3, static_cast<unsigned>(folder) - 1, 0);
    return true;
}
#endif

bool mapped_bytes(unsigned long long& all, unsigned long long& data) {
    std::FILE* f = std::fopen("/proc/self/statm", "re");
    if (f == nullptr) return false;
    unsigned long long size = 0, resident = 0, shared = 0, text = 0, lib = 0, data_pages = 0;
    const bool read = std::fscanf(f, "%llu %llu %llu %llu %llu %llu", &size, &resident, &shared,
                                  &text, &lib, &data_pages) == 6;
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    if (!read || page <= 0) return false;
    all = size * static_cast<unsigned long long>(page);
    data = data_pages * static_cast<unsigned long long>(page);
    return true;
}
