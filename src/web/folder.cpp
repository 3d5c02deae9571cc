// Reading the groups, the help files and the lookup lists.
#include "web/folder.h"

#include <algorithm>

#include "codepage/cp865.h"
#include "core/criteria.h"
#include "formats/groupfile.h"
#include "limits/limits.h"
#include "platform/platform.h"

namespace web {

// Turns the index folder's files into the values the web pages are built from, leaving all text in
// code page 865 bytes for the caller to convert. read_lines produces whole lines, and suggestions
// hands each to entry_length, where 0 means that the line offers no word and any other result is
// the length to cut.
std::vector<GroupChoice> list_groups() {
    std::vector<GroupChoice> groups;
    for (const std::string& file : dir_search("*.PRF")) {
        char name[kLineBuffer];
        read_group_name_into(file.c_str(), name);
        groups.push_back({file, name});
    }
    return groups;
}

bool read_lines(const char* name, std::vector<std::string>& lines) {
    lines.clear();
    TextFile* f = text_open(name);
    if (f == nullptr) return false;
    char piece[1024];
    int len = 0;
    bool line_open = false;
    while (text_gets(piece, sizeof piece, f, &len)) {
        // A line longer than piece arrives over several reads, and line_open makes the later ones
        // extend the same element. It starts false, so lines.back() has an element on the first
        // read.
        if (!line_open) lines.emplace_back();
        std::string& line = lines.back();
        line.append(piece, static_cast<std::size_t>(len));
        line_open = line.empty() || line.back() != '\n';
        if (!line_open) line.pop_back();
    }
    text_close(f);
    return true;
}

std::size_t entry_length(const std::string& line, bool abbreviations_only) {
    std::size_t end = 0;
    while (end < line.size() && accepted_criterion_char(static_cast<unsigned char>(line[end])))
        ++end;
    if (end == 0 || end > 49) return 0;
    const bool alone = end == line.size();
    // With D, S and B accepted, "DSB  Danske" gives 3, while "DSB Danske" gives 0 because one
    // blank makes no column.
    const bool column = line.compare(end, 2, "  ") == 0;
    if (!alone && !column) return 0;
    if (abbreviations_only &&
        std::any_of(line.begin(), line.begin() + static_cast<long>(end), [](char c) {
            // Where char is signed, 0x91 would be negative and match none of the three constants.
            const unsigned char b = static_cast<unsigned char>(c);
            // a-z and the small æ, ø, å of the code page
            return (b >= 'a' && b <= 'z') || b == 0x91 || b == 0x9B || b == 0x86;
        }))
        return 0;
    return end;
}

std::vector<std::string> suggestions(const std::vector<std::string>& lines,
                                     bool abbreviations_only) {
    std::vector<std::string> words;
    for (const std::string& line : lines) {
        const std::size_t end = entry_length(line, abbreviations_only);
        if (end == 0) continue;
        const std::string word = line.substr(0, end);
        if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    }
    return words;
}

bool folder_readable() {
    // An index folder always holds files; none listed means it cannot be read.
    return !dir_all_names().empty();
}

} // namespace web
