// What the fuzz targets share: a working folder of their own that each run
// enters and leaves (the fuzzer's corpus paths may be relative to its folder),
// removed with everything in it at exit; writing an input as a file; and
// reading a list window row back from the console.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "screen/console.h"

// Marks a check of the target itself: it is not the code under test, so it is
// left without coverage feedback. Its many comparisons would only lead the
// fuzzer astray and, traced, take most of the time of every input.
#define FUZZ_CHECK __attribute__((no_sanitize("coverage")))

namespace fuzzsupport {

[[noreturn]] inline void fail(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

// The fuzzer's own folder and the working folder, as open descriptors. The
// working folder, /tmp/kveltaro-fuzz-<process id>-XXXXXX, goes with everything
// in it when the process exits. A run that ends without exit handlers (a crash,
// a timeout) leaves its folder behind; the next target that starts removes the
// folders of processes that are gone.
struct WorkFolder {
    char path[80] = {};
    int home = -1, work = -1;
};

inline WorkFolder& work_folder() {
    static WorkFolder w;
    return w;
}

inline constexpr char kWorkPrefix[] = "kveltaro-fuzz-";

// Removes everything inside the open folder dir, folders with their contents,
// except the entry named keep.
inline void clear_folder(int dir, const char* keep = nullptr) {
    int own = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = own >= 0 ? fdopendir(own) : nullptr;
    if (d == nullptr) {
        if (own >= 0) close(own);
        return;
    }
    while (dirent* e = readdir(d)) {
        const char* n = e->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;
        if (keep != nullptr && std::strcmp(n, keep) == 0) continue;
        if (unlinkat(dir, n, 0) == 0) continue;
        int sub = openat(dir, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        clear_folder(sub);
        close(sub);
        unlinkat(dir, n, AT_REMOVEDIR);
    }
    closedir(d);
}

// Removes a folder of /tmp with its contents.
inline void remove_tmp_folder(const char* name) {
    int tmp = open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tmp < 0) return;
    int dir = openat(tmp, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir >= 0) {
        clear_folder(dir);
        close(dir);
        unlinkat(tmp, name, AT_REMOVEDIR);
    }
    close(tmp);
}

inline void remove_work_folder() {
    WorkFolder& w = work_folder();
    if (w.work < 0) return;
    // Out of the folder before it goes; it goes all the same if that fails.
    int back = fchdir(w.home);
    (void)back;
    close(w.work);
    w.work = -1;
    remove_tmp_folder(w.path + std::strlen("/tmp/"));
}

// The working folders left by processes that no longer run.
inline void remove_stale_work_folders() {
    DIR* tmp = opendir("/tmp");
    if (tmp == nullptr) return;
    const std::size_t prefix = std::strlen(kWorkPrefix);
    while (dirent* e = readdir(tmp)) {
        const char* n = e->d_name;
        if (std::strncmp(n, kWorkPrefix, prefix) != 0) continue;
        char* end = nullptr;
        long pid = std::strtol(n + prefix, &end, 10);
        if (pid <= 0 || end == nullptr || *end != '-') continue;
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) remove_tmp_folder(n);
    }
    closedir(tmp);
}

// Makes the working folder (once, from LLVMFuzzerInitialize).
inline void make_work_folder(const char* target) {
    remove_stale_work_folders();
    WorkFolder& w = work_folder();
    std::snprintf(w.path, sizeof w.path, "/tmp/%s%ld-XXXXXX", kWorkPrefix,
                  static_cast<long>(getpid()));
    w.home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (w.home < 0 || mkdtemp(w.path) == nullptr) fail(target, "no working folder");
    w.work = open(w.path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (w.work < 0) fail(target, "no working folder");
    std::atexit(remove_work_folder);
}

// Runs body inside the working folder and goes back afterwards.
template <typename Body> void in_work_folder(const char* target, Body body) {
    WorkFolder& w = work_folder();
    if (fchdir(w.work) != 0) fail(target, "cannot enter the working folder");
    body();
    if (fchdir(w.home) != 0) fail(target, "cannot go back");
}

// Writes the bytes as the named file in the current folder.
inline void write_file(const char* name, const std::string& bytes) {
    FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
}

// The scanner targets' input from data[i] on: four criteria each led by its
// length byte (taken modulo 8), one byte that says where the rest is split,
// and the rest, written as the data files A.DTA and B.DTA. The criteria.
inline std::vector<std::string> criteria_and_files(const std::uint8_t* data, std::size_t size,
                                                   std::size_t i) {
    if (i > size) i = size;
    auto byte = [&]() -> unsigned { return i < size ? data[i++] : 0u; };
    std::vector<std::string> criteria(4);
    for (std::string& k : criteria) {
        unsigned n = byte() % 8;
        for (; n > 0 && i < size; --n) {
            char c = static_cast<char>(data[i++]);
            if (c != 0) k += c; // a criterion is a text: a zero would end it
        }
    }
    const unsigned part = byte();
    std::string bytes(reinterpret_cast<const char*>(data) + i, size - i);
    const std::size_t cut = bytes.empty() ? 0 : (part * bytes.size()) / 256;
    write_file("A.DTA", bytes.substr(0, cut));
    write_file("B.DTA", bytes.substr(cut));
    return criteria;
}

// Whether row r (1-21) of the work area shows Data, blanks after its end.
FUZZ_CHECK inline bool row_shows(int r, const char* Data) {
    const Cell* row = console().cells[r + 1];
    std::size_t n = strnlen(Data, 80);
    for (std::size_t x = 0; x < 80; ++x) {
        unsigned char want = x < n ? static_cast<unsigned char>(Data[x]) : ' ';
        if (row[x].ch != want) return false;
    }
    return true;
}

} // namespace fuzzsupport
