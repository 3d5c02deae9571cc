// The folder's data files as group creation lists them.
#include "formats/datafiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/tempdir.h"

namespace {

struct DataFilesTest : testsupport::ScreenTest {};

// A name holding a CR or LF would split its group line, a 0x1A would end the
// group file for every reader: such a data file is never listed for a group.
TEST_F(DataFilesTest, NamesThatCannotStandInAGroupLineAreNotListed) {
    for (const char* name : {"OK.DTA", "A\nB.DTA", "C\rD.DTA", "E\x1a.DTA"})
        ASSERT_TRUE(testsupport::write_bytes(name, "Titel\r\n1\\DSB\\Tog\\1950\r\n")) << name;
    LineList list;
    ASSERT_EQ(all_data_files(list), ListingOutcome::Listed);
    std::vector<std::string> names;
    for (const DataRec* p = list.head(); p != nullptr; p = p->next)
        names.push_back(p->file_name);
    EXPECT_EQ(names, std::vector<std::string>{"OK.DTA"});
}

} // namespace
