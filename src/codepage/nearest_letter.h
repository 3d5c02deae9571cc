// The nearest letter of code page 865 for a letter it lacks (Š is S, ő is ö):
// the letter without the marks the code page cannot show, by Unicode's
// decomposition, keeping the marks it can (ǻ is å); then a listed few that
// decomposition leaves alone (ł, đ, ħ, ı, ő, ű, ‹, ›). A closed table, printed
// in the manual page.
#pragma once

#include <string_view>

// The replacement, "" when the table has none.
std::string_view nearest_letter(char32_t code);
