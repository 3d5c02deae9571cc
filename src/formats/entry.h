// An index entry: a line of a data file after the title, Side\BaneForv\Tekst\År
// (page, railway administration, text, year), taken apart at its first three
// backslashes; the year is all that follows the third, backslashes included.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr char kFieldSeparator = '\\';
inline constexpr int kEntryFields = 4;

// An entry's four fields, as the line holds them (code page 865).
struct EntryFields {
    std::string_view page, administration, text, year;
};

// The fields of the line; false when it holds fewer than three backslashes,
// which no entry does.
bool split_entry(std::string_view line, EntryFields& fields);
// The backslashes of a line.
std::size_t count_separators(std::string_view line);
