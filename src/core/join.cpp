// The join of a search run with workers: the files the workers scanned side by
// side taken over in the group's order, counted as the one-thread run counts
// them, with the progress that run would have shown by the end of each file.
#include <string>
#include <vector>

#include "core/run.h"
#include "core/workers.h"

namespace {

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

} // namespace

namespace search_run {

std::size_t join_workers(Run& run, const std::vector<Publication>& publications, Workers& team) {
    std::vector<std::string> names;
    names.reserve(publications.size());
    for (const Publication& p : publications)
        names.push_back(p.data_file);
    // The workers read names: they end before it goes, also when memory that
    // runs out in the listener ends the join by an exception.
    struct StopTeam {
        Workers& team;
        ~StopTeam() { team.stop(); }
    } stop_team{team};
    team.give_files(names);
    RecentHits recent;
    std::size_t i = 0;
    for (; i < publications.size(); ++i) {
        bool stopped = false;
        while (!team.wait_file(i, 30)) {
            run.listener.on_idle();
            if ((stopped = run.stop_requested())) break;
        }
        if (stopped || run.stop_requested()) break;
        FileHits& found = team.file_hits(i);
        if (found.outcome == ScanEnd::Stopped) break;
        const Publication& p = publications[i];
        if (found.outcome == ScanEnd::CannotOpen) {
            run.unreadable(p);
            team.taken_over(i);
            continue;
        }
        if (found.hits > 0) {
            // The header and the hit lines, counted as the one-thread run counts them.
            const auto hits = static_cast<std::size_t>(found.hits);
            if (!data_recs_available(run.budget, 2 + hits)) break;
            run.header(p);
            adopt_data_recs(run.budget, found.first, hits);
            DataRec* first = found.first;
            run.link(found.first, found.last);
            found.first = found.last = nullptr;
            // The lines as their text, made by the worker, or each line.
            const bool as_text = run.line_text != nullptr;
            if (as_text) {
                run.listener.on_text(found.text);
                std::string().swap(found.text); // gives its memory back, as = would not
            }
            if ((run.lines_wanted && !as_text) || run.fields_wanted) {
                // Each hit right after its line, as the one-thread run tells them.
                FieldReader reader{found.fields};
                for (DataRec* line = first; line != nullptr; line = line->next) {
                    if (run.lines_wanted && !as_text) run.listener.on_line(*line);
                    if (!run.fields_wanted) continue;
                    run.listener.on_hit(p.line, reader.next());
                }
                std::string().swap(found.fields);
            }
            const long long from =
                found.hits > FileHits::kLatest ? found.hits - FileHits::kLatest : 0;
            for (long long j = from; j < found.hits; ++j)
                recent.add(run.counts.lines_read +
                           found.latest[static_cast<std::size_t>(j % FileHits::kLatest)]);
        }
        run.counts.lines_read += found.lines;
        run.counts.hits += found.hits;
        // What the one-thread run counted last by the end of this file: the lines
        // at the last hundred, with the hits of the lines up to it.
        if (run.counts.lines_read > 0) {
            const long long m = (run.counts.lines_read - 1) / 100 * 100;
            run.progress(SearchCounts{m, recent.before(m, run.counts.hits)});
            run.scan.printed_lines = m;
        }
        run.listener.on_idle();
        team.taken_over(i);
    }
    team.stop();
    for (std::size_t j = i; j < publications.size(); ++j)
        free_uncounted_data_recs(team.file_hits(j).first);
    return i;
}

} // namespace search_run
