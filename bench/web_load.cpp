// A load client for kveltaro-web: CLIENTS threads send REQUESTS requests in all
// to 127.0.0.1:PORT over keep-alive connections, taking the targets in turn,
// and print the figures: answers by status, requests per second, and the
// median and 99th percentile latency of the answers 200.
//
//   kveltaro-web-load PORT CLIENTS REQUESTS TARGET...
//   last line: requests= ok= busy= failed= seconds= rps= median_ms= p99_ms=
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: kveltaro-web-load PORT CLIENTS REQUESTS TARGET...\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int clients = std::max(1, std::atoi(argv[2]));
    const long requests = std::max(1L, std::atol(argv[3]));
    const std::vector<std::string> targets(argv + 4, argv + argc);

    std::atomic<long> next{0}, ok{0}, busy{0}, failed{0};
    std::mutex mutex;
    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(requests));
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_url_encode(false); // the targets are given encoded
            client.set_tcp_nodelay(true);
            client.set_read_timeout(60);
            std::vector<double> mine;
            for (long i; (i = next++) < requests;) {
                const auto t0 = std::chrono::steady_clock::now();
                auto r = client.Get(targets[static_cast<std::size_t>(i) % targets.size()]);
                const auto t1 = std::chrono::steady_clock::now();
                if (!r) {
                    ++failed;
                } else if (r->status == 200) {
                    ++ok;
                    mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                } else if (r->status == 503) {
                    ++busy;
                } else {
                    ++failed;
                }
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    for (std::thread& t : threads)
        t.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies.empty()
                   ? 0.0
                   : latencies[std::min(latencies.size() - 1,
                                        static_cast<std::size_t>(q * latencies.size()))];
    };
    std::printf("requests=%ld ok=%ld busy=%ld failed=%ld seconds=%.3f rps=%.0f median_ms=%.3f "
                "p99_ms=%.3f\n",
                requests, ok.load(), busy.load(), failed.load(), seconds,
                static_cast<double>(ok.load()) / seconds, at(0.5), at(0.99));
    return failed.load() == 0 ? 0 : 1;
}
