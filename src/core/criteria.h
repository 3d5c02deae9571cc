// The criteria of a search: field 0 the railway administration, fields 1-3 the
// keywords; a criterion is given when its field is not empty.
#pragma once

inline constexpr int kCriteriaCount = 4;
inline constexpr int kCriterionSize = 50; // 49 characters and the closing zero
using CriteriaFields = const char (*)[kCriterionSize];

// The characters a criterion may hold, by key code: letters, digits, the Danish
// letters, # and the byte 207; never a space.
bool accepted_criterion_char(int x);
