// The fold table, the forgiving substring test, the scanner's filter and the
// places a criterion matches.
#include "core/fold.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using fold_table::Fold;
using fold_table::kLetters;
using fold_table::kTable;

// Whether x y is the text of a two-byte fold (ae, oe, ue, aa, ss): where it
// stands in a folded criterion, the raw text may hold one byte for the two.
constexpr bool two_byte_fold(char x, char y) {
    for (const Fold& f : kLetters)
        if (f.text[1] != 0 && f.text[0] == x && f.text[1] == y) return true;
    return false;
}

// Whether c is the first (place 0) or the second (place 1) byte of a two-byte
// fold: at the criterion's end or start, a raw byte may give it with its other
// byte outside the criterion.
constexpr bool in_two_byte_fold(char c, int place) {
    for (const Fold& f : kLetters)
        if (f.text[1] != 0 && f.text[place] == c) return true;
    return false;
}

// The raw bytes whose fold is exactly c (whole), or begins with c.
int raw_bytes(char c, bool whole, unsigned char out[8]) {
    int n = 0;
    for (int b = 0; b < 256; ++b) {
        const FoldedByte& f = kTable[b];
        if (f.text[0] == c && (!whole || f.size == 1)) {
            if (n == 8) return 9;
            out[n++] = static_cast<unsigned char>(b);
        }
    }
    return n;
}

// How common a folded byte is in index text: the filter takes the rarest.
int frequency(char c) {
    if (std::strchr("ertnadsilo", c) != nullptr) return 9;
    if (std::strchr("gkmvfubhp", c) != nullptr) return 7;
    if (c >= 'a' && c <= 'z') return 5;
    if (c >= '0' && c <= '9') return 6;
    return 3;
}

void fill(unsigned char to[4], const unsigned char* from, int n) {
    for (int i = 0; i < 4; ++i)
        to[i] = from[i % n];
}

} // namespace

bool fold_knows(int b) {
    if (b < 0 || b > 255) return false;
    const FoldedByte& f = kTable[b];
    return f.size != 1 || f.text[0] != static_cast<char>(b);
}

std::size_t fold_into(const char* s, std::size_t n, char* out) {
    char* o = out;
    for (std::size_t i = 0; i < n; ++i) {
        const FoldedByte& f = kTable[static_cast<unsigned char>(s[i])];
        o[0] = f.text[0];
        o[1] = f.text[1];
        o += f.size;
    }
    return static_cast<std::size_t>(o - out);
}

std::string fold_text(std::string_view s) {
    std::string out(folded_room(s.size()), '\0');
    out.resize(fold_into(s.data(), s.size(), out.data()));
    return out;
}

bool fold_contains(const char* s, std::size_t n, std::string_view folded) {
    char room[folded_room(256)];
    std::string big;
    char* buf = room;
    if (folded_room(n) > sizeof room) {
        big.resize(folded_room(n));
        buf = big.data();
    }
    const std::size_t m = fold_into(s, n, buf);
    const std::size_t length = folded.size();
    if (length == 0 || m < length) return length == 0;
    const char first = folded[0];
    for (std::size_t i = 0; i + length <= m; ++i)
        if (buf[i] == first && std::memcmp(buf + i + 1, folded.data() + 1, length - 1) == 0)
            return true;
    return false;
}

std::vector<FoldFilter> fold_filters(std::string_view folded, std::size_t most) {
    struct Scored {
        int score;
        FoldFilter filter;
    };
    std::vector<Scored> all;
    unsigned char a[8], b[8];
    // Whether a two-byte fold's text stands at folded[p].
    auto pair_at = [&](std::size_t p) {
        return p + 1 < folded.size() && two_byte_fold(folded[p], folded[p + 1]);
    };
    for (std::size_t i = 0; i < folded.size(); ++i) {
        // The first byte: one that a raw byte of its own gives, whatever
        // stands around it, which no two-byte fold can hold.
        if ((i > 0 && pair_at(i - 1)) || pair_at(i)) continue;
        if ((i == 0 && in_two_byte_fold(folded[i], 1)) ||
            (i + 1 == folded.size() && in_two_byte_fold(folded[i], 0)))
            continue;
        const int na = raw_bytes(folded[i], true, a);
        if (na == 0 || na > 4) continue;
        // On its own, or with a later byte at a fixed raw distance: no two-byte
        // fold between them, so that each byte between is a raw byte's own.
        for (std::size_t j = i; j < folded.size(); ++j) {
            if (j > i && pair_at(j - 1)) break;
            const int nb = j == i ? na : raw_bytes(folded[j], false, b);
            if (nb == 0 || nb > 4) continue;
            // A byte alone stands in many more places than two at their distance.
            const int score = j == i ? 2 * frequency(folded[i]) + 10 + na
                                     : frequency(folded[i]) + frequency(folded[j]) + (na + nb) / 2;
            FoldFilter f;
            f.active = true;
            f.folded = std::string(folded);
            f.at = i;
            f.distance = j - i;
            fill(f.first, a, na);
            fill(f.second, j == i ? a : b, nb);
            for (int x = 0; x < na; ++x)
                f.is_first[a[x]] = true;
            f.class_size = na <= 2 && nb <= 2 ? 2 : 4;
            all.push_back({score, std::move(f)});
        }
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Scored& x, const Scored& y) { return x.score < y.score; });
    std::vector<FoldFilter> out;
    for (std::size_t k = 0; k < all.size() && k < most; ++k)
        out.push_back(std::move(all[k].filter));
    return out;
}

FoldFilter choose_fold_filter(std::string_view folded) {
    std::vector<FoldFilter> f = fold_filters(folded, 1);
    if (!f.empty()) return std::move(f[0]);
    FoldFilter none;
    none.folded = std::string(folded);
    return none;
}

bool fold_find(const char* s, std::size_t n, const FoldFilter& f) {
    if (!f.active) return fold_contains(s, n, f.folded);
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
    for (std::size_t k = 0; k + f.distance < n; ++k)
        if (f.is_first[u[k]] && fold_match_at(u, n, k, f)) return true;
    return false;
}

std::size_t filter_places(const char* p, std::size_t n, const FoldFilter& f) {
    bool first[256] = {}, second[256] = {};
    for (int i = 0; i < 4; ++i) {
        first[f.first[i]] = true;
        second[f.second[i]] = true;
    }
    std::size_t tally = 0;
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i + f.distance < n; ++i)
        if (first[u[i]] && second[u[i + f.distance]]) ++tally;
    return tally;
}

void mark_matches(std::string_view field, std::string_view criterion, Comparison comparison,
                  std::vector<bool>& marked) {
    marked.assign(field.size(), false);
    if (criterion.empty()) return;
    if (comparison == Comparison::Exact) {
        for (std::size_t at = field.find(criterion); at != std::string_view::npos;
             at = field.find(criterion, at + 1))
            for (std::size_t i = 0; i < criterion.size(); ++i)
                marked[at + i] = true;
        return;
    }
    const std::string folded = fold_text(criterion);
    std::string text;
    std::vector<std::size_t> source; // the field's byte of each folded byte
    for (std::size_t i = 0; i < field.size(); ++i) {
        const FoldedByte& b = kTable[static_cast<unsigned char>(field[i])];
        text.append(b.text, b.size);
        source.insert(source.end(), b.size, i);
    }
    for (std::size_t at = text.find(folded); at != std::string::npos;
         at = text.find(folded, at + 1))
        for (std::size_t i = 0; i < folded.size(); ++i)
            marked[source[at + i]] = true;
}
