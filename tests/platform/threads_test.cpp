// Threads beside the main one: started with every signal blocked but the fault
// signals, the creator's own mask untouched, and the processors counted.
#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/threads.h"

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

} // namespace
