// The fast search of one data file. It yields exactly what reading the file line
// by line does (text mode: CR dropped anywhere, 0x1A ends the file; pieces of at
// most 149 bytes, each counted as a line; a zero byte ends a piece's text; the
// first three backslashes split Side, administration, Text and Aar), but it reads the
// file in large blocks, counts lines in bulk and takes apart only the lines that
// hold the rarest criterion. Lines that need care (a stray CR, a zero byte, a
// 0x1A, more than 148 bytes) go through an exact piece-by-piece path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/criteria.h"
#include "core/fold.h"
#include "formats/entry.h"
#include "platform/filebytes.h"

// A text searched for in a block: two of its bytes, chosen as rare ones, filter
// the places where it may start before the whole text is compared. In the
// forgiving search, where fold is active, the fold's filter is looked for
// instead and the folded criterion tried from its places.
struct ScanNeedle {
    std::string text;
    std::size_t rare_pos1 = 0, rare_pos2 = 0;
    FoldFilter fold;
};

// One search run over any number of data files: the criteria prepared once, the
// block buffer, and what the progress line shows.
struct ScanRun {
    std::string criteria[kCriteriaCount]; // field 0 the administration, 1-3 the keywords
    CriteriaRules rules;                  // how they are compared, and the years
    std::string folded[kCriteriaCount];   // the forgiving search's criteria, folded,
    FoldFilter fold_of[kCriteriaCount];   // and the filter each is found by in a field
    bool impossible = false;              // a criterion that no field can hold: no line is a hit
    ScanNeedle needle;                    // the candidates' text, chosen on the run's first block
    bool needle_selected = false;
    // The progress line shown last: "  Læst N Linier - ..."; -1 while none.
    long long printed_lines = -1;
    FileBytes bytes; // the data file reader: bytes.map false reads every file block by block
};

// Prepares a run: an empty criterion is not given.
void start_scan(ScanRun& run, const char* const criteria[kCriteriaCount],
                const CriteriaRules& rules = {});

// What the caller does with the run's events.
struct ScanHooks {
    virtual ~ScanHooks() = default;
    // The fields of the hit that hit is called with next; valid until it returns.
    // Called only where with_fields is set.
    virtual void take_fields(const EntryFields& f) { (void)f; }
    bool with_fields = false;
    // A hit line (the fields joined by single spaces, cut at the newline) of
    // length bytes, closed by a zero, in a 150-byte buffer the callee may
    // change; hit_count has counted it already. false when the line could not be
    // stored: the scan stops at once.
    virtual bool hit(char* line, std::size_t length) = 0;
    // The progress line the line-by-line reading would show now: the count of
    // lines read when it was last printed (a multiple of 100) and the hits then.
    // Called whenever it changes before a hit, at every block and at the end.
    virtual void report_progress(long long lines_read, long long hit_count) = 0;
    // The end of a block of the file (after its report_progress): a moment to bring
    // the progress line to the screen.
    virtual void block_end() {}
    // Asked after block_end: true ends the scan there, as a refused hit line does.
    virtual bool stop_requested() { return false; }
};

// How the scan of one data file ended.
enum class ScanEnd {
    Read,       // read to its end
    CannotOpen, // nothing read
    Stopped,    // hit refused a line, or stop_requested said so
};

// Searches the data file name_text (a name in the index folder, found as text_open
// finds it: the exact name, else the same name in another letter case; only an
// ordinary file). The counts run on across the files of a run.
ScanEnd scan_data_file(ScanRun& run, const char* name_text, long long& lines_read,
                       long long& hit_count, ScanHooks& hooks);

// The block kernel, exposed for its tests.
namespace scankernel {

// Where a scan of complete lines stopped: the start of the first line that holds
// a candidate or needs the exact path (n when none), and the newlines before it.
struct LineStop {
    std::size_t line_start;
    std::size_t lf_before;
};

// p[0] starts a piece and p[n-1] is a newline. A line needs the exact path when
// it holds a CR not followed by its newline, a zero byte or a 0x1A, or more than
// 148 bytes before its newline; it is a candidate when it holds the needle.
// needle_of may be null (only the count and the exact-path lines are wanted).
LineStop scan_block(const char* p, std::size_t n, const ScanNeedle* needle_of);
// The same, byte by byte: the portable version and the reference of the fast one.
LineStop scan_portable(const char* p, std::size_t n, const ScanNeedle* needle_of);
// A line of fewer than 64 bytes before its newline that needs no exact path (no
// zero, no 0x1A, no CR but one right before its newline): the newline's place
// and the places of its backslashes before it, bit i for p[i].
struct ShortLine {
    std::uint64_t separator;
    unsigned lf;
};
// Whether the line at p, with at least 64 bytes readable, is such a line; false
// also where the processor lacks the vector version (the caller takes the line
// apart itself).
bool short_line(const char* p, ShortLine& line);
// Whether scan_block uses the vector version on this processor.
bool has_vector_scan();

// Whether a[0..n) and b[0..n) are the same bytes: inline, eight at a time, as
// the criteria are short and a library call costs more than the compare.
inline bool equal_bytes(const char* a, const char* b, std::size_t n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        std::uint64_t x, y;
        __builtin_memcpy(&x, a, 8);
        __builtin_memcpy(&y, b, 8);
        if (x != y) return false;
    }
    for (; n > 0; ++a, ++b, --n)
        if (*a != *b) return false;
    return true;
}

} // namespace scankernel
