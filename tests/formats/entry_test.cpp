// Index entries taken apart at their first three backslashes.
#include <gtest/gtest.h>

#include <string>

#include "formats/entry.h"

namespace {

TEST(Entry, TheFirstThreeBackslashesSplitTheFourFields) {
    // Each backslash past the third belongs to the year: "5 a\D S B\Bro\19\20" counts 4 separators
    // and gives the year "19\20". With 2 separators the line is no entry, while three backslashes
    // alone are one with four empty fields.
    const struct {
        std::string line;
        bool entry;
        std::string page, administration, text, year;
        std::size_t separators;
    } cases[] = {
        {"12\\DSB\\Drejeskive i Aarhus\\1920", true, "12", "DSB", "Drejeskive i Aarhus", "1920", 3},
        {"1\\\\Kort over banenettet\\1847", true, "1", "", "Kort over banenettet", "1847", 3},
        {"5 a\\D S B\\Bro\\19\\20", true, "5 a", "D S B", "Bro", "19\\20", 4},
        {"\\\\\\", true, "", "", "", "", 3},
        {"6\\DSB\\Bro\\", true, "6", "DSB", "Bro", "", 3},
        {"6\\DSB\\Bro", false, "", "", "", "", 2},
        {"", false, "", "", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EntryFields f;
        ASSERT_EQ(split_entry(c.line, f), c.entry);
        EXPECT_EQ(count_separators(c.line), c.separators);
        // For a line that is no entry only the refusal and the count are checked; what split_entry
        // leaves in f is left open.
        if (!c.entry) continue;
        EXPECT_EQ(f.page, c.page);
        EXPECT_EQ(f.administration, c.administration);
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.year, c.year);
    }
}

} // namespace
