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

#include "data/soeg.h"
#include "formats/groupfile.h"
#include "groups/groups.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "screen/console.h"
#include "codepage/cp865.h"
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

struct Udfald {
    int status = -1;
    std::string ud, fejl;
};

// The bytes of a file outside the fixture folder, then removed.
std::string LaesOgFjern(const std::string& sti) {
    std::string b = read_bytes(sti);
    unlink(sti.c_str());
    return b;
}

std::string NyFil() {
    const char* base = std::getenv("TMPDIR");
    std::string sti =
        std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/kveltaro-soeg-XXXXXX";
    int fd = mkstemp(sti.data());
    if (fd >= 0) close(fd);
    return sti;
}

// body(argv) in a child process with standard input empty and its output caught
// (a stuck run is ended by an alarm).
Udfald IBarn(std::vector<std::string> a, const std::function<int(char** argv)>& body) {
    const std::string ud = NyFil(), fejl = NyFil();
    Udfald u;
    u.status = testsupport::run_in_child([&] {
        int i = open("/dev/null", O_RDONLY);
        int o = open(ud.c_str(), O_WRONLY | O_TRUNC);
        int e = open(fejl.c_str(), O_WRONLY | O_TRUNC);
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
    u.ud = LaesOgFjern(ud);
    u.fejl = LaesOgFjern(fejl);
    return u;
}

// søg with these arguments; foer runs in the child first, to set a seam.
Udfald Soeg(const std::vector<std::string>& args, const std::function<void()>& foer = {}) {
    std::vector<std::string> a = {"søg"};
    a.insert(a.end(), args.begin(), args.end());
    return IBarn(a, [&](char** argv) {
        if (foer) foer();
        return KommandoSoeg(static_cast<int>(a.size()), argv);
    });
}

std::string Linier(const std::vector<std::string>& utf8, const char* slut = "\n") {
    std::string out;
    for (const std::string& l : utf8)
        out += l + slut;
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
    void Skriv(const Filer& filer) {
        for (const auto& [navn, bytes] : filer)
            ASSERT_TRUE(write_bytes(navn, cp(bytes))) << navn;
    }
    // The file that F3 saves after this search in the screens: the criteria typed
    // into the form, Enter on the last field, F3 and a name.
    std::string F3(const char* PrfFilNavn, const char* PrfFilData, const Kriterier& k) {
        tb.script(k.BaneForv + "<Enter>" + k.Ord1 + "<Enter>" + k.Ord2 + "<Enter>" + k.Ord3 +
                  "<Enter><F3>GEMT<Enter>");
        DisplaySoegning(CurrentGroup::of(PrfFilNavn, PrfFilData));
        EXPECT_TRUE(tb.done());
        return LaesOgFjern("GEMT");
    }
};

std::vector<std::string> Args(const Kriterier& k) {
    return {"-b", k.BaneForv, k.Ord1, k.Ord2, k.Ord3};
}

// ---------------------------------------------------------------- the list

TEST_F(SoegTest, Cp865IsTheFileF3SavesForEverySearchOfTheScreensTests) {
    for (const Tilfaelde& t : kTilfaelde) {
        SCOPED_TRACE(t.navn);
        Skriv(kGrundFiler);
        Skriv(t.ekstra);
        char PrfFilData[150];
        LaesGruppeNavn("1.PRF", PrfFilData);
        const std::string gemt = F3("1.PRF", PrfFilData, t.k);
        std::vector<std::string> a = {"-g", "1.PRF", "--cp865"};
        for (const std::string& s : Args(t.k))
            a.push_back(s);
        Udfald u = Soeg(a);
        EXPECT_EQ(u.ud, gemt);
        EXPECT_EQ(u.fejl, "");
        EXPECT_EQ(u.status, t.hits > 0 ? 0 : 1);
    }
}

// Without -g every data file of the folder is searched, all selected, in the
// order group creation lists them: the list is the one F3 saves for a group
// that creation has just made under the name "(alle datafiler)".
TEST_F(SoegTest, WithoutAGroupEveryDataFileInCreationsOrder) {
    Skriv(kGrundFiler);
    Skriv({{"1.PRF", "Ingen\\\r\n"},
           {"c.dta", "Ærø-banen\r\n3\\DSB\\Drejeskive på Ærø\\1910\r\n"},
           {"0.DTA", "Aabenraa Amts Jernbaner\r\n9\\DSB\\Drejeskive\\1900\r\n"}});
    const std::vector<std::string> a = {"--cp865", "-b", "DSB", "Drejeskive"};
    Udfald u = Soeg(a);
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(testsupport::list_dir(),
              (std::vector<std::string>{"0.DTA", "1.PRF", "A.DTA", "B.DTA", "c.dta"}))
        << "no group file is written";

    ASSERT_EQ(remove("1.PRF"), 0);
    tb.script("(alle datafiler)<Enter>");
    char Navn[150] = {}, NyFilNavn[13] = {};
    ASSERT_EQ(OpretPrf(Navn, NyFilNavn), 0);
    EXPECT_EQ(u.ud, F3(NyFilNavn, "(alle datafiler)", {"DSB", "Drejeskive", "", ""}));

    // As text: UTF-8, LF, the two trailing blanks dropped.
    u = Soeg({"-b", "DSB", "Drejeskive"});
    EXPECT_EQ(u.ud, Linier(Hoved({"DSB", "Drejeskive", "", ""}, "(alle datafiler)") +
                           std::vector<std::string>{
                               " ", "* Aabenraa Amts Jernbaner", "9 DSB Drejeskive 1900", " ",
                               "* Skrift A", "12 DSB Drejeskive i Aarhus 1920", " ", "* Skrift B",
                               "7 DSB Drejeskive Gedser 1950", " ", "* Ærø-banen",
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
        Udfald u = Soeg({"-g", "1.PRF", "--cp865", "-b", "DSB", "Remise"}, with_threads);
        EXPECT_EQ(u.status, 0);
        EXPECT_TRUE(u.ud == saved) << u.ud.size() << " bytes, F3 saves " << saved.size();
        u = Soeg({"-g", "1.PRF", "-b", "DSB", "Remise"}, with_threads);
        EXPECT_EQ(u.status, 0);
        EXPECT_NE(u.ud.find("  Datafilen kan ikke åbnes: L13.DTA\n"), std::string::npos);
        if (text.empty()) text = u.ud;
        EXPECT_TRUE(u.ud == text);
    }
}

TEST_F(SoegTest, TextIsUtf8WithLfAndAnEmptyArgumentIsAnEmptyField) {
    Skriv(kGrundFiler);
    Udfald u = Soeg({"-g", "1.PRF", "-b", "DSB", "", "Drejeskive"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.ud,
              Linier(Hoved({"DSB", "", "Drejeskive", ""}) +
                     std::vector<std::string>{" ", "* Skrift A", "12 DSB Drejeskive i Aarhus 1920",
                                              " ", "* Skrift B", "7 DSB Drejeskive Gedser 1950"} +
                     Total(7, 2)));
}

// The command itself: søg and sog reach the subcommand, -C names the folder.
TEST_F(SoegTest, TheCommandTakesSoegAndSogInTheFolderOfMinusC) {
    Skriv(kGrundFiler);
    const Udfald her = Soeg({"-b", "DSB", "Drejeskive"});
    ASSERT_EQ(her.status, 0);
    ASSERT_EQ(chdir("/"), 0);
    for (const char* navn : {"søg", "sog"}) {
        testsupport::CommandResult u =
            testsupport::run_data({"-C", dir.path(), navn, "-b", "DSB", "Drejeskive"});
        EXPECT_EQ(u.status, 0) << navn << u.err;
        EXPECT_EQ(u.out, her.ud) << navn;
    }
    testsupport::CommandResult u = testsupport::run_data({"søg", "--help"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.out.rfind("Brug: kveltaro-data søg ", 0), 0u) << u.out;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

// ---------------------------------------------------------------- rows

// The title whole and without its mark, the four fields whole (not the hit line
// the list cuts at 80 characters); CSV quoted as RFC 4180 says, with CR LF; TSV
// with LF and a tab in a field as a space.
TEST_F(SoegTest, CsvAndTsvRows) {
    const std::string titel = "Skrift B, \"den lange\" " + std::string(80, 't');
    const std::string tekst = "Bro, \"Lille\" bælt " + std::string(90, 'x');
    Skriv({{"1.PRF", "Testgruppe\\\r\n* " + titel + "\\B.DTA\r\n*Skrift C\\C.DTA\r\n"},
           {"B.DTA", "Skrift B\r\n5\\DSB\\" + tekst + "\\1900\r\n6 a\\D\tS B\\Bro\\19\\20\r\n"},
           {"C.DTA", "Skrift C\r\n7\\DSB\\Bro\\\r\n"}});
    const std::string tekst8 = cp865::to_utf8(std::string_view(cp(tekst)));
    Udfald u = Soeg({"-g", "1.PRF", "--csv", "-b", "S", "Bro"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.fejl, "");
    EXPECT_EQ(u.ud, "titel,side,baneforvaltning,tekst,år\r\n"
                    "\"Skrift B, \"\"den lange\"\" " +
                        std::string(80, 't') + "\",5,DSB,\"Bro, \"\"Lille\"\" bælt " +
                        std::string(90, 'x') + "\",1900\r\n" + "\"Skrift B, \"\"den lange\"\" " +
                        std::string(80, 't') + "\",6 a,D\tS B,Bro,19\\20\r\n" +
                        "Skrift C,7,DSB,Bro,\r\n");
    u = Soeg({"-g", "1.PRF", "--tsv", "-b", "S", "Bro"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.ud, "titel\tside\tbaneforvaltning\ttekst\tår\n" + cp865::to_utf8(cp(titel)) +
                        "\t5\tDSB\t" + tekst8 + "\t1900\n" + cp865::to_utf8(cp(titel)) +
                        "\t6 a\tD S B\tBro\t19\\20\n" + "Skrift C\t7\tDSB\tBro\t\n");
}

// --csv-dansk: what a Danish spreadsheet opens by double-click.
TEST_F(SoegTest, DanishCsvRows) {
    Skriv({{"1.PRF", "Testgruppe\\\r\n* Skrift; B\\B.DTA\r\n"},
           {"B.DTA", "Skrift; B\r\n5\\DSB\\Bro, \"Lille\"\\1900\r\n"}});
    Udfald u = Soeg({"-g", "1.PRF", "--csv-dansk", "-b", "DSB", "Bro"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.ud, "\xEF\xBB\xBFtitel;side;baneforvaltning;tekst;år\r\n"
                    "\"Skrift; B\";5;DSB;\"Bro, \"\"Lille\"\"\";1900\r\n");
}

TEST_F(SoegTest, NoHitGivesTheHeaderRowAlone) {
    Skriv(kGrundFiler);
    Udfald u = Soeg({"-g", "1.PRF", "--csv", "XYZ"});
    EXPECT_EQ(u.status, 1);
    EXPECT_EQ(u.ud, "titel,side,baneforvaltning,tekst,år\r\n");
}

// A selected data file that cannot be opened keeps its line in the list and the
// status as the hits make it; the rows name it on standard error.
TEST_F(SoegTest, ADataFileThatCannotBeOpened) {
    Skriv(kGrundFiler);
    Skriv({{"1.PRF", "Testgruppe\\\r\n* Skrift C\\C.DTA\r\n* Skrift B\\B.DTA\r\n"}});
    ASSERT_EQ(mkdir("C.DTA", 0755), 0);
    Udfald u = Soeg({"-g", "1.PRF", "-b", "DSB", "Drejeskive"});
    EXPECT_EQ(u.status, 0);
    EXPECT_NE(u.ud.find("* Skrift C\n  Datafilen kan ikke åbnes: C.DTA\n"), std::string::npos)
        << u.ud;
    EXPECT_EQ(u.fejl, "");
    u = Soeg({"-g", "1.PRF", "--csv", "-b", "DSB", "Drejeskive"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.fejl, "kveltaro-data: C.DTA kan ikke læses\n");
    EXPECT_EQ(u.ud,
              "titel,side,baneforvaltning,tekst,år\r\nSkrift B,7,DSB,Drejeskive Gedser,1950\r\n");
    u = Soeg({"-g", "1.PRF", "--tsv", "Remise"});
    EXPECT_EQ(u.status, 1);
    EXPECT_EQ(u.fejl, "kveltaro-data: C.DTA kan ikke læses\n");
}

// ---------------------------------------------------------------- errors

struct Brugsfejl {
    std::vector<std::string> args;
    std::string naevnt; // what the message must name
};

TEST_F(SoegTest, UsageErrorsNameTheArgumentAndPrintNothing) {
    Skriv(kGrundFiler);
    const Brugsfejl kFejl[] = {
        {{}, "intet søgekriterium"},
        {{"-b", "", "", "", ""}, "intet søgekriterium"},
        {{"café"}, "»é«"},
        {{"-b", "DSB", "to ord"}, "» «"},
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
    for (const Brugsfejl& f : kFejl) {
        std::string hvad;
        for (const std::string& a : f.args)
            hvad += "[" + a + "]";
        SCOPED_TRACE(hvad);
        Udfald u = Soeg(f.args);
        EXPECT_EQ(u.status, 2);
        EXPECT_EQ(u.ud, "");
        EXPECT_EQ(u.fejl.rfind("kveltaro-data: ", 0), 0u) << u.fejl;
        EXPECT_NE(u.fejl.find(f.naevnt), std::string::npos) << u.fejl;
    }
    // At the limits the form's characters and lengths are taken.
    Udfald u = Soeg({"-b", std::string(48, 'a') + "ø", "#1", "Æ\u2567"});
    EXPECT_EQ(u.status, 1) << u.fejl;
}

TEST_F(SoegTest, GroupsByFileOrNameAndTheOnesThatCannotBeOpened) {
    Skriv(kGrundFiler);
    Skriv({{"2.PRF", "Anden\\\r\n* Skrift B\\B.DTA\r\n"}, {"3.PRF", "Anden\\\r\n"}});
    Udfald u = Soeg({"-g", "1.prf", "Remise"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.ud.rfind("Søgning i skriftgruppe 'Testgruppe'\n", 0), 0u) << u.ud;
    u = Soeg({"-g", "Testgruppe", "sporskifte"});
    EXPECT_EQ(u.status, 0);
    EXPECT_NE(u.ud.find("8 OHJ Signal og sporskifte 1960"), std::string::npos) << u.ud;
    // Two groups of one name: both named.
    u = Soeg({"-g", "Anden", "Remise"});
    EXPECT_EQ(u.status, 2);
    EXPECT_EQ(u.ud, "");
    EXPECT_NE(u.fejl.find("2.PRF"), std::string::npos) << u.fejl;
    EXPECT_NE(u.fejl.find("3.PRF"), std::string::npos) << u.fejl;
    // A group file that only another user may read.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    for (const char* n : {"1.PRF", "A.DTA", "B.DTA", "3.PRF"})
        ASSERT_EQ(chmod(n, 0644), 0);
    ASSERT_EQ(chmod("2.PRF", 0), 0);
    int rc = testsupport::run_as_nobody([] {
        Udfald n = Soeg({"-g", "2.PRF", "Remise"});
        if (n.status != 2) return 10;
        if (!n.ud.empty()) return 11;
        if (n.fejl.find("2.PRF") == std::string::npos) return 12;
        return 0;
    });
    if (rc == testsupport::kChildSkip) GTEST_SKIP() << "cannot change user here";
    EXPECT_EQ(rc, 0);
}

// A list that cannot be written is no success: standard output on a full disk.
TEST_F(SoegTest, AFullStandardOutputIsAnError) {
    Skriv(kGrundFiler);
    const std::string fejl = NyFil();
    const int status = testsupport::run_in_child([&] {
        int o = open("/dev/full", O_WRONLY);
        int e = open(fejl.c_str(), O_WRONLY | O_TRUNC);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) return 99;
        char a0[] = "søg", a1[] = "-b", a2[] = "DSB";
        char* argv[] = {a0, a1, a2, nullptr};
        return KommandoSoeg(3, argv);
    });
    const std::string besked = LaesOgFjern(fejl);
    if (status == 99) GTEST_SKIP() << "no /dev/full here";
    EXPECT_EQ(status, 2);
    EXPECT_NE(besked.find("standarduddata kan ikke skrives"), std::string::npos) << besked;
}

// ---------------------------------------------------------------- memory

struct Hukommelse {
    const char* navn;
    std::vector<std::string> args;
    long fejl_ved; // the node allocation that fails
    std::string ud;
};

// Allocations with -g 1.PRF and DSB: the five header lines, " " and the title of
// Skrift A, then its first hit line as the eighth. Without -g the listing of the
// two data files comes first.
TEST_F(SoegTest, MemoryRunningOutPrintsTheListSoFarAndExitsThree) {
    Skriv(kGrundFiler);
    const Kriterier k{"DSB", "", "", ""};
    const std::string hoved = Linier(Hoved(k) + std::vector<std::string>{" ", "* Skrift A"});
    const Hukommelse kTilf[] = {
        {"at a hit line", {"-g", "1.PRF", "-b", "DSB"}, 8, hoved},
        {"at a hit line, without -g",
         {"-b", "DSB"},
         10,
         Linier(Hoved(k, "(alle datafiler)") + std::vector<std::string>{" ", "* Skrift A"})},
        {"at a header line the run goes on",
         {"-g", "1.PRF", "-b", "DSB"},
         6,
         Linier(Hoved(k) +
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
    for (const Hukommelse& t : kTilf) {
        SCOPED_TRACE(t.navn);
        Udfald u = Soeg(t.args, [&] { seam::fail_alloc_at(t.fejl_ved); });
        EXPECT_EQ(u.status, 3);
        EXPECT_EQ(u.ud, t.ud);
        EXPECT_NE(u.fejl.find("hukommelse"), std::string::npos) << u.fejl;
    }
}

} // namespace
