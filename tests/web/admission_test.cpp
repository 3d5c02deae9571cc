// The searches' admission: places, the bounded queue, the time limit and the
// stop of every search at shutdown.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "web/admission.h"

namespace {

using namespace std::chrono_literals;

// Waits until cond holds, at most 5 s.
template <typename F> bool eventually(F cond) {
    for (int i = 0; i < 500; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return cond();
}

TEST(Admission, BeyondTheRunningAndTheQueueSearchesAreTurnedAway) {
    web::Admission a(1, 1, 60s);
    std::optional<web::Admission::Place> first;
    first.emplace(a);
    ASSERT_TRUE(*first);
    bool second_admitted = false;
    std::thread waiter([&] {
        web::Admission::Place second(a);
        second_admitted = static_cast<bool>(second);
    });
    ASSERT_TRUE(eventually([&] { return a.waiting() == 1; }));
    {
        web::Admission::Place third(a); // the queue is full
        EXPECT_FALSE(third);
    }
    EXPECT_EQ(a.running(), 1u);
    first.reset(); // the waiter takes the place
    waiter.join();
    EXPECT_TRUE(second_admitted);
}

// The processors shared among the searches running: all to one alone, equal
// shares as others start (the ones left over to the first), never more than
// the processors in all but one each, and larger shares again as they end.
TEST(Admission, TheRunningSearchesShareTheProcessors) {
    web::Admission a(20, 0, 60s, 15);
    std::optional<web::Admission::Place> p[20];
    const auto shares = [&p] {
        std::vector<std::size_t> s;
        for (auto& place : p)
            if (place) s.push_back(place->ticket().workers.load());
        return s;
    };
    p[0].emplace(a);
    EXPECT_EQ(shares(), (std::vector<std::size_t>{15}));
    p[1].emplace(a);
    EXPECT_EQ(shares(), (std::vector<std::size_t>{8, 7}));
    p[2].emplace(a);
    p[3].emplace(a);
    EXPECT_EQ(shares(), (std::vector<std::size_t>{4, 4, 4, 3}));
    for (int i = 4; i < 20; ++i)
        p[i].emplace(a);
    EXPECT_EQ(shares(), std::vector<std::size_t>(20, 1));
    for (int i = 19; i >= 1; --i)
        p[i].reset();
    EXPECT_EQ(shares(), (std::vector<std::size_t>{15}));
}

TEST(Admission, ASearchPastItsTimeIsStopped) {
    web::Admission a(2, 0, 50ms);
    web::Admission::Place p(a);
    ASSERT_TRUE(p);
    EXPECT_TRUE(eventually([&] { return p.ticket().stop.load(); }));
    EXPECT_EQ(p.ticket().reason.load(), web::StopReason::Time);
}

TEST(Admission, ShutdownStopsTheRunningAndTurnsAwayTheWaiting) {
    web::Admission a(1, 4, 60s);
    web::Admission::Place running(a);
    ASSERT_TRUE(running);
    bool waiter_admitted = true;
    std::thread waiter([&] {
        web::Admission::Place p(a);
        waiter_admitted = static_cast<bool>(p);
    });
    ASSERT_TRUE(eventually([&] { return a.waiting() == 1; }));
    a.shut_down();
    waiter.join();
    EXPECT_FALSE(waiter_admitted);
    EXPECT_TRUE(eventually([&] { return running.ticket().stop.load(); }));
    EXPECT_EQ(running.ticket().reason.load(), web::StopReason::Shutdown);
    web::Admission::Place late(a);
    EXPECT_FALSE(late);
}

} // namespace
