// Index entries taken apart.
#include "formats/entry.h"

#include <algorithm>

// Cuts a line at its first three separators into views of the caller's text, which must outlive
// the fields; nothing is copied.
bool split_entry(std::string_view line, EntryFields& fields) {
    std::string_view* const parts[kEntryFields - 1] = {&fields.page, &fields.administration,
                                                       &fields.text};
    std::size_t from = 0;
    for (std::string_view* part : parts) {
        const std::size_t at = line.find(kFieldSeparator, from);
        // Fields before the missing backslash are already set: a\b sets page to a, then returns
        // false.
        if (at == std::string_view::npos) return false;
        *part = line.substr(from, at - from);
        from = at + 1;
    }
    fields.year = line.substr(from);
    return true;
}

std::size_t count_separators(std::string_view line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), kFieldSeparator));
}
