// A small HTTP/1.1 client over a socket, for the web page's tests and load
// benchmark: a request written as bytes (so that a test may send what no
// ordinary client would), answers read one at a time by Content-Length or
// chunked coding, or everything up to the server's close.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

struct HttpResponse {
    std::string version;
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The first header of the name (any letter case), or "".
    std::string header(std::string_view name) const;
    bool has_header(std::string_view name) const;
};

class HttpConnection {
  public:
    HttpConnection() = default;
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Connects to host:port (IPv4), from the address from when given.
    bool connect(const char* host, int port, const char* from = nullptr);
    bool send(std::string_view bytes);
    // The next answer; a HEAD's answer has no body whatever it says.
    bool read(HttpResponse& response, bool head = false, int timeout_ms = 30000);
    // Every byte up to the server's close (or the timeout).
    std::string read_all(int timeout_ms = 30000);
    // Whether the server has closed the connection (within timeout_ms).
    bool closed_by_server(int timeout_ms);
    void close();
    int fd() const { return fd_; }

  private:
    bool fill(int timeout_ms);
    int fd_ = -1;
    std::string buffer_;
};

// A request's bytes: the method, the target as given (already encoded), Host,
// the headers, a blank line.
std::string request_bytes(std::string_view method, std::string_view target,
                          const std::vector<std::pair<std::string, std::string>>& headers = {});

// One request on a connection of its own to 127.0.0.1:port; false when no
// answer came.
bool http_request(int port, std::string_view method, std::string_view target,
                  HttpResponse& response,
                  const std::vector<std::pair<std::string, std::string>>& headers = {});

// The answers in raw bytes, one after another (a HEAD's without bodies).
bool parse_responses(std::string_view raw, std::vector<HttpResponse>& responses, bool head = false);

} // namespace testsupport
