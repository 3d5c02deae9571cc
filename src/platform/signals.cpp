// The registered signal cleanup, a plain function pointer that a signal
// handler can read at any moment, and the sets of ending signals.
#include "platform/signals.h"

#include <atomic>
#include <cerrno>
#include <pthread.h>

namespace {

std::atomic<void (*)()> g_cleanup{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free);

// Signals whose default action is to ignore the signal, stop or continue the
// process; every other signal ends it.
bool default_keeps_running(int sig) {
    switch (sig) {
    case SIGCHLD:
    case SIGCONT:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGURG:
    case SIGWINCH: return true;
    default: return false;
    }
}

bool is_fault_signal(int sig) {
    switch (sig) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS: return true;
    default: return false;
    }
}

} // namespace

void set_signal_cleanup(void (*fn)()) {
    g_cleanup.store(fn);
}

void run_signal_cleanup() {
    if (auto fn = g_cleanup.load()) fn();
}

bool is_ending_signal(int sig) {
    return sig >= 1 && sig <= SIGRTMAX && sig != SIGKILL && sig != SIGPIPE && sig != SIGXFSZ &&
           !default_keeps_running(sig);
}

namespace {

// Runs the cleanup, then ends the program by the same signal: the handler was
// reset to the default on entry, and the signal raised again waits until the
// handler returns.
void end_after_cleanup(int sig) {
    int saved_errno = errno;
    run_signal_cleanup();
    raise(sig);
    errno = saved_errno;
}

} // namespace

void install_cleanup_on_ending_signals() {
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
        if (!is_ending_signal(sig)) continue;
        // A signal ignored from the start (nohup) stays so; one that sigaction
        // refuses (the C library's own) is left alone.
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = end_after_cleanup;
        ending_signal_set(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(sig, &sa, nullptr);
    }
    ignore_file_size_signal();
}

void ignore_file_size_signal() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGXFSZ, &ign, nullptr);
}

void ending_signal_set(sigset_t* set) {
    sigemptyset(set);
    for (int sig = 1; sig <= SIGRTMAX; ++sig)
        if (is_ending_signal(sig) && !is_fault_signal(sig)) sigaddset(set, sig);
}

void block_ending_signals(sigset_t* old) {
    sigset_t ending;
    ending_signal_set(&ending);
    pthread_sigmask(SIG_BLOCK, &ending, old);
}

void restore_signal_mask(const sigset_t* old) {
    pthread_sigmask(SIG_SETMASK, old, nullptr);
}
