// What the importer's files share: the state of one import (src/data/importer.cpp,
// the command), its characters taken into code page 865 and its input's bytes
// (import_characters.cpp), its records taken into entries (import_table.cpp).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/encoding.h"
#include "data/files.h"
#include "data/table.h"
#include "platform/platform.h"

namespace importing {

// A character the code page lacks, and where it stands: the first ten places,
// and how many more.
struct Rejected {
    char32_t code = 0;
    std::vector<std::pair<long, long>> places;
    long more = 0;
};
constexpr std::size_t kRejectedPlaces = 10;
// At most this many characters are listed; the places of others are counted.
constexpr std::size_t kRejectedChar = 50;

// What an import has read so far, and where it reports.
struct Import {
    std::string file_name; // FIL as given, for the messages
    std::string data_name;
    bool list = false; // a lookup list or help text, not a data file
    std::string title;
    bool has_title = false;
    bool replace_char = false;
    TextWriter* writer = nullptr;
    long entries = 0;
    std::map<char32_t, std::size_t> rejected_no;
    std::vector<Rejected> rejected;
    long other_rejected = 0; // places of characters past the first kRejectedChar
};

// A message about a place of the input: FIL:LINIE:KOLONNE: message.
void report(const Import& state, long line, long column, const std::string& message);
// Every character the code page lacks, one line each with its places.
void report_rejected(const Import& state);
// A field into code page 865, every replacement reported; a character the code
// page lacks is noted for the report at the end, and the reading goes on.
void convert(Import& state, const Field& field, std::string& out);

// Where the bytes come from: a path, read twice when the character set is
// guessed, or standard input, of which what the guess needs is held.
struct Source {
    const char* path = nullptr; // nullptr: standard input
    std::string kept;
    bool kept_whole = false;
};
// The bytes the guess of the character set needs (standard input's kept).
ReadOutcome guess(Source& source, CharsetGuess& charset_guess);
// Every byte of the input, block by block.
ReadOutcome read_all(Source& source, const BlockFunction& block);

// The title's own rules; field holds its characters (none for a title from
// --titel). 0, or 1 with stop at a stop.
int check_title(const Import& state, const Field& field, InputStop& stop);
// The data file's first line: the title.
void write_title(Import& state);

// How the rows of one input are read: its form, separator and header.
struct ReadMode {
    TableForm form = TableForm::Plain;
    Charset set = Charset::Utf8;
    char32_t separator = 0;
    int header = -1;
    bool first = true; // no row read yet
};

// Takes the records of an input one by one; at a stop, stopped is set and input_stop
// says where and why.
struct RecordReader {
    Import& state;
    ReadMode mode;
    Header header;
    InputStop input_stop;
    bool stopped = false;

    // Takes one record; false at a stop.
    bool take(const Record& record);
    bool stop() {
        stopped = true;
        return false;
    }
};

} // namespace importing
