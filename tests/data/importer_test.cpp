// kveltaro-data importer run as a user runs it: plain text, CSV and TSV in
// UTF-8, with and without characters the code page lacks; what it writes, what
// it reports, its exit status, and that a stop leaves no file behind.
#include <gtest/gtest.h>

#include "data/data_support.h"

using namespace testsupport;

namespace {

struct ImportCase {
    const char* what;
    std::string input_name;        // written in the current folder ("" for none)
    std::string input;             // its bytes, or standard input for "-"
    std::vector<std::string> args; // after "-C idx importer"
    std::string err;
    std::string out;
    int status;
    std::string file;  // the data file expected in idx ("" for none)
    std::string bytes; // its bytes
};

const std::string kStop = "kveltaro-data: importen er standset; ";

std::vector<ImportCase> cases() {
    return {
        {"plain UTF-8 with LF: Danish letters kept, the table's replacements reported",
         "skrift.txt",
         "Færger – en “oversigt”\n12\\DSB\\Færgen ‘Dronning Ingrid’ …\\1980\n\n13\\DSB\\Pris: 5 "
         "€\\1981\r\n",
         {"skrift.txt"},
         "skrift.txt:1:8: tegnet – (U+2013) er erstattet af -\n"
         "skrift.txt:1:13: tegnet “ (U+201C) er erstattet af \"\n"
         "skrift.txt:1:22: tegnet ” (U+201D) er erstattet af \"\n"
         "skrift.txt:2:15: tegnet ‘ (U+2018) er erstattet af '\n"
         "skrift.txt:2:31: tegnet ’ (U+2019) er erstattet af '\n"
         "skrift.txt:2:33: tegnet … (U+2026) er erstattet af ...\n"
         "skrift.txt:4:16: tegnet € (U+20AC) er erstattet af EUR\n",
         "SKRIFT.DTA er skrevet: titel og 2 registerlinier\n",
         0,
         "SKRIFT.DTA",
         cp("Færger - en \"oversigt\"\r\n12\\DSB\\Færgen 'Dronning Ingrid' ...\\1980\r\n13\\DSB\\"
            "Pris: 5 EUR\\1981\r\n")},
        {"every row of the table; characters the code page has are kept as they are",
         "t.txt",
         "T\n1\\—‐−„»‚\\«\xC2\xA0"
         "æøåÆØÅ\\1\n",
         {"t.txt", "TABEL.DTA"},
         "t.txt:2:3: tegnet — (U+2014) er erstattet af -\n"
         "t.txt:2:4: tegnet ‐ (U+2010) er erstattet af -\n"
         "t.txt:2:5: tegnet − (U+2212) er erstattet af -\n"
         "t.txt:2:6: tegnet „ (U+201E) er erstattet af \"\n"
         "t.txt:2:7: tegnet » (U+00BB) er erstattet af \"\n"
         "t.txt:2:8: tegnet ‚ (U+201A) er erstattet af '\n",
         "TABEL.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "TABEL.DTA",
         "T\r\n1\\---\"\"'\\\xAE\xFF\x91\x9B\x86\x92\x9D\x8F\\1\r\n"},
        {"a byte order mark and CR LF",
         "bom.txt",
         "\xEF\xBB\xBFTitel\r\n1\\a\\b\\c\r\n",
         {"bom.txt"},
         "",
         "BOM.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "BOM.DTA",
         "Titel\r\n1\\a\\b\\c\r\n"},
        {"the name from the file name: extension dropped, upper case, only letters and digits, "
         "cut to 8",
         "mine-færger 2024.txt",
         "T\n",
         {"mine-færger 2024.txt"},
         "",
         "MINEFÆRG.DTA er skrevet: titel og 0 registerlinier\n",
         0,
         "MINEFÆRG.DTA", // on disk a name is UTF-8
         "T\r\n"},
        {"a name with no usable character",
         "__.txt",
         "T\n",
         {"__.txt"},
         "kveltaro-data: der kan ikke dannes et navn af __.txt; angiv NAVN.DTA (se: "
         "kveltaro-data importer --help)\n",
         "",
         2,
         "",
         ""},
        {"standard input needs NAVN.DTA",
         "",
         "T\n",
         {"-"},
         "kveltaro-data: fra standardinddata skal NAVN.DTA angives (se: kveltaro-data importer "
         "--help)\n",
         "",
         2,
         "",
         ""},
        {"standard input",
         "",
         "T\n1\\a\\b\\c\n",
         {"-", "ind.dta"},
         "",
         "ind.dta er skrevet: titel og 1 registerlinie\n",
         0,
         "ind.dta",
         "T\r\n1\\a\\b\\c\r\n"},
        {"NAVN.DTA must be 8.3 and .DTA",
         "a.txt",
         "T\n",
         {"a.txt", "FORLANGTN.DTA"},
         "kveltaro-data: NAVN.DTA skal være et navn på formen 8+3 med endelsen .DTA, fx "
         "SKRIFT.DTA, eller en af listerne baneforv, sogeord og help1 til help6: FORLANGTN.DTA "
         "(se: kveltaro-data importer --help)\n",
         "",
         2,
         "",
         ""},
        {"NAVN.DTA of another extension",
         "a.txt",
         "T\n",
         {"a.txt", "A.TXT"},
         "kveltaro-data: NAVN.DTA skal være et navn på formen 8+3 med endelsen .DTA, fx "
         "SKRIFT.DTA, eller en af listerne baneforv, sogeord og help1 til help6: A.TXT (se: "
         "kveltaro-data importer --help)\n",
         "",
         2,
         "",
         ""},
        {"a character neither in the code page nor in the table",
         "a.txt",
         "T\n1\\DSB\\½ og ⅓\\1\n",
         {"a.txt"},
         "a.txt: tegnet ⅓ (U+2153) findes ikke i kodetabel 865: linie 2 kolonne 12\n" + kStop +
             "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"Latin-1 is found by its bytes and read as Windows-1252",
         "a.txt",
         "T\n1\\DSB\\F\xE6rge\\1\n",
         {"a.txt"},
         "a.txt: læst som Windows-1252\n",
         "A.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "A.DTA",
         "T\r\n1\\DSB\\F\x91rge\\1\r\n"},
        {"UTF-8 chosen with --tegnsaet: Latin-1 bytes are invalid UTF-8",
         "a.txt",
         "T\n1\\DSB\\F\xE6rge\\1\n",
         {"--tegnsaet", "utf8", "a.txt"},
         "a.txt:2:8: ugyldig UTF-8 (byten 0xE6)\n" + kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"a NUL byte",
         "a.txt",
         std::string("T\n1\\a\0\\b\\c\n", 11),
         {"a.txt"},
         "a.txt:2:4: NUL-byte (0x00) i teksten\n" + kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"a final 0x1A, followed by line ends only, is the end-of-file mark and dropped",
         "a.txt",
         "T\n1\\a\\b\\c\x1A\r\n",
         {"a.txt"},
         "",
         "A.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "A.DTA",
         "T\r\n1\\a\\b\\c\r\n"},
        {"a 0x1A with text after it stops",
         "a.txt",
         "T\n1\\a\\b\\c\n\x1A\nx",
         {"a.txt"},
         "a.txt:3:1: byten 0x1A (filslut) i teksten\n" + kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"an entry with fewer than three backslashes",
         "a.txt",
         "T\n1\\a\\b\\c\n1\\a\\b\n",
         {"a.txt"},
         "a.txt:3:1: linien har 2 omvendte skråstreger; en registerlinie er "
         "Side\\BaneForv\\Tekst\\År med "
         "mindst tre\n" +
             kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"an entry over 148 characters; one of 148 is fine",
         "a.txt",
         "T\n1\\a\\b\\" + std::string(142, 'c') + "\n1\\a\\b\\" + std::string(143, 'c') + "\n",
         {"a.txt"},
         "a.txt:3:1: registerlinien er 149 tegn lang, men højst 148 kan læses som én "
         "registerlinie\n" +
             kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"an empty title",
         "a.txt",
         "\n1\\a\\b\\c\n",
         {"a.txt"},
         "a.txt:1:1: titlen er tom\n" + kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"a title with a backslash",
         "a.txt",
         "Tog\\bane\n",
         {"a.txt"},
         "a.txt:1:4: titlen må ikke indeholde en omvendt skråstreg (\\), for den skiller felterne "
         "i gruppefilen\n" +
             kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"a title too long for its group line; one that just fits is fine",
         "a.txt",
         std::string(141, 'T') + "\n",
         {"a.txt"},
         "a.txt:1:1: titlen er for lang: gruppelinien (markering, titel, \\ og A.DTA) bliver 149 "
         "tegn, men højst 148 kan læses\n" +
             kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"the longest title",
         "a.txt",
         std::string(140, 'T') + "\n",
         {"a.txt"},
         "",
         "A.DTA er skrevet: titel og 0 registerlinier\n",
         0,
         "A.DTA",
         std::string(140, 'T') + "\r\n"},
        {"CSV from a spreadsheet: header, quoting, empty rows, a backslash in the year",
         "liste.csv",
         "\xEF\xBB\xBFSide,Baneforvaltning,Tekst,År\r\n12,DSB,\"Færge, \"\"Kong "
         "Frederik\"\"\",1980\r\n,,,\r\n\r\n"
         "13,DSB,Tog – og færge,1981\\82\r\n",
         {"liste.csv", "--titel", "Færger på “tværs”"},
         "kveltaro-data: --titel: tegn 11: tegnet “ (U+201C) er erstattet af \"\n"
         "kveltaro-data: --titel: tegn 17: tegnet ” (U+201D) er erstattet af \"\n"
         "liste.csv:1: overskriftsrækken er sprunget over\n"
         "liste.csv:5:12: tegnet – (U+2013) er erstattet af -\n",
         "LISTE.DTA er skrevet: titel og 2 registerlinier\n",
         0,
         "LISTE.DTA",
         cp("Færger på \"tværs\"\r\n12\\DSB\\Færge, \"Kong Frederik\"\\1980\r\n13\\DSB\\Tog - og "
            "færge\\1981\\82\r\n")},
        {"TSV: the tab separates, quotes are text",
         "liste.tsv",
         "side\tbaneforvaltning\ttekst\tår\n1\tDSB\t\"Tog\"\t1990\n",
         {"liste.tsv", "--titel=Tog"},
         "liste.tsv:1: overskriftsrækken er sprunget over\n",
         "LISTE.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "LISTE.DTA",
         "Tog\r\n1\\DSB\\\"Tog\"\\1990\r\n"},
        {"--csv is stronger than the extension",
         "liste.txt",
         "1,DSB,a,1990\n",
         {"--csv", "liste.txt", "--titel", "T"},
         "",
         "LISTE.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "LISTE.DTA",
         "T\r\n1\\DSB\\a\\1990\r\n"},
        {"CSV without --titel takes its title from the file name",
         "Tog på Bornholm.csv",
         "1,DSB,a,1990\n",
         {"Tog på Bornholm.csv"},
         "Tog på Bornholm.csv: titlen er taget af filnavnet: »Tog på Bornholm« (--titel giver en "
         "anden)\n",
         "TOGPÅBOR.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "TOGPÅBOR.DTA",
         cp("Tog på Bornholm\r\n1\\DSB\\a\\1990\r\n")},
        {"CSV from standard input needs --titel",
         "",
         "1,DSB,a,1990\n",
         {"--csv", "-", "L.DTA"},
         "kveltaro-data: CSV og TSV fra standardinddata kræver --titel (se: kveltaro-data "
         "importer --help)\n",
         "",
         2,
         "",
         ""},
        {"CSV: a row of other than four columns",
         "l.csv",
         "1,DSB,a,1990\n1,DSB,a\n",
         {"l.csv", "--titel", "T"},
         "l.csv:2:1: rækken har 3 kolonner, men en registerlinie har fire: side, baneforvaltning, "
         "tekst og "
         "år\n" +
             kStop + "L.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"CSV with semicolons: the separator is found from the first line",
         "l.csv",
         "1;DSB;a, b;1990\n",
         {"l.csv", "--titel", "T"},
         "l.csv: felterne skilles af semikolon\n",
         "L.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "L.DTA",
         "T\r\n1\\DSB\\a, b\\1990\r\n"},
        {"--skilletegn chooses where the first line misleads",
         "l.csv",
         "1,5;DSB;a;1990\n",
         {"l.csv", "--titel", "T", "--skilletegn", ";"},
         "",
         "L.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "L.DTA",
         "T\r\n1,5\\DSB\\a\\1990\r\n"},
        {"CSV: a backslash in tekst",
         "l.csv",
         "1,DSB,a\\b,1990\n",
         {"l.csv", "--titel", "T"},
         "l.csv:1:8: en omvendt skråstreg (\\) i side, baneforvaltning eller tekst ville skille "
         "registerlinien forkert\n" +
             kStop + "L.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"CSV: a line break in a quoted cell (Alt+Enter) and a tab become blanks, reported",
         "l.csv",
         "1,DSB,\"a\r\nb\",19\t90\n2,DSB,c,1991\n",
         {"l.csv", "--titel", "T"},
         "l.csv:1:9: et linieskift i en celle er erstattet af et mellemrum\n"
         "l.csv:2:6: en tabulator er erstattet af et mellemrum\n",
         "L.DTA er skrevet: titel og 2 registerlinier\n",
         0,
         "L.DTA",
         "T\r\n1\\DSB\\a b\\19 90\r\n2\\DSB\\c\\1991\r\n"},
        {"CSV: a quote never closed",
         "l.csv",
         "1,DSB,\"ab,1990\n",
         {"l.csv", "--titel", "T"},
         "l.csv:1:7: anførselstegnet lukkes aldrig\n" + kStop + "L.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"CSV: text after the closing quote",
         "l.csv",
         "1,DSB,\"a\"b,1990\n",
         {"l.csv", "--titel", "T"},
         "l.csv:1:10: tekst efter det afsluttende anførselstegn\n" + kStop +
             "L.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"an unknown option",
         "a.txt",
         "T\n",
         {"--utf16", "a.txt"},
         "kveltaro-data: ukendt tilvalg »--utf16« (se: kveltaro-data importer --help)\n",
         "",
         2,
         "",
         ""},
        {"--titel with plain text",
         "a.txt",
         "T\n",
         {"a.txt", "--titel", "X"},
         "kveltaro-data: --titel bruges kun med CSV og TSV; i almindelig tekst er første linie "
         "titlen (se: kveltaro-data importer --help)\n",
         "",
         2,
         "",
         ""},
        {"an input that cannot be read",
         "",
         "",
         {"findes-ikke.txt"},
         "kveltaro-data: findes-ikke.txt kan ikke åbnes\n",
         "",
         2,
         "",
         ""},
    };
}

class ImporterTest : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImporterTest, WritesOrStops) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    const ImportCase& c = GetParam();
    ASSERT_TRUE(write_files("idx", {}));
    if (!c.input_name.empty()) {
        ASSERT_TRUE(write_bytes(c.input_name, c.input));
    }
    std::vector<std::string> args{"-C", "idx", "importer"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CommandResult r = run_data(args, c.input_name.empty() ? c.input : "");
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
    std::map<std::string, std::string> want;
    if (!c.file.empty()) want[c.file] = c.bytes;
    EXPECT_EQ(folder_files("idx"), want) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Inputs, ImporterTest, ::testing::ValuesIn(cases()));

// An existing file in any letter case is never replaced without --erstat; with
// it, that file is replaced under its own name.
TEST(ImporterCommand, ReplacesOnlyWithErstat) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {{"skrift.dta", "Gammel\r\n"}}));
    ASSERT_TRUE(write_bytes("skrift.txt", "Ny\n"));
    CommandResult r = run_data({"-C", "idx", "importer", "skrift.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kveltaro-data: skrift.dta findes allerede med titlen »Gammel«; et ledigt "
                     "navn er SKRIFT2.DTA (--nyt-navn tager det), og --erstat erstatter den gamle "
                     "fil\n");
    EXPECT_EQ(folder_files("idx"),
              (std::map<std::string, std::string>{{"skrift.dta", "Gammel\r\n"}}));

    r = run_data({"-C", "idx", "importer", "--erstat", "skrift.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "skrift.dta er skrevet: titel og 0 registerlinier\n");
    EXPECT_EQ(folder_files("idx"), (std::map<std::string, std::string>{{"skrift.dta", "Ny\r\n"}}));
}

// A stop with --erstat leaves the old file as it was.
TEST(ImporterCommand, AStopLeavesTheOldFile) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {{"A.DTA", "Gammel\r\n"}}));
    ASSERT_TRUE(write_bytes("a.txt", "Ny\n1\\kun\n"));
    CommandResult r = run_data({"-C", "idx", "importer", "--erstat", "a.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(folder_files("idx"), (std::map<std::string, std::string>{{"A.DTA", "Gammel\r\n"}}));
}

// The file's path is taken from the folder the command started in, the data
// file goes into the index folder; the current folder gets nothing.
TEST(ImporterCommand, PathFromHereDataFileInTheIndexFolder) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("ind", {{"tog.txt", "Tog\n"}}));
    ASSERT_TRUE(write_files("idx", {}));
    CommandResult r = run_data({"-C", "idx", "importer", "ind/tog.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(folder_files("idx"), (std::map<std::string, std::string>{{"TOG.DTA", "Tog\r\n"}}));
    EXPECT_EQ(list_dir("."), (std::vector<std::string>{"idx", "ind"}));
}

} // namespace
