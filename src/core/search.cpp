// The search run: the list's header, the publications of the source, their data
// files read by the scanner (by workers side by side where there are several),
// and the totals.
#include "core/search.h"

#include <cassert>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "codepage/cp865.h"
#include "core/run.h"
#include "core/workers.h"
#include "formats/datafiles.h"
#include "formats/groupfile.h"
#include "platform/platform.h"

namespace search_run {

void Run::link(DataRec* first, DataRec* last_new) {
    first->prev = last;
    if (last != nullptr)
        last->next = first;
    else
        head = first;
    last = last_new;
    last->next = nullptr;
}

DataRec* Run::take_node() {
    if (keep_list) return new_data_rec(budget);
    if (!count_data_rec(budget)) return nullptr;
    ++lines_counted;
    return &line_node;
}

void Run::take_lines(FileHits& found, std::size_t n) {
    if (!keep_list) {
        count_data_recs(budget, n);
        lines_counted += n;
        return;
    }
    adopt_data_recs(budget, found.first, n);
    link(found.first, found.last);
}

bool Run::append(const char* text, std::size_t length) {
    DataRec* p = take_node();
    if (p == nullptr) {
        listener.on_out_of_memory();
        return false;
    }
    fill_data_rec(p, text, length);
    if (keep_list) link(p, p);
    if (lines_wanted) listener.on_line(*p);
    return true;
}

void Run::append(const std::string& line) {
    append(line.data(), std::strlen(line.c_str()));
}

void Run::progress(const SearchCounts& now) {
    if (now.lines_read == told.lines_read && now.hits == told.hits) return;
    told = now;
    listener.on_progress(now);
}

void Run::header(const Publication& p) {
    append(" ");
    append(p.line);
}

void Run::unreadable(const Publication& p) {
    header(p);
    append(std::string(DK("  Datafilen kan ikke åbnes: ")) + p.data_file);
    listener.on_unreadable(p.data_file);
}

} // namespace search_run

namespace {

using search_run::Publication;
using search_run::Run;

// The scanner's events for one publication on the calling thread: the header on
// the first hit, the hit lines, and the progress as the line-by-line reading
// counts it.
struct PublicationHooks : ScanHooks {
    Run& run;
    const Publication& publication;
    bool header_due = true;
    EntryFields fields; // the fields of the hit at hand, for the listener
    PublicationHooks(Run& r, const Publication& p) : run(r), publication(p) {
        with_fields = run.fields_wanted;
    }

    // Memory ran out in the listener: the scan stops there, its file closed,
    // and the run ends as out of memory.
    bool out_of_memory = false;

    bool hit(char* line, std::size_t length) override {
        return guarded([&] {
            if (header_due) {
                header_due = false;
                run.header(publication);
            }
            if (!run.append(line, length)) return false;
            run.recent.add(run.counts.lines_read); // the hit's line, counted already
            if (run.fields_wanted) run.listener.on_hit(publication.line, fields);
            return true;
        });
    }
    void take_fields(const EntryFields& f) override { fields = f; }
    void report_progress(long long lines_read, long long hits) override {
        guarded([&] {
            run.progress(SearchCounts{lines_read, hits});
            return true;
        });
    }
    void block_end() override {
        guarded([&] {
            run.listener.on_idle();
            return true;
        });
    }
    bool stop_requested() override { return out_of_memory || run.stop_requested(); }

    template <class Work> bool guarded(const Work& work) {
        if (out_of_memory) return false;
        try {
            return work();
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
            run.listener.on_out_of_memory();
            return false;
        }
    }
};

enum class FileOutcome { Read, Unreadable, OutOfMemory, Stopped };

FileOutcome search_publication(Run& run, const Publication& p) {
    PublicationHooks hooks(run, p);
    const ScanEnd outcome = scan_data_file(run.scan, p.data_file.c_str(), run.counts.lines_read,
                                           run.counts.hits, hooks);
    if (outcome == ScanEnd::CannotOpen) {
        run.unreadable(p);
        return FileOutcome::Unreadable;
    }
    if (outcome == ScanEnd::Stopped)
        return run.stop_requested() && !hooks.out_of_memory ? FileOutcome::Stopped
                                                            : FileOutcome::OutOfMemory;
    return FileOutcome::Read;
}

// The header's lines for what the screens' search does not do: the forgiving
// comparison and the year range, each only where it is asked for.
void append_rules_header(Run& run, const CriteriaRules& rules) {
    if (rules.comparison == Comparison::Forgiving)
        run.append(DK("- Bred søgning: store og små bogstaver ens, æ=ä=ae, ø=ö=oe, å=aa, é=e"));
    const YearRange& y = rules.years;
    if (!y.given()) return;
    std::string line = DK("- År: ");
    if (y.from != YearRange::kOpenEnd) line += "fra " + std::to_string(y.from);
    if (y.from != YearRange::kOpenEnd && y.to != YearRange::kOpenEnd) line += " ";
    if (y.to != YearRange::kOpenEnd) line += "til " + std::to_string(y.to);
    run.append(line);
}

// The folder's data files in group creation's order, all selected, as nodes
// counted against the run's budget while the run lasts.
struct AllDataFiles {
    LineList chain;
    bool read(NodeBudget& budget, std::vector<Publication>& publications) {
        if (all_data_files(chain, budget) != ListingOutcome::Listed) return false;
        for (const DataRec* p = chain.head(); p != nullptr; p = p->next) {
            // The title stands in Data before the backslash the listing put behind it.
            std::string title = p->data;
            if (!title.empty() && title.back() == kSeparator) title.pop_back();
            publications.push_back(Publication{std::string(kSelectedMark) + title, p->file_name});
        }
        return true;
    }
};

// The selected publications of a group file; false when it cannot be opened.
bool read_group(const std::string& group_file, std::vector<Publication>& publications) {
    return read_selected_publications(group_file.c_str(), [&](char* line, const char* data_file) {
               publications.push_back(Publication{line, data_file});
               return true;
           }) == 0;
}

} // namespace

namespace {

// The run, keeping the list in list, or (keep_list false) handing its lines on.
SearchOutcome search(const SearchRequest& request, SearchListener& listener, DataRec*& list,
                     SearchCounts& counts, bool keep_list, bool& list_begun) {
    assert(request.criteria != nullptr); // the four fields, "" where not given
    assert(list == nullptr);
    FolderListing listing; // one listing of the folder for every name the run opens
    NodeBudget& budget = request.budget != nullptr ? *request.budget : default_node_budget();
    // Every data file of the folder is listed before the list begins.
    std::vector<Publication> publications;
    AllDataFiles all;
    Run run(request, listener, budget, list, counts, keep_list);
    const bool from_group = request.source.kind == PublicationSource::Kind::Group;
    list_begun = false;
    if (!from_group && !all.read(budget, publications)) {
        listener.on_out_of_memory();
        return SearchOutcome::OutOfMemory;
    }
    list_begun = true;
    const char* const criteria[kCriteriaCount] = {request.criteria[0], request.criteria[1],
                                                  request.criteria[2], request.criteria[3]};
    run.append(std::string(DK("Søgning i skriftgruppe '")) + request.group_name + "'");
    run.append(" ");
    run.append(DK("Søgekriterier:"));
    run.append(std::string("- Baneforvaltning: ") + criteria[0]);
    run.append(std::string(DK("- Søgeord: ")) + criteria[1] + " " + criteria[2] + " " +
               criteria[3]);
    append_rules_header(run, request.rules);

    // The workers start while the group file is read, so that they are ready for
    // its first data file; those beyond its files end at once. Where the first
    // files are read on this thread alone (alone_bytes), they start only for a
    // search that goes on beyond them.
    std::size_t workers = request.max_workers != 0 ? request.max_workers : worker_count();
    if (!from_group && workers > publications.size()) workers = publications.size();
    Workers team;
    WorkerKeeps keeps;
    keeps.nodes = keep_list;
    keeps.lines = run.lines_wanted;
    keeps.fields = run.fields_wanted;
    keeps.text = run.line_text;
    const auto start_team = [&] {
        return team.start(criteria, keeps, workers, budget, request.worker_share, request.rules) >
               0;
    };
    bool team_started = false;
    if (workers > 1 && request.alone_bytes == 0 && !(team_started = start_team())) workers = 0;

    // The publications first, then their data files, read by the scanner in
    // blocks with the results the line-by-line reading gives.
    const bool group_read = !from_group || read_group(request.source.group_file, publications);
    publications.shrink_to_fit(); // many publications: the room grown for more goes
    start_scan(run.scan, criteria, request.rules);

    std::size_t i = 0;
    FileOutcome last = FileOutcome::Read;
    if (workers > 1 && request.alone_bytes > 0) {
        // The first files alone, up to alone_bytes; the workers for the rest.
        long long alone = 0;
        for (; i < publications.size() && alone < request.alone_bytes; ++i) {
            if (run.stop_requested()) {
                last = FileOutcome::Stopped;
                break;
            }
            run.scan.bytes.last_size = -1;
            last = search_publication(run, publications[i]);
            if (last == FileOutcome::OutOfMemory || last == FileOutcome::Stopped) break;
            if (run.scan.bytes.last_size > 0) alone += run.scan.bytes.last_size;
        }
        const bool going_on = last == FileOutcome::Read || last == FileOutcome::Unreadable;
        if (going_on && publications.size() - i > 1) team_started = start_team();
    }
    if (team_started && publications.size() - i > 1)
        i = search_run::join_workers(run, publications, team, i);
    team.stop(); // one file or none: the workers end unused
    for (; i < publications.size() && last != FileOutcome::OutOfMemory &&
           last != FileOutcome::Stopped;
         ++i) {
        if (run.stop_requested()) {
            last = FileOutcome::Stopped;
            break;
        }
        last = search_publication(run, publications[i]);
        if (last == FileOutcome::OutOfMemory || last == FileOutcome::Stopped) break;
    }
    if (!group_read)
        run.append(std::string(DK("  Skriftgruppen kan ikke åbnes: ")) + request.source.group_file);
    if (last == FileOutcome::OutOfMemory) return SearchOutcome::OutOfMemory;
    if (last == FileOutcome::Stopped) return SearchOutcome::Stopped;

    run.append(" ");
    run.append(" ");
    run.append(std::to_string(counts.lines_read) + DK(" linier læst "));
    run.append(std::to_string(counts.hits) + " hits ");
    return group_read ? SearchOutcome::Complete : SearchOutcome::GroupUnreadable;
}

} // namespace

SearchOutcome run_search(const SearchRequest& request, SearchListener& listener, LineList& list,
                         SearchCounts& counts) {
    bool list_begun = false;
    assert(list.empty());
    // Memory that runs out anywhere in the run, the listener's own included,
    // ends it as the node budget running out does: with the list so far.
    try {
        return search(request, listener, list.head_ref(), counts, true, list_begun);
    } catch (const std::bad_alloc&) {
        listener.on_out_of_memory();
        return SearchOutcome::OutOfMemory;
    }
}

SearchOutcome run_search_unlisted(const SearchRequest& request, SearchListener& listener,
                                  SearchCounts& counts, bool& list_begun) {
    DataRec* none = nullptr;
    list_begun = false;
    try {
        return search(request, listener, none, counts, false, list_begun);
    } catch (const std::bad_alloc&) {
        listener.on_out_of_memory();
        return SearchOutcome::OutOfMemory;
    }
}
