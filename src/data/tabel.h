// Tables of entries as UTF-8 text: reading an input of plain lines, CSV (RFC
// 4180: comma, quoting with doubled quotes, CR LF or LF) or TSV (tab, no
// quoting) into characters that know their line and column, and writing rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class TabelForm { Tekst, Csv, Tsv };

// A character of the input and where it stands (both counted from 1, columns
// in characters).
struct Tegn {
    char32_t Kode = 0;
    long Linje = 1;
    long Kolonne = 1;
};
using Felt = std::vector<Tegn>;

// Where an input stops being readable, and why (UTF-8 text).
struct Stop {
    long Linje = 0;
    long Kolonne = 0;
    std::string Besked;
};

// The input, read character by character. A byte order mark at the start is
// passed over; a CR is no character (a line ends at LF); a NUL byte, a 0x1A
// byte and invalid UTF-8 stop the reading.
struct TegnLaeser {
    std::string_view Bytes;
    std::size_t Pos = 0;
    long Linje = 1;
    long Kolonne = 1;
};
TegnLaeser NyLaeser(std::string_view Bytes);
// 1 with the next character in T, 0 at the end, -1 with S at a stop.
int LaesTegn(TegnLaeser& L, Tegn& T, Stop& S);

// The next row: for Tekst the next line as one field; for Csv and Tsv its
// fields. Start is where the row begins. 1 with a row, 0 at the end, -1 at a
// stop (a quoted line break, a quote that is never closed, text after a
// closing quote, a quote inside an unquoted field).
int LaesRaekke(TegnLaeser& L, TabelForm Form, std::vector<Felt>& Raekke, Tegn& Start, Stop& S);

// True for a row whose fields are all empty or blanks and tabs only.
bool TomRaekke(const std::vector<Felt>& Raekke);
// True for a row of exactly the four column names, in any letter case.
bool ErOverskrift(const std::vector<Felt>& Raekke);

// One row of UTF-8 fields with its line end: CSV quotes a field that holds a
// comma, a quote, a CR or an LF and ends the row with CR LF; TSV writes a tab
// inside a field as a space and ends with LF.
std::string TabelRaekke(const std::vector<std::string>& Felter, TabelForm Form);
// The header row: side, baneforvaltning, tekst, år.
std::string TabelOverskrift(TabelForm Form);
