// Reading an imported file's records as rows, and writing what they give.
#include "data/import_table.h"

#include "data/cli.h"
#include "formats/entry.h"
#include "formats/titles.h"
#include "limits/limits.h"

namespace {

// At most this many faulty rows are said; the others are counted.
constexpr long kListedFaults = 50;

// Takes the records of an input one by one and writes the title, entries or list lines they give.
// RowReader::take splits a record into fields and hands them to the taker for a list, plain text
// or a table; the taker converts the characters and passes the finished line to write_line. Faulty
// rows and rejected characters are counted in the shared ImportState, and from the first of them
// write_line drops its lines while reading goes on to find further faults. The title must reach
// the writer before the entries, and finish belongs after the last record.
constexpr std::size_t kListWidth = kListText; // what the list window shows of a line

const char* separator_name(char32_t separator) {
    return separator == U';' ? "semikolon" : separator == U'\t' ? "tabulator" : "komma";
}

// Callers convert a line before they pass it, so a character rejected in this very line already
// keeps it from being written.
void write_line(ImportState& state, const std::string& line) {
    if (!import_sound(state)) return;
    text_write(state.writer, line.c_str());
    text_write(state.writer, "\n");
}

} // namespace

// Replaced characters do not count against the import. The counts are not lowered again, so once
// this is false it stays false for the run.
bool import_sound(const ImportState& state) {
    return state.faults == 0 && state.chars.rejected.empty() && state.chars.other_rejected == 0;
}

// Looks at state.title, already converted, and at state.data_name, so both must be set before the
// call; field only supplies the place for the message.
int check_title(const ImportState& state, const Field& field, InputStop& stop) {
    const long line = field.empty() ? 1 : field[0].line;
    if (state.title.empty()) {
        stop = InputStop{line, 1, "titlen er tom"};
        return 1;
    }
    // The place is sought among the characters read, not in the converted title, where a
    // replacement such as … to ... shifts the columns. Without characters column 1 stands.
    if (state.title.find('\\') != std::string::npos) {
        long column = 1;
        for (const InputChar& ch : field)
            if (ch.code == '\\') {
                column = ch.column;
                break;
            }
        stop = InputStop{
            line, column,
            "titlen må ikke indeholde en omvendt skråstreg (\\), for den skiller felterne i "
            "gruppefilen"};
        return 1;
    }
    // The file's name is part of the group line, so the same title can fit with a short name and
    // be too long with a longer one. A length of exactly kMaxLine is accepted.
    const std::size_t n = group_line_length(state.title, state.data_name);
    if (n > kMaxLine) {
        stop = InputStop{line, 1,
                         "titlen er for lang: gruppelinien (markering, titel, \\ og " +
                             utf8(state.data_name) + ") bliver " + std::to_string(n) +
                             " tegn, men højst " + std::to_string(kMaxLine) + " kan læses"};
        return 1;
    }
    return 0;
}

void write_title(ImportState& state) {
    write_line(state, state.title);
    state.has_title = true;
}

// The count is raised whether or not the fault is said: faults 1 to 50 are reported, and the
// fifty-first and later ones are only counted.
void RowReader::fault(const InputStop& stop) {
    if (state_.faults++ < kListedFaults)
        report_at(state_.chars, stop.line, stop.column, stop.message);
}

// With 53 faulty rows more is 3; with 50 or fewer it is zero or negative and nothing is said.
void RowReader::finish() const {
    const long more = state_.faults - kListedFaults;
    if (more > 0)
        error_utf8(state_.chars.file_name + ": og " + std::to_string(more) +
                   (more == 1 ? " række mere\n" : " rækker mere\n"));
}

// Returns false just for a fault that ends the input; an ordinary faulty row is counted and the
// next record is asked for.
bool RowReader::take(const Record& record) {
    // The guess waits for a record with something besides blanks and tabs, and such blank records
    // before it are dropped. The separator is stored in the reader's own copy of the mode, so it
    // then holds for the rest of the input.
    if (mode_.form == TableForm::Csv && mode_.separator == 0) {
        if (record.bytes.find_first_not_of(" \t") == std::string_view::npos) return true;
        mode_.separator = find_separator(record.bytes);
        if (mode_.separator != U',')
            error_utf8(state_.chars.file_name + ": felterne skilles af " +
                       separator_name(mode_.separator) + "\n");
    }
    CharReader reader = new_reader(record.bytes, mode_.set, record.line);
    reader.pos = 0; // a byte order mark is the splitter's
    std::vector<Field> fields;
    InputChar start;
    InputStop stop;
    RowNotes notes;
    // A list's lines are read as plain text whatever the form, so they are not split into columns.
    ReadStep r = read_row(reader, state_.list ? TableForm::Plain : mode_.form, fields, start, stop,
                          mode_.separator, &notes);
    // An empty record still gets one empty field, since the takers read fields[0]. This keeps a
    // blank line of a help text, and makes an empty first line of plain text an empty title.
    if (r == ReadStep::End) fields.assign(1, Field{});
    // Messages about the row as a whole need a line even when the record gave no character.
    start.line = record.line;
    if (notes.stray_quote && !state_.stray_quote_said) {
        state_.stray_quote_said = true;
        report_at(state_.chars, notes.stray.line, notes.stray.column,
                  "et anførselstegn inde i et felt, der ikke begynder med et, er taget som "
                  "tekst, her og i resten af filen");
    }
    // The length is judged only when read_row found no fault, so a fault with a more exact place
    // keeps its own message.
    if (r != ReadStep::Stopped && record.too_long) {
        stop = InputStop{record.line, 1,
                         "linien er over " + std::to_string(kMaxRecordBytes) +
                             " bytes lang og kan ikke være en registerlinie (den har højst " +
                             std::to_string(kMaxLine) + " tegn)"};
        r = ReadStep::Stopped;
    }
    if (r == ReadStep::Stopped) {
        // A faulty first row is the title (or the header) all the same.
        first_ = false;
        state_.title_seen = true;
        fault(stop);
        return !stop.ends_input;
    }
    // A taker that returns 1 has filled stop; the count and the message are left to fault, so that
    // a row is counted once.
    const int faulty = state_.list ? take_list_line(fields, start)
                       : mode_.form == TableForm::Plain
                           ? take_text_row(fields, start, stop)
                           : take_table_row(fields, notes.quoted, start, stop);
    if (faulty != 0) fault(stop);
    return true;
}

// A line of a lookup list or help text: written as it is, reported when the
// list window cannot show it whole.
int RowReader::take_list_line(const std::vector<Field>& fields, const InputChar& start) {
    std::string line;
    convert_field(state_.chars, fields[0], line);
    // A line too wide for the window is reported but still written, and is no fault. The size is
    // taken after conversion, so a € counts as the three characters of EUR.
    if (line.size() > kListWidth)
        report_at(state_.chars, start.line, 1,
                  "linien er " + std::to_string(line.size()) +
                      " tegn; listevinduet viser de første " + std::to_string(kListWidth));
    write_line(state_, line);
    ++state_.entries;
    return 0;
}

// The limit applies to the converted entry, since replacements can lengthen it; exactly kMaxLine
// characters are accepted. The entry is counted even when write_line drops it because of an
// earlier fault.
int RowReader::add_entry(const std::string& entry, const InputChar& start, InputStop& stop) {
    if (entry.size() > kMaxLine) {
        stop = InputStop{start.line, 1,
                         "registerlinien er " + std::to_string(entry.size()) +
                             " tegn lang, men højst " + std::to_string(kMaxLine) +
                             " kan læses som én registerlinie"};
        return 1;
    }
    write_line(state_, entry);
    ++state_.entries;
    return 0;
}

int RowReader::take_text_row(const std::vector<Field>& fields, const InputChar& start,
                             InputStop& stop) {
    if (first_) {
        first_ = false;
        state_.title_seen = true;
        // convert_field appends, which works here because plain text takes no --titel and
        // state_.title is still empty.
        convert_field(state_.chars, fields[0], state_.title);
        if (check_title(state_, fields[0], stop) != 0) return 1;
        write_title(state_);
        return 0;
    }
    // Blank rows are passed over only after the title, so a blank first line is reported as an
    // empty title and the next line does not take its place.
    if (is_empty_row(fields)) return 0;
    std::string entry;
    convert_field(state_.chars, fields[0], entry);
    const std::size_t separator_count = count_separators(entry);
    // Three backslashes part four fields: 12\Bane\Tekst has two and is refused. More than three
    // are let through.
    if (separator_count < 3) {
        stop =
            InputStop{start.line, 1,
                      "linien har " + std::to_string(separator_count) +
                          (separator_count == 1 ? " omvendt skråstreg" : " omvendte skråstreger") +
                          "; en registerlinie skal have mindst tre omvendte skråstreger "
                          "(Side\\BaneForv\\Tekst\\År)"};
        return 1;
    }
    return add_entry(entry, start, stop);
}

// The first row of a table: a header (skipped, said, and ordering the columns),
// one that looks like a header but names other columns (a fault), or an entry.
RowReader::FirstRow RowReader::take_header(const std::vector<Field>& fields, const InputChar& start,
                                           InputStop& stop) {
    // With --overskrift nej header_ keeps its defaults and the row is taken as an entry; the
    // second argument tells read_header that the row was declared a header.
    if (mode_.header != 0) header_ = read_header(fields, mode_.header == 1);
    if (header_.kind == HeaderKind::Unknown) {
        stop = InputStop{start.line, 1,
                         "den første række ligner en overskrift, men dens navne (" +
                             header_names(fields) +
                             ") er ikke de fire kolonner side, baneforvaltning, tekst og år; ret "
                             "overskriften, eller angiv --overskrift nej, hvis rækken er en "
                             "registerlinie"};
        // The names were not understood, so the default column order is put back for the rows that
        // follow.
        header_ = Header{};
        return FirstRow::Faulty;
    }
    // header_ is kept, since its order arranges the columns of the later rows.
    if (header_.kind == HeaderKind::Known) {
        error_utf8(state_.chars.file_name + ":" + std::to_string(start.line) +
                   ": overskriftsrækken er sprunget over\n");
        return FirstRow::Header;
    }
    return FirstRow::Entry;
}

int RowReader::take_table_row(const std::vector<Field>& fields, bool quoted, const InputChar& start,
                              InputStop& stop) {
    // This comes before the test of first_, so blank rows above a header do not use up the first
    // row. A row such as "",,, has empty fields but is quoted, and goes on as an entry.
    if (is_empty_row(fields) && !quoted) return 0;
    if (first_) {
        first_ = false;
        state_.title_seen = true;
        const FirstRow row = take_header(fields, start, stop);
        if (row != FirstRow::Entry) return row == FirstRow::Faulty ? 1 : 0;
    }
    if (fields.size() != 4) {
        stop = InputStop{start.line, 1,
                         "rækken har " + std::to_string(fields.size()) +
                             (fields.size() == 1 ? " kolonne" : " kolonner") +
                             ", men en registerlinie har fire: side, baneforvaltning, tekst og år"};
        return 1;
    }
    std::string entry;
    for (std::size_t k = 0; k < 4; ++k) {
        // order[k] is the column that holds field k of the entry. Under the header
        // År;Tekst;Side;Bane the order is 2, 3, 1, 0, so the entry still begins with side and ends
        // with the year.
        const Field& field = fields[header_.order[k]];
        if (k > 0) entry += '\\';
        // The year comes last, after the three separators that matter, so a backslash there does
        // not move the other fields and is let through.
        if (k < 3)
            for (const InputChar& ch : field)
                if (ch.code == '\\') {
                    stop = InputStop{
                        ch.line, ch.column,
                        "en omvendt skråstreg (\\) i side, baneforvaltning eller tekst ville "
                        "skille registerlinien forkert"};
                    return 1;
                }
        convert_field(state_.chars, field, entry);
    }
    return add_entry(entry, start, stop);
}
