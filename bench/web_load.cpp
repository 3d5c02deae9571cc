// A load client for kveltaro-web: CLIENTS threads send REQUESTS requests in all
// to 127.0.0.1:PORT over keep-alive connections, taking the targets in turn,
// and print the figures: answers by status, requests per second, and the
// median and 99th percentile latency of the answers 200. With GZIP=1 in the
// environment every request accepts gzip.
//
//   kveltaro-web-load PORT CLIENTS REQUESTS TARGET...
//   last line: requests= ok= busy= failed= seconds= rps= median_ms= p99_ms=
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/http_client.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: kveltaro-web-load PORT CLIENTS REQUESTS TARGET...\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int clients = std::max(1, std::atoi(argv[2]));
    const long requests = std::max(1L, std::atol(argv[3]));
    const std::vector<std::string> targets(argv + 4, argv + argc);
    const char* gzip = std::getenv("GZIP");
    std::vector<std::pair<std::string, std::string>> headers;
    if (gzip != nullptr && std::strcmp(gzip, "1") == 0)
        headers.emplace_back("Accept-Encoding", "gzip");

    std::atomic<long> next{0}, ok{0}, busy{0}, failed{0};
    std::mutex mutex;
    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(requests));
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            testsupport::HttpConnection connection;
            bool open = false;
            std::vector<double> mine;
            for (long i; (i = next++) < requests;) {
                const auto t0 = std::chrono::steady_clock::now();
                testsupport::HttpResponse r;
                const std::string& target = targets[static_cast<std::size_t>(i) % targets.size()];
                bool got = false;
                // A keep-alive connection the server closed is opened again once.
                for (int attempt = 0; attempt < 2 && !got; ++attempt) {
                    if (!open) open = connection.connect("127.0.0.1", port);
                    got = open &&
                          connection.send(testsupport::request_bytes("GET", target, headers)) &&
                          connection.read(r, false, 60000);
                    if (!got) {
                        connection.close();
                        open = false;
                    } else if (r.header("Connection") == "close") {
                        connection.close();
                        open = false;
                    }
                }
                const auto t1 = std::chrono::steady_clock::now();
                if (!got) {
                    ++failed;
                } else if (r.status == 200) {
                    ++ok;
                    mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                } else if (r.status == 503) {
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
