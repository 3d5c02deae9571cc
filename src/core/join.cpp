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
    long long line[FilFund::kSeneste];
    long long count = 0;
    void add(long long l) { line[count++ % FilFund::kSeneste] = l; }
    // The hits among the first m lines, of hits in all.
    long long before(long long m, long long hits) const {
        long long after = 0;
        for (long long j = count - 1; j >= 0 && j >= count - FilFund::kSeneste; --j) {
            if (line[j % FilFund::kSeneste] <= m) break;
            ++after;
        }
        return hits - after;
    }
};

} // namespace

namespace search_run {

std::size_t join_workers(Run& run, const std::vector<Publication>& publications,
                         Arbejdere& team) {
    std::vector<std::string> names;
    names.reserve(publications.size());
    for (const Publication& p : publications)
        names.push_back(p.data_file);
    team.give_files(names);
    RecentHits recent;
    std::size_t i = 0;
    for (; i < publications.size(); ++i) {
        bool stopped = false;
        while (!team.Vent(i, 30)) {
            run.listener.on_idle();
            if ((stopped = run.stop_requested())) break;
        }
        if (stopped || run.stop_requested()) break;
        FilFund& found = team.Fund(i);
        if (found.Udfald == ScanStoppet) break;
        const Publication& p = publications[i];
        if (found.Udfald == ScanKanIkkeAabnes) {
            run.unreadable(p);
            team.Overtaget(i);
            continue;
        }
        if (found.Hits > 0) {
            // The header and the hit lines, counted as the one-thread run counts them.
            const auto hits = static_cast<std::size_t>(found.Hits);
            if (!DataRecPlads(run.budget, 2 + hits)) break;
            run.header(p);
            AdopterDataRec(run.budget, found.Foerst, hits);
            DataRec* first = found.Foerst;
            run.link(found.Foerst, found.Sidst);
            found.Foerst = found.Sidst = nullptr;
            // The lines as their text, made by the worker, or each line.
            const bool as_text = run.line_text != nullptr;
            if (as_text) {
                run.listener.on_text(found.Text);
                std::string().swap(found.Text); // gives its memory back, as = would not
            }
            if ((run.lines_wanted && !as_text) || run.fields_wanted) {
                // Each hit right after its line, as the one-thread run tells them.
                FeltLaeser reader{found.Felter};
                for (DataRec* line = first; line != nullptr; line = line->Next) {
                    if (run.lines_wanted && !as_text) run.listener.on_line(*line);
                    if (!run.fields_wanted) continue;
                    run.listener.on_hit(p.line, reader.Naeste());
                }
                std::string().swap(found.Felter);
            }
            const long long from =
                found.Hits > FilFund::kSeneste ? found.Hits - FilFund::kSeneste : 0;
            for (long long j = from; j < found.Hits; ++j)
                recent.add(run.counts.lines_read +
                           found.Seneste[static_cast<std::size_t>(j % FilFund::kSeneste)]);
        }
        run.counts.lines_read += found.Linier;
        run.counts.hits += found.Hits;
        // What the one-thread run counted last by the end of this file: the lines
        // at the last hundred, with the hits of the lines up to it.
        if (run.counts.lines_read > 0) {
            const long long m = (run.counts.lines_read - 1) / 100 * 100;
            run.progress(SearchCounts{m, recent.before(m, run.counts.hits)});
            run.scan.VistLinier = m;
        }
        run.listener.on_idle();
        team.Overtaget(i);
    }
    team.Stop();
    for (std::size_t j = i; j < publications.size(); ++j)
        FriUtaltDataRec(team.Fund(j).Foerst);
    return i;
}

} // namespace search_run
