// The search run: the criteria tested against every entry of the selected data
// files, the result list built with its criteria header, publication headers,
// hit lines and totals. It draws nothing and waits for nothing: what happens is
// told to a listener, on the thread that called run_search. With more than one
// worker the files are scanned side by side and joined in the group's order;
// the list, the counts and the progress are those of the one-thread run.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/criteria.h"
#include "formats/entry.h" // EntryFields: a hit's four fields whole (the year without its line end)
#include "lines/lines.h"   // DataRec, the result list's node (Data: the line's text, code page 865)

// Where a run's publications come from.
struct PublicationSource {
    enum class Kind { Group, AllDataFiles };
    Kind kind = Kind::AllDataFiles;
    std::string
        group_file; // Kind::Group: the group file's name in the index folder (code page 865)
};

struct SearchCounts {
    long long lines_read = 0;
    long long hits = 0;
};

enum class SearchOutcome {
    Complete,        // read everything; the totals are the list's last lines
    OutOfMemory,     // stopped at a hit line for lack of memory (no totals), or, with an
                     // empty list, before it began: the folder's data files could not be listed
    Stopped,         // the stop flag was raised (no totals)
    GroupUnreadable, // the group file cannot be opened (the list names it after the header)
};

// What a caller hears, in list order, on the thread that called run_search.
class SearchListener {
  public:
    virtual ~SearchListener() = default;
    // Whether on_line is wanted (with many hits, walking every line costs time).
    virtual bool wants_lines() const { return true; }
    // Each line of the result list as the run appends it (the node stays valid
    // while the list lives).
    virtual void on_line(const DataRec& line) { (void)line; }
    // Where on_line would only append each line's text: the function that does
    // (it may be called on any thread, at once for lines not yet handed over),
    // or nullptr. With one, the hit lines a worker found come as their text in
    // one piece, to on_text, in place of on_line for each.
    using LineText = void (*)(std::string& out, const DataRec& line);
    virtual LineText line_text() const { return nullptr; }
    virtual void on_text(std::string_view text) { (void)text; }
    // Whether on_hit wants the fields (keeping them costs time).
    virtual bool wants_fields() const { return false; }
    // Each hit, right after its line: the publication's group line up to its
    // backslash (selection mark and title, code page 865) and the four fields whole.
    virtual void on_hit(std::string_view publication, const EntryFields& fields) {
        (void)publication;
        (void)fields;
    }
    // Lines read and hits, as the one-thread reading counts them at every step
    // of 100 lines (with workers: at the last step of each file taken over).
    virtual void on_progress(const SearchCounts& counts) { (void)counts; }
    // A moment in which a screen may draw (end of a block, while waiting for workers).
    virtual void on_idle() {}
    // A selected data file that cannot be opened (its line is in the list).
    virtual void on_unreadable(std::string_view data_file) { (void)data_file; }
    // Memory ran out (the run ends with OutOfMemory, or, for a line that is not
    // a hit line, goes on without it).
    virtual void on_out_of_memory() {}
};

// The node budget of one run (src/lines/nodes.h).
class NodeBudget;

struct SearchRequest {
    PublicationSource source;
    // Shown in the list's first line "Søgning i skriftgruppe '...'".
    std::string group_name;
    // Required: field 0 the administration, 1-3 the keywords (code page 865; "" = not given).
    const char (*criteria)[kCriterionSize] = nullptr;
    // How the criteria are compared and the years an entry may carry; the
    // default is the screens' search. Where either differs, the list's header
    // says so after the keywords.
    CriteriaRules rules;
    // 0: the default (worker_count: the processors; one where the address space is limited).
    std::size_t max_workers = 0;
    // Where given, the workers the run may use at each moment, changed by another
    // thread while it runs (a server sharing the processors among its searches):
    // workers beyond it wait, before their next files, until it is raised again.
    // Counted from 1 (0 counts as 1); the run starts no more than max_workers.
    const std::atomic<std::size_t>* worker_share = nullptr;
    // Above 0: the first data files are read on the calling thread alone until
    // they come to this many bytes, and workers start only for a run that goes
    // on beyond them (a small search ends before they would have started).
    long long alone_bytes = 0;
    // nullptr: the process's default budget.
    NodeBudget* budget = nullptr;
    // Raised by another thread: the run ends with Stopped soon (at the end of a block).
    const std::atomic<bool>* stop = nullptr;
};

// Runs the search; `list` (empty on entry) receives the result list, which
// must go before the budget it was counted against.
SearchOutcome run_search(const SearchRequest& request, SearchListener& listener, LineList& list,
                         SearchCounts& counts);

// The same run for a caller that needs no list: every line goes to the listener
// and none is kept, so that the memory stays small whatever the hits. The lines
// the list would hold are counted against the budget while the run lasts, so
// the outcome, the counts and every line and hit told are run_search's, the
// stop for lack of memory included. on_line's node is valid during the call
// only (its Next and Prev are null). list_begun: false where run_search's list
// would have stayed empty for an OutOfMemory before it began (the folder's data
// files could not be listed).
SearchOutcome run_search_unlisted(const SearchRequest& request, SearchListener& listener,
                                  SearchCounts& counts, bool& list_begun);
