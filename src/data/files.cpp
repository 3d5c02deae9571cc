// File access of the companion: everything goes through the platform layer.
#include "data/files.h"

#include <cerrno>
#include <unistd.h>

#include "platform/filebytes.h"
#include "platform/platform.h"

namespace {

// Hands every byte of the open file fd to block, through the platform's reader,
// and closes fd. The reader and its block are kept for the thread's next file
// (a small file is read into the block: one allocation for all of them), and a
// file read from inside block has one of its own.
ReadOutcome read_open(int fd, const BlockFunction& block) {
    if (fd < 0) return ReadOutcome::CannotOpen;
    thread_local FileBytes kept;
    thread_local bool in_use = false;
    FileBytes own;
    const bool nested = in_use;
    FileBytes& reader = nested ? own : kept;
    in_use = true;
    int r = read_file_bytes(fd, reader, [&block](const char* p, std::size_t n, bool, std::size_t) {
        return block(std::string_view(p, n)) ? n : kStopReading;
    });
    if (!nested) in_use = false;
    close(fd);
    return r == kFileBytesCut ? ReadOutcome::ReadError : ReadOutcome::Ok;
}

} // namespace

int choose_folder(const char* path) {
    return set_index_folder(path) ? 0 : 1;
}

ReadOutcome read_file_in_folder(const char* name, const BlockFunction& block) {
    return read_open(open_for_reading(name), block);
}

ReadOutcome read_path(const char* path, const BlockFunction& block) {
    return read_open(open_path_for_reading(path), block);
}

ReadOutcome read_stdin(const BlockFunction& block) {
    char buf[1 << 16];
    for (;;) {
        ssize_t n = read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadOutcome::ReadError;
        if (n == 0 || !block(std::string_view(buf, static_cast<std::size_t>(n))))
            return ReadOutcome::Ok;
    }
}

std::vector<std::string> all_file_names() {
    return dir_all_names();
}
