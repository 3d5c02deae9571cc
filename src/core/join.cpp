// The join of a search run with workers: the files the workers scanned side by
// side taken over in the group's order, counted as the one-thread run counts
// them, with the progress that run would have shown by the end of each file.
#include <string>
#include <vector>

#include "core/run.h"
#include "core/workers.h"

namespace search_run {

std::size_t join_workers(Run& run, const std::vector<Publication>& publications, Workers& team,
                         std::size_t from) {
    // The workers' file k is publication from + k.
    std::vector<const char*> names; // the publications hold them while the run lasts
    names.reserve(publications.size() - from);
    for (std::size_t j = from; j < publications.size(); ++j)
        names.push_back(publications[j].data_file.c_str());
    // The workers read names: they end before it goes, also when memory that
    // runs out in the listener ends the join by an exception.
    struct StopTeam {
        Workers& team;
        ~StopTeam() { team.stop(); }
    } stop_team{team};
    team.give_files(names);
    RecentHits& recent = run.recent;
    std::size_t i = from;
    for (; i < publications.size(); ++i) {
        const std::size_t k = i - from;
        bool stopped = false;
        while (!team.wait_file(k, 30)) {
            run.listener.on_idle();
            if ((stopped = run.stop_requested())) break;
        }
        if (stopped || run.stop_requested()) break;
        FileHits& found = team.file_hits(k);
        if (found.outcome == ScanEnd::Stopped) break;
        const Publication& p = publications[i];
        if (found.outcome == ScanEnd::CannotOpen) {
            run.unreadable(p);
            team.taken_over(k);
            continue;
        }
        if (found.hits > 0) {
            // The header and the hit lines, counted as the one-thread run counts them.
            const auto hits = static_cast<std::size_t>(found.hits);
            if (!data_recs_available(run.budget, 2 + hits)) break;
            run.header(p);
            DataRec* line = found.first; // with the list: the lines' nodes
            run.take_lines(found, hits);
            found.first = found.last = nullptr;
            // The lines as their text, made by the worker, or each line.
            const bool as_text = run.line_text != nullptr;
            if (as_text) {
                run.listener.on_text(found.data->text);
            }
            if ((run.lines_wanted && !as_text) || run.fields_wanted) {
                // Each hit right after its line, as the one-thread run tells them;
                // without the list, each line from its Data the worker kept.
                FieldReader reader{found.data->fields};
                const std::string& line_data = found.data->line_data;
                std::size_t at = 0;
                for (std::size_t j = 0; j < hits; ++j) {
                    if (run.lines_wanted && !as_text) {
                        if (!run.keep_list) {
                            const auto n = static_cast<unsigned char>(line_data[at]);
                            fill_data_rec(&run.line_node, line_data.data() + at + 1, n);
                            at += 1 + n;
                            line = &run.line_node;
                        }
                        run.listener.on_line(*line);
                        line = line->next;
                    }
                    if (run.fields_wanted) run.listener.on_hit(p.line, reader.next());
                }
            }
            const long long from =
                found.hits > FileHits::kLatest ? found.hits - FileHits::kLatest : 0;
            for (long long j = from; j < found.hits; ++j)
                recent.add(run.counts.lines_read +
                           found.data->latest[static_cast<std::size_t>(j % FileHits::kLatest)]);
        }
        found.data.reset();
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
        team.taken_over(k);
    }
    team.stop();
    for (std::size_t j = i; j < publications.size(); ++j)
        free_uncounted_data_recs(team.file_hits(j - from).first);
    return i;
}

} // namespace search_run
