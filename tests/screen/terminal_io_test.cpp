// The wait after an Esc, as ESCDELAY sets it; the input buffer's contract.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "screen/terminal_io.h"
#include "support/sanitizer.h"

namespace {

TEST(EscDelay, FromTheEnvironment) {
    const char* before = std::getenv("ESCDELAY");
    const std::string saved = before != nullptr ? before : "";
    struct Case {
        const char* value; // nullptr: unset
        int ms;
    } cases[] = {
        {nullptr, 25},
        {"", 25},
        {"0", 0},
        {"100", 100},
        {"+7", 7},
        {" 40", 40}, // leading blanks are skipped, as strtol does
        {"10000", 10000},
        {"10001", 10000},
        {"99999999999999999999999", 10000},
        {"-1", 25},
        {"-99999999999999999999999", 25},
        {"abc", 25},
        {"10ms", 25},
        {"10 ", 25},
        {"1.5", 25},
        {"0x10", 25},
    };
    for (const Case& c : cases) {
        if (c.value == nullptr)
            unsetenv("ESCDELAY");
        else
            setenv("ESCDELAY", c.value, 1);
        EXPECT_EQ(read_escdelay(), c.ms) << (c.value ? c.value : "(unset)");
    }
    if (before != nullptr)
        setenv("ESCDELAY", saved.c_str(), 1);
    else
        unsetenv("ESCDELAY");
}

// Dropping more input bytes than there are breaks the decoder's contract: the
// sanitizer build, which keeps the asserts on, stops there.
TEST(TermInput, ConsumingMoreThanIsBufferedStopsAnAssertingBuild) {
#ifdef NDEBUG
#ifdef KVELTARO_ASAN
    FAIL() << "a sanitizer build must keep the asserts on";
#else
    GTEST_SKIP() << "asserts are off in this build";
#endif
#else
    ASSERT_EQ(term_input_size(), 0u);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(term_consume(1), "n <= g_in_len");
#endif
}

} // namespace
