// HTML escaping of code page 865 texts and of UTF-8, and query values.
#include <gtest/gtest.h>

#include <string>

#include "web/html.h"

namespace {

// Checks the two escapers, cp865_html for code page bytes and utf8_html for UTF-8, then url_encode
// and the page frame. A row's in goes through one escaper and must equal out, which is UTF-8 in
// both tables; name labels a failing row.
struct Case {
    const char* name;
    std::string in;
    std::string out;
};

TEST(Html, Cp865TextIsEscapedAsTheScreenShowsIt) {
    // The row with a zero byte needs its length given, since a std::string made from the plain
    // literal would end after the a.
    const Case cases[] = {
        {"plain", "Drejeskive 1920", "Drejeskive 1920"},
        {"markup", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"ampersand and quotes", "A & B \"C\" 'D'", "A &amp; B &quot;C&quot; &#39;D&#39;"},
        {"danish letters", "\x91\x9B\x86\x92\x9D\x8F", "æøåÆØÅ"},
        {"control bytes as their symbols", std::string("\x01\x7F", 2), "☺⌂"},
        {"zero byte as a blank", std::string("a\0b", 3), "a b"},
        {"byte 0xCF", "\xCF", "╧"},
        {"byte 0xFF", "\xFF", "\u00A0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web::cp865_html(c.in), c.out) << c.name;
}

TEST(Html, Utf8TextIsEscapedAndInvalidBytesReplaced) {
    // Each byte of a broken sequence gives its own U+FFFD: E2 82 gives two, the surrogate ED A0 80
    // three. C0 BC must not decode to <, which would let markup in unescaped.
    const Case cases[] = {
        {"markup", "<b>\"x\"</b>", "&lt;b&gt;&quot;x&quot;&lt;/b&gt;"},
        {"danish", "Søgeord æøå", "Søgeord æøå"},
        {"lone continuation byte",
         "a\x80"
         "b",
         "a\uFFFDb"},
        {"overlong form of <", "\xC0\xBC", "\uFFFD\uFFFD"},
        {"truncated sequence", "\xE2\x82", "\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web::utf8_html(c.in), c.out) << c.name;
}

TEST(Html, UrlEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(web::url_encode("Alle skrifter"), "Alle+skrifter");
    EXPECT_EQ(web::url_encode("a&b=c/d?"), "a%26b%3Dc%2Fd%3F");
    // æ is two bytes in UTF-8, C3 and A6, and each is encoded by itself.
    EXPECT_EQ(web::url_encode("Færge"), "F%C3%A6rge");
    EXPECT_EQ(web::url_encode("1.PRF-x_y~"), "1.PRF-x_y~");
}

TEST(Html, ThePageFrameEscapesItsTitleAndHasASkipLink) {
    std::string out;
    web::begin_page(out, "<Søg>");
    web::end_page(out);
    EXPECT_NE(out.find("<title>&lt;Søg&gt; - KVELTARO</title>"), std::string::npos);
    EXPECT_NE(out.find("<html lang=\"da\">"), std::string::npos);
    // The link's target and the id of main must stay the same word, or the skip link leads
    // nowhere.
    EXPECT_NE(out.find("href=\"#indhold\""), std::string::npos);
    EXPECT_NE(out.find("<main id=\"indhold\""), std::string::npos);
    EXPECT_EQ(out.find("style="), std::string::npos); // the policy forbids inline styles
    EXPECT_NE(out.find("</html>"), std::string::npos);
}

} // namespace
