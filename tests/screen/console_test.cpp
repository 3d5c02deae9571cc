#include <gtest/gtest.h>

#include "screen/console.h"
#include "screen/cp865.h"
#include "screen/test_backend.h"

TEST(Cp865, DanishLiteralsAreCodePageBytes) {
    EXPECT_STREQ(DK("æøåÆØÅ"), "\x91\x9B\x86\x92\x9D\x8F");
}
