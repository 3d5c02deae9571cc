// A file's bytes taken into whole lines as text mode reads them: every CR is
// dropped, a 0x1A ends the text, a line ends at LF and the last one may lack
// it. Fed block by block, so a large file never needs to be held whole; what
// the checks need besides the text (bare LF, bytes after 0x1A) is kept too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A line is held up to kKeptLine bytes, whatever its length: no line a
// reader can use is longer, and a file of one endless line costs no memory.
inline constexpr std::size_t kKeptLine = 4096;

struct TextLine {
    std::string_view text;    // the line without CRs and line end, its first kKeptLine bytes
    std::uint64_t length = 0; // the whole line's length in bytes, without CRs
    long number = 0;          // counted from 1
    bool lf_alone = false;    // ended by an LF with no CR just before it
};

// Called with each line; returns false to stop.
using LineFunction = std::function<bool(const TextLine& line)>;

struct LineSplitter {
    std::string line;
    std::uint64_t length = 0;
    long number = 0;
    bool previous_cr = false;
    bool stopped = false;        // the callee asked to stop
    bool eof_seen = false;       // a 0x1A was met
    long eof_line = 0;           // the line the 0x1A stood in
    std::uint64_t after_eof = 0; // bytes after the 0x1A
};

// Takes a block of bytes; calls on_line for each line it completes.
void split_block(LineSplitter& d, std::string_view block, const LineFunction& on_line);
// The end of the bytes: the last line, if it lacked its line end.
void split_end(LineSplitter& d, const LineFunction& on_line);
// All the lines of a text held in memory.
void split_text(std::string_view bytes, const LineFunction& on_line);
