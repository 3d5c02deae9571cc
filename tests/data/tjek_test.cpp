// kveltaro-data tjek over small folders: what it reports, its summary and its
// exit status; and that it writes nothing.
#include <gtest/gtest.h>

#include "data/data_support.h"
#include "support/case_name.h"
#include "support/sanitizer.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// A clean folder: one data file, a group that names it, the help files.
Files clean() {
    Files f = help_files();
    // The first line is the title, the others are entries of the form Side\BaneForv\Tekst\År. The
    // same title stands in the group line below, so a case that gives TOG.DTA another first line
    // also draws a report on 1.PRF:2.
    f.push_back({"TOG.DTA", cp("Tog i Danmark\r\n1\\DSB\\Drejeskive i Nyborg\\1857\r\n")});
    // The first line belongs to the group itself. Each line after it is a mark of two characters,
    // "* " for a chosen file or two blanks for one not chosen, then the title, a backslash and the
    // file name.
    f.push_back({"1.PRF", cp("Alle\\\r\n* Tog i Danmark\\TOG.DTA\r\n")});
    return f;
}

// Takes the list by value and gives back a changed copy, so calls can be nested around clean(). A
// file of exactly this name has its bytes replaced; otherwise a new file is added at the end. The
// comparison heeds letter case, so tog.dta would be added beside TOG.DTA.
Files with(Files f, const std::string& name, const std::string& bytes) {
    for (auto& [n, b] : f)
        if (n == name) {
            b = bytes;
            return f;
        }
    f.push_back({name, bytes});
    return f;
}

// A name that is not in the list leaves it as it was, without an error, so a misspelt name here
// would quietly test the full folder.
Files without(Files f, const std::string& name) {
    std::erase_if(f, [&](const auto& p) { return p.first == name; });
    return f;
}

// One folder and what tjek must say about it. The status is 0 when nothing or only information is
// reported and 1 when there are problems; the tests further down expect 2 for an unreadable file
// and for wrong arguments.
struct TjekCase {
    const char* what;
    Files files;
    std::string out; // the whole of standard output
    int status;
    // Empty by default, so most cases run tjek as it is and get lines of one kind summed up.
    // "--alle" asks for one report per line instead.
    std::vector<std::string> args = {}; // after "tjek"
};

// As the title of LANG.DTA this gives a group line of 2 characters for the mark, 140 for the
// title, 1 for the backslash and 8 for the name: 151, three over the limit of 148. The title fits
// a line of its own in the data file, so the report is about the group line alone.
const std::string kLong(140, 'x');

// Output is compared whole, so the order of the reports counts too. In the case about titles the
// data files come first by name, then the group file, then the data files that no group names. The
// last line counts problems and the files they are in, not lines of output: indented advice and
// information are left out, and a summed-up line counts once for each line it covers. In the NPMB
// case that is 5 + 2 + 6 + 1 + 1 = 15 problems in 2 files.
std::vector<TjekCase> cases() {
    // Lengths and places follow from the literals. "1\DSB\" is 6 characters, so 150 letters and
    // "\1" make 158, over the limit, and 140 letters make exactly 148. With 70 letters the year
    // starts at column 78, so a screen of 80 shows three of its digits; with 72 letters and "\1"
    // the line is exactly 80 and draws no remark. The 13 bytes after 0x1A are CR LF, nine
    // characters of entry and CR LF. A string with a NUL is given its length, since it would
    // otherwise end there, and a literal is split after a hex escape when a hex digit such as B
    // follows.
    return {
        {"a clean folder", clean(), "ingen problemer fundet\n", 0},
        {"bare LF and blank lines are information only",
         with(clean(), "TOG.DTA", "Tog i Danmark\n1\\DSB\\a\\1\n\n2\\DSB\\b\\2\n"),
         "TOG.DTA: info: linier, der ender med LF alene (ikke CR LF), læses fint\n"
         "TOG.DTA: info: 1 tom linie (den første er linie 3) læses fint og springes over ved "
         "søgning\n"
         "ingen problemer fundet\n",
         0},
        {"a group file with bare LF is information only",
         with(clean(), "1.PRF", cp("Alle\\\n* Tog i Danmark\\TOG.DTA\n")),
         "1.PRF: info: linier, der ender med LF alene (ikke CR LF), læses fint\n"
         "ingen problemer fundet\n",
         0},
        {"a name that cannot stand in a group line, shown with its bytes escaped",
         with(clean(), "A\nB.DTA", "Ab\r\n1\\DSB\\a\\1\r\n"),
         "A\\nB.DTA: navnet indeholder CR, LF eller 0x1A, som ikke kan stå i en gruppelinie, så "
         "filen kommer aldrig med i en gruppe (omdøb den)\n"
         "1 problem i 1 fil\n",
         1},
        {"a group line names a file the search reads though its name is not 8.3",
         with(with(clean(), "LANGTNAVN.DTA", "Lang\r\n"), "1.PRF",
              cp("Alle\\\r\n* Tog i Danmark\\TOG.DTA\r\n* Lang\\LANGTNAVN.DTA\r\n")),
         "1.PRF: info: linie 3: LANGTNAVN.DTA har ikke formen 8+3; linien søges, men "
         "gruppeoprettelsen viser ikke filen\n"
         "LANGTNAVN.DTA: navnet har ikke formen 8+3 (højst otte tegn, punktum, tre tegn), så "
         "programmet viser aldrig filen\n"
         "1 problem i 1 fil\n",
         1},
        {"a raw code page name beside its UTF-8 twin is a second name, never searched",
         with(with(with(clean(),
                        "\x92"
                        "BLE.DTA",
                        "R\r\n"),
                   "\xC3\x86"
                   "BLE.DTA",
                   cp("Æble\r\n")),
              "1.PRF", cp("Alle\\\r\n* Tog i Danmark\\TOG.DTA\r\n  Æble\\ÆBLE.DTA\r\n")),
         "\\222BLE.DTA: et andet navn for ÆBLE.DTA (navnet i kodetabel 865 ved siden af det i "
         "UTF-8): en gruppelinie, der nævner ÆBLE.DTA, søger i filen med UTF-8-navnet, så denne "
         "fil søges aldrig\n"
         "1 problem i 1 fil\n",
         1},
        {"a group names a data file in another letter case, Danish letters too",
         with(with(without(clean(), "TOG.DTA"), "ÆBLE.DTA", cp("Æbler\r\n1\\DSB\\a\\1\r\n")),
              "1.PRF", cp("Alle\\\r\n* Æbler\\æble.dta\r\n")),
         "ingen problemer fundet\n", 0},
        {"UTF-8 text, said once at its first line",
         with(
             clean(), "TOG.DTA",
             "Tog i Danmark\r\n1\\DSB\\a\\1\r\n2\\DSB\\F\xC3\xA6rge\\2\r\n3\\DSB\\\xC3\xB8\\3\r\n"),
         "TOG.DTA:3: teksten ser ud til at være UTF-8, ikke kodetabel 865: æ, ø og å vises "
         "forkert og findes ikke ved søgning (lav filen om med kveltaro-data importer)\n"
         "1 problem i 1 fil\n",
         1},
        {"a byte order mark is UTF-8",
         with(clean(), "TOG.DTA", "\xEF\xBB\xBFTog i Danmark\r\n1\\DSB\\a\\1\r\n"),
         "TOG.DTA:1: teksten ser ud til at være UTF-8, ikke kodetabel 865: æ, ø og å vises "
         "forkert og findes ikke ved søgning (lav filen om med kveltaro-data importer)\n"
         "1.PRF:2: titlen »Tog i Danmark« er ikke titlen i TOG.DTA, »∩╗┐Tog i Danmark«\n"
         "  (kveltaro-data opdater retter den)\n"
         "2 problemer i 2 filer\n",
         1},
        {"Latin-1 letters between letters",
         with(clean(), "TOG.DTA", "Tog i Danmark\r\n1\\DSB\\F\xE6rge\\1\r\n"),
         "TOG.DTA:2: teksten ser ud til at være Latin-1, ikke kodetabel 865: æ, ø og å vises "
         "forkert og findes ikke ved søgning (lav filen om med kveltaro-data importer "
         "--tegnsaet latin1 --erstat TOG.DTA)\n"
         "1 problem i 1 fil\n",
         1},
        {"code page 865 letters are not taken for another encoding",
         with(clean(), "TOG.DTA", cp("Tog i Danmark\r\n1\\DSB\\Færge på Storebælt, Ø\\1\r\n")),
         "ingen problemer fundet\n", 0},
        {"entries with too few backslashes, too long, with a NUL",
         with(clean(), "TOG.DTA",
              "Tog i Danmark\r\n1\\DSB\\kun to\r\nintet\r\n1\\DSB\\" + std::string(150, 'a') +
                  "\\1\r\n" + std::string("2\\DSB\\a\0b\\1\r\n", 13)),
         "TOG.DTA:2: registerlinien har 2 omvendte skråstreger; med færre end tre "
         "(Side\\BaneForv\\Tekst\\År) giver den aldrig hits\n"
         "TOG.DTA:3: registerlinien har 0 omvendte skråstreger; med færre end tre "
         "(Side\\BaneForv\\Tekst\\År) giver den aldrig hits\n"
         "TOG.DTA:4: linien er 158 tegn; søgningen læser kun linier på højst 148 tegn hele; de "
         "første 149 bliver én registerlinie, og der søges i resten som i en registerlinie for "
         "sig\n"
         "TOG.DTA:5: linien indeholder en NUL-byte (0x00), og resten af linien efter den læses "
         "ikke\n"
         "4 problemer i 1 fil\n",
         1,
         {"--alle"}},
        {"an entry of exactly 148 characters is no problem; its hit line is cut on the screen",
         with(clean(), "TOG.DTA",
              "Tog i Danmark\r\n1\\DSB\\" + std::string(148 - 8, 'a') + "\\1\r\n"),
         "TOG.DTA:2: info: resultatlinien er 148 tegn; skærmen og F3 viser de første 80, så året "
         "ses ikke; kveltaro-data søg --csv giver hele linien\n"
         "ingen problemer fundet\n",
         0},
        {"hit lines over 80 characters: the year cut in part, or no year at all",
         with(clean(), "TOG.DTA",
              "Tog i Danmark\r\n1\\DSB\\" + std::string(70, 'a') + "\\1857-1870\r\n2\\DSB\\" +
                  std::string(80, 'b') + "\\\r\n3\\DSB\\" + std::string(72, 'c') + "\\1\r\n"),
         "TOG.DTA:2: info: resultatlinien er 86 tegn; skærmen og F3 viser de første 80, så året "
         "ses kun delvis; kveltaro-data søg --csv giver hele linien\n"
         "TOG.DTA:3: info: resultatlinien er 87 tegn; skærmen og F3 viser de første 80, så "
         "slutningen af teksten ses ikke; kveltaro-data søg --csv giver hele linien\n"
         "ingen problemer fundet\n",
         0,
         {"--alle"}},
        {"control characters inside entries are named with their places; ¶ and § are text",
         with(clean(), "TOG.DTA",
              "Tog i Danmark\r\n1\\DSB\\a\tb\x1B[1m\\1\r\n2\\DSB\\\x14 3 \x15 4\x07\\2\r\n"),
         "TOG.DTA:2: linien indeholder styretegn, som skærmen viser som symboler, og som "
         "søgningen ikke tager for tekst: 0x09 (tabulator) i kolonne 8, 0x1B (escape) i kolonne "
         "10\n"
         "TOG.DTA:3: linien indeholder styretegn, som skærmen viser som symboler, og som "
         "søgningen ikke tager for tekst: 0x07 i kolonne 14\n"
         "2 problemer i 1 fil\n",
         1,
         {"--alle"}},
        {"bytes after 0x1A; a 0x1A at the very end is fine",
         with(with(clean(), "TOG.DTA", "Tog i Danmark\r\n1\\DSB\\a\\1\r\n\x1A\r\n2\\DSB\\b\\2\r\n"),
              "B.DTA", "B\r\n1\\DSB\\a\\1\r\n\x1A"),
         "TOG.DTA:3: 13 bytes efter byten 0x1A (filslut) læses aldrig\n"
         "B.DTA: ingen skriftgruppe nævner datafilen, så der søges aldrig i den (kveltaro-data "
         "opdater GRUPPE føjer den til)\n"
         "2 problemer i 2 filer\n",
         1},
        {"titles: empty, with a backslash, too long for the group line",
         with(with(with(clean(), "TOG.DTA", "\r\n1\\DSB\\a\\1\r\n"), "B.DTA", "B\\C\r\n"),
              "LANG.DTA", kLong + "\r\n"),
         "B.DTA:1: titlen indeholder en omvendt skråstreg (\\), så gruppelinien skilles forkert, "
         "og skriften findes ikke ved søgning\n"
         "LANG.DTA:1: titlen er for lang: gruppelinien (markering, titel, \\ og filnavn) bliver "
         "151 tegn, men højst 148 læses som én linie\n"
         "TOG.DTA:1: titlen er tom\n"
         "1.PRF:2: titlen »Tog i Danmark« er ikke titlen i TOG.DTA, »«\n"
         "  (kveltaro-data opdater retter den)\n"
         "B.DTA: ingen skriftgruppe nævner datafilen, så der søges aldrig i den (kveltaro-data "
         "opdater GRUPPE føjer den til)\n"
         "LANG.DTA: ingen skriftgruppe nævner datafilen, så der søges aldrig i den (kveltaro-data "
         "opdater GRUPPE føjer den til)\n"
         "6 problemer i 4 filer\n",
         1},
        {"an empty data file", with(clean(), "TOM.DTA", ""),
         "TOM.DTA: filen er tom og har ingen titel\n"
         "TOM.DTA: ingen skriftgruppe nævner datafilen, så der søges aldrig i den (kveltaro-data "
         "opdater GRUPPE føjer den til)\n"
         "2 problemer i 1 fil\n",
         1},
        {"an administration that baneforv lacks; an empty one is fine",
         with(clean(), "TOG.DTA",
              "Tog i Danmark\r\n1\\DBS\\a\\1\r\n2\\\\b\\2\r\n3\\HFHJ\\c\\3\r\n"),
         "TOG.DTA:2: baneforvaltningen »DBS« står ikke først på nogen linie i baneforv\n"
         "  (en tastefejl? Ellers føj den til listen: { kveltaro-data eksporter baneforv; echo "
         "'DBS          banens navn'; } | kveltaro-data importer --erstat - baneforv)\n"
         "1 problem i 1 fil\n",
         1},
        {"lines of one kind are summed up per file with their first line numbers, the advice "
         "once",
         with(with(clean(), "NPMB.DTA",
                   "Nordsj\x91lland\r\n2\\NPMB\\a\\1\r\n3\\NPMB\\b\\1\r\n4\\NPMB\\c\\1\r\n5\\NPMB\\"
                   "d\\"
                   "1\r\n6\\NPMB\\e\\"
                   "1\r\nkun\r\nheller ikke\r\n"),
              "TOG.DTA",
              "Tog i "
              "Danmark\r\n1\\NPMB\\a\\1\r\n2\\NPMB\\b\\1\r\n3\\NPMB\\c\\1\r\n4\\NPMB\\d\\1\r\n5\\"
              "NPMB\\e\\1\r\n6\\NPMB\\f\\1\r\n7\\DBS\\g\\1\r\n"),
         "NPMB.DTA: baneforvaltningen »NPMB« står ikke i baneforv: 5 linier (2, 3, 4, 5, 6)\n"
         "  (en tastefejl? Ellers føj den til listen: { kveltaro-data eksporter baneforv; echo "
         "'NPMB         banens navn'; } | kveltaro-data importer --erstat - baneforv)\n"
         "NPMB.DTA: færre end tre omvendte skråstreger (Side\\BaneForv\\Tekst\\År), så linien "
         "giver aldrig hits: 2 linier (7, 8)\n"
         "TOG.DTA: baneforvaltningen »NPMB« står ikke i baneforv: 6 linier (2, 3, 4, 5, 6, ...)\n"
         "TOG.DTA:8: baneforvaltningen »DBS« står ikke først på nogen linie i baneforv\n"
         "NPMB.DTA: ingen skriftgruppe nævner datafilen, så der søges aldrig i den (kveltaro-data "
         "opdater GRUPPE føjer den til)\n"
         "15 problemer i 2 filer\n",
         1},
        {"an administration of blanks alone is named, not shown between » and «",
         with(clean(), "TOG.DTA",
              "Tog i Danmark\r\n1\\ \\a\\1\r\n2\\ \\b\\1\r\n3\\\xFF\\c\\1\r\n4\\  \\d\\1\r\n"),
         "TOG.DTA: baneforvaltningen er kun et mellemrum: 2 linier (2, 3)\n"
         "  (fjern blanktegnene, så feltet er tomt, eller skriv baneforvaltningen)\n"
         "TOG.DTA:4: baneforvaltningen er kun et hårdt mellemrum, og den står ikke først på nogen "
         "linie i baneforv\n"
         "TOG.DTA:5: baneforvaltningen er kun 2 mellemrum, og den står ikke først på nogen linie i "
         "baneforv\n"
         "4 problemer i 1 fil\n",
         1},
        {"--alle lists every line with its advice",
         with(clean(), "TOG.DTA", "Tog i Danmark\r\n1\\NPMB\\a\\1\r\n2\\NPMB\\b\\1\r\nkun\r\n"),
         "TOG.DTA:2: baneforvaltningen »NPMB« står ikke først på nogen linie i baneforv (en "
         "tastefejl? Ellers føj den til listen: { kveltaro-data eksporter baneforv; echo "
         "'NPMB         banens navn'; } | kveltaro-data importer --erstat - baneforv)\n"
         "TOG.DTA:3: baneforvaltningen »NPMB« står ikke først på nogen linie i baneforv (en "
         "tastefejl? Ellers føj den til listen: { kveltaro-data eksporter baneforv; echo "
         "'NPMB         banens navn'; } | kveltaro-data importer --erstat - baneforv)\n"
         "TOG.DTA:4: registerlinien har 0 omvendte skråstreger; med færre end tre "
         "(Side\\BaneForv\\Tekst\\År) giver den aldrig hits\n"
         "3 problemer i 1 fil\n",
         1,
         {"--alle"}},
        {"information is summed up too",
         with(clean(), "TOG.DTA",
              "Tog i Danmark\r\n1\\DSB\\" + std::string(80, 'a') + "\\1\r\n2\\DSB\\" +
                  std::string(90, 'b') + "\\2\r\n"),
         "TOG.DTA: info: resultatlinien er over 80 tegn; skærmen og F3 viser de første 80; "
         "kveltaro-data søg --csv giver hele linien: 2 linier (2, 3)\n"
         "ingen problemer fundet\n",
         0},
        {"a temporary file an interrupted save left, with its size",
         with(clean(), ".kveltaro-4242-7.tmp", "Tog i Danm"),
         ".kveltaro-4242-7.tmp: en midlertidig fil på 10 bytes, efterladt af en gemning, der blev "
         "afbrudt; fjern den, når intet program gemmer i mappen (den gamle fil er uændret)\n"
         "1 problem i 1 fil\n",
         1},
        {"names not of the 8.3 form, in any case",
         with(with(clean(), "LANGTNAVN.DTA", "x\r\n"), "gruppe123.prf", "x\\\r\n"),
         "LANGTNAVN.DTA: navnet har ikke formen 8+3 (højst otte tegn, punktum, tre tegn), så "
         "programmet viser aldrig filen\n"
         "gruppe123.prf: navnet har ikke formen 8+3 (højst otte tegn, punktum, tre tegn), så "
         "programmet viser aldrig filen\n"
         "2 problemer i 2 filer\n",
         1},
        {"group file: a long line, a missing selected file, an unselected missing one, a cut "
         "title, a wrong title",
         with(with(clean(), "1.PRF",
                   "Alle\\\r\n* Tog i Danmark\\TOG.DTA\r\n* Borte\\BORTE.DTA\r\n  Ikke "
                   "valgt\\VAEK.DTA\r\n* Tog\\tog.dta\r\n* " +
                       std::string(150, 'y') + "\\TOG.DTA\r\n* " + std::string(78, 'L') +
                       "\\L.DTA\r\n"),
              "L.DTA", std::string(100, 'L') + "\r\n"),
         "1.PRF:3: den valgte datafil BORTE.DTA findes ikke\n"
         "1.PRF:5: titlen »Tog« er ikke titlen i TOG.DTA, »Tog i Danmark«\n"
         "  (kveltaro-data opdater retter den)\n"
         "1.PRF:6: linien er 160 tegn; programmet læser kun linier på højst 148 tegn hele; de "
         "første 149 bliver én linie og resten en linie for sig\n"
         "1.PRF:6: titlen »" +
             std::string(150, 'y') +
             "« er ikke titlen i TOG.DTA, »Tog i Danmark«\n"
             "4 problemer i 1 fil\n",
         1},
        {"no group at all: unnamed data files are no problem", without(clean(), "1.PRF"),
         "ingen problemer fundet\n", 0},
        {"missing help and lookup files, each by its own name",
         without(without(without(clean(), "help3"), "baneforv"), "sogeord"),
         "help3: filen mangler\nbaneforv: filen mangler\nsogeord: filen mangler\n"
         "3 problemer i 3 filer\n",
         1},
    };
}

// Needs no members: each case builds its own folder in the test body, so no case sees the files of
// another.
class TjekTest : public ::testing::TestWithParam<TjekCase> {};

TEST_P(TjekTest, ReportsAndExits) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    const TjekCase& c = GetParam();
    ASSERT_TRUE(write_files("idx", c.files));
    // Taken before the run and compared after it. This is what proves that tjek leaves the folder
    // alone, in cases with problems as well as without.
    auto before = folder_files("idx");
    // -C and the folder stand before the subcommand; the arguments of the case follow after it,
    // since they are options of tjek.
    std::vector<std::string> args{"-C", "idx", "tjek"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CommandResult r = run_data(args);
    // These checks go on after a failure, so a wrong report shows its output, error text and
    // status together. An empty error output is expected even when problems are found: reports
    // belong to standard output.
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(folder_files("idx"), before) << "tjek wrote something: " << c.what;
}

// Makes one test out of each entry of cases(). googletest refuses two tests with the same name in
// a suite, so the names made for the cases must differ.
INSTANTIATE_TEST_SUITE_P(Folders, TjekTest, ::testing::ValuesIn(cases()),
                         testsupport::NameByWhat());

TEST(TjekCommand, UnreadableDataFileIsAnErrorAndTheRestIsChecked) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    // Starts from the help files alone, without the group of clean(). With no group file, unnamed
    // data files are no problem, so the one report left to expect is the one on B.DTA.
    Files f = help_files();
    f.push_back({"A.DTA", "A\r\n1\\DSB\\a\\1\r\n"});
    f.push_back({"B.DTA", "B\r\nkun\r\n"});
    ASSERT_TRUE(write_files("idx", f));
    // Mode 0 takes the right to read from the owner as well, so the open fails for an ordinary
    // user even though the test made the file.
    ASSERT_EQ(chmod("idx/A.DTA", 0), 0);
    // Gives a bool instead of using EXPECT, because the same check is also run through
    // run_as_nobody, where its outcome has to travel back as a number.
    auto check = [] {
        CommandResult r = run_data({"-C", "idx", "tjek"});
        // Both outcomes must show in one run: B.DTA is still checked and its problem reported, but
        // the unreadable file decides the status, which is 2 and not the 1 that a problem alone
        // gives. The unreadable file is named on standard error and is not counted in the summary.
        return r.status == 2 && r.err == "kveltaro-data: A.DTA kan ikke læses\n" &&
               r.out == "B.DTA:2: registerlinien har 0 omvendte skråstreger; med færre end tre "
                        "(Side\\BaneForv\\Tekst\\År) giver den aldrig hits\n1 problem i 1 fil\n";
    };
    // For an ordinary user the mode set above is enough, and the check can run right here.
    if (geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    // Root reads every file: the check runs as an unprivileged user.
    ASSERT_EQ(chmod(t.path().c_str(), 0755), 0);
    // Others need the read and search rights on the folder to list it and reach its files. A.DTA
    // keeps mode 0, so it stays unreadable for the unprivileged user.
    ASSERT_EQ(chmod("idx", 0755), 0);
    // The lambda gives 0 when the check holds and 1 when it does not. kChildSkip has to be told
    // apart from both before the comparison below, or a system that does not let the user be
    // changed would count as a failure.
    int r = run_as_nobody([&] { return check() ? 0 : 1; });
    if (r == kChildSkip) GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(r, 0);
}

// A data or help file that is a link leading out of the folder is never read:
// tjek names it with the reason, and nothing of the file it leads to shows.
TEST(TjekCommand, ALinkLeadingOutIsNamedAndNotRead) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    // help1 is left out so that its name is free for the link made below; symlink fails when the
    // name is already taken.
    ASSERT_TRUE(write_files("idx", without(clean(), "help1")));
    // Lies beside idx, not in it, and so outside the folder given with -C.
    ASSERT_TRUE(write_bytes("hemmelig", "Hemmelig titel\r\n"));
    ASSERT_EQ(chmod("hemmelig", 0600), 0);
    // A relative target is resolved from the folder the link is in, so ../hemmelig means the file
    // beside idx. The link below reaches the same file by the path from t.file, and both must get
    // the same explanation.
    ASSERT_EQ(symlink("../hemmelig", "idx/SKYGGE.DTA"), 0);
    ASSERT_EQ(symlink(t.file("hemmelig").c_str(), "idx/help1"), 0);
    CommandResult r = run_data({"-C", "idx", "tjek"});
    const std::string output =
        "filen er et link, der fører ud af registermappen (eller et absolut link), så programmet "
        "læser den ikke\n";
    // SKYGGE.DTA counts twice, once as a link leading out and once as a data file no group names;
    // help1 counts once. That makes 3 problems in 2 files. help1 is not also called missing.
    EXPECT_EQ(r.out,
              "SKYGGE.DTA: " + output +
                  "SKYGGE.DTA: ingen skriftgruppe nævner datafilen, så der søges aldrig i den "
                  "(kveltaro-data opdater GRUPPE føjer den til)\n"
                  "help1: " +
                  output + "3 problemer i 2 filer\n");
    EXPECT_EQ(r.status, 1);
    // Follows from the comparison above when that holds. When it fails, this tells apart a changed
    // wording from a title read out of the file behind the link.
    EXPECT_EQ(r.out.find("Hemmelig"), std::string::npos);
}

// Data and group files that are links leading nowhere are named with where
// they point; a help file that is one is named so instead of missing.
TEST(TjekCommand, LinksLeadingNowhereAreNamed) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    // Removed so that the link below can take its name. The other two links have names clean()
    // does not use.
    ASSERT_TRUE(write_files("idx", without(clean(), "help2")));
    // symlink does not ask whether the target exists, so these calls succeed although none of the
    // three targets is ever made. The targets are a name in the same folder, a path leading out of
    // it and an old help file.
    ASSERT_EQ(symlink("SLETTET.DTA", "idx/BORTE.DTA"), 0);
    ASSERT_EQ(symlink("../ude/2.PRF", "idx/2.PRF"), 0);
    ASSERT_EQ(symlink("help2.gammel", "idx/help2"), 0);
    CommandResult r = run_data({"-C", "idx", "tjek"});
    // The target is printed as it is stored in the link, not resolved: ../ude/2.PRF stays as
    // written. Each link gives one problem. BORTE.DTA gets no second line about missing from the
    // groups, unlike a link that leads out of the folder to a real file.
    EXPECT_EQ(r.out, "2.PRF: filen er et symbolsk link til »../ude/2.PRF«, som ikke fører til "
                     "nogen fil, så programmet ser den ikke\n"
                     "BORTE.DTA: filen er et symbolsk link til »SLETTET.DTA«, som ikke fører til "
                     "nogen fil, så programmet ser den ikke\n"
                     "help2: filen er et symbolsk link til »help2.gammel«, som ikke fører til "
                     "nogen fil, så programmet ser den ikke\n"
                     "3 problemer i 3 filer\n");
    // Dead links are problems, not errors, so the status is 1 and the rest of the folder is still
    // checked.
    EXPECT_EQ(r.status, 1);
}

TEST(TjekCommand, ArgumentsAreAUsageError) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    // An unknown option is named as in every other subcommand.
    const std::pair<const char*, const char*> Cases[] = {
        {"ekstra", "kveltaro-data: overflødigt argument »ekstra«; tjek tager ingen argumenter "
                   "(se: kveltaro-data tjek --help)\n"},
        {"--foo", "kveltaro-data: ukendt tilvalg »--foo« (se: kveltaro-data tjek --help)\n"},
    };
    // Run without -C and without files written first. The wrong argument must be answered with
    // status 2 and its own message alone; an empty standard output shows that no report was begun.
    for (const auto& [Arg, error_text] : Cases) {
        CommandResult r = run_data({"tjek", Arg});
        EXPECT_EQ(r.status, 2) << Arg;
        EXPECT_EQ(r.out, "") << Arg;
        // Compared whole, since the two messages differ in kind: a surplus word is told that tjek
        // takes no arguments, an option is called unknown. Both point to the help of tjek.
        EXPECT_EQ(r.err, error_text);
    }
}

// A data file of one endless line: tjek holds a block of it at a time.
TEST(TjekCommand, AHugeLineIsReportedWithoutHoldingIt) {
#if KVELTARO_ASAN
    // Leaves the test at this point in such a build; the code below is still compiled.
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under ulimit -v";
#endif
    TempDir t;
    ASSERT_TRUE(t.ok());
    Files f = clean();
    ASSERT_TRUE(write_files("idx", f));
    {
        // The block ends the life of the big string, so its memory is given back before tjek is
        // started. The first line keeps the title of the group line, and DSB is used as in
        // clean(), so the long entry is the one thing to report.
        std::string big = "Tog i Danmark\r\n1\\DSB\\";
        // 64 shifted left by 20 is 67108864 letters. The cast comes first so that the shift is
        // done in std::size_t.
        big.append(std::size_t(64) << 20, 'a');
        ASSERT_TRUE(write_bytes("idx/TOG.DTA", big + "\\1\r\n"));
    }
    // Under a limit of 128 MiB of address space, holding the line (and the
    // copies a growing string makes) would run out; the limit is set on the
    // shell that runs tjek.
    CommandResult r = run_command(
        {"/bin/sh", "-c",
         std::string("ulimit -v 131072; exec '") + KVELTARO_DATA_BINARY + "' -C idx tjek"});
    // exec puts tjek in the place of the shell, so it keeps the shell's limit and the status seen
    // here is its own. The error output is shown on failure, as running out of memory would most
    // likely leave its trace there.
    EXPECT_EQ(r.status, 1) << r.err;
    // The length is exact: 6 characters of "1\DSB\", 67108864 letters and 2 for "\1" make
    // 67108872. The count must therefore go on across blocks to the end of the line, although the
    // line itself is not kept.
    EXPECT_EQ(r.out, "TOG.DTA:2: linien er 67108872 tegn; søgningen læser kun linier på højst 148 "
                     "tegn hele; de første 149 bliver én registerlinie, og der søges i resten "
                     "som i en registerlinie for sig\n"
                     "1 problem i 1 fil\n");
}

} // namespace
