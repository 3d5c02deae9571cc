// The fold of the forgiving search: every byte of code page 865 read as a fixed
// text of one or two bytes, whatever stands beside it. Upper and lower case are
// one; æ and ä read as "ae", ø and ö as "oe", ü as "ue", å as "aa", ß as "ss";
// the other accented letters as their base letter (é as "e", ñ as "n"). Every
// other byte is itself. A criterion hits a field when its fold stands in the
// field's fold, so every exact hit is a forgiving hit.
//
// Beside the fold, what the scanner needs to search for it fast: a filter of one
// or two bytes of the folded criterion that few code page bytes can give, looked
// for in the raw bytes, and the fold tried only from the places found.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/criteria.h"

// The fold of one byte: size 1 or 2 bytes of text.
struct FoldedByte {
    char text[2];
    unsigned char size;
};

namespace fold_table {

struct Fold {
    unsigned char byte;
    const char* text;
};

// The letters the fold changes beyond A-Z (code page 865 bytes).
inline constexpr Fold kLetters[] = {
    {0x80, "c"},  {0x81, "ue"}, {0x82, "e"},  {0x83, "a"},  {0x84, "ae"}, {0x85, "a"},
    {0x86, "aa"}, {0x87, "c"},  {0x88, "e"},  {0x89, "e"},  {0x8A, "e"},  {0x8B, "i"},
    {0x8C, "i"},  {0x8D, "i"},  {0x8E, "ae"}, {0x8F, "aa"}, {0x90, "e"},  {0x91, "ae"},
    {0x92, "ae"}, {0x93, "o"},  {0x94, "oe"}, {0x95, "o"},  {0x96, "u"},  {0x97, "u"},
    {0x98, "y"},  {0x99, "oe"}, {0x9A, "ue"}, {0x9B, "oe"}, {0x9D, "oe"}, {0xA0, "a"},
    {0xA1, "i"},  {0xA2, "o"},  {0xA3, "u"},  {0xA4, "n"},  {0xA5, "n"},  {0xE1, "ss"},
};

constexpr std::array<FoldedByte, 256> make_table() {
    std::array<FoldedByte, 256> t{};
    for (int b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        if (b >= 'A' && b <= 'Z') c = static_cast<char>(b - 'A' + 'a');
        t[b] = FoldedByte{{c, 0}, 1};
    }
    for (const Fold& f : kLetters) {
        FoldedByte& o = t[f.byte];
        o.text[0] = f.text[0];
        o.text[1] = f.text[1];
        o.size = f.text[1] != 0 ? 2 : 1;
    }
    return t;
}

inline constexpr std::array<FoldedByte, 256> kTable = make_table();

} // namespace fold_table

// The fold of byte b.
inline const FoldedByte& fold_of(unsigned char b) {
    return fold_table::kTable[b];
}
// Whether the fold changes byte b (a letter with a case or marks).
bool fold_knows(int b);
// The longest fold of a text of n bytes.
constexpr std::size_t folded_room(std::size_t n) {
    return 2 * n;
}
// Folds s[0..n) into out, which has room for folded_room(n) bytes; the length.
std::size_t fold_into(const char* s, std::size_t n, char* out);
std::string fold_text(std::string_view s);
// Whether folded (a folded criterion, not empty) stands in the fold of s[0..n).
bool fold_contains(const char* s, std::size_t n, std::string_view folded);

// The raw bytes a filter looks for. first: the bytes whose fold is exactly the
// folded criterion's byte at `at`; second: those whose fold begins with its
// byte `distance` further on (no two-byte fold's text stands at either or
// between them, so that each is a raw byte's own and the distance is the same
// in the raw text). Each list is repeated to fill its
// four places. With distance 0 the second list is the first.
struct FoldFilter {
    bool active = false; // false: no byte is rare enough; every line is tried
    std::string folded;  // the folded criterion
    std::size_t at = 0;
    std::size_t distance = 0;
    unsigned char first[4] = {}, second[4] = {};
    int class_size = 0;      // 2 where both lists hold at most two bytes, else 4
    bool is_first[256] = {}; // the bytes of first, as a table
};

// The filters of a folded criterion, at most `most`, the likeliest to be rare
// in index text first (by the letters' frequency and the raw bytes' number; a
// pair before a byte alone); none where every byte of it is given by many code
// page bytes (as in "ae").
std::vector<FoldFilter> fold_filters(std::string_view folded, std::size_t most);
// The first of them, or a filter that is not active.
FoldFilter choose_fold_filter(std::string_view folded);
// Whether the filter's folded criterion stands in p[0..n) with its byte `at`
// given by p[k] (p[k] one of the filter's first bytes). The text does not
// reach before p.
// Inline: the scanner's kernel tries it at every place its filter finds.
inline bool fold_match_at(const unsigned char* p, std::size_t n, std::size_t k,
                          const FoldFilter& f) {
    const char* want = f.folded.data();
    const std::size_t size = f.folded.size();
    // Forward from the filter's byte. A byte equal to the folded criterion's
    // is itself (every byte a fold gives folds to itself).
    std::size_t j = f.at;
    for (std::size_t q = k; j < size; ++q) {
        if (q >= n) return false;
        if (p[q] == static_cast<unsigned char>(want[j])) {
            ++j;
            continue;
        }
        const FoldedByte& b = fold_of(p[q]);
        if (b.text[0] != want[j]) return false;
        if (b.size == 2 && j + 1 < size && b.text[1] != want[j + 1]) return false;
        j += b.size;
    }
    // Backward from the byte before it; the first byte may match with its end.
    j = f.at;
    for (std::size_t q = k; j > 0;) {
        if (q == 0) return false;
        const FoldedByte& b = fold_of(p[--q]);
        if (b.text[b.size - 1] != want[j - 1]) return false;
        if (b.size == 2 && j >= 2 && b.text[0] != want[j - 2]) return false;
        j = j >= b.size ? j - b.size : 0;
    }
    return true;
}
// Whether the filter's folded criterion stands in the fold of s[0..n): tried
// from the places of the filter's bytes, or folded whole where the filter is
// not active. The same answer as fold_contains(s, n, f.folded).
bool fold_find(const char* s, std::size_t n, const FoldFilter& f);
// How often the filter's raw bytes stand in p[0..n): the measure by which the
// rarest criterion is chosen.
std::size_t filter_places(const char* p, std::size_t n, const FoldFilter& f);

// The characters of a field that a criterion matches, as the comparison reads
// them: marked[i] is set for every byte of field that lies in (exact) or whose
// fold overlaps (forgiving) a place where the criterion stands. marked has the
// field's size.
void mark_matches(std::string_view field, std::string_view criterion, Comparison comparison,
                  std::vector<bool>& marked);
