// Conversions between code page 865 texts and UTF-8 or the locale's character set.
#include "codepage/cp865.h"

#include <climits>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

namespace cp865 {

bool is_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const int used = decode_utf8(s.data() + i, s.size() - i, cp);
        if (used <= 0) return false;
        i += static_cast<std::size_t>(used);
    }
    return true;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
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

namespace {

// Whether the eight bytes at p are all printable ASCII (0x20 to 0x7E): no byte
// below 0x20 (subtracting 0x20 from such a byte borrows into its top bit) and
// none from 0x7F on (adding 1 to such a byte sets its top bit, or it has it).
bool printable8(const char* p) {
    constexpr std::uint64_t k01 = 0x0101010101010101u, k80 = 0x8080808080808080u;
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return ((((x - 0x20 * k01) & ~x) | (x + k01) | x) & k80) == 0;
}

} // namespace

namespace {

// Every byte's UTF-8 in a text: the newline, the tab and the form feed as
// themselves, every other byte as its character (at most three bytes: the code
// page's characters are all in the Basic Multilingual Plane).
struct Utf8Of {
    unsigned char length;
    char bytes[3];
};

struct Utf8Table {
    Utf8Of of[256];
    Utf8Table() {
        for (int b = 0; b < 256; ++b) {
            std::string u;
            if (b == '\n' || b == '\t' || b == '\f')
                u = static_cast<char>(b);
            else
                append_utf8(u, kTable[static_cast<std::size_t>(b)]);
            of[b].length = static_cast<unsigned char>(u.size());
            std::memcpy(of[b].bytes, u.data(), u.size());
        }
    }
};

} // namespace

void append_text_utf8(std::string& out, std::string_view text) {
    static const Utf8Table table;
    // Composed in a buffer of the stack a piece of the text at a time, and
    // appended with one call: printable ASCII is itself, eight bytes at a time.
    constexpr std::size_t kPiece = 256;
    char buf[kPiece * 3 + 8];
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = text.size() - i > kPiece ? i + kPiece : text.size();
        std::size_t n = 0;
        const auto put = [&](unsigned char b) {
            const Utf8Of& u = table.of[b];
            std::memcpy(buf + n, u.bytes, 3);
            n += u.length;
        };
        for (; end - i >= 8; i += 8) {
            if (printable8(text.data() + i)) {
                std::memcpy(buf + n, text.data() + i, 8);
                n += 8;
                continue;
            }
            for (std::size_t k = 0; k < 8; ++k)
                put(static_cast<unsigned char>(text[i + k]));
        }
        for (; i < end; ++i)
            put(static_cast<unsigned char>(text[i]));
        out.append(buf, n);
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
            ++i;
            continue;
        }
        int b = from_unicode(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
        i += static_cast<std::size_t>(used);
    }
    return out;
}

namespace {

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

// A character in the locale's character set, '?' where it has none.
void append_in_locale(std::string& out, char32_t cp, std::mbstate_t& st) {
    if (cp >= 0x20 && cp < 0x7F) {
        out += static_cast<char>(cp);
        return;
    }
    char buf[MB_LEN_MAX];
    std::size_t n = std::wcrtomb(buf, static_cast<wchar_t>(cp), &st);
    if (n == static_cast<std::size_t>(-1)) {
        st = std::mbstate_t{};
        out += '?';
    } else {
        out.append(buf, n);
    }
}

} // namespace

std::string to_locale(std::string_view text) {
    if (locale_is_utf8()) return to_utf8(text);
    std::string out;
    std::mbstate_t st{};
    for (char c : text) {
        if (c == '\n' || c == '\t' || c == '\f')
            out += c;
        else
            append_in_locale(out, kTable[static_cast<unsigned char>(c)], st);
    }
    return out;
}

std::string utf8_to_locale(std::string_view utf8) {
    if (locale_is_utf8()) return std::string(utf8);
    std::string out;
    std::mbstate_t st{};
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        int used = decode_utf8(s + i, utf8.size() - i, cp);
        if (used <= 0) {
            out += '?';
            ++i;
            continue;
        }
        if (cp == '\n' || cp == '\t' || cp == '\f')
            out += static_cast<char>(cp);
        else
            append_in_locale(out, cp, st);
        i += static_cast<std::size_t>(used);
    }
    return out;
}

std::string from_locale(std::string_view text) {
    std::string out;
    std::mbstate_t st{};
    for (std::size_t i = 0; i < text.size();) {
        wchar_t wc = 0;
        std::size_t r = std::mbrtowc(&wc, text.data() + i, text.size() - i, &st);
        if (r == static_cast<std::size_t>(-1) || r == static_cast<std::size_t>(-2)) {
            st = std::mbstate_t{};
            out += '?';
            ++i;
            continue;
        }
        if (r == 0) break;
        int b = from_unicode(static_cast<char32_t>(wc));
        out += b < 0 ? '?' : static_cast<char>(b);
        i += r;
    }
    return out;
}

} // namespace cp865
