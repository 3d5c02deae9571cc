// The listening socket.
#include "web/listen_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace web {

// Resolves the host and tries its addresses in the order found until one can be bound and listened
// on; the caller then owns that descriptor. failure is Other from the start, so an early return
// needs no further setting. bound_port is written only on success and detail only on failure.
int listen_on(const std::string& host, int port, int& bound_port, ListenFailure& failure,
              std::string& detail) {
    failure = ListenFailure::Other;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    const int looked = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (looked != 0) {
        detail = gai_strerror(looked);
        return -1;
    }
    int fd = -1;
    int err = 0;
    for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            err = errno;
            continue;
        }
        // A restarted server may bind while the last one's connections linger
        // in TIME_WAIT; SO_REUSEADDR never lets two listen on one address.
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Keeps an IPv6 socket to IPv6, so that listening on :: does not take IPv4 connections as
        // well.
        if (a->ai_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 128) != 0) {
            // errno is saved before close, which may change it. Setting fd back to -1 lets the
            // loop go on to the next address.
            err = errno;
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) {
        if (err == EADDRINUSE) failure = ListenFailure::InUse;
        detail = std::strerror(err);
        return -1;
    }
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    // With port 0 the system picks the port, so the real one has to be asked for; it comes in
    // network byte order.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    bound_port = bound.ss_family == AF_INET6
                     ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                     : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    failure = ListenFailure::None;
    return fd;
}

} // namespace web
