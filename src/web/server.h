// The HTTP server over the index folder, on GNU libmicrohttpd's event loop: a
// slow client costs a socket, not a thread. GET and HEAD only, the request's
// limits checked before routing, searches run on a bounded pool of our own
// while their connection waits suspended, one log line per request on
// standard error.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace web {

struct Settings {
    std::size_t searches = 1;                    // at most this many at once
    std::size_t queue = 4;                       // waiting for a place at most
    std::size_t memory_mib = 256;                // each search's memory budget, its answer too
    std::chrono::milliseconds time_limit{30000}; // each search's time
    std::size_t workers = 1;                     // each search's worker threads
    std::size_t http_threads = 1;                // the event loop's threads
    unsigned connections = 1000;                 // open connections at most, in all
    unsigned per_address = 64;                   // open connections from one client address
    // A request's header must be complete this long after its connection
    // opened or its last answer went out; else the connection ends.
    std::chrono::milliseconds header_deadline{10000};
    bool log = true; // the log lines on standard error
};

// The request line and the headers, each at most this many bytes.
inline constexpr std::size_t kMaxRequestLine = 8192;
inline constexpr std::size_t kMaxHeaders = 8192;

enum class BindFailure {
    None,
    InUse,   // another socket listens on the address
    Address, // the address cannot be bound (no such address, no right)
    Threads, // the server's threads cannot be made
};

class Server {
  public:
    explicit Server(const Settings& settings);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds host:port exactly (port 0: any free port) and starts the event loop
    // and the searches' threads. The port bound, or -1 (see failure(), detail()).
    int bind(const std::string& host, int port);
    BindFailure failure() const;
    const std::string& detail() const; // the system's reason for the failure

    // Serves until stop(); true when it ended by stop(), false when bind() had
    // not succeeded.
    bool serve();
    // Stops the searches in flight (they answer with what they have), turns
    // away the waiting ones (503, the server stopping), and makes serve()
    // return once the answers have gone out (a few seconds at most). Safe from
    // any thread, before serve() too.
    void stop();

    // For the tests: searches waiting for a place right now.
    std::size_t searches_waiting() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace web
