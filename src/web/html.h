// HTML for the web page: every text written into a page passes through one of
// the escapes here, whether it came from a file of the index folder (code page
// 865 bytes) or from a request (UTF-8), and every page has the same frame.
#pragma once

#include <string>
#include <string_view>

namespace web {

// Appends a code page 865 text as HTML: each byte as the character the screen
// shows for it, with <, >, &, " and ' written as references. The zero byte,
// which the screen draws as a blank, is a blank.
void append_cp865_html(std::string& out, std::string_view cp865_text);
// Appends a UTF-8 text as HTML, escaped as above; a byte that is no part of a
// valid UTF-8 sequence becomes U+FFFD.
void append_utf8_html(std::string& out, std::string_view utf8);
// The same, returned.
std::string cp865_html(std::string_view cp865_text);
std::string utf8_html(std::string_view utf8);

// A value for a query string: letters, digits and -._~ as themselves, a blank as
// '+', every other byte as %XX.
std::string url_encode(std::string_view utf8);

// The start of every page up to the opening of its <main> (skip link, header,
// the heading as the page's <h1>, the title when it is empty), and the end that
// closes it. title and heading are UTF-8.
void begin_page(std::string& out, std::string_view title, std::string_view heading = {});
void end_page(std::string& out);

} // namespace web
