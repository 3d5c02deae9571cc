// An answer before it goes out: its status, type, headers and body, whether it
// may be revalidated by its entity tag, and the search's place it holds while
// it is sent (so that an answer's memory counts to its search's bound).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "web/admission.h"

namespace web {

struct Reply {
    int status = 200;
    std::string content_type = "text/html; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // A page or result that depends on the folder's files alone: it gets an
    // entity tag and Cache-Control: no-cache.
    bool cacheable = false;
    // Handed out block by block from a callback as the client reads (CSV, text).
    bool streamed = false;
    // The search's place, held until the answer has gone out.
    std::unique_ptr<Admission::Place> place;
};

} // namespace web
