// Titles of data files as group lines hold them.
#include "formats/titles.h"

// Cuts a data file's title to the lengths a group line may hold, and compares a group line's title
// with each of those cuts, so that a shortened title still finds its data file.
std::string group_title(std::string_view data_title) {
    std::string_view t = data_title.substr(0, data_title.find('\\'));
    return std::string(t.substr(0, kCreateTitle));
}

bool title_matches(std::string_view title, std::string_view data_title) {
    std::string whole = group_title(data_title);
    if (title == whole) return true;
    return whole.size() > kEditorTitleSize &&
           title == std::string_view(whole).substr(0, kEditorTitleSize);
}

std::string title_for_line(std::string_view data_title, std::string_view name) {
    std::string t = group_title(data_title);
    // A 12-character name leaves 148 - 2 - 1 - 12 = 133 for the title. The comparison comes first
    // because the unsigned subtraction would wrap for a name over 145.
    std::size_t room =
        kMaxLine > kMarkSize + 1 + name.size() ? kMaxLine - kMarkSize - 1 - name.size() : 0;
    if (t.size() > room) t.resize(room);
    return t;
}

bool title_fits(std::string_view line_title, std::string_view data_title, std::string_view name) {
    return title_matches(line_title, data_title) || line_title == title_for_line(data_title, name);
}
