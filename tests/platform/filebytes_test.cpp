// The data file reader: every byte handed over once and in order, mapped or
// read, with an unfinished line carried into the next block; the caller's stop;
// a mapped file shortened meanwhile, in one thread while another reads on.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/filebytes.h"
#include "support/tempdir.h"

namespace {

struct Call {
    const char* p;
    std::size_t len;
    bool eof;
    std::size_t room;
};

// Reads the file with a function that keeps the last keep bytes of each block
// that does not end the file; the bytes it was done with, in order, go to out.
int read_keeping(const char* name, bool map, std::size_t keep, std::string& out,
                 std::vector<Call>& calls) {
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    FileBytes reader;
    reader.map = map;
    int r = read_file_bytes(fd, reader,
                            [&](const char* p, std::size_t len, bool eof, std::size_t room) {
                                calls.push_back({p, len, eof, room});
                                std::size_t done = eof || len < keep ? len : len - keep;
                                out.append(p, done);
                                return done;
                            });
    close(fd);
    return r;
}

std::string pattern(std::size_t n) {
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return s;
}

TEST(FileBytes, EveryByteOnceInOrderMappedOrRead) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    constexpr std::size_t kBlock = 256 * 1024;
    struct Case {
        std::size_t size, keep;
        std::size_t mapped_calls, read_calls;
    } cases[] = {
        {0, 0, 1, 1},                  // an empty file: one empty block
        {5, 0, 1, 1},                  // a few bytes
        {kBlock, 0, 1, 1},             // one block, and the size says it is the end
        {kBlock + 1, 0, 2, 2},         // one byte into a second
        {4 * kBlock + 7, 100, 5, 5},   // an unfinished line carried over each time
        {3 * kBlock, 64 * 1024, 4, 3}, // the most that can be carried over (read, the
                                       // size says the third block ends the file)
    };
    for (const Case& c : cases) {
        const std::string data = pattern(c.size);
        ASSERT_TRUE(testsupport::write_bytes("f", data));
        for (bool map : {true, false}) {
            SCOPED_TRACE(std::to_string(c.size) + (map ? " mapped" : " read"));
            std::string out;
            std::vector<Call> calls;
            ASSERT_EQ(read_keeping("f", map, c.keep, out, calls), kFileBytesEnd);
            EXPECT_TRUE(out == data);
            ASSERT_EQ(calls.size(), map ? c.mapped_calls : c.read_calls);
            EXPECT_TRUE(calls.back().eof);
            for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
                EXPECT_FALSE(calls[i].eof) << i;
                EXPECT_EQ(calls[i].room, 64u * 1024) << i;
                EXPECT_LE(calls[i].len, map ? kBlock : kBlock + c.keep) << i;
                // Mapped, the next block starts where the last one was left, in
                // place; read, the carried bytes stand just before the fresh ones.
                if (map) {
                    EXPECT_EQ(calls[i + 1].p, calls[i].p + calls[i].len - c.keep) << i;
                } else {
                    EXPECT_EQ(calls[i + 1].p + c.keep, calls[0].p) << i;
                }
            }
        }
    }
}

// A file that fits in a block is never mapped: one read into the reader's own
// block, on one thread as with mapping off; the size handed in ends the file
// there (as it was when it was opened), none looks it up.
TEST(FileBytes, AFileThatFitsInABlockIsReadIntoTheKeptBlock) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    constexpr long long kBlock = 256 * 1024;
    const struct {
        long long size, given, seen;
    } cases[] = {{1, -1, 1},           {4096, -1, 4096},
                 {kBlock, -1, kBlock}, {kBlock, kBlock, kBlock},
                 {5000, 3000, 3000},   {5000, 0, 0}};
    FileBytes reader; // kept across the files, as a run keeps it
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " given " + std::to_string(c.given));
        const std::string data = pattern(static_cast<std::size_t>(c.size));
        ASSERT_TRUE(testsupport::write_bytes("f", data));
        int fd = open("f", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::vector<Call> calls;
        std::string out;
        EXPECT_EQ(read_file_bytes(
                      fd, reader,
                      [&](const char* p, std::size_t len, bool eof, std::size_t room) {
                          calls.push_back({p, len, eof, room});
                          out.append(p, len);
                          return len;
                      },
                      c.given),
                  kFileBytesEnd);
        close(fd);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0].eof);
        EXPECT_TRUE(out == data.substr(0, static_cast<std::size_t>(c.seen)));
        EXPECT_EQ(reader.last_size, c.given < 0 ? c.size : c.given);
        ASSERT_TRUE(reader.block);
        EXPECT_GE(calls[0].p, reader.block.get());
        EXPECT_LE(calls[0].p + calls[0].len, reader.block.get() + 64 * 1024 + kBlock + 4096);
    }
}

TEST(FileBytes, TheCallerStopsTheRead) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(testsupport::write_bytes("f", pattern(1 << 20)));
    for (bool map : {true, false}) {
        int fd = open("f", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        FileBytes reader;
        reader.map = map;
        int calls = 0;
        EXPECT_EQ(read_file_bytes(fd, reader,
                                  [&](const char*, std::size_t len, bool, std::size_t) {
                                      return ++calls == 2 ? kStopReading : len;
                                  }),
                  kFileBytesStopped);
        EXPECT_EQ(calls, 2) << map;
        close(fd);
    }
}

// Reads a mapped file of 8 MiB; with cut, the file is cut to nothing at the
// first block, so that the next block's pages are gone. The bytes summed.
int read_cut(const std::string& name, bool cut, std::size_t& seen) {
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    FileBytes reader;
    unsigned sum = 0;
    seen = 0;
    int r = read_file_bytes(fd, reader, [&](const char* p, std::size_t len, bool, std::size_t) {
        for (std::size_t i = 0; i < len; ++i)
            sum += static_cast<unsigned char>(p[i]);
        seen += len;
        if (cut && seen == len && truncate(name.c_str(), 0) != 0) return kStopReading;
        return len;
    });
    close(fd);
    return sum == 0 && seen > 0 ? -2 : r; // the sum keeps the reads from being dropped
}

TEST(FileBytes, AMappedFileShortenedMeanwhileEndsWhereItStands) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string data = pattern(8u << 20);
    ASSERT_TRUE(testsupport::write_bytes("cut", data));
    ASSERT_TRUE(testsupport::write_bytes("whole", data));
    // One thread's file is cut while another reads on: the guard is each
    // thread's own.
    int cut_result = 0, whole_result = 0;
    std::size_t cut_seen = 0, whole_seen = 0;
    std::thread a([&] { cut_result = read_cut(dir.file("cut"), true, cut_seen); });
    std::thread b([&] { whole_result = read_cut(dir.file("whole"), false, whole_seen); });
    a.join();
    b.join();
    EXPECT_EQ(cut_result, kFileBytesCut);
    EXPECT_EQ(cut_seen, 256u * 1024); // the first block, then the fault
    EXPECT_EQ(whole_result, kFileBytesEnd);
    EXPECT_EQ(whole_seen, data.size());
    // The guard is ready again for the next file, also when another SIGBUS
    // handler was set meanwhile.
    struct sigaction dfl {
    }, before{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ASSERT_EQ(sigaction(SIGBUS, &dfl, &before), 0);
    ASSERT_TRUE(testsupport::write_bytes("cut", data));
    std::size_t seen = 0;
    EXPECT_EQ(read_cut(dir.file("cut"), true, seen), kFileBytesCut);
    sigaction(SIGBUS, &before, nullptr);
}

} // namespace
