// The command line of kveltaro-web.
#include "web/options.h"

#include <algorithm>
#include <string_view>

namespace web {
namespace {

// A whole number from low to high, digits only.
bool whole_number(std::string_view s, long low, long high, long& n) {
    // Nine digits reach at most 999999999, which fits a 32-bit long, so the sum below cannot
    // overflow. Leading zeros count towards the nine. n may be changed even when the result is
    // false.
    if (s.empty() || s.size() > 9) return false;
    n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n >= low && n <= high;
}

} // namespace

// For 16 processors this gives 16 searches, 64 waiting and 8 HTTP threads. The clamps keep each
// count at 1 or more even when cpus is 0. parse_options works out workers again from the final
// number of searches.
Options default_options(std::size_t cpus) {
    Options o;
    o.settings.searches = std::clamp<std::size_t>(cpus, 1, 256);
    o.settings.queue = 4 * o.settings.searches;
    o.settings.workers = 1;
    // The event loop's threads make the pages that need no search themselves.
    o.settings.http_threads = std::clamp<std::size_t>(cpus / 2, 1, 8);
    return o;
}

bool parse_listen(const std::string& text, std::string& host, int& port) {
    // The last colon is the one before the port, so [::1]:8865 splits into [::1] and 8865. A colon
    // in first place would mean an empty host and is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string h = text.substr(0, colon);
    if (h.front() == '[') {
        // Fewer than three characters would be a lone bracket or an empty pair. The brackets are
        // dropped because getaddrinfo takes an IPv6 address without them.
        if (h.size() < 3 || h.back() != ']') return false;
        h = h.substr(1, h.size() - 2);
    } else if (h.find(':') != std::string::npos) {
        return false; // an IPv6 address needs its brackets
    }
    long p = 0;
    if (!whole_number(std::string_view(text).substr(colon + 1), 0, 65535, p)) return false;
    // host and port are set only after both parts are accepted, so a refused text leaves the
    // caller's values as they were.
    host = h;
    port = static_cast<int>(p);
    return true;
}

// An option given twice keeps its last value. On a false return, options taken before the bad
// argument remain in o.
bool parse_options(int argc, char** argv, std::size_t cpus, Options& o, std::string& message) {
    bool searches_given = false, queue_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            // Parsing goes on after --help and --version, so a bad argument later on the line is
            // still reported.
            continue;
        }
        if (a == "--version") {
            o.version = true;
            continue;
        }
        const bool takes_value = a == "-C" || a == "--lyt" || a == "--soegninger" || a == "--koe" ||
                                 a == "--hukommelse" || a == "--tidsgraense";
        // An unknown argument is sorted out before the check for a value, so that one at the end
        // of the line is called unknown and not short of a value.
        if (!takes_value) {
            message = "ukendt argument »" + std::string(a) + "«";
            return false;
        }
        if (i + 1 >= argc) {
            message = std::string(a) + " mangler sin værdi";
            return false;
        }
        // The next argument is taken whatever it looks like, even with a leading dash, and the
        // loop then skips it.
        const std::string value = argv[++i];
        long n = 0;
        if (a == "-C") {
            o.folder = value;
        } else if (a == "--lyt") {
            if (!parse_listen(value, o.host, o.port)) {
                message = "--lyt: »" + value + "« er ikke ADRESSE:PORT (fx 127.0.0.1:8865)";
                return false;
            }
        } else {
            // The numbers: each a whole number within its range. Every search
            // running or waiting holds a connection thread, so these two bound
            // the threads the server starts.
            const bool searches = a == "--soegninger", queue = a == "--koe",
                       memory = a == "--hukommelse";
            const long low = queue ? 0 : 1;
            const long high = searches ? 256 : queue ? 1024 : memory ? 1 << 20 : 86400;
            if (!whole_number(value, low, high, n)) {
                message = std::string(a) + ": »" + value + "« er ikke " +
                          (searches ? "et helt tal fra 1 til 256"
                           : queue  ? "et helt tal fra 0 til 1024"
                           : memory ? "et helt antal MB fra 1"
                                    : "et helt antal sekunder fra 1");
                return false;
            }
            if (searches) {
                o.settings.searches = static_cast<std::size_t>(n);
                searches_given = true;
            } else if (queue) {
                o.settings.queue = static_cast<std::size_t>(n);
                queue_given = true;
            } else if (memory) {
                o.settings.memory_mib = static_cast<std::size_t>(n);
            } else {
                o.settings.time_limit = std::chrono::seconds(n);
            }
        }
    }
    // Done after the loop so that the order of the options does not matter: --soegninger 3 alone
    // gives a queue of 12, while a given --koe stands, even 0.
    if (searches_given && !queue_given) o.settings.queue = 4 * o.settings.searches;
    // The searches running together use at most one worker a processor.
    o.settings.workers =
        std::max<std::size_t>(1, std::max<std::size_t>(cpus, 1) / o.settings.searches);
    return true;
}

} // namespace web
