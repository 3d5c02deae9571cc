// What the fuzz targets share: a working folder of their own that each run
// enters and leaves (the fuzzer's corpus paths may be relative to its folder),
// removed with its files at exit; writing an input as a file; and reading a
// list window row back from the console.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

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

// The fuzzer's own folder and the working folder, as open descriptors.
struct WorkFolder {
    char path[64] = "/tmp/kveltaro-fuzz-XXXXXX";
    int home = -1, work = -1;
};

inline WorkFolder& work_folder() {
    static WorkFolder w;
    return w;
}

inline void remove_work_folder() {
    WorkFolder& w = work_folder();
    if (w.work < 0) return;
    if (DIR* d = fdopendir(dup(w.work))) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                unlinkat(w.work, e->d_name, 0);
        closedir(d);
    }
    rmdir(w.path);
}

// Makes the working folder (once, from LLVMFuzzerInitialize).
inline void make_work_folder(const char* target) {
    WorkFolder& w = work_folder();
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
