// The platform's file operations over POSIX: text-mode reading, the name lookup
// that forgives letter case, the directory search, atomic saving in the
// target's folder, and the printer device LPT1 as a pipe into the system's lp.
// Every name is looked up relative to a folder handle (openat and its kin), so
// the process's current folder is never changed, and beneath it (openat2), so
// that no lookup of a name in the index folder leaves that folder. Names are code page 865 text in
// the program and UTF-8 on disk; they are converted here and nowhere else.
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
#include <linux/openat2.h>
#include <spawn.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "codepage/cp865.h"
#include "platform/signals.h"

extern char** environ;

namespace {

// ---------------------------------------------------------------- test seams

int g_fail_write_at = 0; // the write call, counted from the seam's setting, that fails
int g_fail_fsync_at = 0;
std::atomic<bool> g_refuse_links{false}; // as where the kernel lacks openat2
std::atomic<long> g_listings{0};         // readings of a folder's entries

// One step of a countdown seam: true when this call is the one that must fail.
bool seam_hit(int& countdown) {
    if (countdown <= 0) return false;
    return --countdown == 0;
}

// --------------------------------------------------------------------- names

// Letters without regard to case: A-Z and the Danish letters of the code page
// (æ/Æ 0x91/0x92, ø/Ø 0x9B/0x9D, å/Å 0x86/0x8F).
unsigned char fold_case(unsigned char c) {
    switch (c) {
    case 0x91: return 0x92;
    case 0x9B: return 0x9D;
    case 0x86: return 0x8F;
    default: return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
    }
}

bool same_but_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold_case(static_cast<unsigned char>(a[i])) !=
            fold_case(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A name the program may use: not empty, and in the folder it is looked up in.
bool usable_name(const char* name) {
    return name != nullptr && *name != 0 && std::strchr(name, '/') == nullptr;
}

// 1 to 8 characters, then optionally a point and 1 to 3 characters.
bool is_8_3(std::string_view n) {
    std::size_t dot = n.find('.');
    if (dot == std::string_view::npos) return !n.empty() && n.size() <= 8;
    if (dot == 0 || dot > 8) return false;
    std::string_view ext = n.substr(dot + 1);
    return !ext.empty() && ext.size() <= 3 && ext.find('.') == std::string_view::npos;
}

// * matches any run of characters, ? exactly one; letters without regard to case.
bool wild_match(std::string_view pat, std::string_view name) {
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pat.size() &&
                   (pat[p] == '?' || fold_case(static_cast<unsigned char>(pat[p])) ==
                                         fold_case(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*')
        ++p;
    return p == pat.size();
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Byte order, except that runs of digits compare by their value; equal values
// with different leading zeros fall back to byte order so the order is total.
bool natural_less(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && is_digit(a[ei]))
                ++ei;
            while (ej < b.size() && is_digit(b[ej]))
                ++ej;
            std::size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            if (ei - si != ej - sj) return ei - si < ej - sj;
            int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0) return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[j]);
        if (x != y) return x < y;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) return j < b.size() && i >= a.size();
    return a < b;
}

// ------------------------------------------------------------------ folders

int g_index_folder = AT_FDCWD; // the folder that names are looked up in

// ------------------------------------------------ names that stay in a folder

// openat2 with RESOLVE_BENEATH: the lookup fails (EXDEV) wherever it would
// leave dir, by "..", by an absolute link, or by a relative one that leads out.
long openat2_beneath(int dir, const char* path, int flags, mode_t mode) {
    open_how how{};
    how.flags = static_cast<unsigned long long>(flags);
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd;
    do
        fd = syscall(SYS_openat2, dir, path, &how, sizeof how);
    while (fd < 0 && (errno == EINTR || errno == EAGAIN));
    return fd;
}

// Whether links inside a folder may be followed: only where the kernel can
// keep the lookup beneath the folder. Without openat2 every link is refused.
bool links_followed() {
    static std::atomic<int> kernel{-1}; // -1 not asked yet, 0 lacks openat2, 1 has it
    if (g_refuse_links.load()) return false;
    if (kernel.load() < 0) {
        long fd = openat2_beneath(AT_FDCWD, ".", O_PATH | O_CLOEXEC, 0);
        kernel.store(fd >= 0 || errno != ENOSYS ? 1 : 0);
        if (fd >= 0) close(static_cast<int>(fd));
    }
    return kernel.load() == 1;
}

// The lookup without openat2: one component at a time, no link followed, no
// "..", nothing absolute.
int open_without_links(int dir, std::string_view path, int flags, mode_t mode) {
    if (path.empty() || path[0] == '/') {
        errno = EXDEV;
        return -1;
    }
    int cur = dir;
    for (;;) {
        std::size_t slash = path.find('/');
        std::string part(path.substr(0, slash));
        int fd;
        if (part == "..") {
            errno = EXDEV;
            fd = -1;
        } else if (slash == std::string_view::npos) {
            fd = openat(cur, part.c_str(), flags | O_NOFOLLOW, mode);
        } else {
            fd = openat(cur, part.empty() ? "." : part.c_str(),
                        O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        int err = errno;
        if (cur != dir) close(cur);
        errno = err;
        if (fd < 0 || slash == std::string_view::npos) return fd;
        cur = fd;
        path.remove_prefix(slash + 1);
    }
}

// openat that never leaves dir: links are followed only where they stay inside
// it, and not at all where the kernel cannot promise that.
int open_beneath(int dir, const char* path, int flags, mode_t mode = 0) {
    if (links_followed()) return static_cast<int>(openat2_beneath(dir, path, flags, mode));
    return open_without_links(dir, path, flags, mode);
}

// A folder as a handle for lookups (searchable, as a current folder must be);
// -1 when path is no such folder.
int open_folder_handle(int dir, const char* path, bool beneath) {
    if (path == nullptr || *path == 0) return -1;
    int fd = beneath ? open_beneath(dir, path, O_PATH | O_DIRECTORY | O_CLOEXEC)
                     : openat(dir, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // Looking up "." inside it needs the right to search it.
    if (fstatat(fd, ".", &st, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The folder's entries, or nullptr when it cannot be read.
DIR* open_entries(int dir) {
    g_listings.fetch_add(1);
    int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* d = fdopendir(fd);
    if (d == nullptr) close(fd);
    return d;
}

// An ordinary file, or a link that leads to one.
bool is_regular(int dir, const char* path) {
    struct stat st;
    return fstatat(dir, path, &st, 0) == 0 && S_ISREG(st.st_mode);
}

bool exists_nofollow(int dir, const char* path) {
    struct stat st;
    return fstatat(dir, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A name of the program (code page 865) as it stands on disk: UTF-8, ASCII as
// itself.
std::string disk_name(std::string_view name) {
    std::string out;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80)
            out += c;
        else
            out += cp865::to_utf8(u);
    }
    return out;
}

bool is_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        int used = cp865::decode_utf8(s.data() + i, s.size() - i, cp);
        if (used <= 0) return false;
        i += static_cast<std::size_t>(used);
    }
    return true;
}

// The program's name for an entry on disk: its UTF-8 characters as code page
// bytes; a name that is not UTF-8 (copied from a DOS disk as it was) is taken as
// code page bytes as it stands. false when the code page has no byte for one of
// its characters.
bool program_name(std::string_view disk, std::string& name) {
    if (!is_utf8(disk)) {
        name = disk;
        return true;
    }
    name.clear();
    for (std::size_t i = 0; i < disk.size();) {
        char32_t cp = 0;
        i += static_cast<std::size_t>(cp865::decode_utf8(disk.data() + i, disk.size() - i, cp));
        int b = cp865::from_unicode(cp);
        if (b < 0) return false;
        name += static_cast<char>(b);
    }
    return true;
}

// An entry of a folder: the program's name and the name on disk; listed when
// the directory search may list it (no hidden dot-file, of the 8.3 form).
struct Entry {
    std::string name;
    std::string disk;
    bool listed = false;
    bool own_form = false; // disk is the UTF-8 form of name, as the program writes it
};

// In name order; of two entries with one program name (a raw code page name and
// its UTF-8 twin) the UTF-8 one, the name the program writes, comes first.
bool entry_before(const Entry& a, const Entry& b) {
    if (a.name != b.name) return natural_less(a.name, b.name);
    if (a.own_form != b.own_form) return a.own_form;
    return a.disk < b.disk;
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

// The index folder's listing that a FolderListing keeps for its run: its
// entries, and for every name folded to upper case the listed entries that
// hold it, the first of each name only.
struct NameIndex {
    int dir;
    bool readable;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::vector<std::size_t>> by_folded;
};
thread_local const NameIndex* g_listing = nullptr; // this thread's, see FolderListing

std::string folded(std::string_view name) {
    std::string f(name);
    for (char& c : f)
        c = static_cast<char>(fold_case(static_cast<unsigned char>(c)));
    return f;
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
bool any_case_exists(int dir, const char* name, bool if_unreadable = true) {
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
    if (!is_utf8(name) && exists_nofollow(dir, name)) return name;
    return {};
}

// The disk name to work on: the exact entry when it exists, else the case match,
// else the name's UTF-8 form (a file yet to be made).
std::string resolve(int dir, const char* name) {
    std::string m = exact_entry(dir, name);
    if (m.empty()) m = case_match(dir, name);
    return m.empty() ? disk_name(name) : m;
}

// Follows symbolic links to the path that is finally written; "" on a loop.
std::string follow_links(int dir, std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (fstatat(dir, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char buf[PATH_MAX];
        ssize_t n = readlinkat(dir, path.c_str(), buf, sizeof buf - 1);
        if (n < 0) return {};
        buf[n] = 0;
        if (buf[0] == '/') {
            path = buf;
        } else {
            std::size_t slash = path.rfind('/');
            path = slash == std::string::npos ? std::string(buf) : path.substr(0, slash + 1) + buf;
        }
    }
    return {};
}

std::string folder_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool is_printer(const char* name) {
    return same_but_case(name, "LPT1");
}

// Where a save of path (relative to dir) lands: a handle of the folder that
// holds the file finally written, never outside dir, and the file's name in
// it. A link on the way is followed only where it stays inside dir; an
// absolute one never, even where it points inside. false with errno set.
bool save_place(int dir, std::string path, int& folder, std::string& leaf) {
    for (int hops = 0; hops < 40; ++hops) {
        std::size_t slash = path.rfind('/');
        std::string parent = slash == std::string::npos ? "." : path.substr(0, slash);
        leaf = slash == std::string::npos ? path : path.substr(slash + 1);
        if (parent.empty()) {
            errno = EXDEV;
            return false;
        }
        if (leaf.empty() || leaf == "." || leaf == "..") {
            errno = EISDIR;
            return false;
        }
        int fd = open_beneath(dir, parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st;
        if (fstatat(fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) {
            folder = fd;
            return true;
        }
        char buf[PATH_MAX];
        ssize_t n = links_followed() ? readlinkat(fd, leaf.c_str(), buf, sizeof buf - 1) : -1;
        int err = links_followed() ? errno : ELOOP;
        close(fd);
        if (n <= 0) {
            errno = n == 0 ? ENOENT : err;
            return false;
        }
        buf[n] = 0;
        if (buf[0] == '/') {
            errno = EXDEV;
            return false;
        }
        path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + buf;
    }
    errno = ELOOP;
    return false;
}

// ------------------------------------------------------------ save failures

thread_local SaveFailure t_last_failure = SaveFailure::None;

SaveFailure failure_of(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT: return SaveFailure::NoSpace;
    case EFBIG: return SaveFailure::TooLarge;
    case EACCES:
    case EPERM:
    case EROFS: return SaveFailure::Denied;
    case EXDEV:
    case ELOOP: return SaveFailure::LeavesFolder;
    case EISDIR:
    case ENOTDIR: return SaveFailure::NotAFile;
    default: return SaveFailure::Other;
    }
}

// Notes why a save failed, for last_save_failure.
void failed_with(int err) {
    t_last_failure = failure_of(err);
}

// ------------------------------------------------- temporary files on signals

// The temporary files that exist right now, each as its folder's handle and its
// path there, for the signal cleanup, which may only unlink. A slot is in use
// while its path's first byte is not zero.
struct TempSlot {
    int dir;
    char path[PATH_MAX];
};
constexpr int kTempSlots = 4;
TempSlot g_temp_slots[kTempSlots];

int temp_slot_take(int dir, const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kTempSlots; ++i)
        if (g_temp_slots[i].path[0] == 0) {
            g_temp_slots[i].dir = dir;
            std::memcpy(g_temp_slots[i].path + 1, path.c_str() + 1, path.size());
            g_temp_slots[i].path[0] = path[0]; // the slot counts as used once whole
            return i;
        }
    return -1;
}

void temp_slot_drop(int slot) {
    if (slot >= 0) g_temp_slots[slot].path[0] = 0;
}

void register_signal_cleanup() {
    static bool done = false;
    if (!done) {
        set_signal_cleanup(cleanup_temp_on_signal);
        done = true;
    }
}

// --------------------------------------------------------------- low writing

// Writes all bytes; every write call counts for the seam.
bool write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        if (seam_hit(g_fail_write_at)) {
            errno = ENOSPC;
            return false;
        }
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool checked_fsync(int fd) {
    if (seam_hit(g_fail_fsync_at)) {
        errno = ENOSPC;
        return false;
    }
    return fsync(fd) == 0;
}

void sync_folder(int dir, const std::string& folder) {
    int d = openat(dir, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    // The file is already in its place; a folder that cannot be synced (some
    // file systems refuse) leaves it there.
    (void)fsync(d);
    close(d);
}

mode_t current_umask() {
    mode_t m = umask(0);
    umask(m);
    return m;
}

} // namespace

bool name_from_disk(std::string_view disk, std::string& name) {
    return program_name(disk, name);
}

bool name_is_8_3(std::string_view name) {
    return is_8_3(name);
}

bool names_match(std::string_view a, std::string_view b) {
    return same_but_case(a, b);
}

std::string name_key(std::string_view name) {
    return folded(name);
}

// ===================================================================== reading

struct TextFile {
    int fd = -1;
    bool ended = false; // end of file, a 0x1A, or a read error
    std::size_t pos = 0, fill = 0;
    char buf[65536];
};

namespace {

// The next byte in text mode, or -1 at the end.
int text_byte(TextFile* f) {
    for (;;) {
        if (f->ended) return -1;
        if (f->pos == f->fill) {
            ssize_t n = read(f->fd, f->buf, sizeof f->buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                f->ended = true;
                return -1;
            }
            f->pos = 0;
            f->fill = static_cast<std::size_t>(n);
        }
        unsigned char c = static_cast<unsigned char>(f->buf[f->pos++]);
        if (c == '\r') continue;
        if (c == 0x1A) {
            f->ended = true;
            return -1;
        }
        return c;
    }
}

// Opens a path for reading when it is an ordinary file (or a link to one), with
// its size in *size when asked for; beneath: only where the way to it stays
// inside dir. *found, when given, says whether the open itself succeeded (the
// entry exists, of whatever kind).
int open_regular(int dir, const char* path, bool beneath, long long* size = nullptr,
                 bool* found = nullptr) {
    // Non-blocking, so that a FIFO cannot hang the open before it is refused;
    // on an ordinary file the flag changes nothing, so it stays.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = beneath ? open_beneath(dir, path, flags) : openat(dir, path, flags);
    if (found != nullptr) *found = fd >= 0;
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    if (size != nullptr) *size = st.st_size;
    return fd;
}

} // namespace

bool set_index_folder(const char* path) {
    int fd = open_folder_handle(AT_FDCWD, path, false);
    if (fd < 0) return false;
    if (g_index_folder >= 0) close(g_index_folder);
    g_index_folder = fd;
    return true;
}

int index_folder() {
    return g_index_folder;
}

int open_folder(const char* path) {
    if (path == nullptr) return -1;
    int fd = open_folder_handle(g_index_folder, disk_name(path).c_str(), true);
    if (fd < 0 && !is_utf8(path)) fd = open_folder_handle(g_index_folder, path, true);
    return fd;
}

void close_folder(int folder) {
    if (folder >= 0) close(folder);
}

int open_for_reading(const char* name, long long* size) {
    if (!usable_name(name)) return -1;
    // The exact name first: where it opens, it is the entry the lookup would
    // take, and the lookup's own look at the folder is saved.
    bool found = false;
    int fd = open_regular(g_index_folder, disk_name(name).c_str(), true, size, &found);
    if (found) return fd;
    return open_regular(g_index_folder, resolve(g_index_folder, name).c_str(), true, size);
}

int open_path_for_reading(const char* path) {
    if (path == nullptr || *path == 0) return -1;
    return open_regular(AT_FDCWD, path, false);
}

namespace {

TextFile* text_file_of(int fd) {
    if (fd < 0) return nullptr;
    TextFile* f = new (std::nothrow) TextFile;
    if (f == nullptr) {
        close(fd);
        return nullptr;
    }
    f->fd = fd;
    return f;
}

} // namespace

TextFile* text_open(const char* name) {
    return text_file_of(open_for_reading(name));
}

TextFile* text_open_path(const char* path) {
    return text_file_of(open_path_for_reading(path));
}

bool text_gets(char* buf, int n, TextFile* f, int* len) {
    if (len != nullptr) *len = 0;
    if (f == nullptr || n <= 0) return false;
    int count = 0;
    while (count < n - 1) {
        int c = text_byte(f);
        if (c < 0) break;
        buf[count++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[count] = 0;
    if (len != nullptr) *len = count;
    return count > 0;
}

void text_getline(char* buf, int n, TextFile* f) {
    if (n <= 0) return;
    if (!text_gets(buf, n, f)) buf[0] = 0;
}

void text_close(TextFile* f) {
    if (f == nullptr) return;
    close(f->fd);
    delete f;
}

// ===================================================================== writing

struct TextWriter {
    ~TextWriter() {
        if (dir >= 0) close(dir);
    }
    bool printer = false;
    bool failed = false;
    int err = 0;             // errno of the first failure
    bool no_replace = false; // put in place only when nothing of that name exists
    int fd = -1;             // the temporary file, or the pipe into lp
    pid_t pid = -1;          // lp
    int slot = -1;           // the temporary file's entry for the signal cleanup
    int dir = AT_FDCWD;      // the writer's own handle of the folder the paths are in
    std::string temp;        // the temporary file's path
    std::string target;      // the path it takes the place of
    std::string name;        // the name as asked for (the case check of a new file)
    std::string out;         // bytes not yet written
};

namespace {

constexpr std::size_t kFlushAt = 1 << 16;

void flush_out(TextWriter* w) {
    if (w->failed || w->out.empty()) return;
    struct sigaction ign {
    }, old{};
    if (w->printer) {
        // A spooler that dies early must not take the program with it.
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(SIGPIPE, &ign, &old);
    }
    if (!write_all(w->fd, w->out.data(), w->out.size())) {
        w->failed = true;
        w->err = errno;
    }
    if (w->printer) sigaction(SIGPIPE, &old, nullptr);
    w->out.clear();
}

void drop_temp(TextWriter* w) {
    if (w->fd >= 0) close(w->fd);
    w->fd = -1;
    if (!w->temp.empty()) unlinkat(w->dir, w->temp.c_str(), 0);
    temp_slot_drop(w->slot);
}

// lp's exit: true when it ran and exited with success.
bool reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TextWriter* open_printer() {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) {
        failed_with(errno);
        return nullptr;
    }
    posix_spawn_file_actions_t fa;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&fa);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_adddup2(&fa, p[0], 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    // lp starts with default signal handling and nothing blocked, whatever the
    // program has set for itself.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char arg0[] = "lp", arg1[] = "-s";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "lp", &fa, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(p[0]);
    if (rc != 0) {
        close(p[1]);
        failed_with(rc);
        return nullptr;
    }
    TextWriter* w = new (std::nothrow) TextWriter;
    if (w == nullptr) {
        close(p[1]);
        kill(pid, SIGTERM);
        reap(pid);
        return nullptr;
    }
    w->printer = true;
    w->fd = p[1];
    w->pid = pid;
    return w;
}

// Creates the temporary file in the folder own (a handle the writer takes over:
// the folder stays the same one until the file is in place, whatever becomes of
// its name meanwhile) for the file target there, exclusively, with the given mode.
TextWriter* open_temp(int own, const std::string& target, mode_t mode, const struct stat* old) {
    static unsigned counter = 0;
    int err = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char temp[64];
        std::snprintf(temp, sizeof temp, ".kveltaro-%ld-%u.tmp", static_cast<long>(getpid()),
                      ++counter);
        register_signal_cleanup();
        // The file and its slot for the signal cleanup come into being together: a
        // terminating signal waits until the slot names the file.
        sigset_t before;
        block_ending_signals(&before);
        int fd = openat(own, temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        err = errno;
        int slot = fd >= 0 ? temp_slot_take(own, temp) : -1;
        restore_signal_mask(&before);
        if (fd < 0) {
            if (err == EEXIST) continue;
            break;
        }
        TextWriter* w = new (std::nothrow) TextWriter;
        if (w == nullptr) {
            close(fd);
            unlinkat(own, temp, 0);
            temp_slot_drop(slot);
            err = ENOMEM;
            break;
        }
        w->dir = own;
        w->fd = fd;
        w->temp = temp;
        w->target = target;
        w->slot = slot;
        // The saved file keeps the old one's permission bits and, where we may
        // give it, its owner.
        if (old != nullptr && (old->st_uid != geteuid() || old->st_gid != getegid()))
            (void)fchown(fd, old->st_uid, old->st_gid);
        if (fchmod(fd, mode) != 0) {
            err = errno;
            drop_temp(w);
            delete w;
            failed_with(err);
            return nullptr;
        }
        return w;
    }
    if (own >= 0) close(own);
    failed_with(err);
    return nullptr;
}

// The save of the file leaf in the folder handle folder (taken over): an
// ordinary file, or one not there yet.
TextWriter* create_at(int folder, const std::string& leaf) {
    struct stat st;
    if (fstatat(folder, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISREG(st.st_mode)) return open_temp(folder, leaf, st.st_mode & 07777, &st);
        errno = EISDIR;
    }
    if (errno == ENOENT) return open_temp(folder, leaf, 0666 & ~current_umask(), nullptr);
    failed_with(errno);
    close(folder);
    return nullptr;
}

// The save of path in the folder dir, never outside it (see save_place).
TextWriter* create_in(int dir, const std::string& path) {
    int folder = -1;
    std::string leaf;
    if (!save_place(dir, path, folder, leaf)) {
        failed_with(errno);
        return nullptr;
    }
    return create_at(folder, leaf);
}

} // namespace

TextWriter* text_create_in(int folder, const char* name) {
    if (!usable_name(name) || folder == -1) {
        failed_with(ENOENT);
        return nullptr;
    }
    if (is_printer(name)) return open_printer();
    return create_in(folder, resolve(folder, name));
}

TextWriter* text_create(const char* name) {
    return text_create_in(g_index_folder, name);
}

TextWriter* text_create_path(const char* path) {
    if (path == nullptr || *path == 0) {
        failed_with(ENOENT);
        return nullptr;
    }
    // A path from the command line goes where the user sends it, through links.
    std::string target = follow_links(AT_FDCWD, path);
    int folder = target.empty() ? -1
                                : openat(AT_FDCWD, folder_of(target).c_str(),
                                         O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        failed_with(target.empty() ? ELOOP : errno);
        return nullptr;
    }
    std::size_t slash = target.rfind('/');
    std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") {
        close(folder);
        failed_with(EISDIR);
        return nullptr;
    }
    return create_at(folder, leaf);
}

TextWriter* text_create_new(const char* name) {
    if (!usable_name(name) || is_printer(name)) {
        failed_with(ENOENT);
        return nullptr;
    }
    if (!exact_entry(g_index_folder, name).empty() || any_case_exists(g_index_folder, name)) {
        failed_with(EEXIST);
        return nullptr;
    }
    int folder = open_beneath(g_index_folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        failed_with(errno);
        return nullptr;
    }
    TextWriter* w = open_temp(folder, disk_name(name), 0666 & ~current_umask(), nullptr);
    if (w == nullptr) return nullptr;
    w->no_replace = true;
    w->name = name;
    return w;
}

void text_write(TextWriter* w, const char* s) {
    if (w == nullptr || s == nullptr || w->failed) return;
    if (w->printer) {
        w->out += cp865::to_utf8(std::string_view(s));
    } else {
        for (const char* p = s; *p != 0; ++p) {
            if (*p == '\n') w->out += '\r';
            w->out += *p;
        }
    }
    if (w->out.size() >= kFlushAt) flush_out(w);
}

void text_write_bytes(TextWriter* w, std::string_view s) {
    if (w == nullptr || w->failed || w->printer) return;
    w->out += s;
    if (w->out.size() >= kFlushAt) flush_out(w);
}

namespace {

int commit_printer(TextWriter* w) {
    flush_out(w);
    close(w->fd);
    bool ok = reap(w->pid) && !w->failed;
    if (!ok) failed_with(w->err != 0 ? w->err : EIO);
    delete w;
    return ok ? 0 : 1;
}

// Puts the temporary file in place without replacing anything.
bool place_new(TextWriter* w) {
    if (any_case_exists(w->dir, w->name.c_str())) {
        errno = EEXIST;
        return false;
    }
    if (renameat2(w->dir, w->temp.c_str(), w->dir, w->target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the exchange-free rename: a hard link refuses an
    // existing name just as well.
    if (linkat(w->dir, w->temp.c_str(), w->dir, w->target.c_str(), 0) != 0) return false;
    unlinkat(w->dir, w->temp.c_str(), 0);
    return true;
}

bool place_replacing(TextWriter* w) {
    // Something that is not an ordinary file may have appeared meanwhile.
    struct stat st;
    if (fstatat(w->dir, w->target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return renameat(w->dir, w->temp.c_str(), w->dir, w->target.c_str()) == 0;
}

} // namespace

int text_commit(TextWriter* w) {
    if (w == nullptr) return 1;
    if (w->printer) return commit_printer(w);
    flush_out(w);
    bool ok = !w->failed;
    int err = w->err;
    if (ok && !checked_fsync(w->fd)) {
        ok = false;
        err = errno;
    }
    int fd = w->fd;
    w->fd = -1;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && !(w->no_replace ? place_new(w) : place_replacing(w))) {
        ok = false;
        err = errno;
    }
    if (ok) {
        temp_slot_drop(w->slot);
        sync_folder(w->dir, ".");
    } else {
        drop_temp(w);
        failed_with(err);
    }
    delete w;
    return ok ? 0 : 1;
}

CommitOutcome text_commit_unchanged(TextWriter* w, const char* name, std::string_view expected) {
    if (w == nullptr) return CommitOutcome::Failed;
    std::string now;
    if (!read_whole_file(name, now) || now != expected) {
        text_discard(w);
        return CommitOutcome::Changed;
    }
    return text_commit(w) == 0 ? CommitOutcome::Committed : CommitOutcome::Failed;
}

void text_discard(TextWriter* w) {
    if (w == nullptr) return;
    if (w->printer) {
        close(w->fd);
        kill(w->pid, SIGTERM);
        reap(w->pid);
    } else {
        drop_temp(w);
    }
    delete w;
}

void cleanup_temp_on_signal() {
    for (int i = 0; i < kTempSlots; ++i)
        if (g_temp_slots[i].path[0] != 0) unlinkat(g_temp_slots[i].dir, g_temp_slots[i].path, 0);
}

// ===================================================== directory search, remove

bool name_exists(const char* name) {
    if (!usable_name(name)) return false;
    return exists_nofollow(g_index_folder, name) || any_case_exists(g_index_folder, name, false);
}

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

SaveFailure last_save_failure() {
    return t_last_failure;
}

bool read_whole_file(const char* name, std::string& bytes) {
    bytes.clear();
    int fd = open_for_reading(name);
    if (fd < 0) return false;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return n == 0;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
}

int lock_file(const char* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = open_for_reading(name);
        if (fd < 0) return -1;
        int r;
        while ((r = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        // The lock holds the file that was there when it was asked for; a writer
        // that held it before may have put a new file in its place meanwhile.
        struct stat held, now;
        int current = open_for_reading(name);
        bool same = r == 0 && current >= 0 && fstat(fd, &held) == 0 && fstat(current, &now) == 0 &&
                    held.st_dev == now.st_dev && held.st_ino == now.st_ino;
        if (current >= 0) close(current);
        if (same) return fd;
        close(fd);
        if (r != 0) return -1;
    }
    return -1;
}

void unlock_file(int lock) {
    if (lock >= 0) close(lock);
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
void fail_write_at(int n) {
    g_fail_write_at = n;
}
void fail_fsync_at(int n) {
    g_fail_fsync_at = n;
}
void refuse_links(bool on) {
    g_refuse_links.store(on);
}
long folder_listings() {
    return g_listings.load();
}
void reset_index_folder() {
    if (g_index_folder >= 0) close(g_index_folder);
    g_index_folder = AT_FDCWD;
}
} // namespace seam
