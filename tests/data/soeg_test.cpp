// kveltaro-data søg as a user runs it: arguments in; standard output, standard
// error and the exit status out, over small fixture folders. The list it prints
// is compared with the file F3 saves after the same search in the screens.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "codepage/cp865.h"
#include "data/soeg.h"
#include "formats/groupfile.h"
#include "groups/groups.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "platform/test_seams.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/run_cases.h"
#include "search/search.h"
#include "support/command.h"
#include "support/cptext.h"
#include "support/tempdir.h"

using namespace searchcases;
using testsupport::cp;
using testsupport::read_bytes;
using testsupport::write_bytes;

namespace {

struct RunOutcome {
    int status = -1;
    std::string output, failure;
};

// The bytes of a file outside the fixture folder, then removed.
std::string take_and_remove(const std::string& rel_path) {
    std::string b = read_bytes(rel_path);
    unlink(rel_path.c_str());
    return b;
}

std::string new_file() {
    const char* base = std::getenv("TMPDIR");
    std::string rel_path =
        std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/kveltaro-soeg-XXXXXX";
    int fd = mkstemp(rel_path.data());
    if (fd >= 0) close(fd);
    return rel_path;
}

// body(argv) in a child process with standard input empty and its output caught
// (a stuck run is ended by an alarm).
RunOutcome in_child(std::vector<std::string> a, const std::function<int(char** argv)>& body) {
    const std::string output = new_file(), failure = new_file();
    RunOutcome u;
    u.status = testsupport::run_in_child([&] {
        int i = open("/dev/null", O_RDONLY);
        int o = open(output.c_str(), O_WRONLY | O_TRUNC);
        int e = open(failure.c_str(), O_WRONLY | O_TRUNC);
        if (i < 0 || o < 0 || e < 0 || dup2(i, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0)
            return 99;
        alarm(30);
        std::vector<char*> argv;
        for (std::string& s : a)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        int r = body(argv.data());
        std::fflush(stdout);
        std::fflush(stderr);
        return r;
    });
    u.output = take_and_remove(output);
    u.failure = take_and_remove(failure);
    return u;
}

// søg with these arguments; foer runs in the child first, to set a seam.
RunOutcome search(const std::vector<std::string>& args, const std::function<void()>& before = {}) {
    std::vector<std::string> a = {"søg"};
    a.insert(a.end(), args.begin(), args.end());
    return in_child(a, [&](char** argv) {
        if (before) before();
        return exit_code(run_soeg(static_cast<int>(a.size()), argv));
    });
}

std::string lines(const std::vector<std::string>& utf8, const char* end_of = "\n") {
    std::string out;
    for (const std::string& l : utf8)
        out += l + end_of;
    return out;
}

struct SoegTest : ::testing::Test {
    testsupport::TempDir dir;
    TestBackend tb;

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        console_reset();
        set_backend(&tb);
    }
    void TearDown() override { set_backend(nullptr); }
    void put_text(const Files& files) {
        for (const auto& [name_text, bytes] : files)
            ASSERT_TRUE(write_bytes(name_text, cp(bytes))) << name_text;
    }
    // The file that F3 saves after this search in the screens: the criteria typed
    // into the form, Enter on the last field, F3 and a name.
    std::string F3(const char* group_file, const char* group_name, const criterion_ptrs& k) {
        tb.script(k.administration + "<Enter>" + k.keyword1 + "<Enter>" + k.keyword2 + "<Enter>" +
                  k.keyword3 + "<Enter><F3>GEMT<Enter>");
        display_search(CurrentGroup::of(group_file, group_name));
        EXPECT_TRUE(tb.done());
        return take_and_remove("GEMT");
    }
};

std::vector<std::string> Args(const criterion_ptrs& k) {
    return {"-b", k.administration, k.keyword1, k.keyword2, k.keyword3};
}

// ---------------------------------------------------------------- the list

TEST_F(SoegTest, Cp865IsTheFileF3SavesForEverySearchOfTheScreensTests) {
    for (const Cases& t : kCases) {
        SCOPED_TRACE(t.name_text);
        put_text(kBaseFiles);
        put_text(t.extra);
        char group_name[150];
        read_group_name_into("1.PRF", group_name);
        const std::string saved_text = F3("1.PRF", group_name, t.k);
        std::vector<std::string> a = {"-g", "1.PRF", "--cp865"};
        for (const std::string& s : Args(t.k))
            a.push_back(s);
        RunOutcome u = search(a);
        EXPECT_EQ(u.output, saved_text);
        EXPECT_EQ(u.failure, "");
        EXPECT_EQ(u.status, t.hits > 0 ? 0 : 1);
    }
}

// Without -g every data file of the folder is searched, all selected, in the
// order group creation lists them: the list is the one F3 saves for a group
// that creation has just made under the name "(alle datafiler)".
TEST_F(SoegTest, WithoutAGroupEveryDataFileInCreationsOrder) {
    put_text(kBaseFiles);
    put_text({{"1.PRF", "Ingen\\\r\n"},
              {"c.dta", "Ærø-banen\r\n3\\DSB\\Drejeskive på Ærø\\1910\r\n"},
              {"0.DTA", "Aabenraa Amts Jernbaner\r\n9\\DSB\\Drejeskive\\1900\r\n"}});
    const std::vector<std::string> a = {"--cp865", "-b", "DSB", "Drejeskive"};
    RunOutcome u = search(a);
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(testsupport::list_dir(),
              (std::vector<std::string>{"0.DTA", "1.PRF", "A.DTA", "B.DTA", "c.dta"}))
        << "no group file is written";

    ASSERT_EQ(remove("1.PRF"), 0);
    tb.script("(alle datafiler)<Enter>");
    char Name[150] = {}, new_file_name[13] = {};
    ASSERT_EQ(create_group_file(Name, new_file_name), 0);
    EXPECT_EQ(u.output, F3(new_file_name, "(alle datafiler)", {"DSB", "Drejeskive", "", ""}));

    // As text: UTF-8, LF, the two trailing blanks dropped.
    u = search({"-b", "DSB", "Drejeskive"});
    EXPECT_EQ(u.output, lines(head_of({"DSB", "Drejeskive", "", ""}, "(alle datafiler)") +
                              std::vector<std::string>{
                                  " ", "* Aabenraa Amts Jernbaner", "9 DSB Drejeskive 1900", " ",
                                  "* Skrift A", "12 DSB Drejeskive i Aarhus 1920", " ",
                                  "* Skrift B", "7 DSB Drejeskive Gedser 1950", " ", "* Ærø-banen",
                                  "3 DSB Drejeskive på Ærø 1910"} +
                              Total(11, 4)));
}

// A list far longer than the writer's buffer, written line by line as the run
// hands it over, on one thread and on eight workers: the bytes F3 saves, and
// the same text either way; a data file that cannot be opened in the middle.
TEST_F(SoegTest, ALongListWrittenAsItIsFoundIsTheListF3Saves) {
    std::string prf = "Lang\\\r\n";
    for (int f = 0; f < 30; ++f) {
        std::string name = std::to_string(f);
        name.insert(0, 1, 'L');
        name += ".DTA";
        prf += "* Skrift ";
        prf += std::to_string(f);
        prf += '\\';
        prf += name;
        prf += "\r\n";
        if (f == 13) continue; // named, but missing
        std::string data = "Skrift ";
        data += std::to_string(f);
        data += "\r\n";
        for (int i = 0; i < 200; ++i) {
            data += std::to_string(i);
            data += "\\DSB\\Remise nr. ";
            data += std::to_string(f * 1000 + i);
            data += "\\";
            data += std::to_string(1910 + i % 90);
            data += "\r\n";
        }
        ASSERT_TRUE(write_bytes(name, data));
    }
    ASSERT_TRUE(write_bytes("1.PRF", prf));
    const std::string saved = F3("1.PRF", "Lang", {"DSB", "Remise", "", ""});
    ASSERT_GT(saved.size(), 2u << 16); // more than two of the writer's buffers
    std::string text;
    for (const char* threads : {"1", "8"}) {
        SCOPED_TRACE(threads);
        const auto with_threads = [threads] { setenv("KVELTARO_THREADS", threads, 1); };
        RunOutcome u = search({"-g", "1.PRF", "--cp865", "-b", "DSB", "Remise"}, with_threads);
        EXPECT_EQ(u.status, 0);
        EXPECT_TRUE(u.output == saved) << u.output.size() << " bytes, F3 saves " << saved.size();
        u = search({"-g", "1.PRF", "-b", "DSB", "Remise"}, with_threads);
        EXPECT_EQ(u.status, 0);
        EXPECT_NE(u.output.find("  Datafilen kan ikke åbnes: L13.DTA\n"), std::string::npos);
        if (text.empty()) text = u.output;
        EXPECT_TRUE(u.output == text);
    }
}

TEST_F(SoegTest, TextIsUtf8WithLfAndAnEmptyArgumentIsAnEmptyField) {
    put_text(kBaseFiles);
    RunOutcome u = search({"-g", "1.PRF", "-b", "DSB", "", "Drejeskive"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.output,
              lines(head_of({"DSB", "", "Drejeskive", ""}) +
                    std::vector<std::string>{" ", "* Skrift A", "12 DSB Drejeskive i Aarhus 1920",
                                             " ", "* Skrift B", "7 DSB Drejeskive Gedser 1950"} +
                    Total(7, 2)));
}

// The command itself: søg and sog reach the subcommand, -C names the folder.
TEST_F(SoegTest, TheCommandTakesSoegAndSogInTheFolderOfMinusC) {
    put_text(kBaseFiles);
    const RunOutcome here_run = search({"-b", "DSB", "Drejeskive"});
    ASSERT_EQ(here_run.status, 0);
    ASSERT_EQ(chdir("/"), 0);
    for (const char* name_text : {"søg", "sog"}) {
        testsupport::CommandResult u =
            testsupport::run_data({"-C", dir.path(), name_text, "-b", "DSB", "Drejeskive"});
        EXPECT_EQ(u.status, 0) << name_text << u.err;
        EXPECT_EQ(u.out, here_run.output) << name_text;
    }
    testsupport::CommandResult u = testsupport::run_data({"søg", "--help"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.out.rfind("Brug: kveltaro-data søg ", 0), 0u) << u.out;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

// ------------------------------------------- the forgiving search, the years

const Files kSpellings = {
    {"1.PRF", "Testgruppe\\\r\n* Skrift A\\A.DTA\r\n* Skrift B\\B.DTA\r\n"},
    {"A.DTA", "Skrift A\r\n"
              "1\\DSB\\Næstved: drejeskive\\1923-24\r\n"
              "2\\dsb\\NÆSTVED remise\\ca. 1900\r\n"
              "3\\Dsb\\Naestved, Drejeskiven\\\r\n"
              "4\\SJ\\Göteborg\\19234\r\n"},
    {"B.DTA", "Skrift B\r\n"
              "5\\DSB\\Ålborg og Aalborg\\1935\r\n"
              "6\\DSB\\Gøteborg\\1950 og 1960\r\n"},
};

// The header names the forgiving search and the range, the list is the
// hits of the fold, and the saved form has the same lines.
TEST_F(SoegTest, ForgivingSearchAndYearsAreNamedInTheHeader) {
    put_text(kSpellings);
    RunOutcome u = search({"-g", "1.PRF", "--bredt", "-b", "dsb", "naestved"});
    EXPECT_EQ(u.status, 0) << u.failure;
    const std::vector<std::string> forgiving = {
        "- Bred søgning: store og små bogstaver ens, æ=ä=ae, ø=ö=oe, å=aa, é=e"};
    EXPECT_EQ(u.output, lines(head_of({"dsb", "naestved", "", ""}) + forgiving +
                              std::vector<std::string>{
                                  " ", "* Skrift A", "1 DSB Næstved: drejeskive 1923-24",
                                  "2 dsb NÆSTVED remise ca. 1900", "3 Dsb Naestved, Drejeskiven "} +
                              Total(8, 3)));
    u = search({"-g", "1.PRF", "--fra", "1900", "--til=1935", "--bredt", "--cp865", "Göteborg"});
    EXPECT_EQ(u.status, 1);
    u = search({"-g", "1.PRF", "--til", "1935", "--cp865"});
    EXPECT_EQ(u.status, 0) << u.failure;
    EXPECT_EQ(u.output,
              cp(lines(head_of({"", "", "", ""}) +
                           std::vector<std::string>{"- År: til 1935", " ", "* Skrift A",
                                                    "1 DSB Næstved: drejeskive 1923-24",
                                                    "2 dsb NÆSTVED remise ca. 1900", " ",
                                                    "* Skrift B", "5 DSB Ålborg og Aalborg 1935"} +
                           Total(8, 3),
                       "  \r\n")));
    u = search({"-g", "1.PRF", "--bredt", "--fra", "1950", "goeteborg"});
    EXPECT_EQ(u.output, lines(head_of({"", "goeteborg", "", ""}) + forgiving +
                              std::vector<std::string>{"- År: fra 1950", " ", "* Skrift B",
                                                       "6 DSB Gøteborg 1950 og 1960"} +
                              Total(8, 1)));
    // The exact search finds the one spelling, and says nothing more.
    u = search({"-g", "1.PRF", "-b", "DSB", "Næstved"});
    EXPECT_EQ(u.output, lines(head_of({"DSB", "Næstved", "", ""}) +
                              std::vector<std::string>{" ", "* Skrift A",
                                                       "1 DSB Næstved: drejeskive 1923-24"} +
                              Total(8, 1)));
}

// The rows are the hits of the forgiving search; a range alone is a search.
TEST_F(SoegTest, ForgivingRowsAndARangeAlone) {
    put_text(kSpellings);
    RunOutcome u = search({"-g", "1.PRF", "--bredt", "--csv", "aalborg"});
    EXPECT_EQ(u.output,
              "titel,side,baneforvaltning,tekst,år\r\nSkrift B,5,DSB,Ålborg og Aalborg,1935\r\n");
    u = search({"--tsv", "--fra", "1935"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.output, "titel\tside\tbaneforvaltning\ttekst\tår\n"
                        "Skrift B\t5\tDSB\tÅlborg og Aalborg\t1935\n"
                        "Skrift B\t6\tDSB\tGøteborg\t1950 og 1960\n");
}

// ---------------------------------------------------------------- rows

// The title whole and without its mark, the four fields whole (not the hit line
// the list cuts at 80 characters); CSV quoted as RFC 4180 says, with CR LF; TSV
// with LF and a tab in a field as a space.
TEST_F(SoegTest, CsvAndTsvRows) {
    const std::string title = "Skrift B, \"den lange\" " + std::string(80, 't');
    const std::string text_of = "Bro, \"Lille\" bælt " + std::string(90, 'x');
    put_text(
        {{"1.PRF", "Testgruppe\\\r\n* " + title + "\\B.DTA\r\n*Skrift C\\C.DTA\r\n"},
         {"B.DTA", "Skrift B\r\n5\\DSB\\" + text_of + "\\1900\r\n6 a\\D\tS B\\Bro\\19\\20\r\n"},
         {"C.DTA", "Skrift C\r\n7\\DSB\\Bro\\\r\n"}});
    const std::string text_865 = cp865::to_utf8(std::string_view(cp(text_of)));
    RunOutcome u = search({"-g", "1.PRF", "--csv", "-b", "S", "Bro"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.failure, "");
    EXPECT_EQ(u.output, "titel,side,baneforvaltning,tekst,år\r\n"
                        "\"Skrift B, \"\"den lange\"\" " +
                            std::string(80, 't') + "\",5,DSB,\"Bro, \"\"Lille\"\" bælt " +
                            std::string(90, 'x') + "\",1900\r\n" +
                            "\"Skrift B, \"\"den lange\"\" " + std::string(80, 't') +
                            "\",6 a,D\tS B,Bro,19\\20\r\n" + "Skrift C,7,DSB,Bro,\r\n");
    u = search({"-g", "1.PRF", "--tsv", "-b", "S", "Bro"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.output, "titel\tside\tbaneforvaltning\ttekst\tår\n" + cp865::to_utf8(cp(title)) +
                            "\t5\tDSB\t" + text_865 + "\t1900\n" + cp865::to_utf8(cp(title)) +
                            "\t6 a\tD S B\tBro\t19\\20\n" + "Skrift C\t7\tDSB\tBro\t\n");
}

// --csv-dansk: what a Danish spreadsheet opens by double-click.
TEST_F(SoegTest, DanishCsvRows) {
    put_text({{"1.PRF", "Testgruppe\\\r\n* Skrift; B\\B.DTA\r\n"},
              {"B.DTA", "Skrift; B\r\n5\\DSB\\Bro, \"Lille\"\\1900\r\n"}});
    RunOutcome u = search({"-g", "1.PRF", "--csv-dansk", "-b", "DSB", "Bro"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.output, "\xEF\xBB\xBFtitel;side;baneforvaltning;tekst;år\r\n"
                        "\"Skrift; B\";5;DSB;\"Bro, \"\"Lille\"\"\";1900\r\n");
}

TEST_F(SoegTest, NoHitGivesTheHeaderRowAlone) {
    put_text(kBaseFiles);
    RunOutcome u = search({"-g", "1.PRF", "--csv", "XYZ"});
    EXPECT_EQ(u.status, 1);
    EXPECT_EQ(u.output, "titel,side,baneforvaltning,tekst,år\r\n");
}

// A selected data file that cannot be opened keeps its line in the list and the
// status as the hits make it; the rows name it on standard error.
TEST_F(SoegTest, ADataFileThatCannotBeOpened) {
    put_text(kBaseFiles);
    put_text({{"1.PRF", "Testgruppe\\\r\n* Skrift C\\C.DTA\r\n* Skrift B\\B.DTA\r\n"}});
    ASSERT_EQ(mkdir("C.DTA", 0755), 0);
    RunOutcome u = search({"-g", "1.PRF", "-b", "DSB", "Drejeskive"});
    EXPECT_EQ(u.status, 0);
    EXPECT_NE(u.output.find("* Skrift C\n  Datafilen kan ikke åbnes: C.DTA\n"), std::string::npos)
        << u.output;
    EXPECT_EQ(u.failure, "");
    u = search({"-g", "1.PRF", "--csv", "-b", "DSB", "Drejeskive"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.failure, "kveltaro-data: C.DTA kan ikke læses\n");
    EXPECT_EQ(u.output,
              "titel,side,baneforvaltning,tekst,år\r\nSkrift B,7,DSB,Drejeskive Gedser,1950\r\n");
    u = search({"-g", "1.PRF", "--tsv", "Remise"});
    EXPECT_EQ(u.status, 1);
    EXPECT_EQ(u.failure, "kveltaro-data: C.DTA kan ikke læses\n");
}

// ---------------------------------------------------------------- errors

struct UsageError {
    std::vector<std::string> args;
    std::string named; // what the message must name
};

TEST_F(SoegTest, UsageErrorsNameTheArgumentAndPrintNothing) {
    put_text(kBaseFiles);
    const UsageError kError[] = {
        {{}, "--fra ÅR eller --til ÅR"},
        {{"-b", "", "", "", ""}, "intet søgekriterium"},
        {{"--bredt"}, "intet søgekriterium"},
        {{"--fra"}, "--fra"},
        {{"--til", "19x"}, "»19x«"},
        {{"--til", "19345"}, "»19345«"},
        {{"--fra=", "DSB"}, "--fra"},
        {{"--fra", "1950", "--til", "1940"}, "--fra 1950 ligger efter --til 1940"},
        {{"--fra", "1950", "--fra", "1960"}, "--fra er angivet to gange"},
        {{"--bredt", "café€"}, "€"},
        {{"--bredt", "a b"}, "mellemrum"},
        {{"café"}, "»é«"},
        {{"-b", "DSB", "to ord"}, "et mellemrum kan ikke søges"},
        {{"Bro-bygning"}, "»-«"},
        {{"a\\b"}, "»\\«"},
        {{"20€"}, "€"},
        {{"\xff"}, "søgeord 1"},
        {{std::string(50, 'a')}, "50 tegn"},
        {{"-b", std::string(49, 'a') + "ø"}, "baneforvaltningen"},
        {{"a", "b", "c", "fjerde"}, "»fjerde«"},
        {{"-b"}, "-b"},
        {{"-b", "DSB", "-b", "SJ"}, "-b"},
        {{"-g"}, "-g"},
        {{"--csv", "--tsv", "DSB"}, "--tsv"},
        {{"--cp865", "--csv", "DSB"}, "--csv"},
        {{"--farve", "DSB"}, "--farve"},
        {{"-g", "7.PRF", "DSB"}, "7.PRF"},
        {{"-g", "Ukendt gruppe", "DSB"}, "Ukendt gruppe"},
    };
    for (const UsageError& f : kError) {
        std::string what;
        for (const std::string& a : f.args)
            what += "[" + a + "]";
        SCOPED_TRACE(what);
        RunOutcome u = search(f.args);
        EXPECT_EQ(u.status, 2);
        EXPECT_EQ(u.output, "");
        EXPECT_EQ(u.failure.rfind("kveltaro-data: ", 0), 0u) << u.failure;
        EXPECT_NE(u.failure.find(f.named), std::string::npos) << u.failure;
    }
    // At the limits the form's characters and lengths are taken.
    RunOutcome u = search({"-b", std::string(48, 'a') + "ø", "#1", "Æ\u2567"});
    EXPECT_EQ(u.status, 1) << u.failure;
    // The forgiving search takes the code page's other letters, wherever --bredt stands.
    u = search({"café", "Straße", "--bredt", "-b", "ÄÖÜ"});
    EXPECT_EQ(u.status, 1) << u.failure;
}

TEST_F(SoegTest, GroupsByFileOrNameAndTheOnesThatCannotBeOpened) {
    put_text(kBaseFiles);
    put_text({{"2.PRF", "Anden\\\r\n* Skrift B\\B.DTA\r\n"}, {"3.PRF", "Anden\\\r\n"}});
    RunOutcome u = search({"-g", "1.prf", "Remise"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.output.rfind("Søgning i skriftgruppe 'Testgruppe'\n", 0), 0u) << u.output;
    u = search({"-g", "Testgruppe", "sporskifte"});
    EXPECT_EQ(u.status, 0);
    EXPECT_NE(u.output.find("8 OHJ Signal og sporskifte 1960"), std::string::npos) << u.output;
    // Two groups of one name: both named.
    u = search({"-g", "Anden", "Remise"});
    EXPECT_EQ(u.status, 2);
    EXPECT_EQ(u.output, "");
    EXPECT_NE(u.failure.find("2.PRF"), std::string::npos) << u.failure;
    EXPECT_NE(u.failure.find("3.PRF"), std::string::npos) << u.failure;
    // A group file that only another user may read.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    for (const char* n : {"1.PRF", "A.DTA", "B.DTA", "3.PRF"})
        ASSERT_EQ(chmod(n, 0644), 0);
    ASSERT_EQ(chmod("2.PRF", 0), 0);
    int rc = testsupport::run_as_nobody([] {
        RunOutcome n = search({"-g", "2.PRF", "Remise"});
        if (n.status != 2) return 10;
        if (!n.output.empty()) return 11;
        if (n.failure.find("2.PRF") == std::string::npos) return 12;
        return 0;
    });
    if (rc == testsupport::kChildSkip) GTEST_SKIP() << "cannot change user here";
    EXPECT_EQ(rc, 0);
}

// A list that cannot be written is no success: standard output on a full disk.
TEST_F(SoegTest, AFullStandardOutputIsAnError) {
    put_text(kBaseFiles);
    const std::string failure = new_file();
    const int status = testsupport::run_in_child([&] {
        int o = open("/dev/full", O_WRONLY);
        int e = open(failure.c_str(), O_WRONLY | O_TRUNC);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) return 99;
        char a0[] = "søg", a1[] = "-b", a2[] = "DSB";
        char* argv[] = {a0, a1, a2, nullptr};
        return exit_code(run_soeg(3, argv));
    });
    const std::string message = take_and_remove(failure);
    if (status == 99) GTEST_SKIP() << "no /dev/full here";
    EXPECT_EQ(status, 2);
    EXPECT_NE(message.find("standarduddata kan ikke skrives"), std::string::npos) << message;
}

// ---------------------------------------------------------------- memory

struct Memory {
    const char* name_text;
    std::vector<std::string> args;
    long error_at; // the node allocation that fails
    std::string output;
};

// Allocations with -g 1.PRF and DSB: the five header lines, " " and the title of
// Skrift A, then its first hit line as the eighth. Without -g the listing of the
// two data files comes first.
TEST_F(SoegTest, MemoryRunningOutPrintsTheListSoFarAndExitsThree) {
    put_text(kBaseFiles);
    const criterion_ptrs k{"DSB", "", "", ""};
    const std::string head = lines(head_of(k) + std::vector<std::string>{" ", "* Skrift A"});
    const Memory kCaseTable[] = {
        {"at a hit line", {"-g", "1.PRF", "-b", "DSB"}, 8, head},
        {"at a hit line, without -g",
         {"-b", "DSB"},
         10,
         lines(head_of(k, "(alle datafiler)") + std::vector<std::string>{" ", "* Skrift A"})},
        {"at a header line the run goes on",
         {"-g", "1.PRF", "-b", "DSB"},
         6,
         lines(head_of(k) +
               std::vector<std::string>{"* Skrift A", "12 DSB Drejeskive i Aarhus 1920",
                                        "13 DSB Remise 1921", " ", "* Skrift B",
                                        "7 DSB Drejeskive Gedser 1950"} +
               Total(7, 3))},
        {"rows: only the hits in the list",
         {"-g", "1.PRF", "--csv", "-b", "DSB"},
         9,
         "titel,side,baneforvaltning,tekst,år\r\nSkrift A,12,DSB,Drejeskive i Aarhus,1920\r\n"},
        {"listing the data files", {"-b", "DSB"}, 1, ""},
    };
    for (const Memory& t : kCaseTable) {
        SCOPED_TRACE(t.name_text);
        RunOutcome u = search(t.args, [&] { seam::fail_alloc_at(t.error_at); });
        EXPECT_EQ(u.status, 3);
        EXPECT_EQ(u.output, t.output);
        EXPECT_NE(u.failure.find("hukommelse"), std::string::npos) << u.failure;
    }
}

} // namespace
