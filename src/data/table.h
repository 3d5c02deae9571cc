// Tables of entries as UTF-8 text: reading an input of plain lines, CSV (RFC
// 4180: comma, quoting with doubled quotes, CR LF or LF) or TSV (tab, no
// quoting) into characters that know their line and column, and writing rows.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/output.h"
#include "data/encoding.h"

// CsvDanish: what a Danish-locale spreadsheet opens by double-click, ';'
// between fields, UTF-8 with a byte order mark (the writer's to put first).
enum class TableForm { Plain, Csv, Tsv, CsvDanish };

// A character of the input and where it stands (both counted from 1, columns
// in characters). before is the character it stands for when it is a blank put
// in place of a tab or of a line break inside a quoted cell (0 otherwise).
struct InputChar {
    char32_t code = 0;
    long line = 1;
    long column = 1;
    char32_t before = 0;
};
using Field = std::vector<InputChar>;

// Where a row of an input stops being readable, and why (UTF-8 text).
// ends_input: nothing after it can be read as rows either (a quote that is
// never closed, a NUL byte of a file that is no text).
struct InputStop {
    long line = 0;
    long column = 0;
    std::string message;
    bool ends_input = false;
};

// The input, read character by character in the character set Set. A byte
// order mark at the start is passed over; a CR is no character (a line ends at
// LF); a NUL byte (which ends the input), a 0x1A byte and invalid UTF-8 stop
// the reading.
struct CharReader {
    std::string_view bytes;
    std::size_t pos = 0;
    long line = 1;
    long column = 1;
    Charset set = Charset::Utf8;
};
CharReader new_reader(std::string_view bytes, Charset set = Charset::Utf8, long line = 1);
// How a read ended: Read, with the next character or row; End, at the end
// of the text; Stopped, with the stop in s.
enum class ReadStep { Read, End, Stopped };
// The next character in t.
ReadStep read_char(CharReader& l, InputChar& t, InputStop& s);

// What a row held besides its fields: whether a field of it was quoted, and
// the first quote that stood inside an unquoted field (taken as text).
struct RowNotes {
    bool quoted = false;
    bool stray_quote = false;
    InputChar stray;
};

// The next row: for text the next line as one field; for Csv and Tsv its
// fields, split at separator (0: a comma for Csv, a tab for Tsv). A tab that does
// not split becomes a blank, and so does a line break inside a quoted cell.
// In Csv a field that begins with a quote is quoted as RFC 4180 says (a quote
// inside it doubled); a quote inside a field that does not begin with one is
// text, as spreadsheets read it (Modeller i 12" skala). start is where the row
// begins; notes, when given, says what else the row held. Stopped at a quote
// that is never closed (named where it opened, which ends the input) and at
// text after a closing quote.
// A cell that begins with an apostrophe before one of the characters that make
// a spreadsheet formula (starts_like_a_formula) loses that apostrophe: the
// writer put it there.
ReadStep read_row(CharReader& l, TableForm form, std::vector<Field>& row, InputChar& start,
                  InputStop& s, char32_t separator = 0, RowNotes* notes = nullptr);

// True for a row whose fields are all empty or blanks and tabs only.
bool is_empty_row(const std::vector<Field>& row);

// ---- Records ---------------------------------------------------------------

// The most bytes a record may take: an entry holds at most 148 characters, so
// no record that can become one comes near this, even quoted and in UTF-8.
inline constexpr std::size_t kMaxRecordBytes = 4096;

// One record of an input: a line, or for CSV a row whose quoted cells may hold
// line breaks. bytes as they stand in the input, without the line end that
// ends the record and without CRs; line is where it begins. too_long: the
// record was cut at kMaxRecordBytes.
struct Record {
    std::string_view bytes;
    long line = 1;
    bool too_long = false;
};
using RecordSink = std::function<bool(const Record&)>;

// Splits an input's bytes, block by block, into records, holding no more than
// one record. A byte order mark at the very start is dropped; so is a 0x1A
// followed only by line ends (the old end-of-file mark), while one anywhere
// else stays in the record for the reader to stop at. With quotes (CSV), a
// line break inside a quoted field stays in its record; a field is quoted as
// read_row takes it, when it begins with a quote, so the splitter needs the
// separator: the one given, else the one find_separator finds in the first
// record that is not blank (before it, a comma, a semicolon and a tab all
// begin a field). A record over kMaxRecordBytes is handed on cut; the rest of
// its line is passed over, unless the cut fell inside a quoted field, which
// ends the splitting.
class RecordSplitter {
  public:
    explicit RecordSplitter(bool quotes, char32_t separator = 0)
        : quotes_(quotes), separator_(static_cast<char>(separator)) {}
    // false once the sink asked to stop (or a record was cut inside quotes).
    bool add(std::string_view block, const RecordSink& sink);
    bool finish(const RecordSink& sink);

    // Where the bytes of a CSV record stand: at a field's beginning, in an
    // unquoted field, in a quoted one, or just after a quote that closed one
    // (where a second quote is a doubled quote). next_place: after the byte b,
    // which separates fields or not.
    enum class Place { FieldStart, Unquoted, Quoted, AfterClose };
    static Place next_place(Place place, char b, bool separator);

  private:
    bool push(char b, const RecordSink& sink);
    bool emit(const RecordSink& sink, bool too_long);
    bool replay_bom(const RecordSink& sink);
    bool separates(char b) const;
    bool quotes_;
    char separator_; // 0 while not known
    int bom_ = 0;    // bytes of a byte order mark matched at the start; -1 once past it
    Place place_ = Place::FieldStart;
    bool skipping_ = false; // passing over the rest of a line that was too long
    bool stopped_ = false;
    long line_ = 1;
    long start_ = 1;
    std::string record_;
    std::string after_mark_; // a 0x1A and the line ends after it, not yet placed
};

// The separator of a CSV input as its first record shows it: the one of
// comma, semicolon and tab that stands most often outside quoted fields (a
// comma when none does); a field is quoted when it begins with a quote, after
// any of the three.
char32_t find_separator(std::string_view first_record);

// ---- Header rows ----------------------------------------------------------

// What a first row says of itself: no header (data), a header whose names give
// the four columns (Order[k] is the field that holds column k: side,
// baneforvaltning, tekst, år), or a row that looks like a header but names
// other or fewer columns.
enum class HeaderKind { None, Known, Unknown };
struct Header {
    HeaderKind kind = HeaderKind::None;
    std::size_t order[4] = {0, 1, 2, 3};
};
// always: the row is a header whatever it holds (--overskrift ja); its names
// order the columns when they name all four, else the usual order holds.
Header read_header(const std::vector<Field>& row, bool always);
// The fields of a row as text, trimmed, in lower case, joined by ", ".
std::string header_names(const std::vector<Field>& row);

// One row of UTF-8 fields with its line end, as the search's rows are written
// (append_row): a data file's table in CSV, the Danish CSV or TSV.
std::string table_row(const std::vector<std::string>& fields, TableForm form);
// The header row: side, baneforvaltning, tekst, år (the Danish CSV's after the
// byte order mark).
std::string table_header(TableForm form);
