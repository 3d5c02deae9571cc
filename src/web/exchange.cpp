// The checks, tags, responses and the log line of one request.
#include "web/exchange.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "web/server.h"

namespace web {
namespace {

// Answers smaller than this go out as they are: gzip's frame would not pay.
constexpr std::size_t kCompressFrom = 256;
// A streamed answer is handed to the library in blocks of this size.
constexpr std::size_t kStreamBlock = 64 * 1024;
// An answer's memory is given back to the system when it held at least this.
constexpr std::size_t kTrimFrom = 1 << 20;

// Counts each header as it stands on the wire: name, colon and blank, value, line end. "Host: a"
// is 4 + 2 + 1 + 2 = 9 bytes. A header may come without a value, hence the null test.
std::size_t header_bytes(MHD_Connection* connection) {
    std::size_t n = 0;
    MHD_get_connection_values(
        connection, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* key, const char* value) {
            *static_cast<std::size_t*>(cls) +=
                std::strlen(key) + 2 + (value == nullptr ? 0 : std::strlen(value)) + 2;
            // MHD_YES asks the library to go on to the next header; MHD_NO would end the count
            // early.
            return MHD_YES;
        },
        &n);
    return n;
}

bool upper_case_token(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

bool clean_target(std::string_view target) {
    if (target.empty() || target.front() != '/') return false;
    // The bytes are taken as unsigned so that those from 0x80 up pass; as signed chars they would
    // be negative and fall under the 0x20 test.
    for (unsigned char b : target)
        if (b <= 0x20 || b == 0x7F) return false;
    return true;
}

// A request's target in the log: bytes outside printable ASCII as %XX, so a
// line stays one line.
std::string printable(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : s) {
        // A blank is escaped too, as %20, which keeps the blanks between the log line's fields
        // unambiguous. A newline, 0x0A, becomes %0A: high half 0, low half 10.
        if (b > 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// A streamed answer: its bytes, and the search's place held until they are sent.
struct StreamedBody {
    std::string bytes;
    // Deleting the body destroys this, which calls Admission::leave and lets a waiting search in.
    std::unique_ptr<Admission::Place> place;
};

// The library calls this repeatedly with pos as the count of bytes already delivered; each call
// copies at most max bytes from there.
ssize_t read_streamed(void* cls, uint64_t pos, char* buf, size_t max) {
    const auto* body = static_cast<const StreamedBody*>(cls);
    if (pos >= body->bytes.size()) return MHD_CONTENT_READER_END_OF_STREAM;
    const std::size_t n = std::min<std::size_t>(max, body->bytes.size() - pos);
    std::memcpy(buf, body->bytes.data() + pos, n);
    return static_cast<ssize_t>(n);
}

void free_streamed(void* cls) {
    auto* body = static_cast<StreamedBody*>(cls);
    // The capacity has to be read before the delete, and the trim can only give back memory after
    // it.
    const bool large = body->bytes.capacity() >= kTrimFrom;
    delete body;
    if (large) malloc_trim(0);
}

void free_string(void* cls) {
    delete static_cast<std::string*>(cls);
}

// h can be the result of an earlier call, so several pieces can be hashed as one sequence.
std::uint64_t fnv1a(std::string_view s, std::uint64_t h = 14695981039346656037ULL) {
    for (unsigned char b : s) {
        h ^= b;
        h *= 1099511628211ULL;
    }
    return h;
}

} // namespace

std::string_view path_of(std::string_view target) {
    // Without a '?' find gives npos and the whole target is the path. "/a?b?c" splits into "/a"
    // and "b?c".
    return target.substr(0, target.find('?'));
}

std::string_view query_of(std::string_view target) {
    const std::size_t q = target.find('?');
    return q == std::string_view::npos ? std::string_view{} : target.substr(q + 1);
}

int check_request(MHD_Connection* connection, const Exchange& exchange, const char* version) {
    const std::string_view v = version == nullptr ? "" : version;
    // The first failing check decides the status, so a malformed request gets 400 even when it is
    // also too long or uses another method.
    if (!upper_case_token(exchange.method) || !clean_target(exchange.target)) return 400;
    if (v == "HTTP/1.1" &&
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Host") == nullptr)
        return 400;
    // The two ones are the blanks between method, target and version; the line end is not counted.
    if (exchange.method.size() + 1 + exchange.target.size() + 1 + v.size() > kMaxRequestLine)
        return 414;
    if (header_bytes(connection) > kMaxHeaders) return 431;
    if (exchange.method != "GET" && exchange.method != "HEAD") return 405;
    return 0;
}

std::string entity_tag(std::string_view target, Coding coding) {
    std::string state;
    // An empty tag means no tag: finish_reply then sends no ETag, and tag_matches never matches
    // it.
    if (!folder_state(state)) return {};
    std::uint64_t h = fnv1a(state);
    // The newline between state and target keeps their boundary in the hash, so moving characters
    // from one to the other does not give the same input.
    h = fnv1a(target, fnv1a(std::string_view("\n", 1), h));
    char tag[40];
    // The coding is part of the tag because the packed bytes differ: the same page ends in -gzip
    // or -br, and has no suffix when sent plain. The quotes belong to the tag, and the longest
    // form fits easily in 40 bytes.
    std::snprintf(tag, sizeof tag, "\"%016llx%s%s\"", static_cast<unsigned long long>(h),
                  coding == Coding::Identity ? "" : "-", coding_name(coding));
    return tag;
}

bool tag_matches(const char* if_none_match, const std::string& tag) {
    // The empty tag is ruled out before the loop, as "*" would otherwise match an answer that has
    // none.
    if (if_none_match == nullptr || tag.empty()) return false;
    std::string_view rest = if_none_match;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.remove_suffix(1);
        if (item.substr(0, 2) == "W/") item.remove_prefix(2); // a weak comparison
        // Both sides still carry their quotes here, so an unquoted value in the header does not
        // match.
        if (item == "*" || item == tag) return true;
    }
    return false;
}

void finish_reply(Reply& reply, const std::string& tag, Coding coding) {
    if (reply.status == 200 && reply.cacheable) {
        if (!tag.empty()) reply.headers.emplace_back("ETag", tag);
        reply.headers.emplace_back("Cache-Control", "no-cache");
    }
    if (!compressible(reply.content_type)) return;
    // Added before the size test, because a small answer sent plain still comes from a choice that
    // depends on the request's Accept-Encoding.
    reply.headers.emplace_back("Vary", "Accept-Encoding");
    if (coding == Coding::Identity || reply.body.size() < kCompressFrom) return;
    std::string packed;
    if (!compress(coding, reply.body, packed)) return; // sent as it is
    reply.body = std::move(packed);
    // Set only once the body has been replaced; on the earlier returns the body is still plain and
    // must not be labelled as packed.
    reply.headers.emplace_back("Content-Encoding", coding_name(coding));
}

Reply not_modified(const std::string& tag) {
    Reply r;
    r.status = 304;
    // An empty type makes send_reply leave out Content-Type and makes finish_reply return early,
    // so Vary is set here by hand.
    r.content_type.clear();
    r.headers.emplace_back("ETag", tag);
    r.headers.emplace_back("Cache-Control", "no-cache");
    r.headers.emplace_back("Vary", "Accept-Encoding");
    return r;
}

MHD_Result send_reply(MHD_Connection* connection, Exchange& exchange, Reply&& reply, bool close) {
    exchange.status = reply.status;
    MHD_Response* response = nullptr;
    if (reply.streamed) {
        // The body moves to the heap because the library reads it after this function has
        // returned. The search's place moves with it and stays taken until free_streamed runs.
        auto* body = new StreamedBody{std::move(reply.body), std::move(reply.place)};
        response = MHD_create_response_from_callback(body->bytes.size(), kStreamBlock,
                                                     read_streamed, body, free_streamed);
        // No response exists to run the free callback, so the body is released here; this also
        // gives up the place.
        if (response == nullptr) free_streamed(body);
    } else {
        auto* body = new std::string(std::move(reply.body));
        // The response points straight into the string's buffer without a copy, so the string must
        // stay unchanged until free_string deletes it.
        response = MHD_create_response_from_buffer_with_free_callback_cls(
            body->size(), body->data(), free_string, body);
        if (response == nullptr) delete body;
    }
    if (response == nullptr) return MHD_NO;
    if (!reply.content_type.empty())
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.content_type.c_str());
    MHD_add_response_header(response, "Content-Security-Policy", "default-src 'self'");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
    MHD_add_response_header(response, "X-Frame-Options", "DENY");
    for (const auto& [name, value] : reply.headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
    // This drops only our own reference. A queued response is kept by the connection until it is
    // sent, and the free callback runs when the last reference goes.
    MHD_destroy_response(response);
    return queued;
}

std::string client_of(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    // "-" stands in for an address that is not known, which keeps the number of fields in the log
    // line constant; other address families end the same way.
    if (info == nullptr || info->client_addr == nullptr) return "-";
    char text[INET6_ADDRSTRLEN] = "-";
    const sockaddr* a = info->client_addr;
    if (a->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    else if (a->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text,
                  sizeof text);
    return text;
}

void log_exchange(const Exchange& exchange, int status) {
    // The duration comes from the steady clock, so setting the system time cannot distort it; the
    // timestamp below needs the calendar clock.
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - exchange.started)
                             .count();
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    const std::string line = std::string(when) + ' ' + printable(exchange.client) + ' ' +
                             printable(exchange.method) + ' ' + printable(exchange.target) + ' ' +
                             std::to_string(status) + ' ' + std::to_string(ms) + " ms\n";
    // The whole line goes out in one call, so lines logged by different threads of the process do
    // not mix within stdio.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace web
