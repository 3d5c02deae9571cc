// kveltaro-data importer run as a user runs it: plain text, CSV and TSV in
// UTF-8, with and without characters the code page lacks; what it writes, what
// it reports, its exit status, and that a stop leaves no file behind.
#include <gtest/gtest.h>

#include <cstdio>

#include "codepage/cp865.h"
#include "data/data_support.h"
#include "support/case_name.h"

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// One run of the command: what is laid out before it, how it is called, and what must be found
// after it. The rows of cases() are brace lists filled by position, so the order of the members is
// part of every row: err comes before out, and a member put in the middle shifts the values of all
// rows after it.
struct ImportCase {
    // Printed with each expectation that fails, so it should tell the row apart from its
    // neighbours. A plain pointer is enough because the rows give string literals, which last as
    // long as the program.
    const char* what;
    // An empty name is the switch between the two ways of input: no file is made, and the bytes of
    // input go to standard input instead. The row for an unreadable input leaves it empty too, and
    // names in args a file nobody made.
    std::string input_name;        // written in the current folder ("" for none)
    // A std::string keeps its own length, so a NUL can stand in it. The row with a NUL passes the
    // length 15 for this reason: built from the bare literal, the string would end after "T", the
    // line feed and "1\a", five bytes, and the fault under test would be gone.
    std::string input;             // its bytes, or standard input for "-"
    // Options come before the file name in some rows and after it in others, as both orders are
    // accepted. A second name is the data file to write. The input path counts from the current
    // folder, not from idx.
    std::vector<std::string> args; // after "-C idx importer"
    // Compared as a whole with standard error, so the order of the messages is tested as well as
    // their words, and an empty string demands that the run says nothing there.
    std::string err;
    // The one line of success. It is empty in every row whose status is not 0, so a run that stops
    // must not also claim a written file.
    std::string out;
    // 0 when the file is written; 1 when the command understood the call but stops over the
    // content, the title, a character set in doubt or a name already taken; 2 when the call itself
    // is wrong or the input cannot be read.
    int status;
    // Given in UTF-8, as the disk has it, although the content is in code page 865: MINEFÆRG.DTA
    // is counted as eight characters before the dot, while Æ takes two bytes in the name. Empty
    // means that idx must be the same after the run as before it.
    std::string file;    // the data file expected in idx ("" for none)
    // In code page 865 with CR LF, whatever the line ends and character set of the input were.
    // Rows give it either through cp() over readable text or with escapes, such as \x91 for æ. It
    // is not looked at when file is empty.
    std::string bytes;   // its bytes
    // Last and with a default, so that a row may end after bytes. The two name clash rows fill it,
    // with JERNBANE.DTA and JERNBAN2.DTA, which makes JERNBAN3.DTA the first free name.
    Files existing = {}; // in idx before the import, and kept
};

// The start of the last line on standard error when an import is given up; a row adds the data
// file's name and "er ikke skrevet". It stands above cases(), which reads it: strings at namespace
// scope in one file are initialised in the order they are written.
const std::string kStop = "kveltaro-data: importen er standset; ";
// The way on that a stop for characters nothing replaces names.
const std::string kUnknownHint =
    "kveltaro-data: --ukendt-tegn TEGN skifter de tegn, som hverken kodetabel 865 eller "
    "--erstat-tegn har, ud med TEGN (fx --ukendt-tegn ?); --ukendt-tegn \"\" udelader dem\n";

// The rows don't depend on one another, since each runs in a folder of its own, and so a.txt and
// l.csv can return again and again. Places in messages count characters, not bytes: in "Færger –
// en" the dash is reported at column 8, though æ takes two bytes and the dash starts at the ninth
// byte. They are places in the input, so a replacement that is longer, such as ... for …, does not
// move the columns after it.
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
         "kveltaro-data: »FORLANGTN.DTA« er ikke et navn på formen 8+3 med endelsen .DTA (fx "
         "SKRIFT.DTA) eller en af listerne baneforv, sogeord og help1 til help6 (se: "
         "kveltaro-data importer --help)\n",
         "",
         2,
         "",
         ""},
        {"NAVN.DTA of another extension",
         "a.txt",
         "T\n",
         {"a.txt", "A.TXT"},
         "kveltaro-data: »A.TXT« er ikke et navn på formen 8+3 med endelsen .DTA (fx "
         "SKRIFT.DTA) eller en af listerne baneforv, sogeord og help1 til help6 (se: "
         "kveltaro-data importer --help)\n",
         "",
         2,
         "",
         ""},
        {"a character neither in the code page nor in the table",
         "a.txt",
         "T\n1\\DSB\\½ og ⅓\\1\n",
         {"a.txt"},
         "a.txt: tegnet ⅓ (U+2153) findes ikke i kodetabel 865: linie 2 kolonne 12\n" +
             kUnknownHint + kStop + "A.DTA er ikke skrevet\n",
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
        {"a NUL byte ends the reading: the file is no text",
         "a.txt",
         std::string("T\n1\\a\0\\b\\c\nkun\n", 15),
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
        {"a 0x1A with text after it is a faulty row",
         "a.txt",
         "T\n1\\a\\b\\c\n\x1A\nx",
         {"a.txt"},
         "a.txt:3:1: byten 0x1A (filslut) i teksten\n"
         "a.txt:4:1: linien har 0 omvendte skråstreger; en registerlinie skal have mindst tre "
         "omvendte skråstreger (Side\\BaneForv\\Tekst\\År)\n" +
             kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"an entry with fewer than three backslashes",
         "a.txt",
         "T\n1\\a\\b\\c\n1\\a\\b\n",
         {"a.txt"},
         "a.txt:3:1: linien har 2 omvendte skråstreger; en registerlinie skal have mindst tre "
         "omvendte skråstreger (Side\\BaneForv\\Tekst\\År)\n" +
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
         "l.csv:1:7: anførselstegnet i linie 1 kolonne 7 lukkes ikke\n" + kStop +
             "L.DTA er ikke skrevet\n",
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
        // Files as clubs have them.
        {"code page 865 with CR LF and a final Ctrl-Z, as an old DOS machine wrote it",
         "BORNHOLM.TXT",
         "Tog p\x86 Bornholm\r\n12\\BHJ\\F\x91rgen i R\x9Bnne\\1930\r\n\x1A",
         {"BORNHOLM.TXT"},
         "BORNHOLM.TXT: læst som kodetabel 865\n",
         "BORNHOLM.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "BORNHOLM.DTA",
         "Tog p\x86 Bornholm\r\n12\\BHJ\\F\x91rgen i R\x9Bnne\\1930\r\n"},
        {"a Danish spreadsheet: Windows-1252, semicolons, a Danish header, CR LF",
         "faerger.csv",
         "Side;Bane;Emne;\xC5r\r\n3;DSB;F\xE6rgen \x93Mommark\x94;1955\r\n;;;\r\n",
         {"faerger.csv", "--titel", "Færger"},
         "faerger.csv: læst som Windows-1252\n"
         "faerger.csv: felterne skilles af semikolon\n"
         "faerger.csv:1: overskriftsrækken er sprunget over\n"
         "faerger.csv:2:14: tegnet “ (U+201C) er erstattet af \"\n"
         "faerger.csv:2:22: tegnet ” (U+201D) er erstattet af \"\n",
         "FAERGER.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "FAERGER.DTA",
         cp("Færger\r\n3\\DSB\\Færgen \"Mommark\"\\1955\r\n")},
        {"a Danish spreadsheet saved as UTF-8: byte order mark, semicolons, an Alt+Enter cell",
         "faerger.csv",
         "\xEF\xBB\xBF"
         "Side;Bane;Emne;År\r\n3;DSB;\"Færgen\nMommark; \"\"Als\"\"\";1955\r\n",
         {"faerger.csv", "--titel", "Færger"},
         "faerger.csv: felterne skilles af semikolon\n"
         "faerger.csv:1: overskriftsrækken er sprunget over\n"
         "faerger.csv:2:14: et linieskift i en celle er erstattet af et mellemrum\n",
         "FAERGER.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "FAERGER.DTA",
         cp("Færger\r\n3\\DSB\\Færgen Mommark; \"Als\"\\1955\r\n")},
        {"a header with blanks, in another order, in English",
         "l.csv",
         "year, text, railway, page\n1990,Tog,DSB,12\n",
         {"l.csv", "--titel", "T"},
         "l.csv:1: overskriftsrækken er sprunget over\n",
         "L.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "L.DTA",
         "T\r\n12\\DSB\\Tog\\1990\r\n"},
        {"a header naming other columns stops, listing what it found",
         "l.csv",
         "Side;Forfatter;Emne;År\n1;Hansen;Tog;1990\n",
         {"l.csv", "--titel", "T"},
         "l.csv: felterne skilles af semikolon\n"
         "l.csv:1:1: den første række ligner en overskrift, men dens navne (side, forfatter, emne, "
         "år) er ikke de fire kolonner side, baneforvaltning, tekst og år; ret overskriften, eller "
         "angiv --overskrift nej, hvis rækken er en registerlinie\n" +
             kStop + "L.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"--overskrift nej: a first row that looks like names is an entry",
         "l.csv",
         "Forord,DSB,Indledning,ukendt\n",
         {"l.csv", "--titel", "T", "--overskrift", "nej"},
         "",
         "L.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "L.DTA",
         "T\r\nForord\\DSB\\Indledning\\ukendt\r\n"},
        {"every character the code page lacks, in one run, with its places",
         "a.txt",
         "T\n1\\DSB\\Š og ň ‹x›\\1\n2\\DSB\\Š\\1\n3\\DSB\\☃\\1\n",
         {"a.txt"},
         "a.txt: tegnet Š (U+0160) findes ikke i kodetabel 865: linie 2 kolonne 7, linie 3 "
         "kolonne 7\n"
         "a.txt: tegnet ň (U+0148) findes ikke i kodetabel 865: linie 2 kolonne 12\n"
         "a.txt: tegnet ‹ (U+2039) findes ikke i kodetabel 865: linie 2 kolonne 14\n"
         "a.txt: tegnet › (U+203A) findes ikke i kodetabel 865: linie 2 kolonne 16\n"
         "a.txt: tegnet ☃ (U+2603) findes ikke i kodetabel 865: linie 4 kolonne 7\n"
         "kveltaro-data: --erstat-tegn skifter hvert tegn, der har et nærmeste bogstav i "
         "kodetabel 865, ud med det (Š med S)\n" +
             kUnknownHint + kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"past ten places, the rest is counted",
         "a.txt",
         "T\n1\\DSB\\ŠŠŠŠŠŠŠŠŠŠŠŠ\\1\n",
         {"a.txt", "--erstat-tegn", "--tegnsaet", "utf8"},
         "a.txt:2:7: tegnet Š (U+0160) er erstattet af S\n"
         "a.txt:2:8: tegnet Š (U+0160) er erstattet af S\n"
         "a.txt:2:9: tegnet Š (U+0160) er erstattet af S\n"
         "a.txt:2:10: tegnet Š (U+0160) er erstattet af S\n"
         "a.txt:2:11: tegnet Š (U+0160) er erstattet af S\n"
         "a.txt:2:12: tegnet Š (U+0160) er erstattet af S\n"
         "a.txt:2:13: tegnet Š (U+0160) er erstattet af S\n"
         "a.txt:2:14: tegnet Š (U+0160) er erstattet af S\n"
         "a.txt:2:15: tegnet Š (U+0160) er erstattet af S\n"
         "a.txt:2:16: tegnet Š (U+0160) er erstattet af S\n"
         "a.txt:2:17: tegnet Š (U+0160) er erstattet af S\n"
         "a.txt:2:18: tegnet Š (U+0160) er erstattet af S\n",
         "A.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "A.DTA",
         "T\r\n1\\DSB\\SSSSSSSSSSSS\\1\r\n"},
        {"past ten places without --erstat-tegn",
         "a.txt",
         "T\n1\\DSB\\☃☃☃☃☃☃☃☃☃☃☃☃\\1\n",
         {"a.txt"},
         "a.txt: tegnet ☃ (U+2603) findes ikke i kodetabel 865: linie 2 kolonne 7, linie 2 "
         "kolonne 8, linie 2 kolonne 9, linie 2 kolonne 10, linie 2 kolonne 11, linie 2 kolonne "
         "12, linie 2 kolonne 13, linie 2 kolonne 14, linie 2 kolonne 15, linie 2 kolonne 16 og 2 "
         "steder mere\n" +
             kUnknownHint + kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"past fifty characters, the places of the others are counted",
         "a.txt",
         [] {
             // The entry opens with "1\a\", four characters, which puts the first of the special
             // characters in column 5; the expected text below counts from there.
             std::string s = "T\n1\\a\\";
             // 53 different characters, each used once: 50 that get a message of their own and 3
             // that go into the closing count. Repeating one character would test another limit,
             // the ten places listed for a single character.
             for (char32_t k = 0x4E00; k < 0x4E00 + 53; ++k)
                 cp865::append_utf8(s, k);
             // The last field brings the third backslash, and the entry is 4 + 53 + 2 = 59
             // characters long. It is therefore sound in form and length, and the characters are
             // the one thing left to report.
             return s + "\\1\n";
         }(),
         {"a.txt"},
         [] {
             // One message for each character, in the order they first appear in the text. It is
             // built by the same count as the input, since fifty lines written out by hand would
             // hide the rule.
             std::string s;
             // Ends three short of the input's loop: U+4E00 to U+4E31 are listed, and U+4E32 to
             // U+4E34 are left to the line that counts the rest.
             for (char32_t k = 0x4E00; k < 0x4E00 + 50; ++k) {
                 // Four hexadecimal digits and the closing NUL need five bytes here. Eight would
                 // also hold the six digits of the highest code point.
                 char code[8];
                 // Upper case and at least four digits, the form of every U+ number in the
                 // messages, as in U+0007. The cast gives %X the unsigned int it expects from a
                 // variable argument list.
                 std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(k));
                 s += "a.txt: tegnet ";
                 cp865::append_utf8(s, k);
                 // The std::string comes first because two character arrays cannot be added with
                 // +; from there on each + joins strings. The column is the distance from the
                 // first character plus 5: U+4E00 is at column 5, U+4E31 at 49 + 5 = 54.
                 s += std::string(" (U+") + code +
                      ") findes ikke i kodetabel 865: linie 2 kolonne " +
                      std::to_string(k - 0x4E00 + 5) + "\n";
             }
             // 53 less the 50 listed leaves 3 places. The hint about --ukendt-tegn follows but not
             // the one about --erstat-tegn, which comes up in the row with Š, where at least one
             // character has a nearest letter.
             return s + "a.txt: og 3 steder mere med andre tegn, som kodetabel 865 mangler\n" +
                    kUnknownHint + kStop + "A.DTA er ikke skrevet\n";
         }(),
         "",
         1,
         "",
         ""},
        {"--erstat-tegn: the nearest letter, reported; ő is ö, ł is l, ‹› are <>",
         "a.txt",
         "Šťastný\n1\\DSB\\Łódź, Győr, ‹x›\\1\n",
         {"a.txt", "--erstat-tegn"},
         "a.txt:1:1: tegnet Š (U+0160) er erstattet af S\n"
         "a.txt:1:2: tegnet ť (U+0165) er erstattet af t\n"
         "a.txt:1:7: tegnet ý (U+00FD) er erstattet af y\n"
         "a.txt:2:7: tegnet Ł (U+0141) er erstattet af L\n"
         "a.txt:2:10: tegnet ź (U+017A) er erstattet af z\n"
         "a.txt:2:15: tegnet ő (U+0151) er erstattet af ö\n"
         "a.txt:2:19: tegnet ‹ (U+2039) er erstattet af <\n"
         "a.txt:2:21: tegnet › (U+203A) er erstattet af >\n",
         "A.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "A.DTA",
         cp("Stastny\r\n1\\DSB\\Lódz, Györ, <x>\\1\r\n")},
        {"control characters are listed and stop; code page 865's ¶ and § are text",
         "a.txt",
         "T\n1\\a\\b\x1B[1mc\x07\\1\n2\\a\\\x1B\\1\n",
         {"a.txt"},
         "a.txt: styretegnet U+001B kan ikke stå i teksten: linie 2 kolonne 6, linie 3 kolonne 5\n"
         "a.txt: styretegnet U+0007 kan ikke stå i teksten: linie 2 kolonne 11\n" +
             kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"code page 865's ¶ and § are kept",
         "a.txt",
         "T\r\n1\\a\\\x14 3 \x15 4 \x91x\\1\r\n",
         {"a.txt", "--tegnsaet", "cp865"},
         "",
         "A.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "A.DTA",
         "T\r\n1\\a\\\x14 3 \x15 4 \x91x\\1\r\n"},
        {"--titel with a control character is refused",
         "l.csv",
         "1,DSB,a,1990\n",
         {"l.csv", "--titel", "Foo\x1B[1m"},
         "kveltaro-data: --titel: styretegnet U+001B kan ikke stå i titlen\n",
         "",
         1,
         "",
         ""},
        {"guillemets go by pairs; a lone « stays",
         "a.txt",
         "T\n1\\DSB\\»de sidste år« og «farvel» og 5 « 6\\1\n",
         {"a.txt"},
         "a.txt:2:7: tegnet » (U+00BB) er erstattet af \"\n"
         "a.txt:2:20: tegnet « (U+00AB) er erstattet af \"\n"
         "a.txt:2:25: tegnet « (U+00AB) er erstattet af \"\n"
         "a.txt:2:32: tegnet » (U+00BB) er erstattet af \"\n",
         "A.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "A.DTA",
         cp("T\r\n1\\DSB\\\"de sidste år\" og \"farvel\" og 5 « 6\\1\r\n")},
        {"bytes that leave the character set in doubt stop, naming --tegnsaet",
         "a.txt",
         "T\n1\\a\\\xB0\\1\n",
         {"a.txt"},
         "kveltaro-data: a.txt: er ikke UTF-8, og tegnsættet kan ikke afgøres (kodetabel 865 "
         "eller Windows-1252); angiv --tegnsaet cp865, cp1252 eller latin1\n",
         "",
         1,
         "",
         ""},
        {"--tegnsaet latin1 where the bytes are in doubt",
         "a.txt",
         "T\n1\\a\\\xB0\\1\n",
         {"a.txt", "--tegnsaet", "latin1"},
         "",
         "A.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "A.DTA",
         "T\r\n1\\a\\\xF8\\1\r\n"},
        {"a lookup list from UTF-8, a line wider than the list window reported",
         "b.txt",
         "DSB          De Danske Statsbaner\n\nRNJ          Rønne–Nexø Jernbane " +
             std::string(50, '.') + "\n",
         {"b.txt", "baneforv"},
         "b.txt:3:19: tegnet – (U+2013) er erstattet af -\n"
         "b.txt:3:1: linien er 83 tegn; listevinduet viser de første 80\n",
         "baneforv er skrevet: 3 linier\n",
         0,
         "baneforv",
         cp("DSB          De Danske Statsbaner\r\n\r\nRNJ          Rønne-Nexø Jernbane " +
            std::string(50, '.') + "\r\n")},
        {"a help text is plain text, never CSV",
         "h.csv",
         "a\n",
         {"h.csv", "help3"},
         "kveltaro-data: en liste eller hjælpetekst laves af almindelig tekst, ikke af CSV eller "
         "TSV (se: kveltaro-data importer --help)\n",
         "",
         2,
         "",
         ""},
        {"--titel with a line break is refused",
         "l.csv",
         "1,DSB,a,1990\n",
         {"l.csv", "--titel", "Foo\nBar"},
         "kveltaro-data: --titel: titlen må ikke indeholde et linieskift\n",
         "",
         1,
         "",
         ""},
        {"--titel with 0x1A is refused",
         "l.csv",
         "1,DSB,a,1990\n",
         {"l.csv", "--titel", "Foo\x1A"},
         "kveltaro-data: --titel: byten 0x1A (filslut) i titlen\n",
         "",
         1,
         "",
         ""},
        {"an empty CSV: nothing to import",
         "l.csv",
         "",
         {"l.csv", "--titel", "T"},
         "l.csv: ingen registerlinier at importere\n" + kStop + "L.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"a CSV of a header alone: nothing to import",
         "l.csv",
         "side,baneforvaltning,tekst,år\r\n,,,\r\n",
         {"l.csv", "--titel", "T"},
         "l.csv:1: overskriftsrækken er sprunget over\n"
         "l.csv: ingen registerlinier at importere\n" +
             kStop + "L.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"entries of empty fields: a quoted row is an entry, an unquoted empty row is none",
         "l.csv",
         "\"\",,,\r\n\" \",\" \",\" \",\" \"\r\n , , , \r\n",
         {"l.csv", "--titel", "T"},
         "",
         "L.DTA er skrevet: titel og 2 registerlinier\n",
         0,
         "L.DTA",
         "T\r\n\\\\\\\r\n \\ \\ \\ \r\n"},
        {"a line longer than any entry is a faulty row, not held; the rest of it is passed over",
         "a.txt",
         "T\n1\\a\\b\\" + std::string(5000, 'c') + "\nkun\n",
         {"a.txt"},
         "a.txt:2:1: linien er over 4096 bytes lang og kan ikke være en registerlinie (den har "
         "højst 148 tegn)\n"
         "a.txt:3:1: linien har 0 omvendte skråstreger; en registerlinie skal have mindst tre "
         "omvendte skråstreger (Side\\BaneForv\\Tekst\\År)\n" +
             kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"an unclosed quote is named where it opened, even far from the end",
         "l.csv",
         "1,DSB,\"a,1990\n" + std::string(5000, 'x') + "\n",
         {"l.csv", "--titel", "T"},
         "l.csv:1:7: anførselstegnet i linie 1 kolonne 7 lukkes ikke\n" + kStop +
             "L.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        // Every faulty row in one run.
        {"every faulty row of a CSV in one run; a quote inside an unquoted field is text, said "
         "once; an unclosed quote ends the reading where it opened",
         "l.csv",
         "1,DSB,a,1990\n2,DSB,b,1991\n3,DSB,c\n4,DSB,d\\e,1993\n5,DSB,\"e\"x,1994\n"
         "6,DSB,Modeller i 12\" skala,1995\n7,DSB,\"åben,1996\n8,DSB,h,1997\n",
         {"l.csv", "--titel", "T"},
         "l.csv:3:1: rækken har 3 kolonner, men en registerlinie har fire: side, "
         "baneforvaltning, tekst og år\n"
         "l.csv:4:8: en omvendt skråstreg (\\) i side, baneforvaltning eller tekst ville skille "
         "registerlinien forkert\n"
         "l.csv:5:10: tekst efter det afsluttende anførselstegn\n"
         "l.csv:6:20: et anførselstegn inde i et felt, der ikke begynder med et, er taget som "
         "tekst, her og i resten af filen\n"
         "l.csv:7:7: anførselstegnet i linie 7 kolonne 7 lukkes ikke\n" +
             kStop + "L.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"quotes inside unquoted fields are text, as spreadsheets read them",
         "l.csv",
         "1;DSB;Modeller i 12\" skala;1990\n2;DSB;37°36'37.8\"N, \"Fyr\";1991\n"
         "3;DSB;\"Kong \"\"Frederik\"\"\";1992\n",
         {"l.csv", "--titel", "T"},
         "l.csv: felterne skilles af semikolon\n"
         "l.csv:1:20: et anførselstegn inde i et felt, der ikke begynder med et, er taget som "
         "tekst, her og i resten af filen\n",
         "L.DTA er skrevet: titel og 3 registerlinier\n",
         0,
         "L.DTA",
         cp("T\r\n1\\DSB\\Modeller i 12\" skala\\1990\r\n2\\DSB\\37°36'37.8\"N, \"Fyr\"\\1991\r\n"
            "3\\DSB\\Kong \"Frederik\"\\1992\r\n")},
        {"past fifty faulty rows, the others are counted",
         "a.txt",
         [] {
             std::string s = "T\n";
             // "kun" has no backslash, so each of the 53 lines, 2 to 54, fails as an entry: 50 to
             // be reported one by one and 3 beyond the limit.
             for (int i = 0; i < 53; ++i)
                 s += "kun\n";
             // Nothing else is wrong with the input, so that messages of another kind cannot use
             // up part of the fifty.
             return s;
         }(),
         {"a.txt"},
         [] {
             // Expects a faulty row to be noted and the reading to go on: stopping at the first
             // would give one line instead of fifty.
             std::string s;
             for (int line = 2; line <= 51; ++line)
                 s += "a.txt:" + std::to_string(line) +
                      ":1: linien har 0 omvendte skråstreger; en registerlinie skal have mindst "
                      "tre omvendte skråstreger (Side\\BaneForv\\Tekst\\År)\n";
             return s + "a.txt: og 3 rækker mere\n" + kStop + "A.DTA er ikke skrevet\n";
         }(),
         "",
         1,
         "",
         ""},
        {"a faulty title and faulty entries in one run",
         "a.txt",
         "Tog\\bane\n1\\a\\b\\c\n2\\a\n",
         {"a.txt"},
         "a.txt:1:4: titlen må ikke indeholde en omvendt skråstreg (\\), for den skiller felterne "
         "i gruppefilen\n"
         "a.txt:3:1: linien har 1 omvendt skråstreg; en registerlinie skal have mindst tre "
         "omvendte skråstreger (Side\\BaneForv\\Tekst\\År)\n" +
             kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        // Characters nothing replaces.
        {"--ukendt-tegn: an emoji and ʤ become the character given, reported",
         "l.csv",
         "1,DSB,Tog 🚂 på Fyn ʤ,1990\n",
         {"l.csv", "--titel", "Tog 🚂", "--ukendt-tegn", "?"},
         "kveltaro-data: --titel: tegn 5: tegnet 🚂 (U+1F682) er erstattet af ?\n"
         "l.csv:1:11: tegnet 🚂 (U+1F682) er erstattet af ?\n"
         "l.csv:1:20: tegnet ʤ (U+02A4) er erstattet af ?\n",
         "L.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "L.DTA",
         cp("Tog ?\r\n1\\DSB\\Tog ? på Fyn ?\\1990\r\n")},
        {"--ukendt-tegn \"\" leaves them out; a character of the code page may stand in",
         "a.txt",
         "T 😀\n1\\DSB\\a😀b\\1\n",
         {"a.txt", "--ukendt-tegn="},
         "a.txt:1:3: tegnet 😀 (U+1F600) er udeladt\n"
         "a.txt:2:8: tegnet 😀 (U+1F600) er udeladt\n",
         "A.DTA er skrevet: titel og 1 registerlinie\n",
         0,
         "A.DTA",
         "T \r\n1\\DSB\\ab\\1\r\n"},
        {"--ukendt-tegn leaves a character with a nearest letter to --erstat-tegn",
         "a.txt",
         "T\n1\\DSB\\Š😀\\1\n",
         {"a.txt", "--ukendt-tegn", "ø"},
         "a.txt:2:8: tegnet 😀 (U+1F600) er erstattet af ø\n"
         "a.txt: tegnet Š (U+0160) findes ikke i kodetabel 865: linie 2 kolonne 7\n"
         "kveltaro-data: --erstat-tegn skifter hvert tegn, der har et nærmeste bogstav i "
         "kodetabel 865, ud med det (Š med S)\n" +
             kStop + "A.DTA er ikke skrevet\n",
         "",
         1,
         "",
         ""},
        {"--ukendt-tegn takes one character of the code page",
         "a.txt",
         "T\n",
         {"a.txt", "--ukendt-tegn", "\\"},
         "kveltaro-data: --ukendt-tegn tager ét tegn fra kodetabel 865 (ikke et styretegn eller en "
         "omvendt skråstreg) eller \"\", ikke »\\« (se: kveltaro-data importer --help)\n",
         "",
         2,
         "",
         ""},
        {"--ukendt-tegn refuses a character the code page lacks",
         "a.txt",
         "T\n",
         {"a.txt", "--ukendt-tegn=–"},
         "kveltaro-data: --ukendt-tegn tager ét tegn fra kodetabel 865 (ikke et styretegn eller en "
         "omvendt skråstreg) eller \"\", ikke »–« (se: kveltaro-data importer --help)\n",
         "",
         2,
         "",
         ""},
        {"a value that shows as nothing is named",
         "l.csv",
         "1,DSB,a,1990\n",
         {"l.csv", "--skilletegn", " "},
         "kveltaro-data: --skilletegn tager , eller ; eller tab, ikke et mellemrum (se: "
         "kveltaro-data importer --help)\n",
         "",
         2,
         "",
         ""},
        {"a name clash: the message names the existing file's title and a free name",
         "Jernbanen 1980-89.txt",
         "Jernbanen 1980-89\n",
         {"Jernbanen 1980-89.txt"},
         "kveltaro-data: JERNBANE.DTA findes allerede med titlen »Jernbanen 1970-79«; et ledigt "
         "navn er JERNBAN3.DTA (--nyt-navn tager det), og --erstat erstatter den gamle fil\n",
         "",
         1,
         "",
         "",
         {{"JERNBANE.DTA", "Jernbanen 1970-79\r\n"}, {"JERNBAN2.DTA", "Anden\r\n"}}},
        {"a name clash: --nyt-navn takes the free name",
         "Jernbanen 1980-89.txt",
         "Jernbanen 1980-89\n",
         {"--nyt-navn", "Jernbanen 1980-89.txt"},
         "kveltaro-data: JERNBANE.DTA findes allerede (»Jernbanen 1970-79«); den nye datafil "
         "hedder "
         "JERNBAN3.DTA\n",
         "JERNBAN3.DTA er skrevet: titel og 0 registerlinier\n",
         0,
         "JERNBAN3.DTA",
         "Jernbanen 1980-89\r\n",
         {{"JERNBANE.DTA", "Jernbanen 1970-79\r\n"}, {"JERNBAN2.DTA", "Anden\r\n"}}},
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
         "kveltaro-data: findes-ikke.txt findes ikke\n",
         "",
         2,
         "",
         ""},
    };
}

// Holds nothing of its own; it ties the parameter type to the test. The temporary folder is made
// in the test body, where ASSERT_TRUE can end the test if it fails.
class ImporterTest : public ::testing::TestWithParam<ImportCase> {};

// Lays out the folder of one case, runs the command once and compares all it leaves: both streams,
// the status and the files of idx. The checks after the run are EXPECTs, so one failing row shows
// every difference together, such as a wrong status along with the message that explains it.
TEST_P(ImporterTest, WritesOrStops) {
    // Comes before any file is written, because the relative names used from here on, idx among
    // them, lie in this folder.
    TempDir t;
    ASSERT_TRUE(t.ok());
    const ImportCase& c = GetParam();
    // Called also when existing is empty, because the folder itself is needed: the command is sent
    // there with -C idx.
    ASSERT_TRUE(write_files("idx", c.existing));
    // The test is on the name, not on the bytes. The empty CSV has a name and no bytes, and needs
    // a real file of length zero; asking whether input is empty would leave it without one.
    if (!c.input_name.empty()) {
        ASSERT_TRUE(write_bytes(c.input_name, c.input));
    }
    // The common start of every call. As the input was written beside idx and not in it, each row
    // with a file also shows that -C does not change where the input path counts from.
    std::vector<std::string> args{"-C", "idx", "importer"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The bytes go to standard input when no file was written. Otherwise standard input is empty,
    // so a command that read it by mistake would get no text and the expectations would fail.
    CommandResult r = run_data(args, c.input_name.empty() ? c.input : "");
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
    // Begins with the files that were there before, so a case that stops asks for exactly these,
    // unchanged, and for nothing when there were none.
    std::map<std::string, std::string> want(c.existing.begin(), c.existing.end());
    // Adds the new file, or would take the place of an old one of the same name, since operator[]
    // on a map replaces the value.
    if (!c.file.empty()) want[c.file] = c.bytes;
    // Compares the whole folder rather than the one file, so a file too many fails the test just
    // as a missing one does. This is what shows that a stopped import leaves nothing half written.
    EXPECT_EQ(folder_files("idx"), want) << c.what;
}

// Makes one test of each row. GoogleTest asks that the names a generator returns be unique within
// the suite and have nothing but letters, digits and underscores, while the texts in what are free
// prose; NameByWhat stands between the two.
INSTANTIATE_TEST_SUITE_P(Inputs, ImporterTest, ::testing::ValuesIn(cases()),
                         testsupport::NameByWhat());

// An existing file in any letter case is never replaced without --erstat; with
// it, that file is replaced under its own name.
TEST(ImporterCommand, ReplacesOnlyWithErstat) {
    // The two runs share this folder, and the second relies on the first having left the old file
    // alone.
    TempDir t;
    ASSERT_TRUE(t.ok());
    // Lower case on purpose: the name formed from skrift.txt is SKRIFT.DTA, which on a disk that
    // tells the cases apart is a different name. The clash is found only by comparing without
    // regard to case.
    ASSERT_TRUE(write_files("idx", {{"skrift.dta", "Gammel\r\n"}}));
    ASSERT_TRUE(write_bytes("skrift.txt", "Ny\n"));
    CommandResult r = run_data({"-C", "idx", "importer", "skrift.txt"});
    EXPECT_EQ(r.status, 1);
    // The name offered has a 2 added, as SKRIFT has room for it within eight characters. A full
    // name such as JERNBANE gives up its last letter instead and becomes JERNBAN3 when 2 is taken.
    EXPECT_EQ(r.err, "kveltaro-data: skrift.dta findes allerede med titlen »Gammel«; et ledigt "
                     "navn er SKRIFT2.DTA (--nyt-navn tager det), og --erstat erstatter den gamle "
                     "fil\n");
    EXPECT_EQ(folder_files("idx"),
              (std::map<std::string, std::string>{{"skrift.dta", "Gammel\r\n"}}));

    r = run_data({"-C", "idx", "importer", "--erstat", "skrift.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "skrift.dta er skrevet: titel og 0 registerlinier\n");
    // A single entry in the map tells two things: the old file has the new content, and no
    // SKRIFT.DTA was made beside it.
    EXPECT_EQ(folder_files("idx"), (std::map<std::string, std::string>{{"skrift.dta", "Ny\r\n"}}));
}

// A stop with --erstat leaves the old file as it was.
TEST(ImporterCommand, AStopLeavesTheOldFile) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {{"A.DTA", "Gammel\r\n"}}));
    // The title is good and the entry after it has one backslash of the three it needs. The fault
    // thus comes after a line that could already have been written, which is where an old file
    // opened too early would be lost.
    ASSERT_TRUE(write_bytes("a.txt", "Ny\n1\\kun\n"));
    CommandResult r = run_data({"-C", "idx", "importer", "--erstat", "a.txt"});
    EXPECT_EQ(r.status, 1);
    // With --erstat the name is free to be taken, so what protects the old content here is the
    // faulty row alone. The comparison also rules out a second file left beside it.
    EXPECT_EQ(folder_files("idx"), (std::map<std::string, std::string>{{"A.DTA", "Gammel\r\n"}}));
}

// The file's path is taken from the folder the command started in, the data
// file goes into the index folder; the current folder gets nothing.
TEST(ImporterCommand, PathFromHereDataFileInTheIndexFolder) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    // The input is in a folder beside idx. Were the path counted from idx, it would mean
    // idx/ind/tog.txt, which does not exist, and the run would fail.
    ASSERT_TRUE(write_files("ind", {{"tog.txt", "Tog\n"}}));
    ASSERT_TRUE(write_files("idx", {}));
    CommandResult r = run_data({"-C", "idx", "importer", "ind/tog.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The name is formed from the last part of the path: ind/tog.txt gives TOG.DTA, with nothing
    // of "ind" in it.
    EXPECT_EQ(folder_files("idx"), (std::map<std::string, std::string>{{"TOG.DTA", "Tog\r\n"}}));
    // Looks at the folder the command was started in, where a data file or a temporary one would
    // show up as a third name.
    EXPECT_EQ(list_dir("."), (std::vector<std::string>{"idx", "ind"}));
}

// --erstat never writes through a link that leads out of the folder, nor makes
// a dangling one's target; no temporary file lands outside either.
TEST(ImporterCommand, ErstatNeverWritesOutsideTheFolder) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {}));
    // The file outside that must not change. Its text differs from that of ny.txt, so writing
    // through a link would show at once.
    ASSERT_TRUE(write_files("ude", {{"MAAL", "Mål\r\n"}}));
    ASSERT_TRUE(write_bytes("ny.txt", "Ny\n"));
    // The target of a symbolic link counts from the folder of the link, so "../ude/MAAL" leads
    // from idx to its neighbour ude.
    ASSERT_EQ(symlink("../ude/MAAL", "idx/LINK.DTA"), 0);
    // symlink() does not ask whether the target exists. Opening this link for writing in the usual
    // way would create ude/NY, so it must be caught before any file is opened.
    ASSERT_EQ(symlink("../ude/NY", "idx/DANGLE.DTA"), 0);
    // An absolute target is refused for its form as well, as the last words of the message say;
    // the path is built from the temporary folder and ends at the same MAAL.
    ASSERT_EQ(symlink(t.file("ude/MAAL").c_str(), "idx/ABS.DTA"), 0);
    // With --erstat, and without it onto a link that is no file it could replace.
    for (const char* name_text : {"LINK.DTA", "DANGLE.DTA", "ABS.DTA"})
        for (bool replace : {true, false}) {
            // The data file is named in the call, so the import goes straight to the link and no
            // name is formed from ny.txt. Three links, with and without --erstat, give six runs.
            std::vector<std::string> args{"-C", "idx", "importer", "ny.txt", name_text};
            if (replace) args.push_back("--erstat");
            CommandResult r = run_data(args);
            // Status 2, not the 1 of a name already taken: the name cannot be written at all, and
            // --erstat makes no difference to that. EXPECT lets the remaining links be tried after
            // a failure.
            EXPECT_EQ(r.status, 2) << name_text;
            EXPECT_EQ(r.err, std::string("kveltaro-data: ") + name_text +
                                 " kan ikke skrives i registermappen: " + name_text +
                                 " er et symbolsk link, der fører ud af registermappen (eller et "
                                 "absolut link)\n");
        }
    // MAAL has its old text, and the folder has no NY, which the dangling link would have made.
    EXPECT_EQ(folder_files("ude"), (std::map<std::string, std::string>{{"MAAL", "Mål\r\n"}}));
    // The three links are still there as they were made, and nothing has been added. The names are
    // given in alphabetical order, not the order of the symlink calls.
    EXPECT_EQ(list_dir("idx"), (std::vector<std::string>{"ABS.DTA", "DANGLE.DTA", "LINK.DTA"}));
}

// A link inside the folder that leads nowhere is named as such; --erstat
// writes the file it points to, as the message says.
TEST(ImporterCommand, ALinkLeadingNowhereIsNamed) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {}));
    ASSERT_TRUE(write_bytes("ny.txt", "Ny\n"));
    // This target has no folder in it, so it means idx/NY.DTA. It does not leave the index folder,
    // which is the whole difference from the links that are refused even with --erstat.
    ASSERT_EQ(symlink("NY.DTA", "idx/DANGLE.DTA"), 0);
    CommandResult r = run_data({"-C", "idx", "importer", "ny.txt", "DANGLE.DTA"});
    // Already a failure to write, with status 2, where an ordinary file of that name would give 1
    // and an offer of another name.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kveltaro-data: DANGLE.DTA kan ikke skrives i registermappen: DANGLE.DTA er "
                     "et symbolsk link, der ikke fører til nogen fil (--erstat skriver filen, det "
                     "peger på)\n");
    // The refused run must not have created NY.DTA, or the next run would find a link that leads
    // to a file and test something else.
    EXPECT_EQ(list_dir("idx"), (std::vector<std::string>{"DANGLE.DTA"}));
    r = run_data({"-C", "idx", "importer", "--erstat", "ny.txt", "DANGLE.DTA"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Reads the target by its own name instead of through the link, so the check holds only if the
    // file the link points to was really made.
    EXPECT_EQ(read_bytes("idx/NY.DTA"), "Ny\r\n");
}

// An ending signal during a large import with --erstat: the temporary file is
// removed before the command ends by the signal, and the old file stays whole.
TEST(ImporterCommand, AnEndingSignalLeavesNoTemporaryFile) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    // The old file has to survive all four rounds below, as every round is run with --erstat onto
    // this same name.
    ASSERT_TRUE(write_files("idx", {{"STOR.DTA", "Gammel\r\n"}}));
    std::string big = "Stor\n";
    // 24u << 20 is 25,165,824 bytes. An entry is about 60 bytes, which makes some four hundred
    // thousand of them, and writing them takes long enough for the test to see the temporary file.
    // Each has three backslashes and is far below 148 characters, so no row stops the import
    // before the signal does.
    for (int i = 0; big.size() < (24u << 20); ++i)
        big += std::to_string(i) + "\\DSB\\Drejeskive og vandtårn i Nyborg, nr. " +
               std::to_string(i) + "\\1900\n";
    ASSERT_TRUE(write_bytes("stor.txt", big));
    // Tells whether idx has a file whose name starts with ".kveltaro-"; rfind with position 0
    // matches at the start of the name or nowhere. It serves twice: first to learn that writing
    // has begun, then to show that nothing is left. The prefix must be the one the program uses:
    // with another, the file would never be seen and the test would end as skipped.
    auto temporary = [] {
        for (const std::string& n : list_dir("idx"))
            if (n.rfind(".kveltaro-", 0) == 0) return true;
        return false;
    };
    // Four signals that end a process unless it handles them. SIGKILL is not among them, since no
    // program can clean up after that one.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        // Started by hand rather than with run_data, because the test needs the process number
        // while the command is still running.
        pid_t pid = fork();
        // Must end the test on failure: fork returns -1 then, and kill(-1, sig) further down would
        // send the signal to every process this user may signal.
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The list of arguments is closed by a null pointer cast to char*, as a variable
            // argument list does not convert it to the right type by itself.
            execl(KVELTARO_DATA_BINARY, "kveltaro-data", "-C", "idx", "importer", "--erstat",
                  "stor.txt", "STOR.DTA", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the child at once, without running the
            // exit handlers or flushing the buffers it got as copies from the test program.
            _exit(127);
        }
        // The signal comes while the temporary file is being written.
        bool seen = false;
        // An upper bound, so that a command that never makes a temporary file cannot hang the
        // test: 200,000 pauses of 50 microseconds are 10 seconds, plus the time spent listing the
        // folder.
        for (int i = 0; i < 200000 && !seen; ++i) {
            seen = temporary();
            if (!seen) usleep(50);
        }
        // Sent even if nothing was seen, so that a child still at work is ended before the wait
        // below. Should it have finished already, its number is still its own, because it has not
        // been waited for yet.
        kill(pid, sig);
        int status = 0;
        // Waits for the end before the folder is looked at; while the child is alive, its
        // temporary file may rightly be there.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Without a sighting the signal may have come before or after the writing, and the checks
        // below would prove nothing. GTEST_SKIP returns from the test, so the signals after this
        // one are not tried either.
        if (!seen) GTEST_SKIP() << "the import ended before its temporary file was seen";
        // The command must really end by the signal, as a shell or script that started it expects.
        // One that caught the signal, cleaned up and returned an ordinary exit status would fail
        // here.
        EXPECT_TRUE(WIFSIGNALED(status)) << status;
        if (WIFSIGNALED(status)) {
            // WTERMSIG has a meaning only when WIFSIGNALED is true, hence the condition around it.
            // The number must be the signal sent, not another one raised on the way out.
            EXPECT_EQ(WTERMSIG(status), sig);
        }
        EXPECT_FALSE(temporary()) << "a temporary file is left";
        // Nothing of the new content may have reached the old name. The next signal in the loop
        // starts from this same state.
        EXPECT_EQ(read_bytes("idx/STOR.DTA"), "Gammel\r\n");
    }
}

// A file that grows past the size limit (ulimit -f) is a write failure with a
// message and exit 2, not the end of the command by SIGXFSZ.
TEST(ImporterCommand, TheFileSizeLimitIsAWriteFailure) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {{"STOR.DTA", "Gammel\r\n"}}));
    std::string big = "Stor\n";
    // Gives an output of about 100 KB. The limit of 20 blocks is 10 or 20 KB, depending on whether
    // the shell counts in 512 or 1024 bytes, so the file passes it in either case.
    for (int i = 0; i < 4000; ++i)
        big += std::to_string(i) + "\\DSB\\Drejeskive\\1900\n";
    // Written by the test itself, which has no such limit; the shell below sets it for itself and
    // for what it starts.
    ASSERT_TRUE(write_bytes("stor.txt", big));
    // ulimit is built into the shell, so a shell is needed to set it. The limit lasts through
    // exec, and exec also puts the command in the shell's place, so the status that comes back is
    // its own and not one translated by the shell.
    CommandResult r = run_command({"/bin/sh", "-c",
                                   std::string("ulimit -f 20 && exec '") + KVELTARO_DATA_BINARY +
                                       "' -C idx importer --erstat stor.txt STOR.DTA"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kveltaro-data: STOR.DTA kan ikke skrives i registermappen: filen bliver "
                     "for stor\n");
    // The part written before the limit was met is gone, and the old file is whole, although
    // --erstat allowed it to be replaced.
    EXPECT_EQ(folder_files("idx"),
              (std::map<std::string, std::string>{{"STOR.DTA", "Gammel\r\n"}}));
}

// A lookup list is replaced only with --erstat, under its own name.
TEST(ImporterCommand, ReplacesAListOnlyWithErstat) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    // In capitals, while the call below says baneforv: as with data files, the existing name is
    // found in any letter case.
    ASSERT_TRUE(write_files("idx", {{"BANEFORV", "DSB\r\n"}}));
    // A list has no title line, so both lines are content and the report says 2 linier. A first
    // line such as "DSB", without backslashes, is no fault here.
    ASSERT_TRUE(write_bytes("b.txt", "DSB\nBHJ          Bornholmske Jernbaner\n"));
    CommandResult r = run_data({"-C", "idx", "importer", "b.txt", "baneforv"});
    EXPECT_EQ(r.status, 1);
    // No title and no free name are offered, unlike for a data file: a list goes by one of a few
    // fixed names, so another name would not do instead.
    EXPECT_EQ(r.err, "kveltaro-data: BANEFORV findes allerede; --erstat erstatter den\n");
    r = run_data({"-C", "idx", "importer", "--erstat", "b.txt", "baneforv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "BANEFORV er skrevet: 2 linier\n");
    // The name keeps the capitals it had on disk, not the letters of the call, and the line feeds
    // of the input have become CR LF.
    EXPECT_EQ(folder_files("idx"),
              (std::map<std::string, std::string>{
                  {"BANEFORV", "DSB\r\nBHJ          Bornholmske Jernbaner\r\n"}}));
}

// A data file in Latin-1 imported onto itself: read whole before it is
// replaced, as tjek's advice says.
TEST(ImporterCommand, ImportsADataFileOntoItself) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    // \xE6 is æ in Latin-1. The entry is otherwise sound, so the letter is all that the import has
    // to change.
    ASSERT_TRUE(write_files("idx", {{"X.DTA", "F\xE6rger\r\n1\\DSB\\Fyn\\1990\r\n"}}));
    // Input and output are one file by two routes: the path idx/X.DTA counts from the current
    // folder, and the name X.DTA formed from it is looked up in idx. Were the output emptied
    // before the input had been read, the run would find no text.
    CommandResult r =
        run_data({"-C", "idx", "importer", "--tegnsaet", "latin1", "--erstat", "idx/X.DTA"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The æ is now \x91, its byte in code page 865; the rest, with its CR LF, is byte for byte as
    // before, which shows that line ends are not doubled.
    EXPECT_EQ(folder_files("idx"), (std::map<std::string, std::string>{
                                       {"X.DTA", "F\x91rger\r\n1\\DSB\\Fyn\\1990\r\n"}}));
}

// Standard input is read a block at a time: an endless stream of zero bytes
// stops at the first, without reading on.
TEST(ImporterCommand, StandardInputIsStreamed) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {}));
    // The shell is there for the redirection. The character set is given, so no guess has to be
    // made from the bytes, and the data file is named, as standard input has no name to form one
    // from. A command that wanted the whole input first would not come back at all.
    CommandResult r = run_command({"/bin/sh", "-c",
                                   std::string("exec '") + KVELTARO_DATA_BINARY +
                                       "' -C idx importer --tegnsaet utf8 - Z.DTA </dev/zero"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "-:1:1: NUL-byte (0x00) i teksten\nkveltaro-data: importen er standset; "
                     "Z.DTA er ikke skrevet\n");
}

} // namespace
