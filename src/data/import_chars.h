// The characters of an imported file into code page 865: the table of fixed
// replacements, the nearest letters of --erstat-tegn and the stand-in of
// --ukendt-tegn, each change said with its place; the characters nothing
// replaces gathered with their places, to be listed once the file is read.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/table.h"

// How the characters the code page lacks are taken: nearest_letter
// (--erstat-tegn), and with has_unknown the characters of unknown (code
// points of the code page; none: left out) for every other one (--ukendt-tegn).
struct CharChoices {
    bool nearest_letter = false;
    bool has_unknown = false;
    std::u32string unknown;
};

// A character nothing replaces, and where it stands: the first ten places,
// and how many more.
struct Rejected {
    char32_t code = 0;
    std::vector<std::pair<long, long>> places;
    long more = 0;
};

// The conversion of one input: its name for the messages, the choices, and
// the characters it could not take.
struct CharConversion {
    std::string file_name; // FIL as given, for the messages
    CharChoices choices;
    std::map<char32_t, std::size_t> rejected_index;
    std::vector<Rejected> rejected;
    long other_rejected = 0; // places of characters past the first fifty listed
};

// "FIL:LINIE:KOLONNE: message" on standard error.
void report_at(const CharConversion& conversion, long line, long column,
               const std::string& message);

// A field into code page 865, appended to out, every replacement reported; a
// character nothing replaces is noted for report_rejected, and the reading
// goes on.
void convert_field(CharConversion& conversion, const Field& field, std::string& out);

// Every character nothing replaced, one line each with its places, then the
// options that would replace them.
void report_rejected(const CharConversion& conversion);

// The value of --ukendt-tegn: one character of the code page but a backslash
// or a control character, or none. false when it is not such a value.
bool read_unknown_char(std::string_view utf8, std::u32string& out);
