// Group files (*.PRF): line 1 is the group's name followed by a backslash; every
// further line is a selection mark ("* " or two blanks), the publication's title,
// a backslash and the data file's name. CR LF on disk, code page 865.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "formats/limits.h"

// The current group: its file's name and its name (line 1 of the file up to its
// first backslash, as LaesGruppeNavn reads it); an empty file name while none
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
void LaesGruppeNavn(const char* FilNavn, char* Ind);

// Line 1 of a group file, whole however long, up to its first backslash, as
// text mode reads it; "" when the file cannot be opened.
std::string read_group_name(const char* file);

// Reads the group file in pieces of at most 149 bytes and, for every piece that
// begins with "*" and holds a backslash, calls paa_skrift with the piece (newline
// removed, ended at its first backslash: selection mark and title, in a 150-byte
// buffer the callee may change) and the data file's name (the text after that
// backslash). paa_skrift returns false to stop the reading.
// 0 when the group file was read, 1 when it cannot be opened.
int LaesValgteSkrifter(const char* PrfFilNavn,
                       const std::function<bool(char* Linie, const char* DataFilNavn)>& paa_skrift);
