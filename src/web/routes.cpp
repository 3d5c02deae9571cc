// The routes and the pages that need no search.
#include "web/routes.h"

#include "web/folder.h"
#include "web/pages.h"
#include "web/query.h"

namespace web {

// Matches a request's path against a fixed table and builds the whole reply for the routes that
// need no search. A path becomes a Route in route_of; is_search and result_form then tell whether
// it asks for a search and in which form the result goes out. The other routes go to page_reply,
// which falls back on status_reply for the ones it has no page for. Nothing is kept between calls,
// so the order of requests does not matter.
Route route_of(std::string_view path) {
    static constexpr struct {
        std::string_view path;
        Route route;
    } kRoutes[] = {{"/", Route::Form},
                   {"/soeg", Route::Search},
                   {"/soeg.txt", Route::SearchText},
                   {"/soeg.csv", Route::SearchCsv},
                   {"/soeg-regneark.csv", Route::SearchSpreadsheet},
                   {"/hjaelp", Route::Help},
                   {"/hjaelp/1", Route::ProgramHelp1},
                   {"/hjaelp/2", Route::ProgramHelp2},
                   {"/hjaelp/3", Route::ProgramHelp3},
                   {"/hjaelp/4", Route::ProgramHelp4},
                   {"/hjaelp/5", Route::ProgramHelp5},
                   {"/hjaelp/6", Route::ProgramHelp6},
                   {"/baneforvaltninger", Route::Administrations},
                   {"/soegeord", Route::Keywords},
                   {"/sundhed", Route::Health},
                   {"/stil.css", Route::Stylesheet},
                   {"/favicon.svg", Route::Icon},
                   {"/favicon.ico", Route::Icon}};
    // The whole path must match, byte for byte: "/hjaelp/7" and "/soeg/" both give None.
    for (const auto& r : kRoutes)
        if (r.path == path) return r.route;
    return Route::None;
}

bool is_search(Route route) {
    return route == Route::Search || route == Route::SearchText || route == Route::SearchCsv ||
           route == Route::SearchSpreadsheet;
}

// A route that is no search gives Page too, so ask is_search first; a new search route belongs in
// both functions.
ResultForm result_form(Route route) {
    return route == Route::SearchText          ? ResultForm::Text
           : route == Route::SearchCsv         ? ResultForm::Csv
           : route == Route::SearchSpreadsheet ? ResultForm::DanishCsv
                                               : ResultForm::Page;
}

// Health is left out because its answer tells the folder's state at the moment of asking.
bool has_entity_tag(Route route) {
    return route != Route::None && route != Route::Health;
}

namespace {

// For bodies that follow from the folder's files and the query alone, since the reply is marked
// cacheable; status_reply does not pass through here, so its pages stay unmarked.
Reply html(std::string body) {
    Reply r;
    r.body = std::move(body);
    r.cacheable = true;
    return r;
}

} // namespace

Reply page_reply(Route route, std::string_view query) {
    switch (route) {
    case Route::Form: {
        // The form, filled in from a search's query ("Ret søgningen"); a query
        // that cannot be taken gives the empty form.
        SearchQuery q;
        std::string message;
        // Resetting the whole query drops whatever a failed parse left in it; the message is not
        // shown.
        if (!parse_query(query, q, message)) q = SearchQuery{};
        // A changed search has other hits, so a page number from the old result, say side=7, means
        // nothing to it.
        q.page = 1;
        return html(form_page(q, ""));
    }
    case Route::Help: return html(help_page());
    case Route::ProgramHelp1:
    case Route::ProgramHelp2:
    case Route::ProgramHelp3:
    case Route::ProgramHelp4:
    case Route::ProgramHelp5:
    case Route::ProgramHelp6:
        // The number comes from the enumerators' distance, so ProgramHelp1 to ProgramHelp6 must
        // stay consecutive and in order: ProgramHelp3 gives 2 + 1 = 3.
        return html(
            program_help_page(static_cast<int>(route) - static_cast<int>(Route::ProgramHelp1) + 1));
    case Route::Administrations: return html(lookup_page("baneforv", "Baneforvaltninger", true));
    case Route::Keywords: return html(lookup_page("sogeord", "Søgeord", false));
    case Route::Health: {
        Reply r;
        // Asked once, so that status and body agree.
        const bool ok = folder_readable();
        r.status = ok ? 200 : 503;
        r.content_type = "text/plain; charset=utf-8";
        r.body = ok ? "ok\n" : "mappen kan ikke læses\n";
        r.headers.emplace_back("Cache-Control", "no-store");
        return r;
    }
    case Route::Stylesheet: {
        Reply r;
        r.content_type = "text/css; charset=utf-8";
        r.body = std::string(stylesheet());
        // The stylesheet changes only with the program.
        r.headers.emplace_back("Cache-Control", "max-age=86400");
        return r;
    }
    case Route::Icon: {
        Reply r;
        r.content_type = "image/svg+xml";
        r.body = std::string(favicon());
        r.headers.emplace_back("Cache-Control", "max-age=86400");
        return r;
    }
    // None ends here, and so would a search route, which search_reply has to answer instead.
    default: return status_reply(404);
    }
}

Reply status_reply(int status) {
    Reply r;
    r.status = status;
    switch (status) {
    case 400:
        r.body = message_page("Forespørgslen kan ikke læses",
                              "Forespørgslen følger ikke HTTP's regler.");
        break;
    case 404:
        r.body = message_page("Siden findes ikke", "Der er ingen side med den adresse.");
        break;
    case 405:
        r.body = message_page("Metoden kan ikke bruges", "Siderne kan kun hentes (GET).");
        // HTTP requires a 405 to name the methods that are allowed.
        r.headers.emplace_back("Allow", "GET, HEAD");
        break;
    case 414: r.body = message_page("Adressen er for lang", "Adressen må højst være 8 KiB."); break;
    case 431:
        r.body = message_page("Forespørgslens hoveder er for store",
                              "Hovederne må højst være 8 KiB i alt.");
        break;
    case 503:
        r.body = message_page("Serveren standser", "Serveren standser; prøv igen om lidt.");
        r.headers.emplace_back("Retry-After", "2");
        break;
    default:
        // A status without a text of its own keeps its code and shows it, as "Fejl 500".
        r.body = message_page("Forespørgslen kan ikke besvares", "Fejl " + std::to_string(status));
    }
    return r;
}

} // namespace web
