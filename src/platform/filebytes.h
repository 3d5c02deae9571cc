// The one reader of a data file's bytes: a file that fits in a block of 256 KiB
// is read with one call into a block the reader keeps; a larger one of at most
// 64 MiB is mapped and handed over in place, block by block, with no copy out of
// the page cache; a larger one still (or any, when mapping is off) is read in
// blocks. Either way the caller's function sees the same blocks: it takes what it
// can use and leaves an unfinished line, which begins the next block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// A reader kept across the files of one run, so that the read block is
// allocated once.
struct FileBytes {
    bool map = true; // a file is mapped where it can be; false: always read
    std::unique_ptr<char[]> block;
    std::size_t block_size = 0;
    long long last_size = -1; // the size of the file read last, when it was known
};

// The caller's function, handed the block p[0..len); eof when the file ends with
// it. It returns the bytes it is done with, at least len - room of them (the rest
// begins the next block, which keeps room bytes before the new ones), or
// kStopReading to end the read.
using FileBlockFn =
    std::function<std::size_t(const char* p, std::size_t len, bool eof, std::size_t room)>;
inline constexpr std::size_t kStopReading = SIZE_MAX;

inline constexpr int kFileBytesEnd = 0;     // read to its end (a read error ends it too)
inline constexpr int kFileBytesStopped = 1; // the caller's function stopped it
inline constexpr int kFileBytesCut = 2;     // shortened under the read: it ended there

// Hands the bytes of the open file fd to fn, block by block, from the start;
// at least one call, with eof set on the last block (an empty file gives one
// empty block). A mapped file that another program shortens meanwhile ends where
// it stands, instead of the fault ending the program; the guard for that is the
// calling thread's own, so threads may read files side by side. size: the
// file's size where the caller knows it from its open, else -1 (it is looked
// up); the file ends there or where a read finds its end, whichever comes first.
int read_file_bytes(int fd, FileBytes& reader, const FileBlockFn& fn, long long size = -1);

// The files that every reader of the process has read so far, and the bytes they
// handed over, each once.
struct FileReadTotals {
    long long files = 0, bytes = 0;
};
FileReadTotals file_read_totals();
