// Text-mode lines of a file's bytes, block by block.
#include "data/text_lines.h"

#include <algorithm>

namespace {

// Turns a stream of blocks into numbered lines, carrying a partly read line from one block to the
// next in d. split_block fills d.line and calls deliver at each LF, and deliver resets it for the
// next line. split_end is called once after the last block, also when a 0x1A ended the text, since
// the bytes before the mark are still waiting in d.
void deliver(LineSplitter& d, bool lf_alone, const LineFunction& on_line) {
    TextLine l;
    l.text = d.line;
    l.length = d.length;
    l.number = ++d.number;
    l.lf_alone = lf_alone;
    if (!on_line(l)) d.stopped = true;
    d.line.clear();
    d.length = 0;
}

} // namespace

void split_block(LineSplitter& d, std::string_view block, const LineFunction& on_line) {
    if (d.stopped) return;
    if (d.eof_seen) {
        d.after_eof += block.size();
        return;
    }
    for (std::size_t i = 0; i < block.size(); ++i) {
        // A run of ordinary bytes goes into the line at once.
        std::size_t j = i;
        while (j < block.size() && block[j] != '\n' && block[j] != '\r' && block[j] != 0x1A)
            ++j;
        if (j > i) {
            std::size_t room = kKeptLine - std::min(kKeptLine, d.line.size());
            d.line.append(block.data() + i, std::min(room, j - i));
            d.length += j - i;
            // An ordinary byte between CR and LF makes that LF count as alone.
            d.previous_cr = false;
            i = j;
            if (i == block.size()) break;
        }
        char c = block[i];
        if (c == '\n') {
            deliver(d, !d.previous_cr, on_line);
            d.previous_cr = false;
            if (d.stopped) return;
        } else if (c == '\r') {
            // The flag lives in d, so a CR ending one block still pairs with an LF opening the
            // next.
            d.previous_cr = true;
        } else {
            d.eof_seen = true;
            // d.number counts delivered lines, so the unfinished one is one higher.
            d.eof_line = d.number + 1;
            d.after_eof = block.size() - i - 1;
            return;
        }
    }
}

void split_end(LineSplitter& d, const LineFunction& on_line) {
    if (d.stopped || d.length == 0) return;
    deliver(d, false, on_line);
}

void split_text(std::string_view bytes, const LineFunction& on_line) {
    LineSplitter d;
    split_block(d, bytes, on_line);
    split_end(d, on_line);
}
