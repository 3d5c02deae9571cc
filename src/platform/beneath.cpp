// The index folder's handle and the names beneath it: every lookup relative to
// a folder handle, kept inside it by openat2 with RESOLVE_BENEATH (every link
// refused where the kernel lacks it); the links a save follows, and where a
// save lands.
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
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "codepage/cp865.h"
#include "platform/internal.h"
#include "platform/test_seams.h"

namespace platform_detail {

namespace {

std::atomic<bool> g_refuse_links{false}; // as where the kernel lacks openat2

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

} // namespace

int g_index_folder = AT_FDCWD; // the folder that names are looked up in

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

// openat that never leaves dir: links are followed only where they stay inside
// it, and not at all where the kernel cannot promise that.
int open_beneath(int dir, const char* path, int flags, mode_t mode) {
    if (links_followed()) return static_cast<int>(openat2_beneath(dir, path, flags, mode));
    return open_without_links(dir, path, flags, mode);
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

} // namespace platform_detail

using namespace platform_detail;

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
    if (fd < 0 && !cp865::is_utf8(path)) fd = open_folder_handle(g_index_folder, path, true);
    return fd;
}

void close_folder(int folder) {
    if (folder >= 0) close(folder);
}

namespace seam {
void refuse_links(bool on) {
    g_refuse_links.store(on);
}
void reset_index_folder() {
    if (g_index_folder >= 0) close(g_index_folder);
    g_index_folder = AT_FDCWD;
}
} // namespace seam
