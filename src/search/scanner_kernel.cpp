// The block kernel of the fast search: one pass over a block of complete lines
// that counts newlines and stops at the first line that holds the needle or needs
// the exact piece-by-piece path. An AVX2 version where the processor has it, and a
// byte-by-byte version everywhere.
#include <cstdint>
#include <cstring>

#include "search/scanner.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KVELTARO_SCAN_AVX2 1
#endif

namespace scankernel {

namespace {

// The longest line, before its newline, that is surely a single piece.
constexpr std::size_t kKortLinie = 148;

inline bool Naalen(const unsigned char* p, std::size_t n, std::size_t i, const ScanNaal& naal) {
    const std::size_t L = naal.Tekst.size();
    return i + L <= n && std::memcmp(p + i, naal.Tekst.data(), L) == 0;
}

Stop Byte(const unsigned char* p, std::size_t n, std::size_t i, std::size_t LinieStart,
          std::size_t Lf, const ScanNaal* naal) {
    const unsigned char Foerste = naal ? static_cast<unsigned char>(naal->Tekst[0]) : 0;
    for (; i < n; ++i) {
        unsigned char c = p[i];
        if (c == '\n') {
            if (i - LinieStart > kKortLinie) return {LinieStart, Lf};
            ++Lf;
            LinieStart = i + 1;
            continue;
        }
        if (c == 0 || c == 0x1A || (c == '\r' && (i + 1 >= n || p[i + 1] != '\n')))
            return {LinieStart, Lf};
        if (naal && c == Foerste && Naalen(p, n, i, *naal)) return {LinieStart, Lf};
    }
    if (LinieStart < n) return {LinieStart, Lf}; // a block that does not end with a newline
    return {n, Lf};
}

#ifdef KVELTARO_SCAN_AVX2

__attribute__((target("avx2,popcnt"))) Stop Avx2(const unsigned char* p, std::size_t n,
                                                 const ScanNaal* naal) {
    const __m256i Lf = _mm256_set1_epi8('\n');
    const __m256i Cr = _mm256_set1_epi8('\r');
    const __m256i Nul = _mm256_setzero_si256();
    const __m256i CtrlZ = _mm256_set1_epi8(0x1A);
    std::size_t o1 = 0, o2 = 0, behov = 33; // bytes each step reads
    __m256i b1 = Nul, b2 = Nul;
    if (naal) {
        o1 = naal->Pos1;
        o2 = naal->Pos2;
        b1 = _mm256_set1_epi8(static_cast<char>(naal->Tekst[o1]));
        b2 = _mm256_set1_epi8(static_cast<char>(naal->Tekst[o2]));
        std::size_t m = (o1 > o2 ? o1 : o2) + 32;
        if (m > behov) behov = m;
    }
    std::size_t i = 0, LinieStart = 0, AntLf = 0;
    while (i + behov <= n) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
        const std::uint32_t lf =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, Lf)));
        // A CR is harmless only right before its newline.
        const __m256i fejl = _mm256_or_si256(
            _mm256_andnot_si256(_mm256_cmpeq_epi8(w, Lf), _mm256_cmpeq_epi8(v, Cr)),
            _mm256_or_si256(_mm256_cmpeq_epi8(v, Nul), _mm256_cmpeq_epi8(v, CtrlZ)));
        const std::uint32_t bad = static_cast<std::uint32_t>(_mm256_movemask_epi8(fejl));
        std::uint32_t kand = 0;
        if (naal) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + o1));
            const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + o2));
            kand = static_cast<std::uint32_t>(_mm256_movemask_epi8(
                _mm256_and_si256(_mm256_cmpeq_epi8(x, b1), _mm256_cmpeq_epi8(y, b2))));
        }
        // The line that runs into this step: too long once it passes 148 bytes.
        const std::size_t Slut = lf ? i + static_cast<std::size_t>(__builtin_ctz(lf)) : i + 32;
        if (Slut - LinieStart > kKortLinie) return {LinieStart, AntLf};
        if (bad | kand) {
            std::uint32_t ev = bad & (0u - bad); // the first bad byte
            std::uint32_t k = ev ? kand & (ev - 1) : kand;
            for (; k; k &= k - 1) {
                const int b = __builtin_ctz(k);
                if (Naalen(p, n, i + static_cast<std::size_t>(b), *naal)) {
                    ev = 1u << b;
                    break;
                }
            }
            if (ev) {
                const std::uint32_t foer = lf & (ev - 1);
                if (foer == 0) return {LinieStart, AntLf};
                return {i + 32 - static_cast<std::size_t>(__builtin_clz(foer)),
                        AntLf + static_cast<std::size_t>(__builtin_popcount(foer))};
            }
        }
        if (lf) {
            AntLf += static_cast<std::size_t>(__builtin_popcount(lf));
            LinieStart = i + 32 - static_cast<std::size_t>(__builtin_clz(lf));
        }
        i += 32;
    }
    return Byte(p, n, i, LinieStart, AntLf, naal);
}

bool HarAvx2() {
    static const bool har = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return har;
}

#endif

} // namespace

Stop ScanPortabel(const char* p, std::size_t n, const ScanNaal* naal) {
    if (naal && naal->Tekst.empty()) naal = nullptr;
    return Byte(reinterpret_cast<const unsigned char*>(p), n, 0, 0, 0, naal);
}

Stop Scan(const char* p, std::size_t n, const ScanNaal* naal) {
    if (naal && naal->Tekst.empty()) naal = nullptr;
#ifdef KVELTARO_SCAN_AVX2
    if (HarAvx2()) return Avx2(reinterpret_cast<const unsigned char*>(p), n, naal);
#endif
    return Byte(reinterpret_cast<const unsigned char*>(p), n, 0, 0, 0, naal);
}

bool Vektor() {
#ifdef KVELTARO_SCAN_AVX2
    return HarAvx2();
#else
    return false;
#endif
}

} // namespace scankernel
