// The listening socket: bound to exactly the address given (never every
// address of the machine), without SO_REUSEPORT, so that a second server on an
// address in use is refused rather than sharing its requests.
#pragma once

#include <string>

namespace web {

enum class ListenFailure { None, InUse, Other };

// A listening, non-blocking socket on host:port (port 0: any free port), or -1
// with why and the system's reason (UTF-8 or the C locale's text) in detail.
int listen_on(const std::string& host, int port, int& bound_port, ListenFailure& failure,
              std::string& detail);

} // namespace web
