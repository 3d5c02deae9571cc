// Admission of searches: at most a given number run at once, a bounded number
// wait for a place, and the rest are turned away at once (503). Each admitted
// search has a stop flag that is raised when it passes its time limit or when
// the server stops; a watchdog thread raises them. The processors are shared
// among the searches running: a search alone may use every one, the shares
// shrink as others start, and grow again as they end (up to the workers a
// search started with).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>
#include <thread>

namespace web {

// Why a search's stop flag was raised.
enum class StopReason { None, Time, Shutdown };

struct SearchTicket {
    std::atomic<bool> stop{false};
    // The workers the search may use now (at least 1): its share of the
    // processors among the searches running (SearchRequest::worker_share).
    std::atomic<std::size_t> workers{1};
    std::atomic<StopReason> reason{StopReason::None};
    std::chrono::steady_clock::time_point deadline;
};

class Admission {
  public:
    // running searches at once (at least 1), waiting at most (0: none), each
    // search's time limit, and the processors shared (0: those the process may
    // use).
    Admission(std::size_t running, std::size_t waiting, std::chrono::milliseconds time_limit,
              std::size_t processors = 0);
    ~Admission();
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;

    // A place among the running searches, held while it lives.
    class Place {
      public:
        explicit Place(Admission& admission);
        ~Place();
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        // false: the queue was full or the server is stopping; there is no ticket.
        explicit operator bool() const { return ticket_ != nullptr; }
        SearchTicket& ticket() { return *ticket_; }

      private:
        Admission& admission_;
        SearchTicket* ticket_ = nullptr;
    };

    // Raises every running search's stop flag and turns away every search from
    // now on, the waiting ones too.
    void shut_down();
    bool shutting_down() const;

    // For the tests: searches running and waiting right now.
    std::size_t running() const;
    std::size_t waiting() const;

  private:
    SearchTicket* enter();
    void leave(SearchTicket* ticket);
    void watch();
    void share_processors(); // under mutex_

    const std::size_t max_running_;
    const std::size_t max_waiting_;
    const std::chrono::milliseconds time_limit_;
    const std::size_t processors_;
    mutable std::mutex mutex_;
    std::condition_variable place_free_;
    std::condition_variable watchdog_wake_;
    std::list<SearchTicket> tickets_; // the running searches
    std::size_t waiting_ = 0;
    bool stopping_ = false;
    bool watchdog_done_ = false;
    std::thread watchdog_;
};

} // namespace web
