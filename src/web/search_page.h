// A search asked for over HTTP: /soeg (the result as a page, 500 hits a page),
// /soeg.txt and /soeg.csv (byte for byte what kveltaro-data søg prints). The
// query is checked as søg checks its arguments, the group found as søg finds it,
// and the run is the search core's, under the admission's limits.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/admission.h"
#include "web/server.h"

namespace web {

// Hits on one result page.
inline constexpr long kHitsPerPage = 500;

enum class ResultForm { Page, Text, Csv };

struct Reply {
    int status = 200;
    std::string content_type = "text/html; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

Reply search_reply(std::string_view raw_query, ResultForm form, Admission& admission,
                   const Settings& settings);

} // namespace web
