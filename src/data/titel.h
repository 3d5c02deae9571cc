// Titles and the lengths every reader shares: a line of a data or group file
// reaches the readers whole only when it holds at most 148 characters; group
// creation writes a title of at most 148 characters, and the group editor
// keeps 80 characters of mark and title, so 78 of the title.
#pragma once

#include <string>
#include <string_view>

#include "formats/limits.h"

inline constexpr std::size_t kMaxLinje = kWholeLine;      // characters before the line end
inline constexpr std::size_t kOpretTitel = kCreationTitle; // the cut of group creation
inline constexpr std::size_t kEditorTitel = kEditorTitle;  // the cut of the group editor
inline constexpr std::size_t kMarkering = kMark;           // "* " or two blanks

// The title a group line gets for a data file's first line: up to a backslash
// (which would end the title for every reader), cut as group creation cuts.
std::string GruppeTitel(std::string_view DataTitel);
// True when a group line's title is the data file's title, or one of the cuts
// that group creation and the group editor make of it.
bool TitelPasser(std::string_view GruppeLinjeTitel, std::string_view DataTitel);
// The length of the group line for a title and a data file name: mark, title,
// backslash, name.
std::size_t GruppeLinjeLaengde(std::string_view Titel, std::string_view Navn);

// A publication line of a group file, taken apart: the mark (at most its first
// two bytes), the title up to the first backslash, and the data file's name
// (everything after that backslash). HarSkille is false for a line without one.
struct GruppeLinje {
    std::string_view Markering;
    std::string_view Titel;
    std::string_view Navn;
    bool HarSkille = false;
};
GruppeLinje DelGruppeLinje(std::string_view Linje);
