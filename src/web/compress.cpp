// gzip through zlib, and the reading of Accept-Encoding.
#include "web/compress.h"

#include <zlib.h>

#include <cctype>
#include <new>

namespace web {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Whether a coding's parameters say q=0 (q=0, q=0.0, q=0.00, q=0.000).
bool refused(std::string_view params) {
    while (!params.empty()) {
        const std::size_t semi = params.find(';');
        std::string_view p = trimmed(params.substr(0, semi));
        params = semi == std::string_view::npos ? std::string_view{} : params.substr(semi + 1);
        if (p.size() < 2 || (p[0] != 'q' && p[0] != 'Q') || p[1] != '=') continue;
        p.remove_prefix(2);
        if (p.empty() || p[0] != '0') return false;
        for (char c : p.substr(1))
            if (c != '.' && c != '0') return false;
        return true;
    }
    return false;
}

} // namespace

bool accepts_gzip(const char* accept_encoding) {
    if (accept_encoding == nullptr) return false;
    std::string_view rest = accept_encoding;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        const std::size_t semi = item.find(';');
        const std::string_view coding = trimmed(item.substr(0, semi));
        const std::string_view params =
            semi == std::string_view::npos ? std::string_view{} : item.substr(semi + 1);
        if (equal_ignoring_case(coding, "gzip") || equal_ignoring_case(coding, "x-gzip") ||
            coding == "*")
            return !refused(params);
    }
    return false;
}

bool compressible(std::string_view content_type) {
    return content_type.substr(0, 5) == "text/";
}

bool gzip_fast(std::string_view data, std::string& out) {
    out.clear();
    if (data.size() > (1U << 30)) return false; // zlib counts in 32 bits
    z_stream z{};
    // 15 bits of window, +16: the gzip wrapper; memory level 8 is zlib's default.
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    try {
        out.resize(deflateBound(&z, static_cast<uLong>(data.size())));
    } catch (const std::bad_alloc&) {
        deflateEnd(&z);
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    const std::size_t made = z.total_out;
    deflateEnd(&z);
    if (result != Z_STREAM_END) {
        out.clear();
        return false;
    }
    out.resize(made);
    return true;
}

} // namespace web
