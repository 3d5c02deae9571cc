// The searches' admission and their watchdog.
#include "web/admission.h"

#include <algorithm>

#include "platform/threads.h"

namespace web {

namespace {
// How often the watchdog looks at the running searches' deadlines.
constexpr std::chrono::milliseconds kWatchInterval{20};
} // namespace

// The watchdog thread starts inside the initializer list. It touches the mutex, the flags and the
// ticket list at once, so watchdog_ must stay the last member declared.
Admission::Admission(std::size_t running, std::size_t waiting, std::chrono::milliseconds time_limit,
                     std::size_t processors)
    : max_running_(std::max<std::size_t>(running, 1)), max_waiting_(waiting),
      time_limit_(time_limit), processors_(processors != 0 ? processors : usable_cpus()),
      watchdog_([this] { watch(); }) {}

// The processors in equal shares, the ones left over to the searches that came
// first; every search has one at least, so that more searches than processors
// (--soegninger above them) run one thread each.
void Admission::share_processors() {
    // With 8 processors and 3 searches the shares are 3, 3 and 2; with 2 processors and 3 searches
    // the last share comes out as 0 and is raised to 1.
    const std::size_t n = tickets_.size();
    if (n == 0) return;
    std::size_t i = 0;
    for (SearchTicket& t : tickets_) {
        const std::size_t share = processors_ / n + (i++ < processors_ % n ? 1 : 0);
        t.workers.store(share > 0 ? share : 1);
    }
}

Admission::~Admission() {
    {
        std::lock_guard lock(mutex_);
        watchdog_done_ = true;
    }
    watchdog_wake_.notify_all();
    // The thread uses this object's members, so it must have ended before they are destroyed.
    watchdog_.join();
}

SearchTicket* Admission::enter() {
    std::unique_lock lock(mutex_);
    if (stopping_) return nullptr;
    if (tickets_.size() >= max_running_) {
        // With max_waiting_ at 0 this holds at once, so nobody ever queues.
        if (waiting_ >= max_waiting_) return nullptr;
        ++waiting_;
        // The condition is tested again on waking, because a newcomer may have taken the free
        // place first.
        place_free_.wait(lock, [this] { return stopping_ || tickets_.size() < max_running_; });
        --waiting_;
        if (stopping_) return nullptr;
    }
    SearchTicket& t = tickets_.emplace_back();
    // The time limit runs from admission; time spent waiting for a place does not count.
    t.deadline = std::chrono::steady_clock::now() + time_limit_;
    share_processors();
    return &t;
}

void Admission::leave(SearchTicket* ticket) {
    {
        std::lock_guard lock(mutex_);
        // The ticket is found by its address, which std::list keeps stable while other tickets
        // come and go.
        tickets_.remove_if([ticket](const SearchTicket& t) { return &t == ticket; });
        share_processors();
    }
    place_free_.notify_one();
}

void Admission::watch() {
    std::unique_lock lock(mutex_);
    while (!watchdog_done_) {
        const auto now = std::chrono::steady_clock::now();
        for (SearchTicket& t : tickets_) {
            if (t.stop.load()) continue;
            if (stopping_ || now >= t.deadline) {
                // The reason is stored before the flag, so a search that sees stop raised also
                // finds why.
                t.reason = stopping_ ? StopReason::Shutdown : StopReason::Time;
                t.stop = true;
            }
        }
        watchdog_wake_.wait_for(lock, kWatchInterval);
    }
}

void Admission::shut_down() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Every waiter must wake to return without a ticket; the watchdog is woken so that it need not
    // sleep out its interval.
    place_free_.notify_all();
    watchdog_wake_.notify_all();
}

bool Admission::shutting_down() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

std::size_t Admission::running() const {
    std::lock_guard lock(mutex_);
    return tickets_.size();
}

std::size_t Admission::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

// This may block in enter() until a place is free.
Admission::Place::Place(Admission& admission) : admission_(admission), ticket_(admission.enter()) {}

Admission::Place::~Place() {
    if (ticket_ != nullptr) admission_.leave(ticket_);
}

} // namespace web
