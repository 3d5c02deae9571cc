// The tests' HTTP client.
#include "support/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace testsupport {
namespace {

// The casts matter: tolower is undefined for a negative char, which a byte from 0x80 up would be
// where char is signed.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// How an answer at the start of raw ends: 1 with its length in used, 0 when
// more bytes are needed, -1 when it cannot be read.
int take_response(std::string_view raw, bool head, bool at_end, HttpResponse& r,
                  std::size_t& used) {
    const std::size_t end = raw.find("\r\n\r\n");
    if (end == std::string_view::npos) return at_end && !raw.empty() ? -1 : 0;
    // Each attempt parses from the start of raw again, so whatever an earlier, incomplete attempt
    // left in r, such as its first chunks, must go.
    r = HttpResponse{};
    std::string_view head_part = raw.substr(0, end);
    std::size_t line_end = head_part.find("\r\n");
    const std::string_view status_line = head_part.substr(0, line_end);
    const std::size_t sp = status_line.find(' ');
    if (sp == std::string_view::npos) return -1;
    r.version = std::string(status_line.substr(0, sp));
    r.status = std::atoi(std::string(status_line.substr(sp + 1, 3)).c_str());
    // head_part stops before the blank line, so the last header has no line end after it and ends
    // the loop. A line without a colon is skipped; line_end has already moved on by then.
    while (line_end != std::string_view::npos) {
        head_part.remove_prefix(line_end + 2);
        line_end = head_part.find("\r\n");
        const std::string_view line = head_part.substr(0, line_end);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        r.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    std::size_t at = end + 4;
    // These answers end at the blank line even when they carry a Content-Length, as a HEAD's may.
    // Waiting for that body would take bytes from the next answer or run into the timeout.
    const bool no_body = head || r.status == 204 || r.status == 304 || r.status / 100 == 1;
    if (no_body) {
        used = at;
        return 1;
    }
    // Chunked coding is tried before Content-Length and so wins when both are given. For
    // "5\r\nhello\r\n0\r\n\r\n" the data starts at 3, the next size line at 10, and used ends 15
    // past the headers.
    if (same_name(r.header("Transfer-Encoding"), "chunked")) {
        for (;;) {
            const std::size_t le = raw.find("\r\n", at);
            if (le == std::string_view::npos) return at_end ? -1 : 0;
            // The size is hexadecimal, so "1a" is 26; strtoul stops at the first other character,
            // which leaves out a chunk extension after ";".
            const std::size_t size =
                std::strtoul(std::string(raw.substr(at, le - at)).c_str(), nullptr, 16);
            at = le + 2;
            if (size == 0) {
                const std::size_t trailer_end = raw.find("\r\n", at);
                if (trailer_end == std::string_view::npos) return at_end ? -1 : 0;
                used = trailer_end + 2;
                return 1;
            }
            if (raw.size() < at + size + 2) return at_end ? -1 : 0;
            r.body.append(raw.substr(at, size));
            at += size + 2;
        }
    }
    if (r.has_header("Content-Length")) {
        const std::size_t size = std::strtoul(r.header("Content-Length").c_str(), nullptr, 10);
        // A body cut short by the end of input is an error, not a shorter answer.
        if (raw.size() < at + size) return at_end ? -1 : 0;
        r.body = std::string(raw.substr(at, size));
        used = at + size;
        return 1;
    }
    // With neither length nor chunks only the end of input marks the end of the body, so the
    // answer takes all that is left and nothing can follow it.
    if (!at_end) return 0; // the body runs to the close
    r.body = std::string(raw.substr(at));
    used = raw.size();
    return 1;
}

} // namespace

// An absent header and an empty one both give ""; has_header tells them apart.
std::string HttpResponse::header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (same_name(n, name)) return v;
    return "";
}

bool HttpResponse::has_header(std::string_view name) const {
    for (const auto& h : headers)
        if (same_name(h.first, name)) return true;
    return false;
}

HttpConnection::~HttpConnection() {
    close();
}

bool HttpConnection::connect(const char* host, int port, const char* from) {
    close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (from != nullptr) {
        sockaddr_in local{};
        // The port stays 0, so the system picks a free one and only the address is fixed.
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            close();
            return false;
        }
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<unsigned short>(port));
    inet_pton(AF_INET, host, &a.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close();
        return false;
    }
    buffer_.clear();
    return true;
}

// The socket may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL
// makes a connection closed at the other end a false here instead of a SIGPIPE that would end the
// test program.
bool HttpConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Adds one block to buffer_. A timeout, an error and the server's close all give false, and the
// callers treat them alike as the end of input.
bool HttpConnection::fill(int timeout_ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char block[65536];
    const ssize_t n = recv(fd_, block, sizeof block, 0);
    if (n <= 0) return false;
    buffer_.append(block, static_cast<std::size_t>(n));
    return true;
}

// Parses what is buffered before waiting for more, so answers that arrived together are handed out
// one per call, the surplus staying in buffer_. The timeout applies to each wait, not to the whole
// answer.
bool HttpConnection::read(HttpResponse& response, bool head, int timeout_ms) {
    if (fd_ < 0) return false;
    for (;;) {
        std::size_t used = 0;
        const int got = take_response(buffer_, head, false, response, used);
        if (got < 0) return false;
        if (got == 1) {
            buffer_.erase(0, used);
            return true;
        }
        if (!fill(timeout_ms)) {
            // Nothing more came, so the same bytes are parsed once more as complete; this is where
            // a body that runs to the close is accepted.
            const int last = take_response(buffer_, head, true, response, used);
            if (last != 1) return false;
            buffer_.erase(0, used);
            return true;
        }
    }
}

std::string HttpConnection::read_all(int timeout_ms) {
    while (fd_ >= 0 && fill(timeout_ms)) {
    }
    std::string all = std::move(buffer_);
    buffer_.clear();
    return all;
}

// Bytes that arrive instead of the close give false and are dropped, not put in buffer_, so read
// the expected answers first.
bool HttpConnection::closed_by_server(int timeout_ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char block[4096];
    return recv(fd_, block, sizeof block, MSG_DONTWAIT) <= 0;
}

// May be called repeatedly: fd_ becomes -1, so the destructor does not close a descriptor number
// that has since been given to something else.
void HttpConnection::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
}

std::string request_bytes(std::string_view method, std::string_view target,
                          const std::vector<std::pair<std::string, std::string>>& headers) {
    std::string r = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\n";
    r += "Host: 127.0.0.1\r\n";
    for (const auto& [name, value] : headers)
        r += name + ": " + value + "\r\n";
    return r + "\r\n";
}

bool http_request(int port, std::string_view method, std::string_view target,
                  HttpResponse& response,
                  const std::vector<std::pair<std::string, std::string>>& headers) {
    HttpConnection c;
    return c.connect("127.0.0.1", port) && c.send(request_bytes(method, target, headers)) &&
           c.read(response, method == "HEAD");
}

// Raw is taken as complete, so an unfinished last answer gives false; the answers before it stay
// in responses.
bool parse_responses(std::string_view raw, std::vector<HttpResponse>& responses, bool head) {
    responses.clear();
    while (!raw.empty()) {
        HttpResponse r;
        std::size_t used = 0;
        if (take_response(raw, head, true, r, used) != 1) return false;
        responses.push_back(std::move(r));
        raw.remove_prefix(used);
    }
    return true;
}

} // namespace testsupport
