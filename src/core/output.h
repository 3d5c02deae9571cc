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
};
// One row of UTF-8 fields with its line end.
void append_row(std::string& out, const std::vector<std::string>& fields, RowForm form);
// The header row: titel, side, baneforvaltning, tekst, år.
void append_header_row(std::string& out, RowForm form);
// A hit's row: the publication's title without its selection mark, and the four
// fields, each converted from code page 865 to UTF-8.
void append_hit_row(std::string& out, std::string_view publication, const EntryFields& fields,
                    RowForm form);
