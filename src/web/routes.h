// The page's addresses and the answers that need no search: the form, the help
// and lookup pages, the health page, the stylesheet and the icon, and the short pages of the
// statuses without a form.
#pragma once

#include <string>
#include <string_view>

#include "web/reply.h"
#include "web/search_page.h"

namespace web {

enum class Route {
    None,
    Form,
    Search,
    SearchText,
    SearchCsv,
    SearchSpreadsheet,
    Help,
    // The program's help texts, /hjaelp/1 to /hjaelp/6, in order.
    ProgramHelp1,
    ProgramHelp2,
    ProgramHelp3,
    ProgramHelp4,
    ProgramHelp5,
    ProgramHelp6,
    Administrations,
    Keywords,
    Health,
    Stylesheet,
    Icon
};

// The route of a target's path (before '?', as sent: no decoding).
Route route_of(std::string_view path);
// A search's route, and its result's form.
bool is_search(Route route);
ResultForm result_form(Route route);
// Whether the answer is a page or a result that may be revalidated (ETag).
bool has_entity_tag(Route route);

// The answer of a route that is no search; query is the target's query string.
Reply page_reply(Route route, std::string_view query);

// A status's short page (404, 405, 400, 414, 431, 503...).
Reply status_reply(int status);

} // namespace web
