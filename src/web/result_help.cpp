// What helps a member read a result: the characters a criterion matched, and
// for a search that finds nothing, the searches that would find something.
#include "web/result_help.h"

#include <cstring>

#include "codepage/cp865.h"
#include "core/fold.h"
#include "web/html.h"

namespace web {

// A field of a hit with the characters that the criteria match in <mark>.
void append_marked(std::string& out, std::string_view field,
                   const std::vector<std::string_view>& criteria, Comparison comparison) {
    std::vector<bool> marked(field.size(), false), one;
    for (std::string_view c : criteria) {
        mark_matches(field, c, comparison, one);
        for (std::size_t i = 0; i < field.size(); ++i)
            marked[i] = marked[i] || one[i];
    }
    for (std::size_t i = 0; i < field.size();) {
        std::size_t j = i;
        while (j < field.size() && marked[j] == marked[i])
            ++j;
        if (marked[i]) out += "<mark>";
        append_cp865_html(out, field.substr(i, j - i));
        if (marked[i]) out += "</mark>";
        i = j;
    }
}

namespace {

// A run's hits, or -1 where the run did not end complete (stopped at the time
// limit, out of memory): the count of a suggestion.
long long count_hits(const SearchRequest& request) {
    struct Quiet : SearchListener {
        bool wants_lines() const override { return false; }
    } quiet;
    SearchCounts counts;
    bool list_begun = false; // only the count is wanted: no list is kept
    const SearchOutcome outcome = run_search_unlisted(request, quiet, counts, list_begun);
    return outcome == SearchOutcome::Complete ? counts.hits : -1;
}

} // namespace

// The suggestions for a search that found nothing, each run within the same
// stop flag (so within the search's time limit), those with hits: without each
// criterion in turn (a lone one only beside a year range), in all data files
// instead of the group, the forgiving search when the exact one was asked.
std::vector<Suggestion> suggestions(const SearchQuery& query, CriteriaFields criteria,
                                    const SearchRequest& request) {
    std::vector<Suggestion> found;
    auto attempt = [&](std::string what, SearchQuery q, const SearchRequest& r) {
        if (r.stop != nullptr && r.stop->load()) return;
        const long long hits = count_hits(r);
        q.page = 1;
        if (hits > 0) found.push_back({std::move(what), std::move(q), hits});
    };
    int given = 0;
    for (int i = 0; i < kCriteriaCount; ++i)
        given += criteria[i][0] != 0;
    for (int i = 0; i < kCriteriaCount; ++i) {
        if (criteria[i][0] == 0 || (given == 1 && !request.rules.years.given())) continue;
        char fewer[kCriteriaCount][kCriterionSize];
        std::memcpy(fewer, criteria, sizeof fewer);
        fewer[i][0] = 0;
        SearchRequest r = request;
        r.criteria = fewer;
        SearchQuery q = query;
        q.criteria[i].clear();
        attempt(std::string(i == 0 ? "Uden baneforvaltningen »" : "Uden søgeord »") +
                    cp865::to_utf8(criteria[i]) + "«",
                q, r);
    }
    if (request.source.kind == PublicationSource::Kind::Group) {
        SearchRequest r = request;
        r.source = PublicationSource{};
        r.group_name = "(alle datafiler)";
        SearchQuery q = query;
        q.group.clear();
        attempt("I alle datafiler i stedet for skriftgruppen", q, r);
    }
    if (request.rules.comparison == Comparison::Exact) {
        SearchRequest r = request;
        r.rules.comparison = Comparison::Forgiving;
        SearchQuery q = query;
        q.exact = false;
        attempt("Med bred søgning (store og små bogstaver ens, æ som ae ...)", q, r);
    }
    return found;
}

} // namespace web
