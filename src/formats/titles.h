// Titles and the lengths every reader shares: a line of a data or group file
// reaches the readers whole only when it holds at most 148 characters; group
// creation writes a title of at most 148 characters, and the group editor
// keeps 80 characters of mark and title, so 78 of the title.
#pragma once

#include <string>
#include <string_view>

#include "formats/groupfile.h" // the group line, made and taken apart
#include "limits/limits.h"

inline constexpr std::size_t kMaxLine = kWholeLine;           // characters before the line end
inline constexpr std::size_t kCreateTitle = kCreationTitle;   // the cut of group creation
inline constexpr std::size_t kEditorTitleSize = kEditorTitle; // the cut of the group editor
inline constexpr std::size_t kMarkSize = kMark;               // "* " or two blanks

// The title a group line gets for a data file's first line: up to a backslash
// (which would end the title for every reader), cut as group creation cuts.
std::string group_title(std::string_view data_title);
// True when a group line's title is the data file's title, or one of the cuts
// that group creation and the group editor make of it.
bool title_matches(std::string_view group_line_title, std::string_view data_title);
// The title that a group line for the data file name gets: group_title, cut
// further where the whole line would be longer than kMaxLine, so that every
// reader takes it as one line.
std::string title_for_line(std::string_view data_title, std::string_view name);
// title_matches, or the title is the cut title_for_line makes for that name.
bool title_fits(std::string_view line_title, std::string_view data_title, std::string_view name);
