// Group files: the overview's read of a group's name and the search's read of
// the selected publications. Both read lines of at most 149 bytes, the newline
// counted, so a longer line reaches them as pieces that each count as a line.
#include "formats/groupfile.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "limits/limits.h"
#include "lines/lines.h"
#include "platform/platform.h"

namespace {

// Builds group lines from mark, title and file name, and takes them apart again as views into the
// caller's text. Three functions read the file itself: read_group_name_into fills a caller's
// buffer from one bounded read, read_group_name joins pieces until the newline, and
// read_selected_publications hands the marked pieces to a callback one at a time.
constexpr int kLine = kLineBuffer;

// Drops a trailing newline.
void remove_newline(char* text) {
    if (char* nl = std::strchr(text, kNewline)) *nl = 0;
}

} // namespace

std::string make_group_line(std::string_view mark, std::string_view title, std::string_view name) {
    std::string line;
    line.reserve(mark.size() + title.size() + 1 + name.size());
    ((line += mark) += title) += kSeparator;
    return line += name;
}

std::size_t group_line_length(std::string_view title, std::string_view name) {
    return kMark + title.size() + 1 + name.size();
}

GroupLine split_group_line(std::string_view line) {
    GroupLine g;
    std::size_t separator = line.find(kSeparator);
    g.has_separator = separator != std::string_view::npos;
    std::string_view before = line.substr(0, separator);
    g.mark = before.substr(0, kMark);
    // Skips the mark's real length, not kMark: for "*\X.DTA" the part before the backslash is one
    // byte, and substr throws when its start lies past the end.
    g.title = before.substr(g.mark.size());
    if (g.has_separator) g.name = line.substr(separator + 1);
    return g;
}

std::string_view publication_title(std::string_view publication) {
    if (!publication.empty()) publication.remove_prefix(1);
    if (!publication.empty() && publication.front() == ' ') publication.remove_prefix(1);
    return publication;
}

bool name_fits_group_line(std::string_view name) {
    // The length 4 is given because a view made from the literal alone would end at its zero byte
    // and leave that byte out of the set.
    return name.find_first_of(std::string_view("\r\n\x1A\0", 4)) == std::string_view::npos;
}

void read_group_name_into(const char* file_name, char* into) {
    into[0] = 0;
    TextFile* f = text_open(file_name);
    if (f == nullptr) return;
    text_getline(into, kLine, f);
    text_close(f);
    remove_newline(into);
    if (char* separator = std::strchr(into, kSeparator)) *separator = 0;
}

CurrentGroup CurrentGroup::of(std::string_view file, std::string_view name) {
    CurrentGroup g;
    // copy adds no closing zero; stopping one byte short keeps the zero the buffer was initialised
    // with.
    file.copy(g.file, std::min(file.size(), sizeof g.file - 1));
    name.copy(g.name, std::min(name.size(), sizeof g.name - 1));
    return g;
}

std::string read_group_name(const char* file) {
    std::string line;
    TextFile* f = text_open(file);
    if (f == nullptr) return line;
    char piece[kLine];
    int length = 0;
    while (text_gets(piece, kLine, f, &length)) {
        line.append(piece, static_cast<std::size_t>(length));
        if (!line.empty() && line.back() == kNewline) {
            line.pop_back();
            break;
        }
    }
    text_close(f);
    return line.substr(0, line.find(kSeparator));
}

int read_selected_publications(
    const char* group_file,
    const std::function<bool(char* line, const char* data_file_name)>& on_publication) {
    TextFile* f = text_open(group_file);
    if (f == nullptr) return 1;
    char line[kLine];
    while (text_gets(line, kLine, f)) {
        if (line[0] != '*') continue;
        remove_newline(line);
        char* separator = std::strchr(line, kSeparator);
        if (separator == nullptr) continue;
        *separator = 0;
        // The name is kept apart, so that the callee may change the line freely.
        char data_file_name[kLine];
        // The tail is shorter than line, so a buffer of the same size holds it.
        std::strcpy(data_file_name, separator + 1);
        if (!on_publication(line, data_file_name)) break;
    }
    text_close(f);
    return 0;
}
