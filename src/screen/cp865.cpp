// Conversions between code page 865 texts and UTF-8 or the locale's character set.
#include "screen/cp865.h"

#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

namespace cp865 {

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // For example æ, U+00E6: 0xE6 >> 6 is 3, giving lead byte 0xC3, and the low six bits 0x26
        // give 0xA6.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string to_utf8(unsigned char b) {
    std::string out;
    append_utf8(out, kTable[b]);
    return out;
}

void append_text_utf8(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Printable ASCII is itself: a run of it goes in at once.
        std::size_t j = i;
        // The test holds whether char is signed or not: bytes from 0x80 are either negative and
        // fail the first comparison, or too large and fail the second. 0x7F is left out because
        // the table draws it as U+2302.
        while (j < text.size() && text[j] >= 0x20 && text[j] < 0x7F)
            ++j;
        out.append(text.data() + i, j - i);
        if (j == text.size()) break;
        const char c = text[j];
        if (c == '\n' || c == '\t' || c == '\f')
            out += c;
        else
            append_utf8(out, kTable[static_cast<unsigned char>(c)]);
        i = j + 1;
    }
}

std::string to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_text_utf8(out, text);
    return out;
}

std::string from_utf8(std::string_view utf8) {
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        char32_t cp = 0;
        int used = decode_utf8(s + i, n - i, cp);
        if (used <= 0) {
            out += '?';
            // Skipping a single byte lets decoding pick up again at the next valid lead byte. A
            // text cut off after E2 82 therefore gives two question marks, one for each byte.
            ++i;
            continue;
        }
        int b = from_unicode(cp);
        // A valid character without a code page byte gives one '?' however many UTF-8 bytes it
        // took.
        out += b < 0 ? '?' : static_cast<char>(b);
        i += static_cast<std::size_t>(used);
    }
    return out;
}

std::string to_locale(std::string_view text) {
    // The answer follows the locale set with setlocale; before such a call it describes the "C"
    // locale.
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0) return to_utf8(text);
    std::string out;
    // The shift state lives across the loop, since a stateful character set carries it from one
    // character to the next.
    std::mbstate_t st{};
    char buf[MB_LEN_MAX];
    for (char c : text) {
        if (c == '\n' || c == '\t' || c == '\f') {
            out += c;
            continue;
        }
        char32_t cp = kTable[static_cast<unsigned char>(c)];
        if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
            continue;
        }
        std::size_t n = std::wcrtomb(buf, static_cast<wchar_t>(cp), &st);
        if (n == static_cast<std::size_t>(-1)) {
            // After a failed conversion the state is unspecified, so it must be reset before the
            // next character uses it.
            st = std::mbstate_t{};
            out += '?';
        } else {
            out.append(buf, n);
        }
    }
    return out;
}

} // namespace cp865
