// The fast search of one data file: the blocks that the data file reader hands
// over, lines counted by the kernel, the candidate lines and the lines that need
// care taken apart exactly as the piece-by-piece reading would take them, and the
// progress line kept to what that reading shows.
#include "core/scanner.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unistd.h>

#include "limits/limits.h"
#include "platform/filebytes.h"
#include "platform/platform.h"

namespace {

constexpr int kScanPiece = kPiece;           // a piece of the line reads
constexpr std::size_t kSample = 1024 * 1024; // the bytes that choose the needle

// ------------------------------------------------------------------- needle

// How common a byte is in index text: the filter bytes are the rarest ones.
int frequency(unsigned char c) {
    if (c == ' ') return 10;
    if (std::strchr("aeinorst", c) != nullptr && c != 0) return 9;
    if (c >= 'a' && c <= 'z') return 8;
    if (c >= '0' && c <= '9') return 7;
    if (c >= 'A' && c <= 'Z') return 5;
    if (c >= 0x80) return 3;
    return 4;
}

void choose_filter(ScanNeedle& needle) {
    const std::string& t = needle.text;
    std::size_t a = 0;
    for (std::size_t i = 1; i < t.size(); ++i)
        if (frequency(static_cast<unsigned char>(t[i])) <
            frequency(static_cast<unsigned char>(t[a])))
            a = i;
    std::size_t b = a;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i == a || t[i] == t[a]) continue;
        if (b == a || frequency(static_cast<unsigned char>(t[i])) <
                          frequency(static_cast<unsigned char>(t[b])))
            b = i;
    }
    needle.rare_pos1 = a < b ? a : b;
    needle.rare_pos2 = a < b ? b : a;
}

std::size_t occurrences(const char* p, std::size_t n, const std::string& t) {
    std::size_t tally = 0;
    for (const char* q = p; n > 0;) {
        const void* f = memmem(q, n, t.data(), t.size());
        if (f == nullptr) break;
        ++tally;
        std::size_t hop = static_cast<std::size_t>(static_cast<const char*>(f) - q) + 1;
        q += hop;
        n -= hop;
    }
    return tally;
}

// The forgiving search's needle: of the criteria's likeliest filters, the one
// the first block holds least often; a criterion without a filter (every byte
// of its fold given by many code page bytes, as in "ae") is tried on every
// line, and so is each line where no criterion has one.
void choose_folded_needle(ScanRun& run, const char* p, std::size_t n) {
    constexpr std::size_t kTried = 6;               // filters measured a criterion
    constexpr std::size_t kFoldSample = 256 * 1024; // the bytes they are measured on
    if (n > kFoldSample) n = kFoldSample;
    std::size_t best_count = 0;
    for (const std::string& t : run.folded) {
        if (t.empty()) continue;
        for (FoldFilter& f : fold_filters(t, kTried)) {
            const std::size_t a = filter_places(p, n, f);
            if (!run.needle.fold.active || a < best_count) {
                best_count = a;
                run.needle.fold = std::move(f);
            }
        }
    }
    if (!run.needle.fold.active) {
        run.needle.text = std::string(1, '\\');
        choose_filter(run.needle);
    }
}

// The criterion that the first block holds least often (the longer on a tie) is
// the one searched for; with no criterion every index line is a candidate, and
// every one holds a backslash.
void choose_needle(ScanRun& run, const char* p, std::size_t n) {
    run.needle_selected = true;
    if (run.impossible) return;
    if (n > kSample) n = kSample;
    if (run.rules.comparison == Comparison::Forgiving) {
        choose_folded_needle(run, p, n);
        return;
    }
    int best = -1;
    std::size_t best_count = 0;
    for (int i = 0; i < kCriteriaCount; ++i) {
        const std::string& t = run.criteria[i];
        if (t.empty()) continue;
        std::size_t a = occurrences(p, n, t);
        if (best < 0 || a < best_count ||
            (a == best_count && t.size() > run.criteria[best].size())) {
            best = i;
            best_count = a;
        }
    }
    run.needle.text = best < 0 ? std::string(1, '\\') : run.criteria[best];
    choose_filter(run.needle);
}

// ------------------------------------------------------------ one data file

struct File {
    ScanRun& run;
    ScanHooks& hooks;
    long long& lines;
    long long& hits;
    char piece_buf[kScanPiece + 1]; // the exact path's piece so far
    int piece_length = 0;
    bool eof_seen = false; // a 0x1A ended the file
    bool stopped = false;  // a hit line could not be stored
};

// The progress line that the piece-by-piece reading shows after lines lines: it
// printed it on reading the line after the last multiple of 100. Every hit first
// brings the line up to date, so a change found here comes before any hit of the
// new hundred, and the hits so far are the hits the line shows.
void report_progress(File& f) {
    if (f.lines == 0) return;
    const long long m = (f.lines - 1) / 100 * 100;
    if (m == f.run.printed_lines) return;
    f.run.printed_lines = m;
    f.hooks.report_progress(m, f.hits);
}

// Whether t stands in [p, slut). The fields are short, so a plain loop over the
// places of t's first byte beats a general substring search's setup.
bool contains(const char* p, const char* end_of, const std::string& t) {
    const std::size_t length = t.size();
    if (static_cast<std::size_t>(end_of - p) < length) return false;
    const char first = t[0];
    const char* rest = t.data() + 1;
    for (const char* last_one = end_of - length; p <= last_one; ++p)
        if (*p == first && scankernel::equal_bytes(p + 1, rest, length - 1)) return true;
    return false;
}

// A counted piece with its first three backslashes b, whose text ends at slut
// (its newline or, without one, its end): tested against the criteria in their
// order, and on a hit handed on with the fields joined by single spaces.
void try_line(File& f, const char* s, const char* end_of, const char* const b[3]) {
    if (f.run.rules.comparison == Comparison::Exact) {
        const std::string* o = f.run.criteria;
        if (!o[0].empty() && !contains(b[0] + 1, b[1], o[0])) return;
        for (int i = 1; i < kCriteriaCount; ++i)
            if (!o[i].empty() && !contains(b[1] + 1, b[2], o[i])) return;
    } else {
        const std::string* o = f.run.folded;
        const FoldFilter* by = f.run.fold_of;
        auto size = [](const char* a, const char* e) { return static_cast<std::size_t>(e - a); };
        if (!o[0].empty() && !fold_find(b[0] + 1, size(b[0] + 1, b[1]), by[0])) return;
        for (int i = 1; i < kCriteriaCount; ++i)
            if (!o[i].empty() && !fold_find(b[1] + 1, size(b[1] + 1, b[2]), by[i])) return;
    }
    const YearRange& years = f.run.rules.years;
    if (years.given() && !years.holds(entry_year(std::string_view(
                             b[2] + 1, static_cast<std::size_t>(end_of - b[2] - 1)))))
        return;

    report_progress(f);
    ++f.hits;
    char hit[kScanPiece + 1];
    const std::size_t n = static_cast<std::size_t>(end_of - s);
    assert(n <= static_cast<std::size_t>(kScanPiece)); // a piece is at most 149 bytes
    std::memcpy(hit, s, n);
    hit[n] = 0;
    for (int i = 0; i < 3; ++i)
        hit[b[i] - s] = ' ';
    if (f.hooks.with_fields) {
        auto between = [](const char* a, const char* e) {
            return std::string_view(a, static_cast<std::size_t>(e - a));
        };
        f.hooks.take_fields({between(s, b[0]), between(b[0] + 1, b[1]), between(b[1] + 1, b[2]),
                             between(b[2] + 1, end_of)});
    }
    if (!f.hooks.hit(hit, n)) f.stopped = true;
}

// One piece as fgets leaves it: len bytes, a zero after them.
void piece(File& f, const char* s, int len) {
    ++f.lines;
    if (f.run.impossible) return;
    const char* end_of = s + strnlen(s, static_cast<std::size_t>(len)); // a zero ends the text
    EntryFields e;
    if (!split_entry(std::string_view(s, static_cast<std::size_t>(end_of - s)), e))
        return; // fewer than three backslashes: never a hit
    auto end = [](std::string_view v) { return v.data() + v.size(); };
    const char* const b[3] = {end(e.page), end(e.administration), end(e.text)};
    // A newline can only end a piece.
    if (end_of > s && end_of[-1] == '\n') --end_of;
    try_line(f, s, end_of, b);
}

// A short clean line (scankernel::short_line) in place: one piece, itself without the
// CR before its newline.
void short_piece(File& f, const char* s, const scankernel::ShortLine& line) {
    ++f.lines;
    if (f.run.impossible) return;
    std::uint64_t m = line.separator;
    const char* b[3];
    for (int i = 0; i < 3; ++i, m &= m - 1) {
        if (m == 0) return;
        b[i] = s + __builtin_ctzll(m);
    }
    const char* end_of = s + line.lf;
    if (line.lf > 0 && end_of[-1] == '\r') --end_of;
    try_line(f, s, end_of, b);
}

// The exact path: raw bytes into pieces, CR dropped, a 0x1A ends the file.
void feed(File& f, const char* p, std::size_t n) {
    for (std::size_t i = 0; i < n && !f.eof_seen && !f.stopped; ++i) {
        const char c = p[i];
        if (c == '\r') continue;
        if (c == 0x1A) {
            f.eof_seen = true;
            break;
        }
        f.piece_buf[f.piece_length++] = c;
        if (c == '\n' || f.piece_length == kScanPiece) {
            f.piece_buf[f.piece_length] = 0;
            int len = f.piece_length;
            f.piece_length = 0;
            piece(f, f.piece_buf, len);
        }
    }
}

// The last piece, when the file ends without a newline.
void finish(File& f) {
    if (f.piece_length == 0 || f.stopped) return;
    f.piece_buf[f.piece_length] = 0;
    int len = f.piece_length;
    f.piece_length = 0;
    piece(f, f.piece_buf, len);
}

// A line of at most 148 bytes whose only CR stands before its newline and that
// holds no zero and no 0x1A is one piece: itself without the CR.
bool single_piece(const char* p, std::size_t n) {
    if (n > static_cast<std::size_t>(kWholeLine)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == 0 || c == 0x1A || (c == '\r' && i + 1 != n)) return false;
    }
    return true;
}

// Complete lines p[0..n): p starts a piece, p[n-1] is a newline.
void lines(File& f, const char* p, std::size_t n) {
    const ScanNeedle* needle_of = f.run.impossible ? nullptr : &f.run.needle;
    std::size_t pos = 0;
    while (pos < n && !f.stopped && !f.eof_seen) {
        const scankernel::LineStop st = scankernel::scan_block(p + pos, n - pos, needle_of);
        f.lines += static_cast<long long>(st.lf_before);
        if (st.line_start >= n - pos) break;
        const char* ls = p + pos + st.line_start;
        scankernel::ShortLine kl;
        if (static_cast<std::size_t>(p + n - ls) >= 64 && scankernel::short_line(ls, kl)) {
            short_piece(f, ls, kl);
            pos = static_cast<std::size_t>(ls - p) + kl.lf + 1;
            continue;
        }
        const char* le =
            static_cast<const char*>(std::memchr(ls, '\n', static_cast<std::size_t>(p + n - ls)));
        std::size_t len = static_cast<std::size_t>(le - ls);
        if (single_piece(ls, len)) {
            char s[kScanPiece + 1];
            if (len > 0 && ls[len - 1] == '\r') --len;
            std::memcpy(s, ls, len);
            s[len] = '\n';
            s[len + 1] = 0;
            piece(f, s, static_cast<int>(len + 1));
        } else {
            feed(f, ls, static_cast<std::size_t>(le - ls) + 1);
        }
        pos = static_cast<std::size_t>(le - p) + 1;
    }
}

const char* last_lf(const char* p, std::size_t n) {
    return static_cast<const char*>(memrchr(p, '\n', n));
}

// One block buf[0..len): a piece begun before it finished, its complete lines
// searched, and its unfinished last line taken apart too when the file ends
// there (eof) or when it is longer than room, the room kept for it before the
// next block. The bytes done; the rest starts the next block.
std::size_t block(File& f, const char* buf, std::size_t len, bool eof, std::size_t room) {
    if (!f.run.needle_selected) choose_needle(f.run, buf, len);
    std::size_t pos = 0;
    if (f.piece_length > 0) { // a piece begun in the last block: the exact path to its line's end
        const char* lf = static_cast<const char*>(std::memchr(buf, '\n', len));
        pos = lf ? static_cast<std::size_t>(lf - buf) + 1 : len;
        feed(f, buf, pos);
    }
    const char* lf = last_lf(buf + pos, len - pos);
    const std::size_t whole = lf ? static_cast<std::size_t>(lf - buf) + 1 : pos;
    lines(f, buf + pos, whole - pos);
    std::size_t done = whole;
    if (eof || len - whole > room) {
        feed(f, buf + whole, len - whole);
        done = len;
    }
    if (!f.stopped) {
        report_progress(f);
        f.hooks.block_end();
        if (f.hooks.stop_requested()) f.stopped = true;
    }
    return done;
}

} // namespace

void start_scan(ScanRun& run, const char* const criteria[kCriteriaCount],
                const CriteriaRules& rules) {
    run.impossible = false;
    run.rules = rules;
    for (int i = 0; i < kCriteriaCount; ++i) {
        run.criteria[i] = criteria[i] ? criteria[i] : "";
        run.folded[i] = rules.comparison == Comparison::Forgiving ? fold_text(run.criteria[i]) : "";
        run.fold_of[i] = choose_fold_filter(run.folded[i]);
        // No field holds a backslash, a newline, a CR or a 0x1A.
        if (run.criteria[i].find_first_of(std::string_view("\\\n\r\x1a", 4)) != std::string::npos)
            run.impossible = true;
    }
    run.needle = {};
    run.needle_selected = false;
    run.printed_lines = -1;
}

ScanEnd scan_data_file(ScanRun& run, const char* name_text, long long& lines_read,
                       long long& hit_count, ScanHooks& hooks) {
    long long size = -1;
    int fd = open_for_reading(name_text, &size);
    if (fd < 0) return ScanEnd::CannotOpen;
    // Closed however the reading ends: memory that runs out in the reader's
    // block leaves no descriptor behind.
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) close(fd);
        }
    } closer{fd};
    File f{run, hooks, lines_read, hit_count, {}, 0, false, false};
    // A file shortened under the search ends where it stood: its last piece is
    // taken as the end of the file's.
    read_file_bytes(
        fd, run.bytes,
        [&f](const char* p, std::size_t n, bool eof, std::size_t room) {
            const std::size_t done = block(f, p, n, eof, room);
            return f.eof_seen || f.stopped ? kStopReading : done;
        },
        size);
    close(closer.fd);
    closer.fd = -1;
    finish(f);
    if (!f.stopped) report_progress(f);
    return f.stopped ? ScanEnd::Stopped : ScanEnd::Read;
}
