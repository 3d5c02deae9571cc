// The one-thread search run over the line-by-line reading: the measure of the run.
#include "support/reference_run.h"

#include <functional>
#include <string>

#include "codepage/cp865.h"
#include "formats/groupfile.h"
#include "screen/console.h"
#include "support/reference_scan.h"
#include "ui/notices.h"

namespace testsupport {

namespace {

// Connects reference_scan to the run's lambdas. A new one is made for each data file, but
// displayed points to the run's own counts, so an unchanged progress line is not printed again
// when the next file starts.
struct Hooks : ScanHooks {
    std::function<bool(char* Hit)> on_hit;
    SearchCounts* displayed = nullptr;
    bool hit(char* line, std::size_t) override { return on_hit(line); }
    void report_progress(long long lines_read, long long hit_count) override {
        if (displayed->lines_read == lines_read && displayed->hits == hit_count) return;
        *displayed = SearchCounts{lines_read, hit_count};
        show_progress(*displayed);
    }
};

} // namespace

int reference_run(const char* group_file, const char* group_name, CriteriaFields criteria,
                  DataRec*& DataPtr, SearchCounts& totals) {
    window(5, 10, 75, 12);
    textcolor(15);
    textbackground(0);
    clrscr();
    DataRec* current_ptr = nullptr;
    // Takes its line by value, since add_to_list is given a writable char pointer.
    auto add = [&](std::string line) { add_to_list(line.data(), " ", DataPtr, current_ptr); };
    add(std::string(DK("Søgning i skriftgruppe '")) + group_name + "'");
    add(" ");
    add(DK("Søgekriterier:"));
    add(std::string("- Baneforvaltning: ") + criteria[0]);
    add(std::string(DK("- Søgeord: ")) + criteria[1] + " " + criteria[2] + " " + criteria[3]);
    bool interrupted = false;
    const char* const criterion_ptrs[kCriteriaCount] = {criteria[0], criteria[1], criteria[2],
                                                        criteria[3]};
    // No real count is -1, so the first report is shown even at 0 lines and 0 hits.
    SearchCounts displayed{-1, -1};
    int group_error =
        read_selected_publications(group_file, [&](char* line, const char* data_file_name) {
            Hooks K;
            K.displayed = &displayed;
            K.on_hit = [&](char* Hit) {
                // The publication's line goes in just before its first hit and is then emptied, so
                // it appears once, and not at all for a file without hits.
                if (line[0]) {
                    add(" ");
                    add(line);
                    line[0] = 0;
                }
                // A line that could not be appended ends the scan as Stopped, which also ends the
                // reading of the group and makes the run return 1 without the closing totals.
                return add_to_list(Hit, " ", DataPtr, current_ptr) == AppendOutcome::Appended;
            };
            ScanEnd outcome =
                reference_scan(data_file_name, criterion_ptrs, totals.lines_read, totals.hits, K);
            if (outcome == ScanEnd::CannotOpen) {
                add(" ");
                add(line);
                add(std::string(DK("  Datafilen kan ikke åbnes: ")) + data_file_name);
                // True moves on to the next publication: one unreadable data file does not end the
                // run.
                return true;
            }
            interrupted = outcome == ScanEnd::Stopped;
            return !interrupted;
        });
    // A group file that fails only adds this line; the totals still follow and the run returns 0.
    if (group_error) add(std::string(DK("  Skriftgruppen kan ikke åbnes: ")) + group_file);
    if (interrupted) return 1;
    add(" ");
    add(" ");
    add(std::to_string(totals.lines_read) + DK(" linier læst "));
    add(std::to_string(totals.hits) + " hits ");
    return 0;
}

} // namespace testsupport
