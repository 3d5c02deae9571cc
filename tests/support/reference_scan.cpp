// The line-by-line reading of a data file, as the search run did it before the
// fast search: the measure against which the scanner is tested.
#include "support/reference_scan.h"

#include <cstring>

#include "core/fold.h"
#include "platform/platform.h"

namespace testsupport {

namespace {

// Whether criterion stands in field, as the rules compare.
bool holds(const char* field, const char* criterion, const CriteriaRules& rules) {
    // Exact compares the bytes as they stand; otherwise both sides are folded, so the criterion
    // need not be folded beforehand.
    if (rules.comparison == Comparison::Exact) return std::strstr(field, criterion) != nullptr;
    return fold_text(field).find(fold_text(criterion)) != std::string::npos;
}

} // namespace

// Both counts are the caller's and run on from file to file. A line is a hit when it has three
// backslashes, its second field holds the first criterion, its third field holds the other three,
// and its year fits.
ScanEnd reference_scan(const char* name_text, const char* const criterion_ptrs[4],
                       long long& lines_read, long long& hit_count, ScanHooks& H,
                       const CriteriaRules& rules) {
    TextFile* f = text_open(name_text);
    if (f == nullptr) return ScanEnd::CannotOpen;
    char page[150];
    char Hit[150];
    while (text_gets(page, sizeof page, f)) {
        if (lines_read % 100 == 0) H.report_progress(lines_read, hit_count);
        ++lines_read;
        char* separator[3];
        char* p = page;
        int n = 0;
        for (; n < 3; ++n) {
            p = std::strchr(p, '\\');
            if (p == nullptr) break;
            separator[n] = p++;
        }
        // A line with fewer than three separators counts as read but is never a hit. Any backslash
        // after the third stays in the year field.
        if (n < 3) continue;
        for (char* s : separator)
            *s = 0;
        const char* administration = separator[0] + 1;
        const char* Text = separator[1] + 1;
        const char* year = separator[2] + 1;
        // A null or empty criterion is not tested and so rules nothing out.
        if (criterion_ptrs[0] && criterion_ptrs[0][0] &&
            !holds(administration, criterion_ptrs[0], rules))
            continue;
        bool ok = true;
        for (int i = 1; i < 4 && ok; ++i)
            if (criterion_ptrs[i] && criterion_ptrs[i][0] && !holds(Text, criterion_ptrs[i], rules))
                ok = false;
        if (!ok) continue;
        if (rules.years.given()) {
            std::string_view y = year;
            // The last line of a file may lack its newline, so it is removed only when present.
            if (!y.empty() && y.back() == '\n') y.remove_suffix(1);
            if (!rules.years.holds(entry_year(y))) continue;
        }
        // Counted before the hook is asked, so the hit that stops the scan is included.
        ++hit_count;
        // Each separator becomes one space, so "a\b\c\1990" gives "a b c 1990". The result is no
        // longer than the line was in page, and therefore fits Hit.
        std::string h = std::string(page) + " " + administration + " " + Text + " " + year;
        std::size_t nl = h.find('\n');
        if (nl != std::string::npos) h.resize(nl);
        std::memcpy(Hit, h.c_str(), h.size() + 1);
        if (!H.hit(Hit, h.size())) {
            text_close(f);
            return ScanEnd::Stopped;
        }
    }
    text_close(f);
    return ScanEnd::Read;
}

bool RecordingHooks::hit(char* line, std::size_t length) {
    // The line as its length gives it: a wrong length shows as a different line.
    hits.push_back({std::string(line, length), printed_line_count, printed_hit_count});
    // With stop_at 3 the third hit is recorded and then stops the scan; 0 lets it run to the end.
    return stop_at == 0 || static_cast<int>(hits.size()) < stop_at;
}

void RecordingHooks::report_progress(long long lines_read, long long hit_count) {
    printed_line_count = lines_read;
    printed_hit_count = hit_count;
}

// Runs either scanner over the same files, criteria and hooks, so that two outcomes can be
// compared. Criteria not given become "". A file that cannot be opened does not end the loop, and
// result is that of the last file tried.
ScanOutcome scan_files(bool fast, const std::vector<std::string>& names,
                       const std::vector<std::string>& criteria, int stop_at,
                       const CriteriaRules& rules) {
    const char* criterion_ptrs[4];
    for (int i = 0; i < 4; ++i)
        criterion_ptrs[i] = i < static_cast<int>(criteria.size()) ? criteria[i].c_str() : "";
    ScanRun K;
    start_scan(K, criterion_ptrs, rules);
    RecordingHooks H;
    H.stop_at = stop_at;
    ScanOutcome o;
    for (const std::string& n : names) {
        o.result = fast ? scan_data_file(K, n.c_str(), o.lines, o.hits, H)
                        : reference_scan(n.c_str(), criterion_ptrs, o.lines, o.hits, H, rules);
        if (o.result == ScanEnd::Stopped) break;
    }
    o.hit_lines = H.hits;
    o.shown_lines = H.printed_line_count;
    o.shown_hits = H.printed_hit_count;
    return o;
}

// Checks that the hits of some occur in all in the same order, with gaps allowed. Only the lines
// are compared, not the progress counts.
bool hits_in_order(const ScanOutcome& some, const ScanOutcome& all) {
    std::size_t j = 0;
    for (const auto& h : some.hit_lines) {
        while (j < all.hit_lines.size() && all.hit_lines[j].line != h.line)
            ++j;
        if (j == all.hit_lines.size()) return false;
        // Each line of all is used once: b, b is not found in a, b.
        ++j;
    }
    return true;
}

std::string describe(const ScanOutcome& o) {
    std::string s = "result " + std::to_string(static_cast<int>(o.result)) + ", lines " +
                    std::to_string(o.lines) + ", hits " + std::to_string(o.hits) + ", shown " +
                    std::to_string(o.shown_lines) + "/" + std::to_string(o.shown_hits) + "\n";
    std::size_t n = 0;
    for (const auto& h : o.hit_lines) {
        // Lists at most 20 hits, to keep a failure message readable; the totals above still cover
        // them all.
        if (++n > 20) {
            s += "  ...\n";
            break;
        }
        s += "  [" + std::to_string(h.printed_lines) + "/" + std::to_string(h.printed_hits) + "] " +
             h.line + "\n";
    }
    return s;
}

} // namespace testsupport
