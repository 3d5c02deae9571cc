// The block kernel of the fast search: one pass over a block of complete lines
// that counts newlines and stops at the first line that holds the needle or needs
// the exact piece-by-piece path. An AVX2 version where the processor has it, and a
// byte-by-byte version everywhere.
#include <cstdint>
#include <cstring>

#include "core/scanner.h"
#include "limits/limits.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KVELTARO_SCAN_AVX2 1
#endif

namespace scankernel {

namespace {

// The longest line, before its newline, that is surely a single piece.
constexpr std::size_t kShortLine = kWholeLine;

inline bool the_needle(const unsigned char* p, std::size_t n, std::size_t i,
                       const ScanNeedle& needle_of) {
    const std::size_t length = needle_of.text.size();
    return i + length <= n &&
           equal_bytes(reinterpret_cast<const char*>(p) + i, needle_of.text.data(), length);
}

LineStop scan_bytewise(const unsigned char* p, std::size_t n, std::size_t i, std::size_t line_start,
                       std::size_t lf, const ScanNeedle* needle_of) {
    const unsigned char first = needle_of ? static_cast<unsigned char>(needle_of->text[0]) : 0;
    for (; i < n; ++i) {
        unsigned char c = p[i];
        if (c == '\n') {
            if (i - line_start > kShortLine) return {line_start, lf};
            ++lf;
            line_start = i + 1;
            continue;
        }
        if (c == 0 || c == 0x1A || (c == '\r' && (i + 1 >= n || p[i + 1] != '\n')))
            return {line_start, lf};
        if (needle_of && c == first && the_needle(p, n, i, *needle_of)) return {line_start, lf};
    }
    if (line_start < n) return {line_start, lf}; // a block that does not end with a newline
    return {n, lf};
}

#ifdef KVELTARO_SCAN_AVX2

__attribute__((target("avx2,popcnt,bmi"))) inline std::uint64_t mask(__m256i a, __m256i b) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(a)) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(b))) << 32);
}

__attribute__((target("avx2"))) inline __m256i last(const unsigned char* a) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
}

// 64 bytes a step: the newlines, the bytes the clean path cannot take (a zero,
// a 0x1A, a CR not right before a newline), and the places where the needle's
// two filter bytes stand at their distance. The two last are joined before they
// leave the vector registers: a step without either costs two masks.
__attribute__((target("avx2,popcnt,bmi"))) LineStop scan_avx2(const unsigned char* p, std::size_t n,
                                                              const ScanNeedle* needle_of) {
    const __m256i lf_bytes = _mm256_set1_epi8('\n');
    const __m256i cr_bytes = _mm256_set1_epi8('\r');
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sub_bytes = _mm256_set1_epi8(0x1A);
    std::size_t o1 = 0, o2 = 0, need = 65; // bytes each step reads
    // Without a needle its filter bytes are newlines at distance 0, which the
    // events below never hold: candidate is then always empty.
    __m256i b1 = lf_bytes, b2 = lf_bytes;
    if (needle_of) {
        o1 = needle_of->rare_pos1;
        o2 = needle_of->rare_pos2;
        b1 = _mm256_set1_epi8(static_cast<char>(needle_of->text[o1]));
        b2 = _mm256_set1_epi8(static_cast<char>(needle_of->text[o2]));
        const std::size_t m = (o1 > o2 ? o1 : o2) + 64;
        if (m > need) need = m;
    }
    const __m256i none = needle_of ? _mm256_set1_epi8(-1) : zero; // the needle's places count
    std::size_t i = 0, line_start = 0, lf_count = 0;
    while (i + need <= n) {
        const unsigned char* q = p + i;
        const __m256i v0 = last(q), v1 = last(q + 32);
        const __m256i l0 = _mm256_cmpeq_epi8(v0, lf_bytes), l1 = _mm256_cmpeq_epi8(v1, lf_bytes);
        // A CR is harmless right before a newline: the byte after it, from a load
        // one byte on.
        const __m256i e0 = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(v0, zero), _mm256_cmpeq_epi8(v0, sub_bytes)),
            _mm256_andnot_si256(_mm256_cmpeq_epi8(last(q + 1), lf_bytes),
                                _mm256_cmpeq_epi8(v0, cr_bytes)));
        const __m256i e1 = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(v1, zero), _mm256_cmpeq_epi8(v1, sub_bytes)),
            _mm256_andnot_si256(_mm256_cmpeq_epi8(last(q + 33), lf_bytes),
                                _mm256_cmpeq_epi8(v1, cr_bytes)));
        const __m256i k0 =
            _mm256_and_si256(none, _mm256_and_si256(_mm256_cmpeq_epi8(last(q + o1), b1),
                                                    _mm256_cmpeq_epi8(last(q + o2), b2)));
        const __m256i k1 =
            _mm256_and_si256(none, _mm256_and_si256(_mm256_cmpeq_epi8(last(q + o1 + 32), b1),
                                                    _mm256_cmpeq_epi8(last(q + o2 + 32), b2)));
        const std::uint64_t lf = mask(l0, l1);
        // The line that runs into this step: too long once it passes 148 bytes.
        const std::size_t eof_seen =
            lf ? i + static_cast<std::size_t>(__builtin_ctzll(lf)) : i + 64;
        if (eof_seen - line_start > kShortLine) return {line_start, lf_count};
        if (mask(_mm256_or_si256(e0, k0), _mm256_or_si256(e1, k1)) != 0) {
            std::uint64_t ev = mask(e0, e1);
            const std::uint64_t candidate = mask(k0, k1);
            ev &= 0 - ev; // the first bad byte
            std::uint64_t k = ev ? candidate & (ev - 1) : candidate;
            for (; k; k &= k - 1) {
                const int b = __builtin_ctzll(k);
                if (the_needle(p, n, i + static_cast<std::size_t>(b), *needle_of)) {
                    ev = std::uint64_t{1} << b;
                    break;
                }
            }
            if (ev) {
                const std::uint64_t before = lf & (ev - 1);
                if (before == 0) return {line_start, lf_count};
                return {i + 64 - static_cast<std::size_t>(__builtin_clzll(before)),
                        lf_count + static_cast<std::size_t>(__builtin_popcountll(before))};
            }
        }
        if (lf) {
            lf_count += static_cast<std::size_t>(__builtin_popcountll(lf));
            line_start = i + 64 - static_cast<std::size_t>(__builtin_clzll(lf));
        }
        i += 64;
    }
    return scan_bytewise(p, n, i, line_start, lf_count, needle_of);
}

// Where the 64 bytes v0, v1 hold c.
__attribute__((target("avx2,popcnt,bmi"))) inline std::uint64_t equal_mask(__m256i v0, __m256i v1,
                                                                           char c) {
    const __m256i x = _mm256_set1_epi8(c);
    return mask(_mm256_cmpeq_epi8(v0, x), _mm256_cmpeq_epi8(v1, x));
}

__attribute__((target("avx2,popcnt,bmi"))) bool short_line_avx2(const unsigned char* p,
                                                                ShortLine& line) {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const std::uint64_t lf = equal_mask(v0, v1, '\n');
    if (lf == 0) return false;
    const unsigned e = static_cast<unsigned>(__builtin_ctzll(lf));
    const std::uint64_t before = (std::uint64_t{1} << e) - 1;
    // A CR is harmless only right before the newline.
    const std::uint64_t bad =
        equal_mask(v0, v1, 0) | equal_mask(v0, v1, 0x1A) | (equal_mask(v0, v1, '\r') & ~(lf >> 1));
    if (bad & before) return false;
    line.separator = equal_mask(v0, v1, '\\') & before;
    line.lf = e;
    return true;
}

bool has_avx2() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                            __builtin_cpu_supports("bmi");
    return has;
}

#endif

} // namespace

LineStop scan_portable(const char* p, std::size_t n, const ScanNeedle* needle_of) {
    if (needle_of && needle_of->text.empty()) needle_of = nullptr;
    return scan_bytewise(reinterpret_cast<const unsigned char*>(p), n, 0, 0, 0, needle_of);
}

LineStop scan_block(const char* p, std::size_t n, const ScanNeedle* needle_of) {
    if (needle_of && needle_of->text.empty()) needle_of = nullptr;
#ifdef KVELTARO_SCAN_AVX2
    if (has_avx2()) return scan_avx2(reinterpret_cast<const unsigned char*>(p), n, needle_of);
#endif
    return scan_bytewise(reinterpret_cast<const unsigned char*>(p), n, 0, 0, 0, needle_of);
}

bool short_line(const char* p, ShortLine& line) {
#ifdef KVELTARO_SCAN_AVX2
    if (has_avx2()) return short_line_avx2(reinterpret_cast<const unsigned char*>(p), line);
#endif
    (void)p;
    (void)line;
    return false;
}

bool has_vector_scan() {
#ifdef KVELTARO_SCAN_AVX2
    return has_avx2();
#else
    return false;
#endif
}

} // namespace scankernel
