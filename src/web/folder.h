// What the web page reads from the index folder besides the search: the groups
// for the form's select, and the lines of the help and lookup files, each read
// afresh for every request through the platform's reading calls.
#pragma once

#include <string>
#include <vector>

namespace web {

struct GroupChoice {
    std::string file; // the group file's name (code page 865)
    std::string name; // line 1 up to its backslash (code page 865)
};

// Every group file of the folder (the directory search's *.PRF, in its order).
std::vector<GroupChoice> list_groups();

// The lines of a file of the folder (code page 865, text mode, without their
// newlines, whole however long). false when it cannot be opened.
bool read_lines(const char* name, std::vector<std::string>& lines);

// The length of a lookup file's line's entry: its first word when the line is
// an entry (the word stands alone or before a column, two blanks, and is made
// only of the characters a criterion may hold, abbreviations_only: without a
// small letter), else 0.
std::size_t entry_length(const std::string& line, bool abbreviations_only);

// The entries a lookup file offers for a field: the first word of a line that
// stands alone or before a column (two blanks), made only of the characters a
// criterion may hold; abbreviations_only keeps only words without a small
// letter (the railway administrations' abbreviations). In file order, each once.
std::vector<std::string> suggestions(const std::vector<std::string>& lines,
                                     bool abbreviations_only);

// Whether the folder can be read: its directory lists at least one file.
bool folder_readable();

} // namespace web
