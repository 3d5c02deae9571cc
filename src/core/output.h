// The writers of a search's output for the front ends that take a search from
// outside (kveltaro-data søg, the web page): a list line as UTF-8 text or as
// the bytes F3 saves, and the rows of CSV and TSV.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/search.h"

enum class ListForm {
    Text,  // UTF-8, the line and LF
    Cp865, // as F3 saves it: the text, a blank, the second column, CR LF
};
void append_list_line(std::string& out, const DataRec& line, ListForm form);

enum class RowForm {
    Csv, // RFC 4180: a field that holds a comma, a quote, a CR or an LF quoted, CR LF
    Tsv, // a tab inside a field written as a space, LF
    // What a Danish-locale spreadsheet opens by double-click: as Csv, but ';'
    // between the fields (and quoting a field that holds one), and the header
    // row preceded by a byte order mark.
    CsvDanish,
};
// The byte order mark a CsvDanish output begins with.
inline constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
// True for fields that are all empty or blanks. In CSV such a row has every
// field quoted, so that it reads back as a row and not as an empty line; TSV
// cannot carry it.
bool row_is_blank(const std::vector<std::string>& fields);
// Whether a spreadsheet could take a cell for a formula (or a guard already):
// it begins with '=', '+', '-', '@', a tab, a CR or an apostrophe. Every row
// written puts one more apostrophe before such a cell, which a spreadsheet
// shows as text; the importer takes that one away again.
bool starts_like_a_formula(std::string_view cell);
// One row of UTF-8 fields with its line end.
void append_row(std::string& out, const std::vector<std::string>& fields, RowForm form);
// The header row: titel, side, baneforvaltning, tekst, år (for CsvDanish after
// the byte order mark).
void append_header_row(std::string& out, RowForm form);
// A hit's row: the publication's title without its selection mark, and the four
// fields, each converted from code page 865 to UTF-8.
void append_hit_row(std::string& out, std::string_view publication, const EntryFields& fields,
                    RowForm form);
