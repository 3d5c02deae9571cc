// The terminal's signal handlers and the state they share with the program's
// flow. The handlers do async-signal-safe work only: they write precomputed
// strings, reset the terminal settings, write to the self-pipe and re-raise.
#include "screen/terminal_signals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/signals.h"
#include "screen/terminal_io.h"

namespace {

// Set by the signal handlers, read by the program's own flow.
volatile sig_atomic_t g_active = 0;  // the program owns the terminal
volatile sig_atomic_t g_resized = 0; // SIGWINCH came
volatile sig_atomic_t g_resumed = 0; // continued after Ctrl+Z
int g_wake[2] = {-1, -1};            // the self-pipe: handlers write, the wait reads

struct termios g_saved;   // the terminal settings at start, restored on every way out
struct termios g_program; // the program's settings: cbreak, no echo, ISIG on, IXON off

// Strings the handlers write: leaving (back to the normal screen) and coming
// back after a stop. Built outside the handlers; two copies of the leaving
// string so that a rebuild after resizing never changes the one in use.
struct SignalText {
    char bytes[512];
    std::size_t size;
};
SignalText g_leave[2];
std::atomic<int> g_leave_index{0};
SignalText g_come_back;

void write_text(const SignalText& t) {
    term_write(t.bytes, t.size);
}

void set_text(SignalText& t, const std::string& s) {
    t.size = std::min(s.size(), sizeof t.bytes);
    std::memcpy(t.bytes, s.data(), t.size);
}

// Leaving the terminal from a handler: async-signal-safe work only.
void leave_from_handler() {
    if (!g_active) return;
    write_text(g_leave[g_leave_index.load()]);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
}

void wake() {
    if (g_wake[1] >= 0) {
        char c = 1;
        ssize_t r = ::write(g_wake[1], &c, 1);
        (void)r; // a full pipe already wakes the wait
    }
}

// The signal with its default action, at once.
void raise_default(int sig) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

void on_ending(int sig) {
    leave_from_handler();
    g_active = 0;
    run_signal_cleanup();
    raise_default(sig);
}

void install(int sig, void (*handler)(int), bool hold_ending = false);

void on_stop(int) {
    int saved_errno = errno;
    bool was_active = g_active;
    leave_from_handler();
    raise_default(SIGTSTP);
    // Continued: back to the program's settings at once, the picture follows
    // from the program's flow.
    install(SIGTSTP, on_stop);
    if (was_active) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &g_program);
        write_text(g_come_back);
        g_resumed = 1;
        wake();
    }
    errno = saved_errno;
}

void on_resize(int) {
    int saved_errno = errno;
    g_resized = 1;
    wake();
    errno = saved_errno;
}

// With hold_ending, the other ending signals wait while the handler runs, so
// that a second one cannot leave the terminal halfway through the first.
void install(int sig, void (*handler)(int), bool hold_ending) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    if (hold_ending)
        ending_signal_set(&sa.sa_mask);
    else
        sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

} // namespace

bool term_signals_pipe() {
    if (pipe(g_wake) != 0) return false;
    for (int fd : g_wake) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    return true;
}

void term_signals_close_pipe() {
    // Each end is marked closed before it is closed, so that wake() never
    // writes into a descriptor that may have been handed out anew.
    for (int& end : g_wake) {
        int fd = end;
        end = -1;
        if (fd >= 0) close(fd);
    }
}

int term_wake_fd() {
    return g_wake[0];
}

void term_signals_install() {
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
        if (!is_ending_signal(sig)) continue;
        // A signal ignored from the start (nohup, a background job) stays so;
        // one that sigaction refuses (the C library's own) is left alone.
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        install(sig, on_ending, true);
    }
    // A write to a closed pipe fails with EPIPE instead, which the writer reports.
    install(SIGPIPE, SIG_IGN);
    // A save past the limit of a file's size (ulimit -f) fails, and says so.
    ignore_file_size_signal();
    install(SIGTSTP, on_stop);
    install(SIGWINCH, on_resize);
}

void term_set_modes(const termios& saved, const termios& program) {
    g_saved = saved;
    g_program = program;
}

const termios& term_saved_modes() {
    return g_saved;
}

void term_set_leave_text(const std::string& s) {
    int next = 1 - g_leave_index.load();
    set_text(g_leave[next], s);
    g_leave_index.store(next);
}

void term_set_come_back_text(const std::string& s) {
    set_text(g_come_back, s);
}

void term_write_come_back() {
    write_text(g_come_back);
}

void term_set_active(bool active) {
    g_active = active ? 1 : 0;
}

bool term_resized() {
    return g_resized != 0;
}

bool term_resumed() {
    return g_resumed != 0;
}

bool term_take_resized() {
    if (!g_resized) return false;
    g_resized = 0;
    return true;
}

bool term_take_resumed() {
    if (!g_resumed) return false;
    g_resumed = 0;
    return true;
}
