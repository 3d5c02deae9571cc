// The HTTP server over the index folder: GET only, the request's limits checked
// before routing, searches admitted in bounded numbers, a pool of connection
// threads with a bounded backlog, one log line per request on standard error.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace web {

struct Settings {
    std::size_t searches = 1;                    // at most this many at once
    std::size_t queue = 4;                       // waiting for a place at most
    std::size_t memory_mib = 256;                // each search's memory budget
    std::chrono::milliseconds time_limit{30000}; // each search's time
    std::size_t workers = 1;                     // each search's worker threads
    bool log = true;                             // the log lines on standard error
};

// The request line and the headers, each at most this many bytes.
inline constexpr std::size_t kMaxRequestLine = 8192;
inline constexpr std::size_t kMaxHeaders = 8192;

class Server {
  public:
    explicit Server(const Settings& settings);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds host:port (port 0: any free port). The port bound, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); true when it ended by stop().
    bool serve();
    // Stops the searches in flight (they answer with what they have), turns
    // away the waiting ones, and makes serve() return once every connection is
    // answered; serve() called after it returns at once. Safe from any thread;
    // a stop while serve() is starting may need another.
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace web
