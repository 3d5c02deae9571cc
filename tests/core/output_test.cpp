// The rows of a search's output: CSV, the Danish spreadsheet's CSV and TSV,
// and rows of empty fields, which CSV quotes so that they read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/output.h"

namespace {

TEST(Output, RowsInEveryForm) {
    struct Case {
        std::vector<std::string> fields;
        RowForm form;
        std::string want;
    };
    const Case cases[] = {
        {{"a", "b,c", "d;e", "f\"g"}, RowForm::Csv, "a,\"b,c\",d;e,\"f\"\"g\"\r\n"},
        {{"a", "b,c", "d;e", "f\ng"}, RowForm::CsvDanish, "a;b,c;\"d;e\";\"f\ng\"\r\n"},
        {{"a\tb", "\"c\""}, RowForm::Tsv, "a b\t\"c\"\n"},
        {{"", "", "", ""}, RowForm::Csv, "\"\",\"\",\"\",\"\"\r\n"},
        {{" ", "", " ", ""}, RowForm::CsvDanish, "\" \";\"\";\" \";\"\"\r\n"},
        {{"", "x", "", ""}, RowForm::Csv, ",x,,\r\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_row(out, c.fields, c.form);
        EXPECT_EQ(out, c.want) << c.want;
    }
    EXPECT_TRUE(row_is_blank({"", " ", "  "}));
    EXPECT_FALSE(row_is_blank({"", "\t"}));
}

TEST(Output, TheDanishHeaderBeginsWithAByteOrderMark) {
    std::string out;
    append_header_row(out, RowForm::CsvDanish);
    EXPECT_EQ(out, "\xEF\xBB\xBFtitel;side;baneforvaltning;tekst;år\r\n");
    out.clear();
    append_header_row(out, RowForm::Csv);
    EXPECT_EQ(out, "titel,side,baneforvaltning,tekst,år\r\n");
}

} // namespace
