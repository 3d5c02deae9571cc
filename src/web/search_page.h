// A search asked for over HTTP: /soeg (the result as a page, 100 hits a page
// unless antal says 50 or 500), /soeg.txt, /soeg.csv and /soeg-regneark.csv
// (byte for byte what kveltaro-data søg, søg --csv and søg --csv-dansk print). The
// query is checked as søg checks its arguments, the group found as søg finds it,
// and the run is the search core's, under the admission's limits.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/admission.h"
#include "web/reply.h"
#include "web/server.h"

namespace web {

enum class ResultForm { Page, Text, Csv, DanishCsv };

// The answer of a search. A result as text or CSV holds the search's place
// until it has been sent; its bytes count to the search's memory, and a search
// that passes it ends as one out of memory.
Reply search_reply(std::string_view raw_query, ResultForm form, Admission& admission,
                   const Settings& settings);

// The Content-Disposition of a download named name_cp865 plus extension: an
// ASCII filename (another letter as '_') and filename* with the name in UTF-8.
std::string content_disposition(std::string_view name_cp865, std::string_view extension);

// The 503 of a search turned away before it ran: too many searches, or the
// server stopping.
Reply turned_away(std::string_view raw_query, ResultForm form, bool stopping);

} // namespace web
