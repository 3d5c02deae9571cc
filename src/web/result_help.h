// What helps a member read a result: the characters of a hit that a criterion
// matched, marked, and for a search that finds nothing, the searches that
// would find something, each with its hits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/criteria.h"
#include "core/search.h"
#include "web/query.h"

namespace web {

// A field of a hit (code page 865) as HTML with the characters that the
// criteria match, as the comparison reads them, in <mark>.
void append_marked(std::string& out, std::string_view field,
                   const std::vector<std::string_view>& criteria, Comparison comparison);

// A search that would find something where the one asked for finds nothing.
struct Suggestion {
    std::string what; // UTF-8
    SearchQuery query;
    long long hits;
};

// The suggestions for the search of query (its criteria and its request, run
// under the request's stop flag, so within its time limit), those with hits:
// without each criterion in turn (a lone one only beside a year range), in all
// data files instead of the group, the forgiving search when the exact one was
// asked.
std::vector<Suggestion> suggestions(const SearchQuery& query, CriteriaFields criteria,
                                    const SearchRequest& request);

} // namespace web
