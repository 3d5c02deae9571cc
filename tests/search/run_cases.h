// The search cases that the run's tests and the command line's search share:
// small group and data files, the criteria, and the result list each gives.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace searchcases {

using Files = std::vector<std::pair<std::string, std::string>>; // name, bytes (UTF-8)

// Two selected publications, CR LF in A.DTA, bare LF in B.DTA.
inline const Files kBaseFiles = {
    {"1.PRF", "Testgruppe\\\r\n* Skrift A\\A.DTA\r\n* Skrift B\\B.DTA\r\n"},
    {"A.DTA", "Skrift A\r\n"
              "12\\DSB\\Drejeskive i Aarhus\\1920\r\n"
              "13\\DSB\\Remise\\1921\r\n"
              "14\\SJ\\Drejeskive\\1930\r\n"},
    {"B.DTA", "Skrift B\n"
              "7\\DSB\\Drejeskive Gedser\\1950\n"
              "8\\OHJ\\Signal og sporskifte\\1960\n"},
};

// Search criteria in UTF-8. An empty string puts no restriction on its field, so {"DSB", "", "",
// ""} asks for the administration alone.
struct criterion_ptrs {
    // The cases fill these by position, so the administration must stay first and a new field must
    // not come between the others.
    std::string administration, keyword1, keyword2, keyword3;
};

// Builds the five lines that open every expected list. The group name comes from the argument and
// not from the group file, so the case whose file begins with "*Gruppe" still expects "Testgruppe"
// here.
inline std::vector<std::string> head_of(const criterion_ptrs& k,
                                        const std::string& group_arg = "Testgruppe") {
    // The spaces between keywords stay when a keyword is empty: "Remise" alone gives "- Søgeord:
    // Remise" and two spaces. Nothing is cut at 80 characters here, so long keywords need their
    // own expectation.
    return {"Søgning i skriftgruppe '" + group_arg + "'", " ",
            "Søgekriterier:", "- Baneforvaltning: " + k.administration,
            "- Søgeord: " + k.keyword1 + " " + k.keyword2 + " " + k.keyword3};
}

// Joins the parts of an expected list in reading order, as in head_of(k) + after_head + Total(7,
// 2). Argument-dependent lookup does not search this namespace for std::vector operands, so a user
// needs the using directive.
inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string>& b) {
    // The left operand was taken by value, so the caller's list stays unchanged and even v + v
    // does not insert from the vector that is growing.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The closing four lines. Total(7, 1) gives two lines of one space, "7 linier læst " and "1 hits
// "; there is no singular form, and the trailing spaces count because lists are compared byte for
// byte.
inline std::vector<std::string> Total(long long line_count, long long hits) {
    return {" ", " ", std::to_string(line_count) + " linier læst ",
            std::to_string(hits) + " hits "};
}

struct Cases {
    const char* name_text;
    // A file of the same name is replaced whole. The run's test rewrites the basic files before
    // each case but deletes nothing, so a file under a new name would remain for later cases; the
    // missing-file case relies on no case creating C.DTA.
    Files extra; // written over the basic files
    // Matched as substrings with letter case kept: "S" finds both DSB and SJ, "dsb" finds neither.
    criterion_ptrs k;
    std::vector<std::string> after_head; // the list between the header and the totals
    // Title, blank and short lines count as read. The basic files give 4 + 3 = 7, and a missing
    // data file adds nothing.
    long long line_count, hits;
};

inline const Cases kCases[] = {
    {"no hit", {}, {"XYZ", "", "", ""}, {}, 7, 0},
    {"hits in two publications",
     {},
     {"DSB", "Drejeskive", "", ""},
     {" ", "* Skrift A", "12 DSB Drejeskive i Aarhus 1920", " ", "* Skrift B",
      "7 DSB Drejeskive Gedser 1950"},
     7,
     2},
    {"a publication without hits gets no header",
     {},
     {"", "sporskifte", "", ""},
     {" ", "* Skrift B", "8 OHJ Signal og sporskifte 1960"},
     7,
     1},
    {"substring of the administration",
     {},
     {"S", "", "", ""},
     {" ", "* Skrift A", "12 DSB Drejeskive i Aarhus 1920", "13 DSB Remise 1921",
      "14 SJ Drejeskive 1930", " ", "* Skrift B", "7 DSB Drejeskive Gedser 1950"},
     7,
     4},
    {"another case does not match", {}, {"dsb", "drejeskive", "", ""}, {}, 7, 0},
    {"three keywords in any order, overlapping and repeated",
     {{"B.DTA", "Skrift B\r\n1\\DSB\\Remise med drejeskive og vandtårn\\1900\r\n"
                "2\\DSB\\Remise med drejeskive\\1901\r\n"}},
     {"", "vandtårn", "skive", "drejeskive"},
     {" ", "* Skrift B", "1 DSB Remise med drejeskive og vandtårn 1900"},
     7,
     1},
    {"the same keyword twice needs to occur once",
     {},
     {"", "Remise", "Remise", ""},
     {" ", "* Skrift A", "13 DSB Remise 1921"},
     7,
     1},
    {"the administration only in BaneForv, the keywords only in Text",
     {{"B.DTA", "Skrift B\r\nDSB\\SJ\\Tekst\\DSB\r\nSignal\\OHJ\\Bro\\Signal\r\n"}},
     {"DSB", "", "", ""},
     {" ", "* Skrift A", "12 DSB Drejeskive i Aarhus 1920", "13 DSB Remise 1921"},
     7,
     2},
    {"a keyword in Side or Aar makes no hit",
     {{"B.DTA", "Skrift B\r\nSignal\\OHJ\\Bro\\Signal\r\n"}},
     {"", "Signal", "", ""},
     {},
     6,
     0},
    {"five backslashes: the year keeps the last two",
     {{"B.DTA", "Skrift B\r\n5\\DSB\\Bro\\19\\20\\x\r\n"}},
     {"", "Bro", "", ""},
     {" ", "* Skrift B", "5 DSB Bro 19\\20\\x"},
     6,
     1},
    {"an empty administration field is a hit only without that criterion",
     {{"B.DTA", "Skrift B\r\n5\\\\Bro\\1901\r\n"}},
     {"", "Bro", "", ""},
     {" ", "* Skrift B", "5  Bro 1901"},
     6,
     1},
    {"an empty page field keeps its space in the hit line",
     {{"B.DTA", "Skrift B\r\n\\DSB\\Bro\\\r\n"}},
     {"", "Bro", "", ""},
     {" ", "* Skrift B", " DSB Bro "},
     6,
     1},
    {"short lines and a blank line are counted and never hit",
     {{"B.DTA", "Skrift B\r\n\r\nDSB\\DSB\r\nDSB\\DSB\\DSB\r\n1\\DSB\\\\\r\n"}},
     {"DSB", "", "", ""},
     {" ", "* Skrift A", "12 DSB Drejeskive i Aarhus 1920", "13 DSB Remise 1921", " ", "* Skrift B",
      "1 DSB  "},
     9,
     3},
    {"CR dropped anywhere, 0x1A ends the file",
     {{"B.DTA", "Skrift B\r\n1\\DSB\\Drejes\rkive\\1900\r\n\x1a"
                "2\\DSB\\Drejeskive\\1901\r\n"}},
     {"DSB", "Drejeskive", "", ""},
     {" ", "* Skrift A", "12 DSB Drejeskive i Aarhus 1920", " ", "* Skrift B",
      "1 DSB Drejeskive 1900"},
     6,
     2},
    {"a last line without its line end",
     {{"B.DTA", "Skrift B\n7\\DSB\\Drejeskive\\1950"}},
     {"DSB", "Drejeskive", "", ""},
     {" ", "* Skrift A", "12 DSB Drejeskive i Aarhus 1920", " ", "* Skrift B",
      "7 DSB Drejeskive 1950"},
     6,
     2},
    {"a missing data file is told, neither read nor hit",
     {{"1.PRF", "Testgruppe\\\r\n* Skrift A\\A.DTA\r\n* Skrift C\\C.DTA\r\n"
                "* Skrift B\\B.DTA\r\n"}},
     {"DSB", "Drejeskive", "", ""},
     {" ", "* Skrift A", "12 DSB Drejeskive i Aarhus 1920", " ", "* Skrift C",
      "  Datafilen kan ikke åbnes: C.DTA", " ", "* Skrift B", "7 DSB Drejeskive Gedser 1950"},
     7,
     2},
    {"a group without selected publications",
     {{"1.PRF", "Testgruppe\\\r\n  Skrift A\\A.DTA\r\n  Skrift B\\B.DTA\r\n"}},
     {"DSB", "", "", ""},
     {},
     0,
     0},
    {"a selected line without a backslash is passed over",
     {{"1.PRF", "Testgruppe\\\r\n* Skrift A A.DTA\r\n* Skrift B\\B.DTA\r\n"}},
     {"DSB", "", "", ""},
     {" ", "* Skrift B", "7 DSB Drejeskive Gedser 1950"},
     3,
     1},
    {"a group name beginning with * names an empty data file",
     {{"1.PRF", "*Gruppe\\\r\n* Skrift B\\B.DTA\r\n"}},
     {"DSB", "", "", ""},
     {" ", "*Gruppe", "  Datafilen kan ikke åbnes: ", " ", "* Skrift B",
      "7 DSB Drejeskive Gedser 1950"},
     3,
     1},
    {"a long title is cut with the list's 80 characters",
     {{"1.PRF", "Testgruppe\\\r\n* " + std::string(90, 'T') + "\\B.DTA\r\n"}},
     {"DSB", "", "", ""},
     {" ", "* " + std::string(78, 'T'), "7 DSB Drejeskive Gedser 1950"},
     3,
     1},
};

} // namespace searchcases
