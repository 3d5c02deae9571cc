// Finding a group and taking a criterion, as the front ends that take a search
// from outside do.
#include <gtest/gtest.h>

#include <string>

#include "core/query.h"
#include "support/tempdir.h"

namespace {

// Gives each group test its own folder with four group files, so find_group is checked against
// real files and its answer compared as a file name or a message. The criterion test needs no
// folder and checks take_criterion from a table in the same way.
struct QueryTest : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(testsupport::write_bytes("1.PRF", "Nord\\\r\n* A\\A.DTA\r\n"));
        ASSERT_TRUE(testsupport::write_bytes("2.PRF", "Syd\\\r\n"));
        // The name ends at the backslash: this file and 2.PRF are both »Syd«, so that name alone
        // is refused as ambiguous.
        ASSERT_TRUE(testsupport::write_bytes("3.PRF", "Syd\\ og mere\r\n"));
        // The name is stored as the code page 865 byte 0x9B, while the test asks for it in UTF-8.
        ASSERT_TRUE(testsupport::write_bytes("4.PRF", "S\x9b\\\r\n")); // Sø
    }
};

TEST_F(QueryTest, AGroupByItsFileInAnyCaseOrByItsName) {
    const struct {
        const char* given;
        bool found;
        // On success the file's name as the folder spells it, so 1.prf gives 1.PRF; otherwise the
        // whole message.
        std::string file_or_message;
    } cases[] = {
        {"1.prf", true, "1.PRF"},
        {"Nord", true, "1.PRF"},
        {"Sø", true, "4.PRF"},
        {"Syd", false, "2 grupper hedder »Syd«: 2.PRF og 3.PRF; angiv gruppefilen i stedet"},
        {"Vest", false, "ingen gruppe hedder »Vest«, og ingen gruppefil har det navn"},
        {"\xff", false, "GRUPPE: tegn 1: ugyldig UTF-8 (byten 0xFF)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::string file, message;
        // A wrong result ends the test here, so the next line reads the string that belongs to the
        // outcome.
        ASSERT_EQ(find_group(c.given, file, &message), c.found);
        EXPECT_EQ(c.found ? file : message, c.file_or_message);
    }
}

TEST(Query, ACriterionAsTheFormWouldHoldIt) {
    const struct {
        // 0 is the administration, 1 to 3 are the keywords; the messages name the field by it.
        int index;
        std::string given;
        bool taken;
        // A taken criterion is expected in code page 865: the two UTF-8 bytes of æ in »Færge«
        // become the single byte 0x91.
        std::string field_or_message;
    } cases[] = {
        {0, "DSB", true, "DSB"},
        {1, "drejeskive", true, "drejeskive"},
        {2, "Færge", true, "F\x91rge"},
        {1, "to ord", false,
         "søgeord 1 »to ord«: et mellemrum kan ikke søges (kun a-z, A-Z, æøåÆØÅ, cifre og #; "
         "tegnet ╧ tages også imod)"},
        {1, "to\u00A0ord", false,
         "søgeord 1 »to\u00A0ord«: et hårdt mellemrum kan ikke søges (kun a-z, A-Z, æøåÆØÅ, "
         "cifre og #; tegnet ╧ tages også imod)"},
        {2, "to\tord", false,
         "søgeord 2 »to\tord«: en tabulator kan ikke søges (kun a-z, A-Z, æøåÆØÅ, cifre og #; "
         "tegnet ╧ tages også imod)"},
        {0, "D-B", false,
         "baneforvaltningen »D-B«: tegnet »-« kan ikke søges (kun a-z, A-Z, æøåÆØÅ, cifre og #; "
         "tegnet ╧ tages også imod)"},
        {0, std::string(50, 'x'), false,
         "baneforvaltningen »" + std::string(50, 'x') + "«: 50 tegn, højst 49"},
        {3, "\xe6", false, "søgeord 3: tegn 1: ugyldig UTF-8 (byten 0xE6)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Zeroed anew for each row, so nothing of an earlier criterion can remain behind a shorter
        // one.
        char field[kCriterionSize] = {};
        std::string message;
        ASSERT_EQ(take_criterion(c.index, c.given, field, &message), c.taken);
        EXPECT_EQ(c.taken ? std::string(field) : message, c.field_or_message);
    }
}

} // namespace
