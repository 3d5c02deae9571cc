// The block kernel of the fast search: one pass over a block of complete lines
// that counts newlines and stops at the first line that holds the needle or needs
// the exact piece-by-piece path. An AVX2 version where the processor has it, and a
// byte-by-byte version everywhere.
#include <cstdint>
#include <cstring>

#include "core/fold.h"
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

// What the kernel looks for, in two forms. A place is a candidate where the
// byte there is one of first and the byte `distance` further on one of second
// (kClass bytes each); the candidate is then verified from that place.
// The exact needle: its two filter bytes, its whole text from its start.
struct ExactFilter {
    static constexpr int kClass = 1;
    static constexpr bool kCase = false;
    const ScanNeedle& needle;
    std::size_t lead = needle.rare_pos1, distance = needle.rare_pos2 - needle.rare_pos1;
    unsigned char first[1] = {static_cast<unsigned char>(needle.text[needle.rare_pos1])};
    unsigned char second[1] = {static_cast<unsigned char>(needle.text[needle.rare_pos2])};
    // A place is where the needle starts; its filter bytes stand lead further.
    bool candidate(const unsigned char* p, std::size_t n, std::size_t i) const {
        return p[i] == static_cast<unsigned char>(needle.text[0]) && verify(p, n, i);
    }
    bool verify(const unsigned char* p, std::size_t n, std::size_t i) const {
        return the_needle(p, n, i, needle);
    }
};

// The forgiving search's filter (src/core/fold.h): a place is where the
// filter's first byte stands, and the fold is tried from there. K bytes a
// list; with K 0 each list is a letter's two cases, which differ in bit 5
// alone, so that one byte with that bit set tells them (kCase).
template <int K> struct FoldedFilter {
    static constexpr bool kCase = K == 0;
    static constexpr int kClass = K == 0 ? 1 : K;
    const FoldFilter& fold;
    std::size_t lead = 0, distance = fold.distance;
    unsigned char first[4] = {case_byte(fold.first[0]), fold.first[1], fold.first[2],
                              fold.first[3]};
    unsigned char second[4] = {case_byte(fold.second[0]), fold.second[1], fold.second[2],
                               fold.second[3]};
    static constexpr unsigned char case_byte(unsigned char b) {
        return kCase ? static_cast<unsigned char>(b | 0x20) : b;
    }
    bool candidate(const unsigned char* p, std::size_t n, std::size_t i) const {
        for (int a = 0; a < 4; ++a)
            if (p[i] == fold.first[a]) {
                if (i + distance >= n) return false;
                for (int b = 0; b < 4; ++b)
                    if (p[i + distance] == fold.second[b]) return verify(p, n, i);
                return false;
            }
        return false;
    }
    bool verify(const unsigned char* p, std::size_t n, std::size_t i) const {
        return fold_match_at(p, n, i, fold);
    }
};

// Whether each list of the filter is a letter's two cases.
bool case_pairs(const FoldFilter& f) {
    auto pair = [](const unsigned char* c) {
        return (c[0] ^ c[1]) == 0x20 && c[2] == c[0] && c[3] == c[1];
    };
    return pair(f.first) && pair(f.second);
}

template <class Filter>
LineStop scan_bytewise(const unsigned char* p, std::size_t n, std::size_t i, std::size_t line_start,
                       std::size_t lf, const Filter* filter) {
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
        if (filter && filter->candidate(p, n, i)) return {line_start, lf};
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

// Where the 32 bytes v hold one of the filter's K bytes c; with Case, the
// byte c[0] once bit 5 is set.
template <int K, bool Case>
__attribute__((target("avx2"))) inline __m256i one_of(__m256i v, const unsigned char* c) {
    if (Case) v = _mm256_or_si256(v, _mm256_set1_epi8(0x20));
    __m256i m = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(c[0])));
    for (int i = 1; i < K; ++i)
        m = _mm256_or_si256(m, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(c[i]))));
    return m;
}

// The filter's places in the 32 bytes at a: its first bytes at a + o1 where
// its second bytes stand at a + o2; none without a filter (Has false).
template <int K, bool Case, bool Has>
__attribute__((target("avx2"))) inline __m256i places(const unsigned char* a, std::size_t o1,
                                                      std::size_t o2, const unsigned char* c1,
                                                      const unsigned char* c2) {
    if (!Has) return _mm256_setzero_si256();
    return _mm256_and_si256(one_of<K, Case>(last(a + o1), c1), one_of<K, Case>(last(a + o2), c2));
}

// 64 bytes a step: the newlines, the bytes the clean path cannot take (a zero,
// a 0x1A, a CR not right before a newline), and the places where the filter's
// two bytes stand at their distance. The two last are joined before they
// leave the vector registers: a step without either costs two masks.
// Has: a filter is given (else only the newlines and the bad bytes count).
template <class Filter, bool Has>
__attribute__((target("avx2,popcnt,bmi"))) LineStop scan_avx2(const unsigned char* p, std::size_t n,
                                                              const Filter* filter) {
    constexpr int kClass = Filter::kClass;
    constexpr bool kCase = Filter::kCase;
    const __m256i lf_bytes = _mm256_set1_epi8('\n');
    const __m256i cr_bytes = _mm256_set1_epi8('\r');
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sub_bytes = _mm256_set1_epi8(0x1A);
    std::size_t o1 = 0, o2 = 0, need = 65; // bytes each step reads
    unsigned char no_bytes[kClass] = {};
    const unsigned char* c1 = no_bytes;
    const unsigned char* c2 = no_bytes;
    if (Has) {
        o1 = filter->lead;
        o2 = filter->lead + filter->distance;
        c1 = filter->first;
        c2 = filter->second;
        const std::size_t m = o2 + 64;
        if (m > need) need = m;
    }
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
        const __m256i k0 = places<kClass, kCase, Has>(q, o1, o2, c1, c2);
        const __m256i k1 = places<kClass, kCase, Has>(q + 32, o1, o2, c1, c2);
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
                if (filter->verify(p, n, i + static_cast<std::size_t>(b))) {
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
    return scan_bytewise(p, n, i, line_start, lf_count, filter);
}

template <class Filter>
LineStop scan_avx2(const unsigned char* p, std::size_t n, const Filter* filter) {
    return filter ? scan_avx2<Filter, true>(p, n, filter) : scan_avx2<Filter, false>(p, n, filter);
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

namespace {

// The kernel for the needle's form: kernel(p, n, filter) with the filter of
// the needle, or of none.
template <class Kernel> LineStop with_filter(const ScanNeedle* needle_of, Kernel kernel) {
    if (needle_of && needle_of->fold.active) {
        if (case_pairs(needle_of->fold)) {
            const FoldedFilter<0> f{needle_of->fold};
            return kernel(&f);
        }
        if (needle_of->fold.class_size <= 2) {
            const FoldedFilter<2> f{needle_of->fold};
            return kernel(&f);
        }
        const FoldedFilter<4> f{needle_of->fold};
        return kernel(&f);
    }
    if (needle_of && needle_of->text.empty()) needle_of = nullptr;
    if (needle_of == nullptr) return kernel(static_cast<const ExactFilter*>(nullptr));
    const ExactFilter f{*needle_of};
    return kernel(&f);
}

} // namespace

LineStop scan_portable(const char* p, std::size_t n, const ScanNeedle* needle_of) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return with_filter(needle_of,
                       [&](const auto* filter) { return scan_bytewise(u, n, 0, 0, 0, filter); });
}

LineStop scan_block(const char* p, std::size_t n, const ScanNeedle* needle_of) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
#ifdef KVELTARO_SCAN_AVX2
    if (has_avx2())
        return with_filter(needle_of, [&](const auto* filter) { return scan_avx2(u, n, filter); });
#endif
    return with_filter(needle_of,
                       [&](const auto* filter) { return scan_bytewise(u, n, 0, 0, 0, filter); });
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
