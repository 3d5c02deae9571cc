// The importer's records taken into entries: a line of plain text, a row of
// CSV or TSV in its columns, a line of a lookup list or help text; the title's
// rules, and the first line written.
#include <string>
#include <vector>

#include "data/cli.h"
#include "data/import.h"
#include "formats/titles.h"
#include "limits/limits.h"

namespace importing {

// The title's own rules; field holds its characters (none for a title from
// --titel). 0, or 1 with stop at a stop.
int check_title(const Import& state, const Field& field, InputStop& stop) {
    long line = field.empty() ? 1 : field[0].line;
    if (state.title.empty()) {
        stop = InputStop{line, 1, "titlen er tom"};
        return 1;
    }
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
    std::size_t n = group_line_length(state.title, state.data_name);
    if (n > kMaxLine) {
        stop = InputStop{line, 1,
                         "titlen er for lang: gruppelinien (markering, titel, \\ og " +
                             utf8(state.data_name) + ") bliver " + std::to_string(n) +
                             " tegn, men højst " + std::to_string(kMaxLine) + " kan læses"};
        return 1;
    }
    return 0;
}

void write_title(Import& state) {
    text_write(state.writer, state.title.c_str());
    text_write(state.writer, "\n");
    state.has_title = true;
}

namespace {

int add_entry(Import& state, const std::string& entry, const InputChar& start, InputStop& stop) {
    if (entry.size() > kMaxLine) {
        stop = InputStop{start.line, 1,
                         "registerlinien er " + std::to_string(entry.size()) +
                             " tegn lang, men højst " + std::to_string(kMaxLine) +
                             " kan læses som én registerlinie"};
        return 1;
    }
    if (state.rejected.empty()) {
        text_write(state.writer, entry.c_str());
        text_write(state.writer, "\n");
    }
    ++state.entries;
    return 0;
}
constexpr std::size_t kListWidth = kListText; // what the list window shows of a line

// A line of a lookup list or help text: written as it is, reported when the
// list window cannot show it whole.
int take_list_line(Import& state, const std::vector<Field>& fields, const InputChar& start) {
    std::string line;
    convert(state, fields[0], line);
    if (line.size() > kListWidth)
        report(state, start.line, 1,
               "linien er " + std::to_string(line.size()) + " tegn; listevinduet viser de første " +
                   std::to_string(kListWidth));
    if (state.rejected.empty()) {
        text_write(state.writer, line.c_str());
        text_write(state.writer, "\n");
    }
    ++state.entries;
    return 0;
}

int take_text_row(Import& state, ReadMode& mode, const std::vector<Field>& fields,
                  const InputChar& start, InputStop& stop) {
    if (mode.first) {
        mode.first = false;
        convert(state, fields[0], state.title);
        if (check_title(state, fields[0], stop) != 0) return 1;
        write_title(state);
        return 0;
    }
    if (is_empty_row(fields)) return 0;
    std::string entry;
    convert(state, fields[0], entry);
    const std::size_t separator_count = count_separators(entry);
    if (separator_count < 3) {
        stop =
            InputStop{start.line, 1,
                      "linien har " + std::to_string(separator_count) +
                          (separator_count == 1 ? " omvendt skråstreg" : " omvendte skråstreger") +
                          "; en registerlinie skal have mindst tre omvendte skråstreger "
                          "(Side\\BaneForv\\Tekst\\År)"};
        return 1;
    }
    return add_entry(state, entry, start, stop);
}

int take_table_row(Import& state, ReadMode& mode, const std::vector<Field>& fields, bool quoted,
                   const InputChar& start, InputStop& stop, Header& header) {
    if (is_empty_row(fields) && !quoted) return 0;
    if (mode.first) {
        mode.first = false;
        if (mode.header != 0) header = read_header(fields, mode.header == 1);
        if (header.kind == HeaderKind::Unknown) {
            stop = InputStop{
                start.line, 1,
                "den første række ligner en overskrift, men dens navne (" + header_names(fields) +
                    ") er ikke de fire kolonner side, baneforvaltning, tekst og år; ret "
                    "overskriften, eller angiv --overskrift nej, hvis rækken er en "
                    "registerlinie"};
            return 1;
        }
        if (header.kind == HeaderKind::Known) {
            error_utf8(state.file_name + ":" + std::to_string(start.line) +
                       ": overskriftsrækken er sprunget over\n");
            return 0;
        }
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
        const Field& field = fields[header.order[k]];
        if (k > 0) entry += '\\';
        if (k < 3)
            for (const InputChar& ch : field)
                if (ch.code == '\\') {
                    stop =
                        InputStop{ch.line, ch.column,
                                  "en omvendt skråstreg (\\) i side, baneforvaltning eller tekst "
                                  "ville skille registerlinien forkert"};
                    return 1;
                }
        convert(state, field, entry);
    }
    return add_entry(state, entry, start, stop);
}

const char* separator_name(char32_t separator) {
    return separator == U';' ? "semikolon" : separator == U'\t' ? "tabulator" : "komma";
}

} // namespace

bool RecordReader::take(const Record& record) {
    if (mode.form == TableForm::Csv && mode.separator == 0) {
        if (record.bytes.find_first_not_of(" \t") == std::string_view::npos) return true;
        mode.separator = find_separator(record.bytes);
        if (mode.separator != U',')
            error_utf8(state.file_name + ": felterne skilles af " + separator_name(mode.separator) +
                       "\n");
    }
    CharReader reader = new_reader(record.bytes, mode.set, record.line);
    reader.pos = 0; // a byte order mark is the splitter's
    std::vector<Field> fields;
    InputChar start;
    bool quoted = false;
    ReadStep r = read_row(reader, state.list ? TableForm::Plain : mode.form, fields, start,
                          input_stop, mode.separator, &quoted);
    if (r == ReadStep::End) fields.assign(1, Field{});
    start.line = record.line;
    if (r != ReadStep::Stopped && record.too_long) {
        input_stop = InputStop{record.line, 1,
                               "linien er over " + std::to_string(kMaxRecordBytes) +
                                   " bytes lang og kan ikke være en registerlinie (den har højst " +
                                   std::to_string(kMaxLine) + " tegn)"};
        r = ReadStep::Stopped;
    }
    if (r == ReadStep::Stopped) return stop();
    int error_text = state.list ? take_list_line(state, fields, start)
                     : mode.form == TableForm::Plain
                         ? take_text_row(state, mode, fields, start, input_stop)
                         : take_table_row(state, mode, fields, quoted, start, input_stop, header);
    return error_text == 0 ? true : stop();
}

} // namespace importing
