// The text-mode line splitter: the lines it gives, whatever the blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/text_lines.h"

namespace {

// What one run over the bytes gave: the lines with their LF flags from the callback, and the
// end-of-file state read from the splitter afterwards.
struct Split {
    std::vector<std::string> lines;
    std::vector<bool> bare_lf;
    bool ended = false;
    long end_line = 0;
    unsigned long long after = 0;
    bool operator==(const Split&) const = default;
};

// Feeds the bytes in blocks of n (0: all at once).
Split split(const std::string& bytes, std::size_t n) {
    Split s;
    LineSplitter D;
    auto on_each = [&s](const TextLine& L) {
        s.lines.emplace_back(L.text);
        s.bare_lf.push_back(L.lf_alone);
        // The line has just been pushed, so the size is its number counted from 1; a skipped or
        // repeated number fails here.
        EXPECT_EQ(L.number, static_cast<long>(s.lines.size()));
        return true;
    };
    // One more than the size feeds everything in one block, and keeps the step above zero when the
    // input is empty.
    if (n == 0) n = bytes.size() + 1;
    for (std::size_t i = 0; i < bytes.size(); i += n)
        split_block(D, std::string_view(bytes).substr(i, n), on_each);
    // Gives the last line when no LF ends it, such as "b" in "a\nb".
    split_end(D, on_each);
    s.ended = D.eof_seen;
    s.end_line = D.eof_line;
    s.after = D.after_eof;
    return s;
}

struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    std::vector<bool> bare_lf;
    long end_line;            // 0: no 0x1A
    unsigned long long after; // bytes after it
};

TEST(TextLines, LinesAsTextModeReadsThem) {
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}, {false, false}, 0, 0},
        {"a\nb", {"a", "b"}, {true, false}, 0, 0},
        {"a\r\rb\r\n\r\n", {"ab", ""}, {false, false}, 0, 0},
        {"a\rx\n", {"ax"}, {true}, 0, 0},
        {"", {}, {}, 0, 0},
        {"\n", {""}, {true}, 0, 0},
        {"a\r\nb\x1A\r\nc", {"a", "b"}, {false, false}, 2, 3},
        {"a\r\n\x1A", {"a"}, {false}, 2, 0},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}, {true}, 0, 0},
        {std::string(300, 'x') + "\n", {std::string(300, 'x')}, {true}, 0, 0},
    };
    // Small blocks cut CR LF pairs apart: "a\r\nb\r\n" in twos arrives as "a\r", "\nb", "\r\n",
    // and must still give no bare LF.
    for (const Case& c : cases)
        for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
            Split s = split(c.bytes, n);
            EXPECT_EQ(s.lines, c.lines) << "blocks of " << n;
            EXPECT_EQ(s.bare_lf, c.bare_lf) << "blocks of " << n;
            EXPECT_EQ(s.ended, c.end_line != 0);
            EXPECT_EQ(s.end_line, c.end_line);
            EXPECT_EQ(s.after, c.after) << "blocks of " << n;
        }
}

TEST(TextLines, StopsWhenAsked) {
    LineSplitter D;
    int seen = 0;
    // Returns false at the second line; neither the rest of the block nor split_end may then
    // deliver "c", which would make seen 3.
    auto on_each = [&seen](const TextLine&) { return ++seen < 2; };
    split_block(D, "a\nb\nc\n", on_each);
    split_end(D, on_each);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(D.stopped);
}

} // namespace
