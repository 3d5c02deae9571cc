// Unicode into code page 865, with the fixed table of replacements.
#include "codepage/unicode.h"

#include <cstdio>

#include "codepage/cp865.h"
#include "codepage/nearest_letter.h"

namespace {

struct ReplacementRow {
    char32_t code;
    const char* with;
};

// The one table of replacements: nothing else is ever changed.
constexpr ReplacementRow kReplacements[] = {
    {0x2013, "-"},   // – en dash
    {0x2014, "-"},   // — em dash
    {0x2010, "-"},   // ‐ hyphen
    {0x2212, "-"},   // − minus sign
    {0x201C, "\""},  // “
    {0x201D, "\""},  // ”
    {0x201E, "\""},  // „
    {0x00BB, "\""},  // »
    {0x2018, "'"},   // ‘
    {0x2019, "'"},   // ’
    {0x201A, "'"},   // ‚
    {0x2026, "..."}, // …
    {0x20AC, "EUR"}, // €
};

} // namespace

std::string description(char32_t code) {
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return number;
    std::string s;
    cp865::append_utf8(s, code);
    return s + " (" + number + ")";
}

std::string_view replacement(char32_t code) {
    for (const ReplacementRow& r : kReplacements)
        if (r.code == code) return r.with;
    return {};
}

CharOutcome char_to_865(char32_t code, bool with_table, std::string& out) {
    int b = cp865::from_unicode(code);
    if (b >= 0) {
        out += static_cast<char>(b);
        return CharOutcome::Itself;
    }
    std::string_view with = with_table ? replacement(code) : std::string_view();
    if (with.empty()) return CharOutcome::Missing;
    out += with;
    return CharOutcome::Replaced;
}

int next_char(std::string_view s, std::size_t& pos, char32_t& code) {
    if (pos >= s.size()) return 0;
    int n = cp865::decode_utf8(s.data() + pos, s.size() - pos, code);
    if (n <= 0) return -1;
    pos += static_cast<std::size_t>(n);
    return n;
}

std::string replacement_message(char32_t code) {
    return "tegnet " + description(code) + " er erstattet af " + std::string(replacement(code));
}

std::string replacement_message(char32_t code, std::string_view with) {
    return "tegnet " + description(code) + " er erstattet af " + std::string(with);
}

std::vector<bool> paired_guillemets(std::u32string_view text) {
    std::vector<bool> paired(text.size(), false);
    std::size_t npos = std::u32string_view::npos, open_right = npos, open_left = npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\\') {
            // A pair never spans the fields of an entry.
            open_right = open_left = npos;
        } else if (text[i] == U'»') {
            if (open_left != npos) {
                paired[open_left] = true;
                open_left = npos;
            } else {
                open_right = i;
            }
        } else if (text[i] == U'«') {
            if (open_right != npos) {
                paired[i] = true;
                open_right = npos;
            } else {
                open_left = i;
            }
        }
    }
    return paired;
}

std::string named_character(char32_t code) {
    switch (code) {
    case U' ': return "et mellemrum";
    case U'\u00A0': return "et hårdt mellemrum";
    case U'\t': return "en tabulator";
    default: break;
    }
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return "tegnet " + description(code);
    std::string s = "tegnet »";
    cp865::append_utf8(s, code);
    return s + "«";
}

std::string missing_message(char32_t code) {
    return "tegnet " + description(code) + " findes ikke i kodetabel 865";
}

std::string invalid_utf8_message(unsigned char byte) {
    char s[64];
    std::snprintf(s, sizeof s, "ugyldig UTF-8 (byten 0x%02X)", byte);
    return s;
}

std::string unknown_message(char32_t code, std::u32string_view with) {
    if (with.empty()) return "tegnet " + description(code) + " er udeladt";
    std::string utf8;
    for (char32_t k : with)
        cp865::append_utf8(utf8, k);
    return replacement_message(code, utf8);
}

Conversion to_865(std::string_view utf8, bool with_table, bool letter_nearby,
                  const std::u32string* unknown) {
    Conversion o;
    std::u32string codes;
    std::size_t pos = 0;
    for (;;) {
        char32_t code = 0;
        int n = next_char(utf8, pos, code);
        if (n == 0) break;
        if (n < 0) {
            o.error_text = "tegn " + std::to_string(codes.size() + 1) + ": " +
                           invalid_utf8_message(static_cast<unsigned char>(utf8[pos]));
            return o;
        }
        codes += code;
    }
    std::vector<bool> paired = paired_guillemets(codes);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        char32_t code = codes[i];
        std::string where = "tegn " + std::to_string(i + 1) + ": ";
        if (with_table && paired[i]) {
            o.text += '"';
            o.changes.push_back(where + replacement_message(code, "\""));
            continue;
        }
        CharOutcome u = char_to_865(code, with_table, o.text);
        std::string_view letter = letter_nearby ? nearest_letter(code) : std::string_view();
        if (u == CharOutcome::Missing && !letter.empty()) {
            const std::u32string letters = to_u32(letter);
            for (char32_t k : letters)
                char_to_865(k, false, o.text);
            o.changes.push_back(where + replacement_message(code, letter));
            continue;
        }
        if (u == CharOutcome::Missing && unknown != nullptr && nearest_letter(code).empty() &&
            code >= 0x20) {
            for (char32_t k : *unknown)
                char_to_865(k, false, o.text);
            o.changes.push_back(where + unknown_message(code, *unknown));
            continue;
        }
        if (u == CharOutcome::Missing) {
            o.error_text = where + missing_message(code);
            break;
        }
        if (u == CharOutcome::Replaced) o.changes.push_back(where + replacement_message(code));
    }
    return o;
}

std::u32string to_u32(std::string_view utf8) {
    std::u32string s;
    std::size_t pos = 0;
    char32_t k = 0;
    while (next_char(utf8, pos, k) > 0)
        s += k;
    return s;
}
