// gzip through zlib, brotli, and the reading of Accept-Encoding.
#include "web/compress.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <new>

namespace web {
namespace {

// The result is a view into the same text, so it lives only as long as the caller's buffer.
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
    // The first q parameter decides. For "q=0.000" the text after "q=" is a 0 followed by dots and
    // zeros only, so the coding is refused; "q=0.5" stops at the 5 and is not.
    while (!params.empty()) {
        const std::size_t semi = params.find(';');
        std::string_view p = trimmed(params.substr(0, semi));
        // Without a further semicolon the rest must be emptied by hand: npos + 1 wraps to 0, which
        // would give the same text again and never end the loop.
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

// Brotli's quality: 4 packs a page a quarter better than gzip's level 1 in
// about the same time.
constexpr int kBrotliQuality = 4;

// Whether the header accepts the coding (any of the names) without q=0.
bool accepts(std::string_view header, std::initializer_list<std::string_view> names) {
    std::string_view rest = header;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        const std::size_t semi = item.find(';');
        const std::string_view coding = trimmed(item.substr(0, semi));
        const std::string_view params =
            semi == std::string_view::npos ? std::string_view{} : item.substr(semi + 1);
        // The first item that matches one of the names settles the answer, so "gzip;q=0, *" gives
        // false for gzip without reading the "*".
        for (std::string_view name : names)
            if (equal_ignoring_case(coding, name)) return !refused(params);
    }
    return false;
}

// Declared ahead because compress() calls them and their definitions follow it, in the reopened
// unnamed namespace.
bool gzip_fast(std::string_view data, std::string& out);
bool brotli_fast(std::string_view data, std::string& out);

} // namespace

Coding accepted_coding(const char* accept_encoding) {
    if (accept_encoding == nullptr) return Coding::Identity;
    // The q values are not ranked against each other: "gzip;q=1, br;q=0.1" still gives Brotli. A
    // bare "*" counts only for gzip.
    if (accepts(accept_encoding, {"br"})) return Coding::Brotli;
    if (accepts(accept_encoding, {"gzip", "x-gzip", "*"})) return Coding::Gzip;
    return Coding::Identity;
}

const char* coding_name(Coding coding) {
    return coding == Coding::Gzip ? "gzip" : coding == Coding::Brotli ? "br" : "";
}

bool compress(Coding coding, std::string_view data, std::string& out) {
    // Cleared first so that Identity, which returns false below, also leaves out empty.
    out.clear();
    if (coding == Coding::Gzip) return gzip_fast(data, out);
    if (coding == Coding::Brotli) return brotli_fast(data, out);
    return false;
}

namespace {

bool brotli_fast(std::string_view data, std::string& out) {
    try {
        // The buffer gets the worst-case size up front, so one call can encode everything. The
        // bound is 0 when it would not fit a size_t, which the empty test below turns into a
        // failure.
        out.resize(BrotliEncoderMaxCompressedSize(data.size()));
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    // Goes in as the room available and comes back as the bytes written, to which out is then cut.
    std::size_t size = out.size();
    if (out.empty() ||
        BrotliEncoderCompress(kBrotliQuality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, data.size(),
                              reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                              reinterpret_cast<std::uint8_t*>(out.data())) == BROTLI_FALSE) {
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

bool gzip_fast(std::string_view data, std::string& out) {
    out.clear();
    // The limit also keeps the output bound, slightly larger than the input, within the uInt that
    // avail_out takes.
    if (data.size() > (1U << 30)) return false; // zlib counts in 32 bits
    z_stream z{};
    // 15 bits of window, +16: the gzip wrapper; memory level 8 is zlib's default.
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    try {
        // deflateBound needs the initialised stream, since the bound depends on its settings and
        // wrapper. With that much room a single Z_FINISH call can complete the stream.
        out.resize(deflateBound(&z, static_cast<uLong>(data.size())));
    } catch (const std::bad_alloc&) {
        // Once deflateInit2 has succeeded, each way out must call deflateEnd, or zlib's internal
        // state leaks.
        deflateEnd(&z);
        return false;
    }
    // The cast only satisfies zlib's non-const pointer type; deflate does not write to its input.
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

} // namespace

bool compressible(std::string_view content_type) {
    // A prefix test, so "text/html; charset=utf-8" passes. It is case-sensitive, and an empty type
    // gives false.
    return content_type.substr(0, 5) == "text/";
}

} // namespace web
