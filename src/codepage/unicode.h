// Unicode into code page 865 for the companion: every character the code page
// holds is itself (the no-break space is 0xFF); a few it lacks have a fixed
// replacement (dashes, curly quotes, the ellipsis, the euro sign); every other
// one, and invalid UTF-8, is an error the caller reports.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The replacement of a character the code page lacks; "" when there is none.
std::string_view replacement(char32_t code);

enum class CharOutcome { Itself, Replaced, Missing };
// Appends the code page bytes of one character to out: the character itself,
// its replacement (only when with_table), or nothing when it cannot be had.
CharOutcome char_to_865(char32_t code, bool with_table, std::string& out);

// The next UTF-8 character of s from Pos: the bytes it takes (Pos is moved on),
// 0 at the end, -1 for invalid or cut-off UTF-8 (Pos is left at the bad byte).
int next_char(std::string_view s, std::size_t& pos, char32_t& code);

// The characters of a UTF-8 text, up to the first invalid byte.
std::u32string to_u32(std::string_view utf8);

// Message texts, UTF-8: "tegnet – (U+2013) er erstattet af -", "tegnet ☃
// (U+2603) findes ikke i kodetabel 865", "ugyldig UTF-8 (byten 0xE6)".
std::string replacement_message(char32_t code);
// "tegnet Š (U+0160) er erstattet af S": a replacement told by its result.
std::string replacement_message(char32_t code, std::string_view with);
// "Š (U+0160)", a control character by its code alone.
std::string description(char32_t code);
std::string missing_message(char32_t code);
// A character as a message names it: "tegnet »x«", and one that shows as
// nothing by its name: "et mellemrum", "et hårdt mellemrum", "en tabulator".
std::string named_character(char32_t code);
std::string invalid_utf8_message(unsigned char byte);

// A whole UTF-8 text into code page 865. error_text is empty when every character
// could be had, else "tegn N: ..." for the first that could not (text is then
// incomplete); changes holds "tegn N: ..." for every replacement made.
// Guillemets go by pairs: » always becomes a quote (the code page lacks it),
// and a « paired with one (»...« or «...») becomes a quote too, while a lone
// « stays «; a pair never spans a backslash, which ends an entry's field.
// True at every « of text that is paired.
std::vector<bool> paired_guillemets(std::u32string_view text);

struct Conversion {
    std::string text;
    std::string error_text;
    std::vector<std::string> changes;
};
// With letter_nearby, a letter the code page lacks becomes its nearest
// letter where the closed table has one (Š is S). With unknown, a character
// that neither the code page, the table nor the nearest letters hold (an
// emoji) becomes unknown (characters of the code page; empty: left out); a
// control character never does.
Conversion to_865(std::string_view utf8, bool with_table, bool letter_nearby = false,
                  const std::u32string* unknown = nullptr);
// "tegnet 😀 (U+1F600) er erstattet af ?", or with nothing "... er udeladt".
std::string unknown_message(char32_t code, std::u32string_view with);
