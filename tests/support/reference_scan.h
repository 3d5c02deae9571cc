// The line-by-line reading of a data file that the fast search must equal: text
// mode through the platform's line read, pieces of at most 149 bytes, the fields
// split at the first three backslashes, the tests in their order, a progress line
// at every hundredth line. Kept in the test suite as the measure of the scanner.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/scanner.h"

namespace testsupport {

// The same contract as scan_data_file, except that report_progress is called exactly when
// the line-by-line run prints its progress line (before every hundredth line).
// rules: the forgiving comparison folds each field whole and the criterion, and
// looks for the one in the other; a year range tests the year field's year.
ScanEnd reference_scan(const char* name_text, const char* const criterion_ptrs[4],
                       long long& lines_read, long long& hit_count, ScanHooks& H,
                       const CriteriaRules& rules = {});

// Hooks that record what a scan did: every hit line with the progress line shown
// at that moment, the progress line shown last, and a stop at the n-th hit.
struct RecordingHooks : ScanHooks {
    struct file_hits {
        std::string line;
        long long printed_lines, printed_hits;
        bool operator==(const file_hits&) const = default;
    };
    std::vector<file_hits> hits;
    long long printed_line_count = -1, printed_hit_count = 0;
    int stop_at = 0; // refuse the n-th hit line (0 = never)

    bool hit(char* line, std::size_t length) override;
    void report_progress(long long lines_read, long long hit_count) override;
};

// Everything one file's scan gives, for comparing two scans.
struct ScanOutcome {
    ScanEnd result = ScanEnd::Read;
    long long lines = 0, hits = 0;
    std::vector<RecordingHooks::file_hits> hit_lines;
    long long shown_lines = -1, shown_hits = 0;
    bool operator==(const ScanOutcome&) const = default;
};

// Runs the scanner (fast) or the reference over the files in order, as one run.
ScanOutcome scan_files(bool fast, const std::vector<std::string>& names,
                       const std::vector<std::string>& criteria, int stop_at = 0,
                       const CriteriaRules& rules = {});

// Whether every hit line of some stands among those of all, in the same order.
bool hits_in_order(const ScanOutcome& some, const ScanOutcome& all);

// A readable account of an outcome, for failure messages.
std::string describe(const ScanOutcome& o);

} // namespace testsupport
