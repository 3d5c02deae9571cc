// The importer's reading of the table: every record of the input, in order,
// taken as the title, an entry, a lookup list's line or a header row, each in
// code page 865 into the file being written. A faulty row is said with its
// place and the reading goes on, so that one run names every faulty row; the
// file is then never put in place.
#pragma once

#include <string>
#include <vector>

#include "data/import_chars.h"
#include "data/table.h"
#include "platform/platform.h"

// What an import has read so far, and where it writes.
struct ImportState {
    CharConversion chars;  // its file_name is FIL as given, for the messages
    std::string data_name; // the file being made (code page 865)
    bool list = false;     // a lookup list or help text, not a data file
    std::string title;
    bool has_title = false;  // the title is written
    bool title_seen = false; // the first row (the title, or a header) was read
    TextWriter* writer = nullptr;
    long entries = 0;
    long faults = 0; // faulty rows, the first kListedFaults of them said
    bool stray_quote_said = false;
};

// How the rows of one input are read: its form, character set, separator
// (0: found from the first record) and header (-1 guessed, 0 never, 1 always).
struct ReadMode {
    TableForm form = TableForm::Plain;
    Charset set = Charset::Utf8;
    char32_t separator = 0;
    int header = -1;
};

// True when nothing the import read is wrong so far, so what it reads is worth
// writing.
bool import_sound(const ImportState& state);

// The title's own rules; field holds its characters (none for a title from
// --titel). 0, or 1 with stop at the fault.
int check_title(const ImportState& state, const Field& field, InputStop& stop);
void write_title(ImportState& state);

// Takes the records of an input one by one, as a RecordSplitter hands them on.
class RowReader {
  public:
    RowReader(ImportState& state, const ReadMode& mode) : state_(state), mode_(mode) {}
    // false when the input can be read no further (an unclosed quote, a NUL
    // byte): that fault is said, and nothing after it is read.
    bool take(const Record& record);
    // After the last record: the count of the faulty rows not said, when any.
    void finish() const;

  private:
    void fault(const InputStop& stop);
    int take_list_line(const std::vector<Field>& fields, const InputChar& start);
    int take_text_row(const std::vector<Field>& fields, const InputChar& start, InputStop& stop);
    int take_table_row(const std::vector<Field>& fields, bool quoted, const InputChar& start,
                       InputStop& stop);
    // What the first row of a table is: a header (skipped), one that names other
    // columns (a fault, in stop), or an entry.
    enum class FirstRow { Header, Faulty, Entry };
    FirstRow take_header(const std::vector<Field>& fields, const InputChar& start, InputStop& stop);
    int add_entry(const std::string& entry, const InputChar& start, InputStop& stop);
    ImportState& state_;
    ReadMode mode_;
    Header header_;
    bool first_ = true; // no row read yet
};
