// Code page 865 text into UTF-8: printable ASCII as it stands, taken eight bytes
// at a time, and every other byte through the table, wherever it stands.
#include <gtest/gtest.h>

#include <string>

#include "codepage/cp865.h"

namespace {

// The conversion byte by byte, as the table gives it.
std::string one_by_one(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 0x20 && b < 0x7F) || c == '\n' || c == '\t' || c == '\f')
            out += c;
        else
            out += cp865::to_utf8(b);
    }
    return out;
}

TEST(Cp865, EveryByteAtEveryPlaceOfALineAsTheTableGivesIt) {
    // Each byte value at each place of texts of 1 to 21 bytes, among printable
    // ASCII and among other bytes, so that it falls in and across every group of
    // eight and at the border of printable ASCII (0x1F, 0x20, 0x7E, 0x7F).
    for (std::size_t len = 1; len <= 21; ++len)
        for (std::size_t at = 0; at < len; ++at)
            for (int b = 0; b < 256; ++b)
                for (char fill : {'a', '~', ' ', '\x9b'}) {
                    std::string text(len, fill);
                    text[at] = static_cast<char>(b);
                    std::string out;
                    cp865::append_text_utf8(out, text);
                    ASSERT_EQ(out, one_by_one(text)) << len << " bytes, " << b << " at " << at;
                }
    std::string out = "kept ";
    cp865::append_text_utf8(out, "Roskilde: v\x91rkstedet udvidet med ny hal\\1852");
    EXPECT_EQ(out, "kept Roskilde: værkstedet udvidet med ny hal\\1852");
}

} // namespace
