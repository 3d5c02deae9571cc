// The searches' threads.
#include "web/pool.h"

namespace web {

SearchPool::SearchPool(std::size_t threads) {
    try {
        for (std::size_t i = 0; i < threads; ++i) {
            slots_.push_back(std::make_unique<Slot>());
            // The thread keeps the pointer while slots_ may still grow: the Slot itself stays
            // where it is, only the unique_ptr to it moves.
            Slot* slot = slots_.back().get();
            threads_.emplace_back([this, slot] { work(*slot); });
        }
    } catch (...) {
        // The destructor does not run when the constructor throws, and destroying a thread that is
        // not joined would end the program.
        end();
        throw;
    }
    // Every thread free before the first job comes.
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return free_.size() == threads_.size(); });
}

SearchPool::~SearchPool() {
    end();
}

void SearchPool::end() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    for (const auto& slot : slots_)
        slot->wake.notify_one();
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
}

bool SearchPool::submit(std::function<void()> job) {
    Slot* slot = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (done_ || free_.empty()) return false;
        slot = free_.back();
        free_.pop_back();
        slot->job = std::move(job);
    }
    slot->wake.notify_one();
    return true;
}

void SearchPool::work(Slot& slot) {
    std::unique_lock lock(mutex_);
    for (;;) {
        free_.push_back(&slot);
        ready_.notify_one();
        slot.wake.wait(lock, [&] { return done_ || slot.job != nullptr; });
        // The job is tested, not done_, so a job handed over just before the end is still run.
        if (slot.job == nullptr) return;
        std::function<void()> job = std::move(slot.job);
        slot.job = nullptr;
        lock.unlock();
        job();
        // What the job holds is released before the mutex is taken again.
        job = nullptr;
        lock.lock();
    }
}

} // namespace web
