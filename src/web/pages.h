// The web page's pages apart from the search result: the search form (alone,
// or again above a message after a bad search), the help texts, the two lookup
// lists, and the stylesheet they all link to. Each reads what it shows from the
// index folder when it is asked for.
#pragma once

#include <string>
#include <string_view>

#include "web/query.h"

namespace web {

// A message (UTF-8) as the page shows it: a sentence, beginning with a capital
// letter and ending with a full stop (unless it ends with ".", "!" or "?").
std::string as_sentence(std::string_view message);

// The search form with the fields filled in from query (the group selected by
// its file, in any letter case, or its name), above message (UTF-8) as a
// sentence when it is not empty.
std::string form_page(const SearchQuery& query, std::string_view message);
// The form alone, inside a page that is being written (the result page shows it
// above the result).
void append_form(std::string& out, const SearchQuery& query);

// help1 to help6, a section each; a file that cannot be opened is said so.
std::string help_page();
// baneforv or sogeord, under its heading.
std::string lookup_page(const char* file, std::string_view title);

// A short page for a status without a form (404 for an unknown path, 405...).
std::string message_page(std::string_view title, std::string_view message);

// The built-in stylesheet, served at /stil.css.
std::string_view stylesheet();

} // namespace web
