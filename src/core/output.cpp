// List lines and table rows of a search's output.
#include "core/output.h"

#include <algorithm>

#include "codepage/cp865.h"
#include "formats/groupfile.h"

// Turns search results into output text, appended to a string the caller owns: list lines in
// either of two forms, and table rows. A hit's fields are converted from code page 865 to UTF-8
// and then pass through append_row, as the header's names do, so guarding, quoting and line ends
// are decided in one place. The buffers reused between rows are kept per thread.
void append_list_line(std::string& out, const DataRec& line, ListForm form) {
    if (form == ListForm::Cp865) {
        out += line.data;
        out += " ";
        out += line.file_name;
        out += "\r\n";
        return;
    }
    cp865::append_text_utf8(out, line.data);
    out += '\n';
}

// True for an empty list too, for which append_row writes just the line end.
bool row_is_blank(const std::vector<std::string>& fields) {
    return std::all_of(fields.begin(), fields.end(), [](const std::string& f) {
        return f.find_first_not_of(' ') == std::string::npos;
    });
}

bool starts_like_a_formula(std::string_view cell) {
    if (cell.empty()) return false;
    switch (cell.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
    case '\'': return true;
    default: return false;
    }
}

void append_row(std::string& out, const std::vector<std::string>& fields, RowForm form) {
    const char separator = form == RowForm::CsvDanish ? ';' : ',';
    const bool quote_all = form != RowForm::Tsv && row_is_blank(fields);
    thread_local std::string guarded;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string* cell = &fields[i];
        if (starts_like_a_formula(*cell)) {
            // The guard goes in before quoting, so in CsvDanish the cell =1;2 comes out as
            // "'=1;2". The one buffer serves every cell, as each is written out before the next is
            // guarded.
            guarded.assign(1, '\'');
            guarded += *cell;
            cell = &guarded;
        }
        const std::string& f = *cell;
        if (form == RowForm::Tsv) {
            if (i > 0) out += '\t';
            // A cell that began with a tab is already guarded here, so it starts with an
            // apostrophe and a blank.
            for (char c : f)
                out += c == '\t' ? ' ' : c;
            continue;
        }
        if (i > 0) out += separator;
        // A plain loop: find_first_of looks up every byte in the set on its own.
        if (!quote_all && std::none_of(f.begin(), f.end(), [separator](char c) {
                return c == separator || c == '"' || c == '\r' || c == '\n';
            })) {
            out += f;
            continue;
        }
        out += '"';
        for (char c : f) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += form == RowForm::Tsv ? "\n" : "\r\n";
}

void append_header_row(std::string& out, RowForm form) {
    if (form == RowForm::CsvDanish) out += kByteOrderMark;
    append_row(out, {"titel", "side", "baneforvaltning", "tekst", "år"}, form);
}

void append_hit_row(std::string& out, std::string_view publication, const EntryFields& fields,
                    RowForm form) {
    const std::string_view title = publication_title(publication);
    // Same order as the names in append_header_row: position alone ties a value to its column.
    const std::string_view cp[] = {title, fields.page, fields.administration, fields.text,
                                   fields.year};
    thread_local std::vector<std::string> utf8(std::size(cp));
    for (std::size_t i = 0; i < std::size(cp); ++i) {
        // The strings outlive the call and the conversion appends, so the previous row's text must
        // go first.
        utf8[i].clear();
        cp865::append_text_utf8(utf8[i], cp[i]);
    }
    append_row(out, utf8, form);
}
