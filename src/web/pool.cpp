// The searches' threads.
#include "web/pool.h"

namespace web {

SearchPool::SearchPool(std::size_t threads) {
    try {
        for (std::size_t i = 0; i < threads; ++i) {
            threads_.emplace_back([this] { work(); });
            std::lock_guard lock(mutex_);
            ++free_;
        }
    } catch (...) {
        end();
        throw;
    }
}

SearchPool::~SearchPool() {
    end();
}

void SearchPool::end() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
}

bool SearchPool::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (done_ || free_ == 0) return false;
        --free_;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void SearchPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return done_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        ++free_;
    }
}

} // namespace web
