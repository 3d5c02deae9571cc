// The folder listing: a folder's entries by the program's names, sorted as
// the directory search lists them, the directory search itself, and the one
// listing of the index folder that a run keeps (FolderListing).
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "codepage/cp865.h"
#include "platform/internal.h"
#include "platform/test_seams.h"

namespace platform_detail {

namespace {

std::atomic<long> g_listings{0}; // readings of a folder's entries

// In name order; of two entries with one program name (a raw code page name and
// its UTF-8 twin) the UTF-8 one, the name the program writes, comes first.
bool entry_before(const Entry& a, const Entry& b) {
    if (a.name != b.name) return natural_less(a.name, b.name);
    if (a.own_form != b.own_form) return a.own_form;
    return a.disk < b.disk;
}

} // namespace

thread_local const NameIndex* g_listing = nullptr; // this thread's, see FolderListing

// The folder's entries, or nullptr when it cannot be read.
DIR* open_entries(int dir) {
    g_listings.fetch_add(1);
    int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* d = fdopendir(fd);
    if (d == nullptr) close(fd);
    return d;
}

// Every entry of the folder by a name the code page holds, but "." and "..",
// sorted, with no test of its kind yet; false when the folder cannot be read.
bool folder_entries(int dir, std::vector<Entry>& found) {
    found.clear();
    DIR* d = open_entries(dir);
    if (d == nullptr) return false;
    std::string n;
    while (dirent* e = readdir(d)) {
        const std::string_view disk = e->d_name;
        if (disk == "." || disk == ".." || !program_name(disk, n)) continue;
        found.push_back({n, e->d_name, disk[0] != '.' && is_8_3(n), disk_name(n) == disk});
    }
    closedir(d);
    std::sort(found.begin(), found.end(), entry_before);
    return true;
}

// The listing for the folder dir: the run's own where one lives, else a new one.
std::vector<Entry> entries_of(int dir) {
    const NameIndex* index = g_listing;
    if (index != nullptr && index->dir == dir) return index->entries;
    std::vector<Entry> all;
    folder_entries(dir, all);
    return all;
}

// Of the entries in listing order, a listed one whose program name the entry
// before it holds already: a second name of one file.
bool second_name(const std::vector<Entry>& all, std::size_t i) {
    return i > 0 && all[i - 1].listed && all[i - 1].name == all[i].name;
}

// The directory search: the matching ordinary files (or links to them), one
// entry a program name.
std::vector<Entry> search_entries(int dir, const char* pattern) {
    std::vector<Entry> found;
    if (pattern == nullptr) return found;
    std::vector<Entry> all = entries_of(dir);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i].listed || second_name(all, i)) continue;
        if (wild_match(pattern, all[i].name) && is_regular(dir, all[i].disk.c_str()))
            found.push_back(all[i]);
    }
    return found;
}

} // namespace platform_detail

using namespace platform_detail;

std::vector<std::string> dir_search(const char* pattern) {
    std::vector<std::string> names;
    for (Entry& e : search_entries(g_index_folder, pattern))
        names.push_back(std::move(e.name));
    return names;
}

std::vector<std::string> dir_all_names() {
    std::vector<std::string> names;
    for (const Entry& e : entries_of(g_index_folder))
        if (is_regular(g_index_folder, e.disk.c_str())) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

bool folder_state(std::string& state) {
    state.clear();
    std::vector<Entry> all;
    if (!folder_entries(g_index_folder, all)) return false;
    for (const Entry& e : all) {
        struct stat st;
        if (fstatat(g_index_folder, e.disk.c_str(), &st, 0) != 0) continue;
        state += e.disk;
        state += '\0';
        state += std::to_string(static_cast<long long>(st.st_size)) + ' ' +
                 std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + '.' +
                 std::to_string(static_cast<long long>(st.st_mtim.tv_nsec)) + ' ' +
                 std::to_string(static_cast<unsigned long long>(st.st_ino)) + '\n';
    }
    return true;
}

bool index_folder_listable() {
    DIR* d = open_entries(g_index_folder);
    if (d == nullptr) return false;
    closedir(d);
    return true;
}

std::vector<SecondName> dir_second_names() {
    std::vector<SecondName> second;
    std::vector<Entry> all = entries_of(g_index_folder);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].listed && second_name(all, i) && is_regular(g_index_folder, all[i].disk.c_str()))
            second.push_back({all[i].disk, all[i].name});
    return second;
}

FolderListing::FolderListing() {
    previous_ = g_listing;
    const auto* outer = static_cast<const NameIndex*>(previous_);
    // Within a run that holds a listing of this folder already, that one serves.
    if (outer != nullptr && outer->dir == g_index_folder) {
        index_ = outer;
        return;
    }
    auto* index = new NameIndex{g_index_folder, false, {}, {}};
    index->readable = folder_entries(g_index_folder, index->entries);
    for (std::size_t i = 0; i < index->entries.size(); ++i)
        if (index->entries[i].listed && !second_name(index->entries, i))
            index->by_folded[folded(index->entries[i].name)].push_back(i);
    index_ = index;
    g_listing = index;
}

const void* thread_folder_listing() {
    return g_listing;
}

void adopt_folder_listing(const void* listing) {
    g_listing = static_cast<const NameIndex*>(listing);
}

bool FolderListing::readable() const {
    return static_cast<const NameIndex*>(index_)->readable;
}

FolderListing::~FolderListing() {
    if (index_ == previous_) return; // the outer listing's
    g_listing = static_cast<const NameIndex*>(previous_);
    delete static_cast<const NameIndex*>(index_);
}

namespace seam {
long folder_listings() {
    return g_listings.load();
}
} // namespace seam
