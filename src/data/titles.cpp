// Titles of data files as group lines hold them.
#include "data/titles.h"

// Derives group line titles from data file titles and splits group lines into their parts.
// group_title is the common base: title_matches compares against it and its editor cut,
// title_for_line shortens it until mark, title, backslash and name fit in one line.
// split_group_line copies nothing, so its views hold only as long as the caller's line does.
std::string group_title(std::string_view data_title) {
    std::string_view t = data_title.substr(0, data_title.find('\\'));
    return std::string(t.substr(0, kCreateTitle));
}

bool title_matches(std::string_view title, std::string_view data_title) {
    std::string whole = group_title(data_title);
    if (title == whole) return true;
    // A title no longer than the editor's cut is unchanged by it, and the comparison above has
    // already settled that case.
    return whole.size() > kEditorTitleSize &&
           title == std::string_view(whole).substr(0, kEditorTitleSize);
}

std::string title_for_line(std::string_view data_title, std::string_view name) {
    std::string t = group_title(data_title);
    std::size_t room =
        kMaxLine > kMarkSize + 1 + name.size() ? kMaxLine - kMarkSize - 1 - name.size() : 0;
    // With no room left the title becomes empty.
    if (t.size() > room) t.resize(room);
    return t;
}

bool title_fits(std::string_view line_title, std::string_view data_title, std::string_view name) {
    return title_matches(line_title, data_title) || line_title == title_for_line(data_title, name);
}

std::size_t group_line_length(std::string_view title, std::string_view name) {
    return kMarkSize + title.size() + 1 + name.size();
}

GroupLine split_group_line(std::string_view line) {
    GroupLine g;
    std::size_t separator = line.find('\\');
    g.has_separator = separator != std::string_view::npos;
    // Without a backslash separator is npos, and substr then takes the whole line.
    std::string_view before = line.substr(0, separator);
    g.mark = before.substr(0, kMarkSize);
    g.title = before.substr(g.mark.size());
    if (g.has_separator) g.name = line.substr(separator + 1);
    return g;
}
