// kveltaro-data opdater run as a user runs it: groups before and after data
// files come and go, titles change, and the ways of naming a group.
#include <gtest/gtest.h>

#include "data/data_support.h"
#include "support/case_name.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testsupport;

namespace {

// One run of the command: the folder it starts from, its arguments, and what it must print, return
// and leave on disk. The expected values are compared exactly, so any change of wording in the
// command's messages must be followed here.
struct OpdaterCase {
    const char* what;
    // Pairs of file name and raw bytes. Their order does not matter, since the names are sorted
    // before the folder is compared with them.
    Files files;                   // the index folder before
    std::vector<std::string> args; // after "-C idx opdater"
    std::string out;
    // A row that expects a message here expects nothing on standard output and a status other than
    // 0.
    std::string err;
    // 0 both when lines were changed and when there was nothing to do. In the table, 2 stands for
    // arguments that do not lead to exactly one group, and 1 for a group file that was found but
    // is empty.
    int status;
    // Not always the group that was asked for: the row for "Alle skrifter" looks at 2.prf, to show
    // that the other group was left alone. Empty when the row has no group file to look at.
    std::string group; // the group file looked at after the run
    // Code page bytes, while out and err are UTF-8: the title printed as »Æble« stands in the file
    // as 0x92 followed by "ble".
    std::string after; // its bytes then
};

// Longer than the 148 characters a group line may have, so a title made of it has to be cut. A new
// line spends 2 characters on the mark, 1 on the backslash and 5 on "L.DTA", which leaves 148 - 8
// = 140 for the title.
const std::string kLong(150, 'L');

std::vector<OpdaterCase> cases() {
    // The titles sort in another order than the file names: Als, Amager, Bornholm are C, A, B.
    // Additions listed by file name instead of by title would therefore fail the rows below.
    const Files three = {{"A.DTA", "Amager\r\n"}, {"B.DTA", "Bornholm\r\n"}, {"C.DTA", "Als\r\n"}};
    // Takes both lists by value, so each row gets its own copy and the shared three files stay as
    // they are.
    auto plus = [](Files f, Files more) {
        f.insert(f.end(), more.begin(), more.end());
        return f;
    };
    // In the row on wrong titles, "Amager" is the beginning of "Amager Banen" and is still
    // replaced, while the 78 and 148 letter beginnings of the long title are kept: being a
    // beginning is not enough, the length must be that of a cut title. The same row writes a.DTA
    // for A.DTA, and that spelling survives the correction. In the 0x1A row the text from that
    // byte on is dropped when the file is rewritten, and its X.DTA is not reported as removed.
    return {
        {"nothing to do: the file is left as it was, LF and all",
         plus(three, {{"1.PRF", "Alle\\\n* Amager\\A.DTA\n  Bornholm\\b.dta\n* Als\\C.DTA"}}),
         {"1.PRF"},
         "1.PRF: ingen ændringer\n",
         "",
         0,
         "1.PRF",
         "Alle\\\n* Amager\\A.DTA\n  Bornholm\\b.dta\n* Als\\C.DTA"},
        {"new files after the kept lines, unselected, in creation's order",
         plus(three, {{"1.PRF", "Alle\\\r\n* Bornholm\\B.DTA\r\n"}}),
         {"1.PRF"},
         "1.PRF: tilføjet (fravalgt): C.DTA »Als«\n"
         "1.PRF: tilføjet (fravalgt): A.DTA »Amager«\n",
         "",
         0,
         "1.PRF",
         "Alle\\\r\n* Bornholm\\B.DTA\r\n  Als\\C.DTA\r\n  Amager\\A.DTA\r\n"},
        {"--vaelg-nye selects them",
         plus(three, {{"1.PRF", "Alle\\\r\n* Bornholm\\B.DTA\r\n"}}),
         {"--vaelg-nye", "1.PRF"},
         "1.PRF: tilføjet (valgt): C.DTA »Als«\n1.PRF: tilføjet (valgt): A.DTA »Amager«\n",
         "",
         0,
         "1.PRF",
         "Alle\\\r\n* Bornholm\\B.DTA\r\n* Als\\C.DTA\r\n* Amager\\A.DTA\r\n"},
        {"a removed file's line goes; line 1 and lines without a backslash stay; 0x1A ends it",
         plus(three, {{"1.PRF", "Alle\\\r\n* Amager\\A.DTA\r\nen note\r\n* Borte\\BORTE.DTA\r\n  "
                                "Bornholm\\B.DTA\r\n* Als\\C.DTA\r\n\x1A* Skrald\\X.DTA\r\n"}}),
         {"1.PRF"},
         "1.PRF: fjernet, datafilen findes ikke: BORTE.DTA »Borte«\n",
         "",
         0,
         "1.PRF",
         "Alle\\\r\n* Amager\\A.DTA\r\nen note\r\n  Bornholm\\B.DTA\r\n* Als\\C.DTA\r\n"},
        {"a wrong title is replaced, mark and name kept; a cut one stays",
         {{"A.DTA", "Amager Banen\r\n"},
          {"L.DTA", kLong + "\r\n"},
          {"M.DTA", kLong + "\r\n"},
          {"1.PRF", "Alle\\\r\n  Amager\\a.DTA\r\n* " + kLong.substr(0, 78) + "\\L.DTA\r\n* " +
                        kLong.substr(0, 148) + "\\M.DTA\r\n"}},
         {"1.PRF"},
         "1.PRF: titel rettet: a.DTA »Amager« -> »Amager Banen«\n",
         "",
         0,
         "1.PRF",
         "Alle\\\r\n  Amager Banen\\a.DTA\r\n* " + kLong.substr(0, 78) + "\\L.DTA\r\n* " +
             kLong.substr(0, 148) + "\\M.DTA\r\n"},
        {"a new file's title is cut so that its whole line stays within 148 characters, "
         "and at a backslash",
         {{"L.DTA", kLong + "\r\n"}, {"S.DTA", "Tog\\bane\r\n"}, {"1.PRF", "Alle\\\r\n"}},
         {"1.PRF"},
         "1.PRF: tilføjet (fravalgt): L.DTA »" + kLong.substr(0, 140) +
             "« (titlen er afkortet, så linien holder sig inden for 148 tegn)\n"
             "1.PRF: tilføjet (fravalgt): S.DTA »Tog«\n",
         "",
         0,
         "1.PRF",
         "Alle\\\r\n  " + kLong.substr(0, 140) + "\\L.DTA\r\n  Tog\\S.DTA\r\n"},
        {"names that cannot stand in a group line are never written, and are named",
         {{"A\nB.DTA", "Ab\r\n"},
          {"C\x1A"
           "D.DTA",
           "Cd\r\n"},
          {"E.DTA", "E\r\n"},
          {"1.PRF", "Alle\\\r\n"}},
         {"1.PRF"},
         "1.PRF: springet over, navnet kan ikke stå i en gruppelinie: A\\nB.DTA\n"
         "1.PRF: springet over, navnet kan ikke stå i en gruppelinie: C\\032D.DTA\n"
         "1.PRF: tilføjet (fravalgt): E.DTA »E«\n",
         "",
         0,
         "1.PRF",
         "Alle\\\r\n  E\\E.DTA\r\n"},
        {"a line naming a file that the search reads, though its name is not 8.3, stays",
         {{"LANGTNAVN.DTA", "Lang titel\r\n"},
          {"1.PRF", "Alle\\\r\n* Lang titel\\LANGTNAVN.DTA\r\n"}},
         {"1.PRF"},
         "1.PRF: ingen ændringer\n",
         "",
         0,
         "1.PRF",
         "Alle\\\r\n* Lang titel\\LANGTNAVN.DTA\r\n"},
        {"a raw code page name beside its UTF-8 twin is one file, the UTF-8 one",
         {{"\x92"
           "BLE.DTA",
           "R\x86\r\n"},
          {"\xC3\x86"
           "BLE.DTA",
           "\x92"
           "ble\r\n"},
          {"1.PRF", "Alle\\\r\n"}},
         {"1.PRF"},
         "1.PRF: tilføjet (fravalgt): ÆBLE.DTA »Æble«\n",
         "",
         0,
         "1.PRF",
         "Alle\\\r\n  \x92"
         "ble\\\x92"
         "BLE.DTA\r\n"},
        {"the group by its name, whole, and its file in any letter case",
         plus(three, {{"1.PRF", "Alle skrifter\\\r\n"}, {"2.prf", "Alle\\\r\n"}}),
         {"Alle skrifter"},
         "1.PRF: tilføjet (fravalgt): C.DTA »Als«\n"
         "1.PRF: tilføjet (fravalgt): A.DTA »Amager«\n"
         "1.PRF: tilføjet (fravalgt): B.DTA »Bornholm«\n",
         "",
         0,
         "2.prf",
         "Alle\\\r\n"},
        {"a group file in another letter case",
         plus(three, {{"2.prf", "Alle\\\r\n"}}),
         {"2.PRF"},
         "2.prf: tilføjet (fravalgt): C.DTA »Als«\n"
         "2.prf: tilføjet (fravalgt): A.DTA »Amager«\n"
         "2.prf: tilføjet (fravalgt): B.DTA »Bornholm«\n",
         "",
         0,
         "2.prf",
         "Alle\\\r\n  Als\\C.DTA\r\n  Amager\\A.DTA\r\n  Bornholm\\B.DTA\r\n"},
        {"a Danish group name",
         {{"1.PRF", cp("Færger\\\r\n")}},
         {"Færger"},
         "1.PRF: ingen ændringer\n",
         "",
         0,
         "1.PRF",
         cp("Færger\\\r\n")},
        {"two groups of one name",
         {{"1.PRF", "Alle\\\r\n"}, {"3.PRF", "Alle\\x\r\n"}},
         {"Alle"},
         "",
         "kveltaro-data: 2 grupper hedder »Alle«: 1.PRF og 3.PRF; angiv gruppefilen i "
         "stedet\n",
         2,
         "1.PRF",
         "Alle\\\r\n"},
        {"a part of a name is no name",
         {{"1.PRF", "Alle skrifter\\\r\n"}},
         {"Alle"},
         "",
         "kveltaro-data: ingen gruppe hedder »Alle«, og ingen gruppefil har det navn\n",
         2,
         "1.PRF",
         "Alle skrifter\\\r\n"},
        {"an empty group file has no name line",
         {{"1.PRF", ""}, {"A.DTA", "A\r\n"}},
         {"1.PRF"},
         "",
         "kveltaro-data: 1.PRF er tom og har ingen navnelinie; lav gruppen på ny (N i "
         "Skriftgrupper)\n",
         1,
         "1.PRF",
         ""},
        {"no GRUPPE",
         {},
         {},
         "",
         "kveltaro-data: der mangler en GRUPPE (se: kveltaro-data opdater --help)\n",
         2,
         "",
         ""},
        {"an unknown option",
         {},
         {"--alle", "1.PRF"},
         "",
         "kveltaro-data: ukendt tilvalg »--alle« (se: kveltaro-data opdater --help)\n",
         2,
         "",
         ""},
    };
}

class OpdaterTest : public ::testing::TestWithParam<OpdaterCase> {};

TEST_P(OpdaterTest, BringsTheGroupUpToDate) {
    // The relative paths below, "idx" among them, lie inside this fresh folder.
    TempDir t;
    ASSERT_TRUE(t.ok());
    const OpdaterCase& c = GetParam();
    ASSERT_TRUE(write_files("idx", c.files));
    std::vector<std::string> args{"-C", "idx", "opdater"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CommandResult r = run_data(args);
    // These checks do not stop the test, so a failing row shows its output, message, status and
    // bytes together.
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
    // Rows that fail on their arguments alone start from an empty folder and have no file to read.
    if (!c.group.empty()) {
        EXPECT_EQ(read_bytes("idx/" + c.group), c.after) << c.what;
    }
    // Nothing else in the folder changes, and no temporary file is left.
    std::vector<std::string> names;
    for (const auto& [n, b] : c.files)
        names.push_back(n);
    // The rows put 1.PRF after the data files, but the listing is compared in sorted order. Since
    // the names must match exactly, this also shows that 2.prf keeps its lower case name when it
    // is rewritten.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(list_dir("idx"), names) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Groups, OpdaterTest, ::testing::ValuesIn(cases()),
                         testsupport::NameByWhat());

// A publication removed with Del in the editor comes back unselected; the
// second run has nothing more to do.
TEST(OpdaterCommand, ARemovedPublicationComesBackOnceUnselected) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    // B.DTA is in the folder without a line in the group, which is the state a removal in the
    // editor leaves.
    ASSERT_TRUE(write_files("idx", {{"A.DTA", "Amager\r\n"},
                                    {"B.DTA", "Bornholm\r\n"},
                                    {"1.PRF", "Alle\\\r\n* Amager\\A.DTA\r\n"}}));
    CommandResult r = run_data({"-C", "idx", "opdater", "1.PRF"});
    EXPECT_EQ(r.out, "1.PRF: tilføjet (fravalgt): B.DTA »Bornholm«\n");
    // The kept line still has its star; the returning one starts with two blanks.
    EXPECT_EQ(read_bytes("idx/1.PRF"), "Alle\\\r\n* Amager\\A.DTA\r\n  Bornholm\\B.DTA\r\n");
    // The unselected line from the first run must count as present. If only selected lines did,
    // B.DTA would be added again on every run.
    r = run_data({"-C", "idx", "opdater", "1.PRF"});
    EXPECT_EQ(r.out, "1.PRF: ingen ændringer\n");
    EXPECT_EQ(r.status, 0);
}

// Nothing outside the index folder is rewritten, and nothing of a file outside
// it goes into a group: a group file or a data file that is a link leading out.
TEST(OpdaterCommand, LinksLeadingOutOfTheFolder) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {{"A.DTA", "Amager\r\n"}}));
    ASSERT_TRUE(write_bytes("ude.prf", "Ude\\\r\n"));
    ASSERT_TRUE(write_bytes("hemmelig", "Hemmelig titel\r\n"));
    // The test's own user can still open the file, so the refusal below has to come from where the
    // link leads and not from the file mode.
    ASSERT_EQ(chmod("hemmelig", 0600), 0);
    // A relative link is resolved from the folder it lies in, so this one leads to ude.prf beside
    // idx.
    ASSERT_EQ(symlink("../ude.prf", "idx/3.PRF"), 0);
    CommandResult r = run_data({"-C", "idx", "opdater", "3.PRF"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kveltaro-data: 3.PRF kan ikke læses: linket fører ud af registermappen\n");
    EXPECT_EQ(read_bytes("ude.prf"), "Ude\\\r\n");

    // Written only now, so that the first run had just the linked group. The 3.PRF link stays in
    // the folder, and the next message does not mention it: a bad link is no obstacle to a run on
    // another group.
    ASSERT_TRUE(write_bytes("idx/1.PRF", "Alle\\\r\n"));
    ASSERT_EQ(symlink("../hemmelig", "idx/SKYGGE.DTA"), 0);
    r = run_data({"-C", "idx", "opdater", "1.PRF"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "kveltaro-data: SKYGGE.DTA kan ikke læses: linket fører ud af registermappen\n");
    // A.DTA is readable and has no line in this group, yet it is not added either: one refused
    // data file stops the run before anything is written.
    EXPECT_EQ(read_bytes("idx/1.PRF"), "Alle\\\r\n");
    // The folder around idx has gained no file from either run.
    EXPECT_EQ(list_dir("."), (std::vector<std::string>{"hemmelig", "idx", "ude.prf"}));
}

// opdater holds the group file's lock from its read to its rename: a writer
// that holds it first (the group editor's F3, another opdater) is waited for,
// and what it wrote is read, never lost.
TEST(OpdaterCommand, WaitsForTheLockAndLosesNoLine) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {{"A.DTA", "Amager\r\n"},
                                    {"B.DTA", "Bornholm\r\n"},
                                    {"1.PRF", "Alle\\\r\n* Amager\\A.DTA\r\n"}}));
    // Opened for writing as well, because the text is replaced through this same descriptor.
    int held = open("idx/1.PRF", O_RDWR);
    ASSERT_GE(held, 0);
    // Taken before the thread starts, so the command cannot get to the file first.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // Filled in by the thread, and therefore read only after the join.
    CommandResult r;
    // The command has to run beside this thread: called directly it would wait for a lock that is
    // released only further down.
    std::thread run([&] { r = run_data({"-C", "idx", "opdater", "1.PRF"}); });
    // The other writer changes the file in place while it holds the lock.
    usleep(300 * 1000);
    const std::string written = "Alle\\\r\n* Amager\\A.DTA\r\n* Bornholm\\B.DTA\r\n";
    // The file is emptied and filled in place, not replaced by a rename, so the lock stays on the
    // file that the path names. Between the two calls it is empty, and a reader ignoring the lock
    // could take it for a group without a name line.
    ASSERT_EQ(ftruncate(held, 0), 0);
    ASSERT_EQ(pwrite(held, written.data(), written.size(), 0),
              static_cast<ssize_t>(written.size()));
    // Released only when the whole text is in place. The explicit unlock also works if a child
    // process has inherited a copy of the descriptor, where closing this one alone would leave the
    // lock held.
    flock(held, LOCK_UN);
    close(held);
    run.join();
    EXPECT_EQ(r.status, 0) << r.err;
    // With the text from before the wait, this would report B.DTA as added.
    EXPECT_EQ(r.out, "1.PRF: ingen ændringer\n");
    // The star before Bornholm is what the other writer chose; a rewrite from the old text would
    // have turned it into blanks.
    EXPECT_EQ(read_bytes("idx/1.PRF"), written);
}

} // namespace
