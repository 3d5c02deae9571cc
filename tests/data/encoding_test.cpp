// The character sets of input files: each byte decoded as its set has it, and
// the guess from the bytes, block by block as a file arrives.
#include <gtest/gtest.h>

#include <string>

#include "data/encoding.h"

namespace {

std::u32string decode(Charset c, std::string_view s) {
    std::u32string out;
    std::size_t pos = 0;
    char32_t code = 0;
    while (decode_char(c, s, pos, code) > 0)
        out += code;
    return out;
}

TEST(Encoding, EachSetDecodesItsOwnBytes) {
    EXPECT_EQ(decode(Charset::Cp865, "\x91\x9B\x86\x92\x9D\x8F\x1A"), U"æøåÆØÅ\x1A");
    EXPECT_EQ(decode(Charset::Windows1252, "\xE6\xF8\xE5\x93x\x94\x80\x81"), U"æøå“x”€\x81");
    EXPECT_EQ(decode(Charset::Latin1, "\xE6\x93"), U"æ\x93");
    EXPECT_EQ(decode(Charset::Utf8, "æ\xC3"), U"æ");
    Charset c;
    EXPECT_TRUE(charset_from_word("cp1252", c));
    EXPECT_EQ(c, Charset::Windows1252);
    EXPECT_FALSE(charset_from_word("utf16", c));
}

TEST(Encoding, TheGuessGoesByTheBytesBesideLetters) {
    using V = CharsetGuess::Verdict;
    struct Case {
        std::string bytes;
        V want;
    };
    const Case cases[] = {
        {"plain ASCII\r\n", V::Utf8},
        {"\xEF\xBB\xBF"
         "F\xC3\xA6rge",
         V::Utf8},
        {"F\x91rge p\x86 Storeb\x91lt, \x9D", V::Cp865},
        {"F\xE6rge p\xE5 Storeb\xE6lt \x93og\x94 mere", V::Windows1252},
        {"12\\DSB\\\xB0\\1", V::Doubt},                             // no letter beside it
        {"F\x91rge F\xE6rge", V::Doubt},                            // one of each
        {"F\x91rge F\x91rge F\x91rge F\x91rge F\xE6rge", V::Cp865}, // four to one
    };
    for (const Case& c : cases) {
        CharsetGuess whole, bytewise;
        whole.add(c.bytes);
        for (char b : c.bytes)
            bytewise.add(std::string_view(&b, 1));
        EXPECT_EQ(whole.verdict(), c.want) << c.bytes;
        EXPECT_EQ(bytewise.verdict(), c.want) << c.bytes;
    }
}

} // namespace
