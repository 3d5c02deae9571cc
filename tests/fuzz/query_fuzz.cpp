// Arbitrary bytes as a search's query string, the web page's reader of what a
// request sends: a query taken is put together again and read back the same,
// and every value, escaped as the page writes it, is valid UTF-8 with no
// character HTML gives a meaning.
#include <cstdint>
#include <string>
#include <string_view>

#include "codepage/cp865.h"
#include "fuzz/fuzz_support.h"
#include "web/html.h"
#include "web/query.h"

namespace {

void fail(const char* what) {
    fuzzsupport::fail("query_fuzz", what);
}

FUZZ_CHECK void check_escaped(const std::string& html) {
    for (std::size_t i = 0; i < html.size();) {
        char32_t c = 0;
        const int used = cp865::decode_utf8(html.data() + i, html.size() - i, c);
        if (used <= 0) fail("escaped text that is no UTF-8");
        if (c == '<' || c == '>' || c == '"' || c == '\'' || c == 0)
            fail("a character left unescaped");
        i += static_cast<std::size_t>(used);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    web::SearchQuery query;
    std::string message;
    check_escaped(web::utf8_html(raw));
    check_escaped(web::cp865_html(raw));
    if (!web::parse_query(raw, query, message)) {
        if (message.empty()) fail("a query refused without a message");
        return 0;
    }
    web::SearchQuery back;
    if (!web::parse_query(web::query_string(query), back, message))
        fail("a query put together again is refused");
    if (back.group != query.group || back.page != query.page) fail("the group or page changed");
    for (int i = 0; i < 4; ++i) {
        if (back.criteria[i] != query.criteria[i]) fail("a criterion changed");
        check_escaped(web::utf8_html(query.criteria[i]));
    }
    check_escaped(web::utf8_html(query.group));
    return 0;
}
