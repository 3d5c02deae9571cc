// The web page's pages apart from the search result: the search form (alone,
// or again above a message after a bad search), the page's own help and the
// program's help texts, the two lookup lists, the stylesheet and the icon they
// all link to. Each reads what it shows from the index folder when it is asked
// for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "web/query.h"

namespace web {

// A message (UTF-8) as the page shows it: a sentence, beginning with a capital
// letter and ending with a full stop (unless it ends with ".", "!" or "?").
std::string as_sentence(std::string_view message);

// The search form with the fields filled in from query (the group selected by
// its file, in any letter case, or its name), above message (UTF-8) as a
// sentence when it is not empty; the page's title then begins "Fejl:".
// bad_field names the field (b, o1...) the message is about: it is marked
// invalid and described by the message.
std::string form_page(const SearchQuery& query, std::string_view message,
                      std::string_view bad_field = {});
// The form alone, inside a page that is being written (the result page shows it
// above the result). bad_field as above; the message's element is "fejl".
void append_form(std::string& out, const SearchQuery& query, std::string_view bad_field = {});

// The page's own help: what the register holds, how to search it, and links to
// the program's help texts.
std::string help_page();
// The number of the program's help texts (help1 to help6).
inline constexpr int kProgramHelpTexts = 6;
// help<number> as text that reflows: its underlined lines as headings, its
// paragraphs, lists and key tables as HTML; a file that cannot be opened is
// said so.
std::string program_help_page(int number);
// The program's help text as reflowing HTML (the lines in code page 865),
// its headings from level first_heading on.
void append_reflowed(std::string& out, const std::vector<std::string>& lines, int first_heading);

// baneforv or sogeord, under its heading: its entries (a line whose first word
// a field takes, alone or before a column) as a table or a list, each a link to
// a search by it (in the administration's field or as the first keyword); the
// other lines as text.
std::string lookup_page(const char* file, std::string_view title, bool administrations);

// A short page for a status without a form (404 for an unknown path, 405...).
std::string message_page(std::string_view title, std::string_view message);

// The built-in stylesheet, served at /stil.css.
std::string_view stylesheet();
// The built-in icon (SVG), served at /favicon.svg and /favicon.ico.
std::string_view favicon();

} // namespace web
