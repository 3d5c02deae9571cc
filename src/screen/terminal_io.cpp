// The terminal's raw input and output: the input buffer filled by poll() and
// read() on standard input, the self-pipe drained, and plain writes.
#include "screen/terminal_io.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// Input bytes not yet decoded.
unsigned char g_in[256];
// Unused bytes always start at g_in[0]: reads append at g_in_len, and term_consume closes the gap
// at the front.
std::size_t g_in_len = 0;

void drain(int fd) {
    char buf[64];
    // Ends only because the pipe is non-blocking: once it is empty, read() fails instead of
    // waiting.
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

} // namespace

void term_write(const char* s, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(STDOUT_FILENO, s, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A write may take only part of the bytes, so the loop goes on with the rest.
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

TermWait term_wait_input(int timeout_ms, int wake_fd) {
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    int r = poll(fds, 2, timeout_ms);
    if (r == 0) return TermWait::Timeout;
    // SA_RESTART does not restart poll(), so a handled signal lands here; Ready lets read_key
    // check its resize and resume flags again.
    if (r < 0) return errno == EINTR ? TermWait::Ready : TermWait::Ended;
    if (fds[1].revents & POLLIN) drain(wake_fd);
    if (fds[0].revents & POLLNVAL) return TermWait::Ended;
    // After a hang-up, bytes still queued are read first; the end shows as a read of 0.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = ::read(STDIN_FILENO, g_in + g_in_len, sizeof g_in - g_in_len);
        if (n == 0) return TermWait::Ended;
        if (n < 0 && errno != EINTR && errno != EAGAIN) return TermWait::Ended;
        if (n > 0) g_in_len += static_cast<std::size_t>(n);
    }
    return TermWait::Ready;
}

const unsigned char* term_input() {
    return g_in;
}

std::size_t term_input_size() {
    return g_in_len;
}

void term_consume(std::size_t n) {
    assert(n <= g_in_len);
    // The ranges may overlap, hence memmove: with 5 bytes and n = 2, bytes 2-4 move to 0-2.
    std::memmove(g_in, g_in + n, g_in_len - n);
    g_in_len -= n;
}

int read_escdelay() {
    const char* s = std::getenv("ESCDELAY");
    if (!s || !*s) return 25;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    // Trailing text rejects the whole value: "40ms" gives 25, not 40.
    if (*end != 0 || v < 0) return 25;
    return static_cast<int>(std::min(v, 10000L));
}
