// Text files read: text mode (CR dropped, 0x1A ends the file) with fgets's
// limits, the plain descriptors of the readers that take the bytes themselves,
// a file whole, and the advisory locks of the writers that read first.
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
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "codepage/cp865.h"
#include "platform/internal.h"

// A file open for reading in text mode.
struct TextFile {
    int fd = -1;
    bool ended = false; // end of file, a 0x1A, or a read error
    std::size_t pos = 0, fill = 0;
    char buf[65536];
};

namespace platform_detail {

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

// A name of one component: no '/', not "." or "..", not empty.
bool one_component(const char* path) {
    if (*path == 0 || std::strchr(path, '/') != nullptr) return false;
    return std::strcmp(path, ".") != 0 && std::strcmp(path, "..") != 0;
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
    int fd = -1;
    if (beneath && one_component(path)) {
        // One name that is no link cannot lead out of the folder: opened so, the
        // lookup takes none of the locks with which the kernel keeps a lookup
        // beneath the folder (threads that open many files at once queue on
        // them). A link is looked up as every link is.
        fd = openat(dir, path, flags | O_NOFOLLOW);
        if (fd < 0 && errno == ELOOP) fd = open_beneath(dir, path, flags);
    } else {
        fd = beneath ? open_beneath(dir, path, flags) : openat(dir, path, flags);
    }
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

} // namespace platform_detail

using namespace platform_detail;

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
