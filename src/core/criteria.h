// The criteria of a search: field 0 the railway administration, fields 1-3 the
// keywords; a criterion is given when its field is not empty. Beside them, how
// they are compared with the fields and the years an entry may carry.
#pragma once

#include <string_view>

inline constexpr int kCriteriaCount = 4;
inline constexpr int kCriterionSize = 50; // 49 characters and the closing zero
using CriteriaFields = const char (*)[kCriterionSize];

// How a criterion is compared with a field: byte for byte as the screens do, or
// through the fold (src/core/fold.h), which reads letter case, the Danish and
// the German letters and the accents as one.
enum class Comparison { Exact, Forgiving };

// A year range, both ends inclusive; an end of kOpenEnd is not given.
struct YearRange {
    static constexpr int kOpenEnd = -1;
    int from = kOpenEnd, to = kOpenEnd;
    bool given() const { return from != kOpenEnd || to != kOpenEnd; }
    // Whether an entry's year (entry_year) lies in the range; an entry without
    // a year lies outside every range.
    bool holds(int year) const {
        return year >= 0 && (from == kOpenEnd || year >= from) && (to == kOpenEnd || year <= to);
    }
};

// What a search asks of an entry beyond its criteria's texts. The default is
// the screens' search.
struct CriteriaRules {
    Comparison comparison = Comparison::Exact;
    YearRange years;
};

// The characters a criterion may hold, by key code: letters, digits, the Danish
// letters, # and the byte 207; never a space.
bool accepted_criterion_char(int x);
// The characters a criterion of the forgiving search may hold: those, and the
// code page's other letters that the fold knows (ä, ö, ü, é, ß...).
bool accepted_forgiving_char(int x);

// The year of an entry: its year field's first run of exactly four digits
// ("1923-24" is 1923, "ca. 1900" 1900), or -1 where it has none (an empty
// field, "19234").
int entry_year(std::string_view year_field);
