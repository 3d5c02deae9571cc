/*
 * Gives tests a throwaway working folder, raw whole-file reads and writes, and forked children
 * that may change user or mounts while the test process stays as it was. TempDir moves the current
 * folder of the whole process, so nested objects must go in reverse order of creation. The tmpfs
 * and unprivileged-user runners both pass through run_in_child, and a refused setup step comes
 * back as kChildSkip.
 */
#include "support/tempdir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// When mkdtemp fails, path_ stays empty and the destructor removes nothing; when only chdir fails,
// path_ is set, so the folder is still removed although ok() is false.
TempDir::TempDir() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) old_cwd_ = cwd;
    const char* base = std::getenv("TMPDIR");
    std::string templ =
        std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/kveltaro-test-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) return;
    path_ = templ;
    ok_ = chdir(path_.c_str()) == 0;
}

TempDir::~TempDir() {
    if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) {
        // The old folder went away; leave for a folder that is sure to exist.
        if (chdir("/") != 0) return;
    }
    if (!path_.empty()) {
        // A test may have taken away the write or search permission.
        chmod(path_.c_str(), 0700);
        remove_tree(path_);
    }
}

std::string TempDir::file(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

bool write_bytes(const std::string& name, std::string_view bytes) {
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The result of close counts too, since a file system may report a failed write only then.
    return close(fd) == 0;
}

std::string read_bytes(const std::string& name) {
    std::string out;
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return out;
}

bool file_exists(const std::string& name) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return lstat(name.c_str(), &st) == 0;
}

std::vector<std::string> list_dir(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

void remove_tree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    // The type comes from lstat, so a link to a folder is unlinked and the folder it points to
    // keeps its contents.
    if (S_ISDIR(st.st_mode)) {
        chmod(path.c_str(), 0700);
        for (const std::string& n : list_dir(path))
            remove_tree(path + "/" + n);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

int run_in_child(const std::function<int()>& body) {
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    // _exit runs no destructors or exit handlers, so the child does not remove the parent's
    // TempDir. Only the low 8 bits of the result survive: 256 would arrive as 0.
    if (pid == 0) _exit(body());
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

unsigned long long address_space_bytes() {
    unsigned long long kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line_text[256];
        while (std::fgets(line_text, sizeof line_text, f))
            if (std::sscanf(line_text, "VmSize: %llu kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb * 1024;
}

bool become_nobody() {
    const gid_t g = 65534;
    // The user goes last: after setuid the process no longer has the privilege to change its
    // groups.
    return setgroups(1, &g) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

bool mount_small_tmpfs(const std::string& folder, std::size_t bytes) {
    if (unshare(CLONE_NEWNS) != 0) return false;
    // Where / is a shared mount, the tmpfs would otherwise spread back to the parent's namespace.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    std::string opts = "size=" + std::to_string(bytes) + ",mode=0777";
    return mount("kveltaro-test", folder.c_str(), "tmpfs", 0, opts.c_str()) == 0;
}

int run_on_small_tmpfs(const std::string& folder, std::size_t bytes,
                       const std::function<int()>& body) {
    return run_in_child([&] {
        if (!mount_small_tmpfs(folder, bytes)) return kChildSkip;
        // Entered only after the mount; a current folder taken before it would still be the
        // covered one.
        if (chdir(folder.c_str()) != 0) return kChildSkip;
        return body();
    });
}

int run_as_nobody(const std::function<int()>& body) {
    return run_in_child([&] { return become_nobody() ? body() : kChildSkip; });
}

} // namespace testsupport
