// Group files (*.PRF): line 1 is the group's name followed by a backslash; every
// further line is a selection mark ("* " or two blanks), the publication's title,
// a backslash and the data file's name. CR LF on disk, code page 865.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "formats/limits.h"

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
