// Atomic saves: a temporary file in the target's folder, written whole and
// synced, that takes the target's place only when every write succeeded; why
// a save failed; the temporary files a signal's cleanup removes.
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
#include "platform/signals.h"
#include "platform/test_seams.h"

namespace platform_detail {

namespace {

int g_fail_write_at = 0; // the write call, counted from the seam's setting, that fails
int g_fail_fsync_at = 0;

// One step of a countdown seam: true when this call is the one that must fail.
bool seam_hit(int& countdown) {
    if (countdown <= 0) return false;
    return --countdown == 0;
}

// A writer handed out, or nullptr with why in *failure (when asked).
TextWriter* reported(TextWriter* w, SaveFailure* failure) {
    if (failure != nullptr) *failure = w != nullptr ? SaveFailure::None : failure_of(errno);
    return w;
}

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

constexpr std::size_t kFlushAt = 1 << 16;

void drop_temp(TextWriter* w) {
    if (w->fd >= 0) close(w->fd);
    w->fd = -1;
    if (!w->temp.empty()) unlinkat(w->dir, w->temp.c_str(), 0);
    temp_slot_drop(w->slot);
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
    const int err = errno;
    close(folder);
    failed_with(err);
    return nullptr;
}

// The save of path in the folder dir, never outside it (see save_place).
TextWriter* create_in(int dir, const std::string& path) {
    int folder = -1;
    std::string leaf;
    if (!save_place(dir, path, folder, leaf)) return nullptr; // errno says why
    return create_at(folder, leaf);
}

TextWriter* create_named(int folder, const char* name) {
    if (!usable_name(name) || folder == -1) {
        failed_with(ENOENT);
        return nullptr;
    }
    if (is_printer(name)) return open_printer();
    return create_in(folder, resolve(folder, name));
}

TextWriter* create_path(const char* path) {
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

TextWriter* create_new(const char* name) {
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

// Notes why a save failed: the save's functions hand errno on to the public
// ones, which say it as a SaveFailure (reported).
void failed_with(int err) {
    errno = err;
}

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

} // namespace platform_detail

using namespace platform_detail;

TextWriter* text_create_in(int folder, const char* name, SaveFailure* failure) {
    return reported(create_named(folder, name), failure);
}

TextWriter* text_create(const char* name, SaveFailure* failure) {
    return reported(create_named(g_index_folder, name), failure);
}

TextWriter* text_create_path(const char* path, SaveFailure* failure) {
    return reported(create_path(path), failure);
}

TextWriter* text_create_new(const char* name, SaveFailure* failure) {
    return reported(create_new(name), failure);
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

SaveFailure text_commit(TextWriter* w) {
    if (w == nullptr) return SaveFailure::Other;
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
    }
    delete w;
    return ok ? SaveFailure::None : failure_of(err);
}

CommitOutcome text_commit_unchanged(TextWriter* w, const char* name, const std::string* expected,
                                    SaveFailure* failure) {
    std::string now;
    const bool readable = read_whole_file(name, now);
    if (readable != (expected != nullptr) || (readable && now != *expected)) {
        text_discard(w);
        return CommitOutcome::Changed;
    }
    if (w == nullptr) return CommitOutcome::Failed;
    const SaveFailure why = text_commit(w);
    if (failure != nullptr) *failure = why;
    return why == SaveFailure::None ? CommitOutcome::Committed : CommitOutcome::Failed;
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

namespace seam {
void fail_write_at(int n) {
    g_fail_write_at = n;
}
void fail_fsync_at(int n) {
    g_fail_fsync_at = n;
}
} // namespace seam
