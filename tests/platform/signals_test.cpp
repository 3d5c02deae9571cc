// The ending signals: which signals end the program through its handler, and
// which of them are held back while something must not be cut in two.
#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>

#include "platform/signals.h"

namespace {

// The table holds three kinds of signal: those that end the program and can be held back, faults
// such as SIGSEGV that end it but stay out of the set, and those that do neither, such as SIGCHLD.
TEST(Signals, WhichSignalsEndTheProgram) {
    struct Case {
        int sig;
        bool ending, held; // held: in ending_signal_set
    } cases[] = {
        {SIGTERM, true, true},   {SIGHUP, true, true},         {SIGINT, true, true},
        {SIGQUIT, true, true},   {SIGUSR1, true, true},        {SIGUSR2, true, true},
        {SIGALRM, true, true},   {SIGVTALRM, true, true},      {SIGPROF, true, true},
        {SIGIO, true, true},     {SIGPWR, true, true},         {SIGXCPU, true, true},
        {SIGXFSZ, false, false}, {SIGABRT, true, true},        {SIGSTKFLT, true, true},
        {SIGRTMIN, true, true},  {SIGRTMAX, true, true},       {SIGSEGV, true, false},
        {SIGBUS, true, false},   {SIGFPE, true, false},        {SIGILL, true, false},
        {SIGTRAP, true, false},  {SIGSYS, true, false},        {SIGKILL, false, false},
        {SIGPIPE, false, false}, {SIGCHLD, false, false},      {SIGCONT, false, false},
        {SIGSTOP, false, false}, {SIGTSTP, false, false},      {SIGTTIN, false, false},
        {SIGTTOU, false, false}, {SIGURG, false, false},       {SIGWINCH, false, false},
        {0, false, false},       {SIGRTMAX + 1, false, false},
    };
    sigset_t held;
    ending_signal_set(&held);
    for (const Case& c : cases) {
        EXPECT_EQ(is_ending_signal(c.sig), c.ending) << c.sig;
        // The rows 0 and SIGRTMAX + 1 are no signal numbers. They only check that is_ending_signal
        // answers false outside the range, since sigismember gives an error for them, not an
        // answer.
        if (c.sig >= 1 && c.sig <= SIGRTMAX) {
            EXPECT_EQ(sigismember(&held, c.sig) == 1, c.held) << c.sig;
        }
    }
}

TEST(Signals, HoldingBackAndLettingGo) {
    sigset_t before, old, during, after;
    // With a null new mask the call changes nothing and only reads the mask in force.
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    block_ending_signals(&old);
    pthread_sigmask(SIG_SETMASK, nullptr, &during);
    EXPECT_EQ(sigismember(&during, SIGTERM), 1);
    EXPECT_EQ(sigismember(&during, SIGUSR1), 1);
    EXPECT_EQ(sigismember(&during, SIGRTMIN + 3), 1);
    EXPECT_EQ(sigismember(&during, SIGSEGV), sigismember(&before, SIGSEGV));
    // A signal that comes meanwhile waits, and is there when let go.
    struct sigaction ign {
    }, was{};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGUSR2, nullptr, &was);
    // Sent to this very thread, whose mask blocks it, so it must stay pending here and cannot be
    // taken by another thread.
    ASSERT_EQ(pthread_kill(pthread_self(), SIGUSR2), 0);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGUSR2), 1);
    sigaction(SIGUSR2, &ign, nullptr); // an ignored pending signal is dropped
    // The mask may be restored only after the pending SIGUSR2 has been dropped. Unblocked while
    // its default action was in force, the signal would end the test process.
    restore_signal_mask(&old);
    sigaction(SIGUSR2, &was, nullptr);
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    for (int sig = 1; sig <= SIGRTMAX; ++sig)
        EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << sig;
}

} // namespace
