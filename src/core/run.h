// The state of one search run, shared by the run's two ways of reading: the
// main thread's file by file (search.cpp) and the join of the workers' files
// (join.cpp). Internal to src/core/.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/scanner.h"
#include "core/search.h"
#include "core/workers.h"
#include "lines/nodes.h"

namespace search_run {

// The lines of the last hits of the run, for the progress at a join: it counts
// the hits of the lines up to its count of lines.
struct RecentHits {
    long long line[FileHits::kLatest];
    long long count = 0;
    void add(long long l) { line[count++ % FileHits::kLatest] = l; }
    // The hits among the first m lines, of hits in all.
    long long before(long long m, long long hits) const {
        long long after = 0;
        for (long long j = count - 1; j >= 0 && j >= count - FileHits::kLatest; --j) {
            if (line[j % FileHits::kLatest] <= m) break;
            ++after;
        }
        return hits - after;
    }
};

// A selected publication: its group line up to the backslash (selection mark
// and title) and its data file.
struct Publication {
    std::string line, data_file;
};

struct Run {
    const SearchRequest& request;
    SearchListener& listener;
    NodeBudget& budget;
    DataRec*& head;
    SearchCounts& counts;
    // false: the lines go to the listener and are counted against the budget,
    // each in the one node line_node in turn (run_search_unlisted).
    const bool keep_list;
    DataRec line_node{};
    std::size_t lines_counted = 0; // counted against the budget without a node
    DataRec* last = nullptr;
    ScanRun scan;
    SearchCounts told{-1, -1}; // the progress the listener heard last
    RecentHits recent;         // the lines of the last hits
    const bool lines_wanted;
    const bool fields_wanted;
    // The hit lines' text made by the workers, where lines and no fields are wanted.
    const SearchListener::LineText line_text;

    Run(const SearchRequest& r, SearchListener& l, NodeBudget& b, DataRec*& h, SearchCounts& c,
        bool keep)
        : request(r), listener(l), budget(b), head(h), counts(c), keep_list(keep),
          lines_wanted(l.wants_lines()), fields_wanted(l.wants_fields()),
          line_text(lines_wanted && !fields_wanted ? l.line_text() : nullptr) {}
    ~Run() { uncount_data_recs(budget, lines_counted); }

    bool stop_requested() const {
        return request.stop != nullptr && request.stop->load(std::memory_order_relaxed);
    }
    // Links the chain first..last_new in at the list's end.
    void link(DataRec* first, DataRec* last_new);
    // A node for the next line: a new one of the list's, or line_node counted;
    // nullptr when the budget is used up.
    DataRec* take_node();
    // n lines a worker found, after data_recs_available said they fit: its
    // nodes adopted and linked in, or the lines counted.
    void take_lines(FileHits& found, std::size_t n);
    // A line of its own node; false after on_out_of_memory when none can be had.
    bool append(const char* text, std::size_t length);
    // Lines other than hit lines: a failed append has been told and the run goes
    // on without the line. Each line is composed in a string of its own, since
    // the group name and the three keywords together may be longer than a list
    // line's buffer before the list cuts them to 80 characters.
    void append(const std::string& line);
    // The progress as the one-thread reading shows it now.
    void progress(const SearchCounts& now);
    // A publication's header, before its first hit line.
    void header(const Publication& p);
    // A selected data file that cannot be opened: told in the list, so that it is
    // not taken for a publication without hits, and to the listener.
    void unreadable(const Publication& p);
};

// The files from `from` on scanned by workers, joined in order (those before
// it the main thread has read). The index of the first file not taken over: a
// file that cannot be taken over whole as its worker found it (memory would run
// out in it, its worker ran out, or the run is stopped) is left to the main
// thread from there on, the nodes of it and of every later file freed. The
// workers have been started (team.start) and wait for the files, which this
// hands them.
std::size_t join_workers(Run& run, const std::vector<Publication>& publications, Workers& team,
                         std::size_t from = 0);

} // namespace search_run
