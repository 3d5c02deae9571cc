// The writers of a search's output: list lines as text or as F3's bytes, and
// the CSV, Danish CSV and TSV rows (a row of empty fields quoted in CSV, so
// that it reads back as a row).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/output.h"

namespace {

TEST(Output, ListLinesAsTextAndAsTheBytesF3Saves) {
    DataRec line{};
    std::strcpy(line.data, "12 DSB Drejeskive i \x86rhus 1920"); // å in code page 865
    std::strcpy(line.file_name, " ");
    std::string text, cp865;
    append_list_line(text, line, ListForm::Text);
    append_list_line(cp865, line, ListForm::Cp865);
    EXPECT_EQ(text, "12 DSB Drejeskive i århus 1920\n");
    EXPECT_EQ(cp865,
              "12 DSB Drejeskive i \x86rhus 1920  \r\n"); // the text, a blank, the column " "
}

TEST(Output, RowsQuoteForCsvAndDropTabsForTsv) {
    const struct {
        RowForm form;
        std::vector<std::string> fields;
        std::string row;
    } cases[] = {
        {RowForm::Csv, {"a", "b"}, "a,b\r\n"},
        {RowForm::Csv, {"a,b", "say \"hi\"", "x\ny"}, "\"a,b\",\"say \"\"hi\"\"\",\"x\ny\"\r\n"},
        {RowForm::Csv, {"", ""}, "\"\",\"\"\r\n"},
        {RowForm::Csv, {"", "x", "", ""}, ",x,,\r\n"},
        {RowForm::Tsv, {"a\tb", "c,\"d\""}, "a b\tc,\"d\"\n"},
        {RowForm::CsvDanish, {"a", "b,c", "d;e", "f\ng"}, "a;b,c;\"d;e\";\"f\ng\"\r\n"},
        {RowForm::CsvDanish, {" ", "", " ", ""}, "\" \";\"\";\" \";\"\"\r\n"},
        // A cell a spreadsheet could take for a formula gets one more apostrophe.
        {RowForm::Csv,
         {"=SUM(A1)", "+45", "-", "@x", "'=1", "'a", "a=b", " =c"},
         "'=SUM(A1),'+45,'-,'@x,''=1,''a,a=b, =c\r\n"},
        {RowForm::Csv, {"\tx", "\ry", "=a,b"}, "'\tx,\"'\ry\",\"'=a,b\"\r\n"},
        {RowForm::Tsv, {"=1", "\tx"}, "'=1\t' x\n"},
        {RowForm::CsvDanish, {"-1", "a"}, "'-1;a\r\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        append_row(out, c.fields, c.form);
        EXPECT_EQ(out, c.row);
    }
    EXPECT_TRUE(row_is_blank({"", " ", "  "}));
    EXPECT_FALSE(row_is_blank({"", "\t"}));
}

TEST(Output, TheDanishHeaderBeginsWithAByteOrderMark) {
    std::string out;
    append_header_row(out, RowForm::CsvDanish);
    EXPECT_EQ(out, "\xEF\xBB\xBFtitel;side;baneforvaltning;tekst;år\r\n");
}

TEST(Output, AHitsRowHasTheTitleWithoutItsMarkAndTheFieldsInUtf8) {
    std::string out;
    append_header_row(out, RowForm::Csv);
    append_hit_row(out, "* Damplokomotiver i Danmark",
                   EntryFields{"1", "SJS",
                               "K\x9b"
                               "benhavn: ny drejeskive",
                               "1850"},
                   RowForm::Csv);
    append_hit_row(out, "*Uden mellemrum", EntryFields{"2", "", "Bro, ny", "19\\20"}, RowForm::Tsv);
    EXPECT_EQ(out, "titel,side,baneforvaltning,tekst,år\r\n"
                   "Damplokomotiver i Danmark,1,SJS,København: ny drejeskive,1850\r\n"
                   "Uden mellemrum\t2\t\tBro, ny\t19\\20\n");
}

} // namespace
