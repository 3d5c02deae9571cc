// The registered signal cleanup: a plain function pointer that a signal handler
// can read at any moment.
#include "screen/signals.h"

#include <atomic>

namespace {
std::atomic<void (*)()> g_cleanup{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free);
} // namespace

void set_signal_cleanup(void (*fn)()) {
    g_cleanup.store(fn);
}

void run_signal_cleanup() {
    if (auto fn = g_cleanup.load()) fn();
}
