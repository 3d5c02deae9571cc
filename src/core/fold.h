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

// The fold of byte b.
const FoldedByte& fold_of(unsigned char b);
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
// byte `distance` further on (every byte between is one of its own, so that
// the distance is the same in the raw text). Each list is repeated to fill its
// four places. With distance 0 the second list is the first.
struct FoldFilter {
    bool active = false; // false: no byte is rare enough; every line is tried
    std::string folded;  // the folded criterion
    std::size_t at = 0;
    std::size_t distance = 0;
    unsigned char first[4] = {}, second[4] = {};
    int class_size = 0; // 2 where both lists hold at most two bytes, else 4
};

// The filter of a folded criterion: the pair, else the single byte, whose raw
// bytes are the fewest and rarest in index text.
FoldFilter choose_fold_filter(std::string_view folded);
// Whether the filter's folded criterion stands in p[0..n) with its byte `at`
// given by p[k] (p[k] one of the filter's first bytes). The text does not
// reach before p.
bool fold_match_at(const unsigned char* p, std::size_t n, std::size_t k, const FoldFilter& f);
// How often the filter's raw bytes stand in p[0..n): the measure by which the
// rarest criterion is chosen.
std::size_t filter_places(const char* p, std::size_t n, const FoldFilter& f);

// The characters of a field that a criterion matches, as the comparison reads
// them: marked[i] is set for every byte of field that lies in (exact) or whose
// fold overlaps (forgiving) a place where the criterion stands. marked has the
// field's size.
void mark_matches(std::string_view field, std::string_view criterion, Comparison comparison,
                  std::vector<bool>& marked);
