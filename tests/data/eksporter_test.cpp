// kveltaro-data eksporter run as a user runs it, and the round trip of a data
// file through eksporter --csv / --tsv and importer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <utility>

#include "data/data_support.h"
#include "support/case_name.h"
#include "support/sanitizer.h"

using namespace testsupport;

namespace {

// Runs the exporter on small files and compares its output, messages and exit status with exact
// expected text. A table row carries the bytes to export, the further arguments and the expected
// result; cases() builds the rows and the parameterised test writes, runs and compares one row at
// a time. Each run makes its own TempDir first, so no file passes from one row to the next. The
// separate tests cover an unreadable file and a chain where the exporter's output becomes the
// importer's input.
struct ExportCase {
    const char* what;
    std::string bytes;             // the file exported, as eks.dta in the current folder
    std::vector<std::string> args; // after "eksporter eks.dta"
    std::string out;
    std::string err;
    int status;
};

std::vector<ExportCase> cases() {
    return {
        {"text: code page 865 to UTF-8, CRs dropped, nothing after 0x1A",
         cp("Færger\r\n1\\DSB\\Storebælt\\1\r\n") + "\x1A" + "mere\r\n",
         {},
         "Færger\n1\\DSB\\Storebælt\\1\n",
         "",
         0},
        {"text: a last line without a line end stays so", "a\r\nb", {}, "a\nb", "", 0},
        {"text: a group file, bare LF, box characters",
         "Alle\\\n* T\xC9\xCD\\T.DTA\n",
         {},
         "Alle\\\n* T╔═\\T.DTA\n",
         "",
         0},
        {"csv: header, quoting, CR LF, a year with a backslash",
         cp("Titel\r\n1\\DSB\\Færge, \"Kong\"\\1980\\81\r\n2\\\\\\\r\n"),
         {"--csv"},
         "side,baneforvaltning,tekst,år\r\n1,DSB,\"Færge, \"\"Kong\"\"\",1980\\81\r\n2,,,\r\n",
         "",
         0},
        {"tsv: tab inside a field as a space, LF, no quoting",
         "T\r\n1\\DSB\\a\tb \"c\"\\1\r\n",
         {"--tsv"},
         "side\tbaneforvaltning\ttekst\tår\n1\tDSB\ta b \"c\"\t1\n",
         "",
         0},
        {"csv: a title only gives the header",
         "T\r\n",
         {"--csv"},
         "side,baneforvaltning,tekst,år\r\n",
         "",
         0},
        {"csv: a line with too few backslashes stops it, nothing written",
         "T\r\n1\\a\\b\\c\r\n1\\a\\b\r\n",
         {"--csv"},
         "",
         "eks.dta:3: linien har færre end tre omvendte skråstreger og er ikke en registerlinie\n",
         1},
        {"csv: a blank line",
         "T\r\n1\\a\\b\\c\r\n\r\n2\\a\\b\\c\r\n",
         {"--tsv"},
         "",
         "eks.dta:3: tom linie; kun registerlinier kan skrives som tabel\n",
         1},
        {"csv: a line over 148 characters",
         "T\r\n1\\a\\b\\" + std::string(143, 'c') + "\r\n",
         {"--csv"},
         "",
         "eks.dta:2: linien er 149 tegn, men en registerlinie har højst 148\n",
         1},
        {"csv-dansk: semicolons, a byte order mark, CR LF; ; quotes and line ends quoted",
         cp("T\r\n1\\DSB\\Færge; \"Kong\", 1954\\1980\r\n"),
         {"--csv-dansk"},
         "\xEF\xBB\xBFside;baneforvaltning;tekst;år\r\n1;DSB;\"Færge; \"\"Kong\"\", "
         "1954\";1980\r\n",
         "",
         0},
        {"csv: an entry of empty fields is quoted, so that it reads back as an entry",
         "T\r\n\\\\\\\r\n \\ \\ \\ \r\n",
         {"--csv"},
         "side,baneforvaltning,tekst,år\r\n\"\",\"\",\"\",\"\"\r\n\" \",\" \",\" \",\" \"\r\n",
         "",
         0},
        {"tsv cannot carry an entry of empty fields, and says so",
         "T\r\n1\\a\\b\\c\r\n \\ \\ \\ \r\n",
         {"--tsv"},
         "",
         "eks.dta:3: en registerlinie af tomme felter kan ikke skrives som TSV (den læses tilbage "
         "som en tom linie); --csv kan\n",
         1},
        {"both forms",
         "T\r\n",
         {"--csv", "--tsv"},
         "",
         "kveltaro-data: --csv, --csv-dansk og --tsv kan ikke bruges sammen (se: kveltaro-data "
         "eksporter --help)\n",
         2},
        {"two files",
         "T\r\n",
         {"b.dta"},
         "",
         "kveltaro-data: overflødigt argument »b.dta« (se: kveltaro-data eksporter --help)\n",
         2},
    };
}

class EksporterTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(EksporterTest, WritesUtf8) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    const ExportCase& c = GetParam();
    ASSERT_TRUE(write_bytes("eks.dta", c.bytes));
    std::vector<std::string> args{"eksporter", "eks.dta"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CommandResult r = run_data(args);
    // EXPECT rather than ASSERT, so that a failing row still shows its output, messages and status
    // together; c.what tells which row it was.
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Files, EksporterTest, ::testing::ValuesIn(cases()),
                         testsupport::NameByWhat());

TEST(EksporterCommand, AFileThatCannotBeRead) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_EQ(mkdir("mappe", 0755), 0);
    // A file that is not there, and a name that is there but is no file.
    const std::pair<const char*, const char*> Cases[] = {
        {"mangler.dta", "kveltaro-data: mangler.dta findes ikke\n"},
        {"mappe", "kveltaro-data: mappe kan ikke læses\n"},
    };
    for (const auto& [File, error_text] : Cases) {
        CommandResult r = run_data({"eksporter", File});
        EXPECT_EQ(r.status, 2) << File;
        EXPECT_EQ(r.err, error_text);
        EXPECT_EQ(r.out, "") << File;
    }
}

// eksporter --csv and importer --csv (and TSV) give the same data file again,
// with CR LF, whatever its entries hold: commas, quotes, tabs (TSV makes them
// blanks, so none there), backslashes in the year, every code page letter,
// and fields that a spreadsheet could take for formulas (written with one
// more apostrophe, which the importer takes away again).
TEST(EksporterCommand, RoundTripThroughCsvAndTsv) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    const std::string title = cp("Færger på Storebælt");
    const std::string entries = cp("1\\DSB\\Færge, \"Kong Frederik IX\"\\1954\r\n"
                                   "2\\\\\\\r\n"
                                   "iii\\HFHJ\\æøå ÆØÅ é ü « ½ ß\\1960\\61\\62\r\n"
                                   " 3 \\ DSB \\ blanke i kanterne \\ 1970 \r\n"
                                   "'=5\\=DSB\\+SUM(A1)\\-\r\n"
                                   "@6\\'DSB\\''=dobbelt\\'-1\r\n") +
                                "4\\DSB\\\xFF\x80\xB0\xDB\\1\r\n";
    // Entries of empty fields: CSV carries them, TSV cannot.
    const std::string empty = "\\\\\\\r\n \\ \\ \\ \r\n";
    for (const char* form : {"--csv", "--csv-dansk", "--tsv"}) {
        const bool tsv = std::string(form) == "--tsv";
        ASSERT_TRUE(write_files("idx", {{"A.DTA", title + "\r\n" + entries + (tsv ? "" : empty)}}));
        CommandResult output = run_data({"eksporter", "idx/A.DTA", form});
        ASSERT_EQ(output.status, 0) << output.err;
        EXPECT_NE(output.out.find("''=5"), std::string::npos) << form; // the guard written
        ASSERT_TRUE(write_bytes("tabel.txt", output.out));
        CommandResult imported = run_data({"-C", "idx", "importer", tsv ? "--tsv" : "--csv",
                                           "tabel.txt", "B.DTA", "--titel", "Færger på Storebælt"});
        ASSERT_EQ(imported.status, 0) << form << ": " << imported.err;
        EXPECT_EQ(read_bytes("idx/B.DTA"), read_bytes("idx/A.DTA")) << form;
        std::remove("idx/B.DTA");
    }
}

// With -C, FIL is a name in that folder (any letter case); a path with a '/'
// is taken from the current folder.
TEST(EksporterCommand, FileNamesAreInTheIndexFolder) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {{"DAMPLOK.DTA", "Damp\r\n"}}));
    CommandResult r = run_data({"-C", "idx", "eksporter", "damplok.dta"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Damp\n");
    r = run_data({"-C", "/", "eksporter", "idx/DAMPLOK.DTA"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Damp\n");
}

// A large table is written as it is read, never held: under a limit of 128
// MiB of address space, 64 MiB of entries go through.
TEST(EksporterCommand, ALargeTableIsStreamed) {
#if KVELTARO_ASAN
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under ulimit -v";
#endif
    TempDir t;
    ASSERT_TRUE(t.ok());
    std::string big = "T\r\n";
    const std::string entry =
        "12\\DSB\\Drejeskive i Nyborg, " + std::string(40, 'x') + "\\1857\r\n";
    while (big.size() < (std::size_t(64) << 20))
        big += entry;
    ASSERT_TRUE(write_files("idx", {{"A.DTA", big}}));
    CommandResult r = run_command({"/bin/sh", "-c",
                                   std::string("ulimit -v 131072; '") + KVELTARO_DATA_BINARY +
                                       "' -C idx eksporter --csv A.DTA | wc -l"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(std::stol(r.out), static_cast<long>((big.size() - 3) / entry.size()) + 1);
}

// --til writes the UTF-8 copy into a file, atomically; an existing one only
// with --erstat; a table that stops leaves nothing.
TEST(EksporterCommand, WritesACopyBesideIt) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    const std::string saved = cp("  Damptog på Als\r\n12 DSB Færgen 1958  \r\n");
    ASSERT_TRUE(write_files("idx", {{"RESULTAT", saved}, {"A.DTA", "T\r\n1\\a\r\n"}}));
    CommandResult r = run_data({"-C", "idx", "eksporter", "--til", "RESULTAT.txt", "RESULTAT"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "RESULTAT.txt er skrevet\n");
    EXPECT_EQ(read_bytes("idx/RESULTAT.txt"), "  Damptog på Als\n12 DSB Færgen 1958  \n");
    r = run_data({"-C", "idx", "eksporter", "--til", "RESULTAT.txt", "RESULTAT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kveltaro-data: RESULTAT.txt findes allerede; --erstat erstatter den\n");
    r = run_data({"-C", "idx", "eksporter", "--csv", "--til", "RESULTAT.txt", "--erstat", "A.DTA"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_bytes("idx/RESULTAT.txt"), "  Damptog på Als\n12 DSB Færgen 1958  \n");
    EXPECT_EQ(list_dir("idx"), (std::vector<std::string>{"A.DTA", "RESULTAT", "RESULTAT.txt"}));
}

// A target given as a path that exists but cannot be read is still an
// existing file: it is replaced only with --erstat.
TEST(EksporterCommand, AnUnreadableTargetIsReplacedOnlyWithErstat) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {{"RESULTAT", "12 DSB F\x91rgen 1958  \r\n"}}));
    ASSERT_TRUE(write_files("ud", {{"KOPI.txt", "gammel\n"}}));
    ASSERT_EQ(chmod("ud/KOPI.txt", 0200), 0);
    ASSERT_EQ(chmod(t.path().c_str(), 0777), 0);
    ASSERT_EQ(chmod("ud", 0777), 0);
    ASSERT_EQ(chmod("idx", 0755), 0);
    ASSERT_EQ(chmod("idx/RESULTAT", 0644), 0);
    int r = run_as_nobody([] {
        CommandResult c = run_data({"-C", "idx", "eksporter", "--til", "ud/KOPI.txt", "RESULTAT"});
        if (c.status != 1) return 10;
        if (c.err != "kveltaro-data: ud/KOPI.txt findes allerede; --erstat erstatter den\n")
            return 11;
        return 0;
    });
    if (r == kChildSkip) GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(r, 0);
    chmod("ud/KOPI.txt", 0644);
    EXPECT_EQ(read_bytes("ud/KOPI.txt"), "gammel\n");
}

} // namespace
