// The searches' threads: a fixed number, made at start; a job is taken only
// while a thread is free for it, so that nothing waits here without bound (the
// admission then bounds how many of them search at once).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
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
    void work();
    void end();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::size_t free_ = 0;
    bool done_ = false;
    std::vector<std::thread> threads_;
};

} // namespace web
