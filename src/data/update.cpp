// The merge of a group's lines with the folder's data files.
#include "data/update.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "data/names.h"
#include "formats/titles.h"
#include "platform/platform.h"

namespace {

// The title text as group creation sorts it: the title and its backslash.
bool title_before(const DataFileTitle* a, const DataFileTitle* b) {
    std::string x = group_title(a->title) + '\\', y = group_title(b->title) + '\\';
    return std::strcmp(x.c_str(), y.c_str()) < 0;
}

} // namespace

Update update_group(const std::vector<std::string>& line_texts,
                    const std::vector<DataFileTitle>& data_files, bool select_new) {
    Update o;
    std::vector<bool> named(data_files.size(), false);
    // The first data file of every name, by its key.
    std::unordered_map<std::string, std::size_t> after;
    for (std::size_t d = data_files.size(); d-- > 0;)
        after[name_key(data_files[d].name)] = d;
    for (std::size_t i = 0; i < line_texts.size(); ++i) {
        const std::string& line = line_texts[i];
        GroupLine g = split_group_line(line);
        if (i == 0 || !g.has_separator) {
            o.line_texts.push_back(line);
            continue;
        }
        auto found = after.find(name_key(g.name));
        if (found == after.end()) {
            o.changes.push_back(
                {ChangeKind::Removed, std::string(g.name), std::string(g.title), {}});
            continue;
        }
        const std::size_t d = found->second;
        named[d] = true;
        if (title_fits(g.title, data_files[d].title, g.name)) {
            o.line_texts.push_back(line);
            continue;
        }
        std::string fresh = title_for_line(data_files[d].title, g.name);
        std::string mark(g.mark);
        if (mark.size() < kMark) mark.resize(kMark, ' ');
        o.line_texts.push_back(mark + fresh + '\\' + std::string(g.name));
        bool cut = fresh != group_title(data_files[d].title);
        o.changes.push_back(
            {ChangeKind::TitleCorrected, std::string(g.name), std::string(g.title), fresh, cut});
    }
    std::vector<const DataFileTitle*> added_ones;
    for (std::size_t d = 0; d < data_files.size(); ++d)
        if (!named[d]) added_ones.push_back(&data_files[d]);
    std::stable_sort(added_ones.begin(), added_ones.end(), title_before);
    for (const DataFileTitle* d : added_ones) {
        std::string title = title_for_line(d->title, d->name);
        o.line_texts.push_back(
            make_group_line(select_new ? kSelectedMark : kUnselectedMark, title, d->name));
        o.changes.push_back(
            {ChangeKind::Added, d->name, {}, title, title != group_title(d->title)});
    }
    return o;
}
