// HTML escaping and the pages' common frame.
#include "web/html.h"

#include "codepage/cp865.h"

namespace web {
namespace {

// The reference of a character HTML gives a meaning, or nullptr.
const char* reference(char32_t c) {
    // Both quotes are included because the same escape serves attribute values, such as the
    // value="..." of the form's fields.
    switch (c) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return nullptr;
    }
}

// Both escapes end here with a decoded character, so the choice of a reference never depends on
// the encoding the text came in.
void append_char(std::string& out, char32_t c) {
    if (const char* r = reference(c))
        out += r;
    else if (c < 0x80)
        out += static_cast<char>(c);
    else
        cp865::append_utf8(out, c);
}

} // namespace

void append_cp865_html(std::string& out, std::string_view text) {
    // The unsigned loop variable keeps bytes from 0x80 up as indexes 128 to 255 of the table; a
    // signed char could index before its start.
    for (unsigned char b : text)
        append_char(out, b == 0 ? U' ' : cp865::kTable[b]);
}

void append_utf8_html(std::string& out, std::string_view utf8) {
    // The step is left out of the loop head because a character takes as many bytes as decode_utf8
    // reports.
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const int used = cp865::decode_utf8(utf8.data() + i, utf8.size() - i, c);
        // Only one byte is skipped, so decoding resumes at the very next one: A, 0xFF, B becomes
        // A, U+FFFD, B. The step also guarantees that the loop ends.
        if (used <= 0) {
            cp865::append_utf8(out, 0xFFFD);
            ++i;
            continue;
        }
        append_char(out, c == 0 ? U' ' : c);
        i += static_cast<std::size_t>(used);
    }
}

std::string cp865_html(std::string_view text) {
    std::string out;
    append_cp865_html(out, text);
    return out;
}

std::string utf8_html(std::string_view utf8) {
    std::string out;
    append_utf8_html(out, utf8);
    return out;
}

std::string url_encode(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : utf8) {
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~') {
            out += static_cast<char>(b);
        } else if (b == ' ') {
            // A plus sign in the value itself falls to the last branch and becomes %2B, so the two
            // stay distinct.
            out += '+';
        } else {
            out += '%';
            // The high half of the byte comes first. The letter ø is the bytes C3 B8 and becomes
            // %C3%B8; b is unsigned, so both indexes stay within 0 to 15.
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

void begin_page(std::string& out, std::string_view title, std::string_view heading) {
    // Leaves <main> open: the caller appends its content next and then calls end_page. The
    // tabindex of -1 lets the skip link move the focus to <main> without making it a stop for the
    // tab key.
    out += "<!DOCTYPE html>\n<html lang=\"da\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"description\" content=\"Søg i et register over jernbanelitteratur: "
           "artikler og billeder i bøger, årbøger og blade om jernbaner, efter baneforvaltning, "
           "søgeord og år.\">\n<title>";
    append_utf8_html(out, title);
    out += " - KVELTARO</title>\n<link rel=\"icon\" href=\"/favicon.svg\" type=\"image/svg+xml\">\n"
           "<link rel=\"stylesheet\" href=\"/stil.css\">\n</head>\n<body>\n"
           "<a class=\"spring\" href=\"#indhold\">Gå til indholdet</a>\n"
           "<header><p class=\"navn\"><a href=\"/\">KVELTARO</a></p>\n"
           "<nav aria-label=\"Sider\"><ul><li><a href=\"/\">Søgning</a></li>"
           "<li><a href=\"/hjaelp\">Hjælp</a></li>"
           "<li><a href=\"/baneforvaltninger\">Baneforvaltninger</a></li>"
           "<li><a href=\"/soegeord\">Søgeord</a></li></ul></nav></header>\n"
           "<main id=\"indhold\" tabindex=\"-1\">\n<h1>";
    append_utf8_html(out, heading.empty() ? title : heading);
    out += "</h1>\n";
}

void end_page(std::string& out) {
    out += "</main>\n</body>\n</html>\n";
}

} // namespace web
