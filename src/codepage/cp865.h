// Code page 865 (DOS Nordic): the one table between the program's bytes and Unicode.
//
// Inside the program every text is code page 865 bytes. The terminal, the printer
// pipe and the messages on standard output and error convert through this table,
// and Danish literals in the source are turned into code page bytes at compile
// time by cp865(), so that cp865("Hjælp") is the bytes the screen shows.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace cp865 {

// Unicode code point of every byte. 0x00 is U+0000 (drawn as a blank); the control
// bytes 0x01-0x1F and 0x7F are the code page's graphic symbols.
inline constexpr std::array<char32_t, 256> kTable = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8,
    0x00A3, 0x00D8, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00A4, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The byte of a code point, or -1 when the code page has no such character.
// ASCII, control characters included, is itself; the graphic symbols of the
// control bytes give those bytes as well.
constexpr int from_unicode(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    for (int b = 0; b < 256; ++b)
        if (kTable[b] == cp) return b;
    return -1;
}

// Decodes one UTF-8 sequence at s[0..n). Returns the bytes used (0 when the
// sequence is incomplete, -1 when it is invalid) and stores the code point.
template <typename Ch> constexpr int decode_utf8(const Ch* s, std::size_t n, char32_t& out) {
    if (n == 0) return 0;
    auto at = [s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = at(0);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : -1;
    if (len < 0) return -1;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int i = 1; i < len; ++i) {
        if (static_cast<std::size_t>(i) >= n) return 0;
        if ((at(i) >> 6) != 2) return -1;
        cp = (cp << 6) | (at(i) & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    out = cp;
    return len;
}

// Whether s is UTF-8 throughout: every sequence whole and valid (no overlong
// form, no surrogate, nothing beyond U+10FFFF).
bool is_utf8(std::string_view s);

// A Danish literal turned into code page 865 bytes, zero-terminated.
template <std::size_t N> struct Text {
    char data[N]{};
    constexpr const char* c_str() const { return data; }
    constexpr operator const char*() const { return data; }
};

template <std::size_t N> consteval Text<N> text(const char (&utf8)[N]) {
    Text<N> t{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < N;) {
        char32_t cp = 0;
        int used = decode_utf8(utf8 + i, N - 1 - i, cp);
        if (used <= 0) throw "invalid UTF-8 in a literal";
        int b = from_unicode(cp);
        if (b < 0) throw "character outside code page 865";
        t.data[o++] = static_cast<char>(b);
        i += static_cast<std::size_t>(used);
    }
    t.data[o] = 0;
    return t;
}

// Appends the UTF-8 of a code point.
void append_utf8(std::string& out, char32_t cp);
// UTF-8 of one byte as the screen shows it (0x00 gives U+0000, drawn as a blank).
std::string to_utf8(unsigned char b);
// UTF-8 of a code page text for the printer and messages: tab, newline and form
// feed pass as themselves, every other byte becomes its character.
std::string to_utf8(std::string_view text);
// The same, appended to out.
void append_text_utf8(std::string& out, std::string_view text);
// Code page text of a UTF-8 text; characters outside the code page become '?'.
std::string from_utf8(std::string_view utf8);
// A code page text in the character set of the current locale, '?' where it has
// no character: for messages on standard output and error (newline, tab and form
// feed pass as themselves).
std::string to_locale(std::string_view text);
// A UTF-8 text (a message with characters that the code page lacks, such as
// the quotation marks » and «) in the character set of the current locale, '?'
// where it has no character.
std::string utf8_to_locale(std::string_view utf8);
// A text in the current locale's character set (a message of the system's) as
// code page text; '?' for what the code page lacks or cannot be read.
std::string from_locale(std::string_view text);

} // namespace cp865

// Short form used by the screens: DK("Hjælp") is the code page 865 text, with
// static storage, so the pointer stays valid for the whole run.
#define DK(s)                                                                                      \
    ([]() -> const char* {                                                                         \
        static constexpr auto kText = ::cp865::text(s);                                            \
        return kText.data;                                                                         \
    }())
