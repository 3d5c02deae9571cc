// A search's query string (/soeg?g=...&b=...&o1=...&o2=...&o3=...&fra=...&til=...
// &noejagtig=1&side=N&antal=N) taken apart: '+' and %XX decoded, each field at
// most once, every value valid UTF-8. Fields of other names are left alone, so
// a link may carry more.
#pragma once

#include <string>
#include <string_view>

#include "core/criteria.h"

namespace web {

// The longest value a field may hold, in bytes: a group's name is at most 149
// code page characters (two UTF-8 bytes each at most in the code page's letters,
// three in its symbols), a criterion fewer.
inline constexpr std::size_t kMaxFieldBytes = 450;

struct SearchQuery {
    std::string group; // g: a group file or a group's name; empty: every data file
    std::string criteria[kCriteriaCount]; // b, o1, o2, o3 (UTF-8, as given)
    std::string from, to;                 // fra, til: the years (as given; empty: not given)
    bool exact = false;  // noejagtig=1: the screens' exact search, else the forgiving one
    long page = 1;       // side, from 1
    long per_page = 100; // antal: the hits of a page, 50, 100 or 500
};

// The hits a result page shows unless antal says otherwise, and the choices.
inline constexpr long kDefaultHitsPerPage = 100;
inline constexpr long kHitsPerPageChoices[3] = {50, 100, 500};

// The label the form gives a field of the query ("Søgeord 1" for o1), for
// messages that members read; the name itself for a field the form lacks.
std::string field_label(std::string_view name);

// Takes the query string (the target's part after '?', without it). false with a
// message in Danish (UTF-8, a sentence naming the field by its label) when a
// field is given twice, holds a bad %-escape, is no UTF-8 or too long, side is
// no whole number from 1, antal is none of 50, 100 and 500, or noejagtig is
// neither empty nor 1; bad_field, when given, then names the field (its name
// in the query, empty for none).
bool parse_query(std::string_view raw, SearchQuery& query, std::string& message,
                 std::string* bad_field = nullptr);

// The query string of a search (the fields always in the order g, b, o1, o2, o3,
// then fra and til when given, noejagtig=1 for the exact search, side when it
// is not 1 and antal when it is not 100), as the form submits it.
std::string query_string(const SearchQuery& query);

} // namespace web
