// Text-mode lines of a file's bytes, block by block.
#include "data/text_lines.h"

#include <algorithm>

namespace {

void deliver(LineSplitter& D, bool lf_alone, const LineFunction& on_line) {
    TextLine L;
    L.text = D.line;
    L.length = D.length;
    L.number = ++D.number;
    L.lf_alone = lf_alone;
    if (!on_line(L)) D.stopped = true;
    D.line.clear();
    D.length = 0;
}

} // namespace

void split_block(LineSplitter& D, std::string_view block, const LineFunction& on_line) {
    if (D.stopped) return;
    if (D.eof_seen) {
        D.after_eof += block.size();
        return;
    }
    for (std::size_t i = 0; i < block.size(); ++i) {
        // A run of ordinary bytes goes into the line at once.
        std::size_t j = i;
        while (j < block.size() && block[j] != '\n' && block[j] != '\r' && block[j] != 0x1A)
            ++j;
        if (j > i) {
            std::size_t Room = kKeptLine - std::min(kKeptLine, D.line.size());
            D.line.append(block.data() + i, std::min(Room, j - i));
            D.length += j - i;
            D.previous_cr = false;
            i = j;
            if (i == block.size()) break;
        }
        char c = block[i];
        if (c == '\n') {
            deliver(D, !D.previous_cr, on_line);
            D.previous_cr = false;
            if (D.stopped) return;
        } else if (c == '\r') {
            D.previous_cr = true;
        } else {
            D.eof_seen = true;
            D.eof_line = D.number + 1;
            D.after_eof = block.size() - i - 1;
            return;
        }
    }
}

void split_end(LineSplitter& D, const LineFunction& on_line) {
    if (D.stopped || D.length == 0) return;
    deliver(D, false, on_line);
}

void split_text(std::string_view Bytes, const LineFunction& on_line) {
    LineSplitter D;
    split_block(D, Bytes, on_line);
    split_end(D, on_line);
}
