// Threads beside the main one: started with every signal blocked but the fault
// signals, the creator's own mask untouched, and the processors counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/test_seams.h"
#include "platform/threads.h"
#include "support/tempdir.h"

namespace {

void* mask(void* output) {
    pthread_sigmask(SIG_BLOCK, nullptr, static_cast<sigset_t*>(output));
    return nullptr;
}

bool fault_signal(int sig) {
    return sig == SIGBUS || sig == SIGSEGV || sig == SIGFPE || sig == SIGILL;
}

TEST(Threads, AStartedThreadHearsOnlyItsOwnFaults) {
    sigset_t before, after, thread;
    sigemptyset(&thread);
    pthread_sigmask(SIG_BLOCK, nullptr, &before);
    pthread_t t;
    ASSERT_EQ(thread_start(t, mask, &thread), 0);
    pthread_join(t, nullptr);
    pthread_sigmask(SIG_BLOCK, nullptr, &after);
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
        if (sig == SIGKILL || sig == SIGSTOP) continue; // never blocked
        // glibc keeps two real-time signals of its own that a mask never shows.
        if (sig > SIGSYS && sig < SIGRTMIN) continue;
        EXPECT_EQ(sigismember(&thread, sig), fault_signal(sig) ? 0 : 1) << "signal " << sig;
        EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << "signal " << sig;
    }
}

TEST(Threads, ProcessorsAreThoseTheProcessMayUse) {
    cpu_set_t s;
    ASSERT_EQ(sched_getaffinity(0, sizeof s, &s), 0);
    EXPECT_EQ(usable_cpus(), static_cast<std::size_t>(CPU_COUNT(&s)));
    // On one processor: one.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int cpu = 0;
        while (!CPU_ISSET(cpu, &s))
            ++cpu;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        _exit(sched_setaffinity(0, sizeof one, &one) == 0 && usable_cpus() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A thread with a file table of its own: the process's other descriptors are
// closed in it, so that the end of a pipe the main thread closes is closed at
// once, while the thread still runs; the index folder's handle stays, wherever
// it stands among the descriptors, and names are opened through it; what the
// thread opens is its own.
struct OwnTable {
    int pipe_write = -1;
    std::atomic<int> step{0}; // 1: the table is the thread's; 2: the main thread has looked
    bool owned = false, pipe_closed = false, folder_kept = false, opened = false;
    int own_fd = -1;
};

void* own_table(void* a) {
    OwnTable& t = *static_cast<OwnTable*>(a);
    t.owned = own_file_table();
    t.pipe_closed = fcntl(t.pipe_write, F_GETFD) == -1 && errno == EBADF;
    t.folder_kept = index_folder() < 0 || fcntl(index_folder(), F_GETFD) != -1;
    t.own_fd = open_for_reading("DATA.DTA");
    t.opened = t.own_fd >= 0;
    t.step = 1;
    while (t.step.load() != 2)
        sched_yield();
    if (t.own_fd >= 0) close(t.own_fd);
    return nullptr;
}

TEST(Threads, AThreadsOwnFileTableHoldsTheFolderAndNothingElseOfTheProcess) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(testsupport::write_bytes("DATA.DTA", "Titel\r\n"));
    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order == 0   ? "the current folder"
                     : order == 1 ? "folder first"
                                  : "pipe first");
        int p[2] = {-1, -1};
        if (order == 1) {
            ASSERT_TRUE(set_index_folder(dir.path().c_str()));
        }
        ASSERT_EQ(pipe(p), 0);
        if (order == 2) {
            ASSERT_TRUE(set_index_folder(dir.path().c_str()));
        }
        OwnTable t;
        t.pipe_write = p[1];
        pthread_t thread;
        ASSERT_EQ(thread_start(thread, own_table, &t), 0);
        while (t.step.load() != 1)
            sched_yield();
        close(p[1]);
        char c;
        const ssize_t got = read(p[0], &c, 1); // the end, as no other table holds it
        // The thread's own descriptor may bear a number the main thread uses for
        // another file, or none: it is no descriptor of the main thread's file.
        struct stat mine {};
        const bool shared = t.own_fd >= 0 && fstat(t.own_fd, &mine) == 0 &&
                            fcntl(t.own_fd, F_GETFD) != -1 && mine.st_size == 7;
        t.step = 2;
        pthread_join(thread, nullptr);
        close(p[0]);
        seam::reset_index_folder();
        if (!t.owned) GTEST_SKIP() << "the kernel gives no thread a table of its own";
        EXPECT_TRUE(t.pipe_closed);
        EXPECT_EQ(got, 0);
        EXPECT_TRUE(t.folder_kept);
        EXPECT_TRUE(t.opened);
        EXPECT_FALSE(shared);
    }
}

} // namespace
