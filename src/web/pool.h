// The searches' threads: a fixed number, made at start; a job is taken only
// while a thread is free for it, so that nothing waits here without bound (the
// admission then bounds how many of them search at once). A job goes to the
// thread that became free last: under a light load the same few threads
// search, with their memory and caches warm.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace web {

class SearchPool {
  public:
    // Makes the threads; std::system_error when the system cannot make one
    // (those made so far are ended first).
    explicit SearchPool(std::size_t threads);
    ~SearchPool();
    SearchPool(const SearchPool&) = delete;
    SearchPool& operator=(const SearchPool&) = delete;

    // false when every thread has a job already.
    bool submit(std::function<void()> job);

  private:
    struct Slot {
        std::condition_variable wake;
        std::function<void()> job;
    };
    void work(Slot& slot);
    void end();

    std::mutex mutex_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<Slot*> free_; // the free threads, the one free last at the back
    std::condition_variable ready_;
    bool done_ = false;
    std::vector<std::thread> threads_;
};

} // namespace web
