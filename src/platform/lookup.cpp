// The lookup that forgives letter case: a name's exact entry on disk, else the
// directory search's match for it in any letter case; whether a name exists in
// any case; a name's removal; a link that leads out, what kind of link a name
// is, the links that lead to no file, an entry's size.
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

namespace platform_detail {

// The disk name of the directory search's first match for name without regard to
// case, "" when none.
std::string case_match(int dir, const char* name) {
    const NameIndex* index = g_listing;
    if (index != nullptr && index->dir == dir) {
        auto it = index->by_folded.find(folded(name));
        if (it == index->by_folded.end()) return {};
        for (std::size_t i : it->second)
            if (is_regular(dir, index->entries[i].disk.c_str())) return index->entries[i].disk;
        return {};
    }
    for (const Entry& e : search_entries(dir, "*"))
        if (same_but_case(e.name, name)) return e.disk;
    return {};
}

// Any entry of the folder, of any kind, whose name equals name without regard to
// case; if_unreadable when the folder's entries cannot be read.
bool any_case_exists(int dir, const char* name, bool if_unreadable) {
    DIR* d = open_entries(dir);
    if (d == nullptr) return if_unreadable;
    bool found = false;
    std::string n;
    while (dirent* e = readdir(d))
        if (program_name(e->d_name, n) && same_but_case(n, name)) {
            found = true;
            break;
        }
    closedir(d);
    return found;
}

// The entry on disk that holds the name exactly, of any kind: its UTF-8 form, or
// the bytes themselves where they are no UTF-8; "" when there is none.
std::string exact_entry(int dir, const char* name) {
    std::string utf8 = disk_name(name);
    if (exists_nofollow(dir, utf8.c_str())) return utf8;
    if (!cp865::is_utf8(name) && exists_nofollow(dir, name)) return name;
    return {};
}

// The disk name to work on: the exact entry when it exists, else the case match,
// else the name's UTF-8 form (a file yet to be made).
std::string resolve(int dir, const char* name) {
    std::string m = exact_entry(dir, name);
    if (m.empty()) m = case_match(dir, name);
    return m.empty() ? disk_name(name) : m;
}

} // namespace platform_detail

using namespace platform_detail;

bool name_exists(const char* name) {
    if (!usable_name(name)) return false;
    return exists_nofollow(g_index_folder, name) || any_case_exists(g_index_folder, name, false);
}

int file_remove(const char* name) {
    if (!usable_name(name)) return 1;
    return unlinkat(g_index_folder, resolve(g_index_folder, name).c_str(), 0) == 0 ? 0 : 1;
}

bool name_leads_out(const char* name) {
    if (!usable_name(name)) return false;
    std::string disk = resolve(g_index_folder, name);
    struct stat st;
    if (fstatat(g_index_folder, disk.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(st.st_mode))
        return false;
    if (!links_followed()) return true;
    int fd = open_beneath(g_index_folder, disk.c_str(), O_PATH | O_CLOEXEC);
    int err = errno;
    if (fd >= 0) close(fd);
    return fd < 0 && (err == EXDEV || err == ELOOP);
}

namespace {

// The entry on disk of a name of any kind, exactly or in another letter case;
// "" when there is none.
std::string any_entry(int dir, const char* name) {
    std::string disk = exact_entry(dir, name);
    if (!disk.empty()) return disk;
    for (const Entry& e : entries_of(dir))
        if (same_but_case(e.name, name)) return e.disk;
    return {};
}

bool is_link(int dir, const char* disk) {
    struct stat st;
    return fstatat(dir, disk, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

LinkKind link_kind(const char* name) {
    if (!usable_name(name)) return LinkKind::None;
    std::string disk = any_entry(g_index_folder, name);
    if (disk.empty() || !is_link(g_index_folder, disk.c_str())) return LinkKind::None;
    if (!links_followed()) return LinkKind::Refused;
    int fd = open_beneath(g_index_folder, disk.c_str(), O_PATH | O_CLOEXEC);
    int err = errno;
    if (fd >= 0) {
        close(fd);
        return LinkKind::ToFile;
    }
    if (err == ENOENT) return LinkKind::Nowhere;
    return err == EXDEV || err == ELOOP ? LinkKind::Refused : LinkKind::None;
}

std::vector<DanglingLink> dir_dangling_links() {
    std::vector<DanglingLink> links;
    for (const Entry& e : entries_of(g_index_folder)) {
        const char* disk = e.disk.c_str();
        struct stat st;
        if (!is_link(g_index_folder, disk) || fstatat(g_index_folder, disk, &st, 0) == 0) continue;
        char buf[PATH_MAX];
        ssize_t n = readlinkat(g_index_folder, disk, buf, sizeof buf - 1);
        links.push_back({e.name, std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0)});
    }
    return links;
}

bool entry_size(const char* name, long long& size) {
    if (!usable_name(name)) return false;
    struct stat st;
    std::string disk = any_entry(g_index_folder, name);
    if (disk.empty() || fstatat(g_index_folder, disk.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
        return false;
    size = static_cast<long long>(st.st_size);
    return true;
}
