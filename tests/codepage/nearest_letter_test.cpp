// The closed table of nearest letters: each is a letter the code page has.
#include <gtest/gtest.h>

#include "codepage/cp865.h"
#include "codepage/nearest_letter.h"
#include "codepage/unicode.h"

namespace {

TEST(NearestLetter, TheListedAndTheDecomposed) {
    EXPECT_EQ(nearest_letter(U'Š'), "S");
    EXPECT_EQ(nearest_letter(U'ň'), "n");
    EXPECT_EQ(nearest_letter(U'ł'), "l");
    EXPECT_EQ(nearest_letter(U'ő'), "ö");
    EXPECT_EQ(nearest_letter(U'ű'), "ü");
    EXPECT_EQ(nearest_letter(U'ǻ'), "å");
    EXPECT_EQ(nearest_letter(U'‹'), "<");
    EXPECT_EQ(nearest_letter(U'›'), ">");
    EXPECT_EQ(nearest_letter(U'☃'), "");
    EXPECT_EQ(nearest_letter(U'æ'), ""); // the code page has it
}

TEST(NearestLetter, EveryReplacementIsInTheCodePage) {
    for (char32_t c = 0; c < 0x3000; ++c) {
        std::string_view r = nearest_letter(c);
        if (r.empty()) continue;
        EXPECT_LT(cp865::from_unicode(c), 0) << static_cast<unsigned>(c);
        for (char32_t k : to_u32(r))
            EXPECT_GE(cp865::from_unicode(k), 0) << static_cast<unsigned>(c);
    }
}

} // namespace
