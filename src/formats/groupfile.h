// Group files (*.PRF): line 1 is the group's name followed by a backslash; every
// further line is a selection mark ("* " or two blanks), the publication's title,
// a backslash and the data file's name. CR LF on disk, code page 865.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "limits/limits.h"

// A publication line's selection marks.
inline constexpr std::string_view kSelectedMark = "* ";
inline constexpr std::string_view kUnselectedMark = "  ";
static_assert(kSelectedMark.size() == kMark && kUnselectedMark.size() == kMark);

// A publication line of a group file (without its line end): mark, title,
// backslash, the data file's name.
std::string make_group_line(std::string_view mark, std::string_view title, std::string_view name);
// The length of the group line for a title and a data file name: mark, title,
// backslash, name.
std::size_t group_line_length(std::string_view title, std::string_view name);

// A publication line of a group file, taken apart: the mark (at most its first
// two bytes), the title up to the first backslash, and the data file's name
// (everything after that backslash). has_separator is false for a line without one.
struct GroupLine {
    std::string_view mark;
    std::string_view title;
    std::string_view name;
    bool has_separator = false;
};
GroupLine split_group_line(std::string_view line);

// The title of a publication as the search hands it on (its group line up to
// the backslash): what follows the selection mark's "*" and the blank behind it.
std::string_view publication_title(std::string_view publication);

// Whether a data file's name can stand in a group line: a CR or LF would split
// the line, a 0x1A end the file for every reader, a zero byte end the name.
bool name_fits_group_line(std::string_view name);

// The current group: its file's name and its name (line 1 of the file up to its
// first backslash, as read_group_name_into reads it); an empty file name while none
// is chosen.
struct CurrentGroup {
    char file[kFileNameBuffer] = {};
    char name[kLineBuffer] = {};
    bool chosen() const { return file[0] != 0; }
    // A group of the given names, each cut to its buffer.
    static CurrentGroup of(std::string_view file, std::string_view name);
};

// Line 1 of a group file up to its first backslash, read with the delimited line
// read (at most 149 bytes); "" when the file cannot be opened. Ind holds 150 bytes.
void read_group_name_into(const char* file_name, char* into);

// Line 1 of a group file, whole however long, up to its first backslash, as
// text mode reads it; "" when the file cannot be opened.
std::string read_group_name(const char* file);

// Reads the group file in pieces of at most 149 bytes and, for every piece that
// begins with "*" and holds a backslash, calls on_publication with the piece (newline
// removed, ended at its first backslash: selection mark and title, in a 150-byte
// buffer the callee may change) and the data file's name (the text after that
// backslash). on_publication returns false to stop the reading.
// 0 when the group file was read, 1 when it cannot be opened.
int read_selected_publications(
    const char* group_file,
    const std::function<bool(char* line, const char* data_file_name)>& on_publication);
