// Reading plain, CSV and TSV input into positioned characters; writing rows.
#include "data/table.h"

#include <algorithm>

#include "codepage/cp865.h"
#include "codepage/unicode.h"
#include "core/output.h"

namespace {

// The names written by table_header, in the order of the column numbers 0 to 3 that column()
// returns. Each also stands in its list below, so a header written here is recognised when read.
constexpr const char* kColumns[4] = {"side", "baneforvaltning", "tekst", "år"};

// The names a header may give each column, in lower case.
constexpr const char* kPageNames[] = {"side", "s.", "s", "sidetal", "page", "p.", "p"};
// Compared whole, after name() has trimmed and lowered the field; an entry with a capital letter
// would never match.
constexpr const char* kRailwayNames[] = {
    "bane",           "baneforvaltning",       "baneforv", "selskab", "railway",
    "administration", "railway administration"};
constexpr const char* kTextNames[] = {"tekst", "emne",    "beskrivelse", "indhold",
                                      "text",  "subject", "description"};
constexpr const char* kYearNames[] = {"år", "årstal", "aar", "aarstal", "year"};

// Other characters pass unchanged, so a capital such as É stays a capital in a header name.
char32_t small_letters(char32_t k) {
    if (k >= 'A' && k <= 'Z') return k - 'A' + 'a';
    if (k == 0x00C5) return 0x00E5; // Å
    if (k == 0x00C6) return 0x00E6; // Æ
    if (k == 0x00D8) return 0x00F8; // Ø
    return k;
}

// The character after the one just read, without taking it.
ReadStep look(CharReader l, InputChar& t) {
    // The reader is taken by value, so looking ahead leaves the caller's position alone. The stop
    // is thrown away, because the real read meets the same byte and reports it.
    InputStop s;
    return read_char(l, t, s);
}

// Leaves s.ends_input alone; a caller that needs it sets it afterwards, as read_quote does.
ReadStep stop_at(InputStop& s, const InputChar& t, std::string message) {
    s.line = t.line;
    s.column = t.column;
    s.message = std::move(message);
    return ReadStep::Stopped;
}

// A CSV field that begins with a quote (already read as Q).
ReadStep read_quote(CharReader& l, Field& f, const InputChar& q, char32_t separator, InputStop& s) {
    for (;;) {
        InputChar t;
        const ReadStep r = read_char(l, t, s);
        if (r == ReadStep::Stopped) return r;
        if (r == ReadStep::End) {
            // The rest of the input is inside the quote: no row after it can be told.
            stop_at(s, q,
                    "anførselstegnet i linie " + std::to_string(q.line) + " kolonne " +
                        std::to_string(q.column) + " lukkes ikke");
            s.ends_input = true;
            return ReadStep::Stopped;
        }
        // A line break or tab inside quotes is kept as a blank, so the cell stays on one line, and
        // before remembers what stood there. A cell of "a", LF, "b" becomes "a b".
        if (t.code == '\n' || t.code == '\t') {
            t.before = t.code;
            t.code = ' ';
        }
        if (t.code != '"') {
            f.push_back(t);
            continue;
        }
        InputChar n;
        // Of a doubled quote one is kept: the second is consumed here, the first goes into the
        // field. A single quote falls through as the closing one.
        if (look(l, n) == ReadStep::Read && n.code == '"') {
            read_char(l, n, s);
            f.push_back(t);
            continue;
        }
        // The closing quote: a separator or the row's end must follow.
        if (look(l, n) == ReadStep::Read && n.code != separator && n.code != '\n')
            return stop_at(s, n, "tekst efter det afsluttende anførselstegn");
        // The separator or line end is still unread, so that read_row_as_written can open the next
        // field or end the row. The end of the input also passes here.
        return ReadStep::Read;
    }
}

// A header's field: trimmed, in lower case.
std::u32string name(const Field& f) {
    std::u32string s;
    for (const InputChar& t : f)
        s += small_letters(t.code);
    std::size_t a = s.find_first_not_of(U" \t");
    // A field of blanks only gives an empty name, which matches no column.
    if (a == std::u32string::npos) return {};
    std::size_t e = s.find_last_not_of(U" \t");
    return s.substr(a, e - a + 1);
}

// The column (0 to 3) a header name gives, -1 for none.
int column(const std::u32string& header_name) {
    auto is_one_of = [&header_name](const auto& names) {
        for (const char* n : names)
            if (to_u32(n) == header_name) return true;
        return false;
    };
    if (is_one_of(kPageNames)) return 0;
    if (is_one_of(kRailwayNames)) return 1;
    if (is_one_of(kTextNames)) return 2;
    if (is_one_of(kYearNames)) return 3;
    return -1;
}

// A field that reads as a name: letters, blanks and . - / only, at least one
// letter, no digit.
bool resembles_name(const std::u32string& n) {
    // 0xD7 and 0xF7 are the signs × and ÷, which lie among the accented letters. "År" and "s."
    // read as names; "1923", "s. 4" and an empty field do not.
    bool letter = false;
    for (char32_t k : n) {
        if ((k >= 'a' && k <= 'z') || (k >= 0xC0 && k != 0xD7 && k != 0xF7))
            letter = true;
        else if (k != ' ' && k != '.' && k != '-' && k != '/' && k != '\t')
            return false;
    }
    return letter;
}

} // namespace

// line is the number given to the first line of bytes, so that a piece of a larger input can
// report positions in the whole.
CharReader new_reader(std::string_view bytes, Charset set, long line) {
    CharReader l;
    l.bytes = bytes;
    l.set = set;
    l.line = line;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") l.pos = 3;
    return l;
}

ReadStep read_char(CharReader& l, InputChar& t, InputStop& s) {
    for (;;) {
        if (l.pos >= l.bytes.size()) return ReadStep::End;
        unsigned char b = static_cast<unsigned char>(l.bytes[l.pos]);
        t.line = l.line;
        t.column = l.column;
        // Cleared for each character, since a caller may hand in a t that still holds an earlier
        // value.
        t.before = 0;
        if (b == '\r') {
            ++l.pos;
            continue;
        }
        // pos is not moved past the byte, so another call with the same reader stops at the same
        // place.
        if (b == 0 || b == 0x1A) {
            s.line = l.line;
            s.column = l.column;
            s.message = b == 0 ? "NUL-byte (0x00) i teksten" : "byten 0x1A (filslut) i teksten";
            // A NUL byte says the file is no text (UTF-16, a word processor's
            // file): what follows would be noise, row after row.
            s.ends_input = b == 0;
            return ReadStep::Stopped;
        }
        // b was read beforehand because the message needs the first byte of the sequence, and
        // decode_char works on pos itself.
        if (decode_char(l.set, l.bytes, l.pos, t.code) < 0) {
            s.line = l.line;
            s.column = l.column;
            s.message = invalid_utf8_message(b);
            return ReadStep::Stopped;
        }
        if (t.code == '\n') {
            ++l.line;
            l.column = 1;
        } else {
            ++l.column;
        }
        return ReadStep::Read;
    }
}

namespace {

// read_row with every cell as it stands.
ReadStep read_row_as_written(CharReader& l, TableForm form, std::vector<Field>& row,
                             InputChar& start, InputStop& s, char32_t separator, RowNotes* notes);

// The apostrophe a written row puts before a cell that a spreadsheet could
// take for a formula, taken away: only where the character after it is one of
// those that make the guard (a tab read as the blank in its place included).
void drop_formula_guards(std::vector<Field>& row) {
    for (Field& f : row) {
        // A lone apostrophe has nothing to guard and stays, as does one further in, as in "d'or".
        if (f.size() < 2 || f[0].code != U'\'') continue;
        // The character as it stood in the input decides, since a tab has already been turned into
        // a blank. Only codes below 0x80 fit the cast to char that follows.
        const char32_t next = f[1].before != 0 ? f[1].before : f[1].code;
        if (next < 0x80 && starts_like_a_formula(std::string(1, static_cast<char>(next))))
            f.erase(f.begin());
    }
}

} // namespace

ReadStep read_row(CharReader& l, TableForm form, std::vector<Field>& row, InputChar& start,
                  InputStop& s, char32_t separator, RowNotes* notes) {
    const ReadStep r = read_row_as_written(l, form, row, start, s, separator, notes);
    // Done only on a complete row and after the quotes are resolved, so quoted and unquoted cells
    // are treated alike. A plain line keeps its apostrophe.
    if (r == ReadStep::Read && form != TableForm::Plain) drop_formula_guards(row);
    return r;
}

namespace {

ReadStep read_row_as_written(CharReader& l, TableForm form, std::vector<Field>& row,
                             InputChar& start, InputStop& s, char32_t separator, RowNotes* notes) {
    // row, start and notes are reset on every call, also when the input has ended, so nothing from
    // the previous row lingers. The one empty field makes row.back() valid from the first
    // character.
    row.assign(1, Field{});
    start.line = l.line;
    start.column = 1;
    RowNotes ignored;
    // A local stands in when the caller wants no notes, so the loop can write to n without
    // testing.
    RowNotes& n = notes != nullptr ? *notes : ignored;
    n = RowNotes{};
    if (separator == 0) separator = form == TableForm::Csv ? U',' : U'\t';
    bool any = false;
    for (;;) {
        InputChar t;
        ReadStep r = read_char(l, t, s);
        if (r == ReadStep::Stopped) return r;
        // A last row without a line end is still returned; the next call, having read nothing,
        // reports the end.
        if (r == ReadStep::End) return any ? ReadStep::Read : ReadStep::End;
        any = true;
        if (t.code == '\n') return ReadStep::Read;
        if (form != TableForm::Plain && t.code == separator) {
            row.emplace_back();
            continue;
        }
        // A quote opens a quoted cell only while the cell is empty. In 5" spor it is plain text,
        // and stays in the cell.
        if (form == TableForm::Csv && t.code == '"' && row.back().empty()) {
            r = read_quote(l, row.back(), t, separator, s);
            if (r == ReadStep::Stopped) return r;
            n.quoted = true;
            continue;
        }
        // Only the first such quote of the row is noted, with its position; later ones must not
        // overwrite it.
        if (form == TableForm::Csv && t.code == '"' && !n.stray_quote) {
            n.stray_quote = true;
            n.stray = t;
        }
        // Reached where the tab is not the separator, as in a plain line; before keeps the tab for
        // those who need the original.
        if (t.code == '\t') {
            t.before = t.code;
            t.code = ' ';
        }
        row.back().push_back(t);
    }
}

} // namespace

bool is_empty_row(const std::vector<Field>& row) {
    for (const Field& f : row)
        for (const InputChar& t : f)
            if (t.code != ' ' && t.code != '\t') return false;
    return true;
}

// Hands the gathered record to the sink, then makes ready for the next. False, from the sink or
// after a cut inside quotes, sets stopped_ for good: where an open quote would close is unknown,
// so the next record's start is too. After any other cut, skipping_ drops the rest of the line.
bool RecordSplitter::emit(const RecordSink& sink, bool too_long) {
    Record r{record_, start_, too_long};
    const bool cut_in_quotes = too_long && place_ == Place::Quoted;
    // The first record that is not blank settles the separator for the rest of the input. Blank
    // lines before it are passed by, as they would settle it on a comma.
    if (quotes_ && separator_ == 0 && record_.find_first_not_of(" \t") != std::string::npos)
        separator_ = static_cast<char>(find_separator(record_));
    bool go = sink(r) && !cut_in_quotes;
    record_.clear();
    place_ = Place::FieldStart;
    skipping_ = too_long;
    if (!go) stopped_ = true;
    return go;
}

// Until the separator is settled, each of the three candidates begins a new field, so a quote
// after it can open a quoted one.
bool RecordSplitter::separates(char b) const {
    return separator_ != 0 ? b == separator_ : b == ',' || b == ';' || b == '\t';
}

// Needs no look-ahead: the first quote of a doubled pair goes to AfterClose and the second back to
// Quoted, so "a""b" ends up right. A quote in the middle of an unquoted field changes nothing.
RecordSplitter::Place RecordSplitter::next_place(Place place, char b, bool separator) {
    if (place == Place::Quoted) return b == '"' ? Place::AfterClose : Place::Quoted;
    if (b == '"' && (place == Place::FieldStart || place == Place::AfterClose))
        return Place::Quoted;
    return separator ? Place::FieldStart : Place::Unquoted;
}

bool RecordSplitter::push(char b, const RecordSink& sink) {
    const bool in_quotes = place_ == Place::Quoted;
    // The rest of a record that was too long is dropped up to its LF, and the next one starts on
    // the line after.
    if (skipping_) {
        if (b != '\n') return true;
        skipping_ = false;
        start_ = ++line_;
        return true;
    }
    if (!after_mark_.empty()) {
        if (b == '\r' || b == '\n') {
            after_mark_ += b;
            return true;
        }
        // Text after the 0x1A: it is no end-of-file mark, so it stays text.
        std::string held;
        // after_mark_ must be empty before the calls below, or push would come back to this branch
        // without end. The 0x1A itself is added directly, since pushing it would hold it back
        // again.
        held.swap(after_mark_);
        record_ += '\x1A';
        for (std::size_t i = 1; i < held.size(); ++i)
            if (!push(held[i], sink)) return false;
        return push(b, sink);
    }
    // Held back until it is known whether text follows; finish drops it when only CR and LF came
    // after. Inside quotes it is ordinary content.
    if (b == '\x1A' && !in_quotes) {
        after_mark_.assign(1, '\x1A');
        return true;
    }
    if (b == '\r') return true;
    if (b == '\n') {
        // Counted inside quotes too, while start_ moves only when a record ends, so a record over
        // several lines carries the number of its first.
        ++line_;
        if (!in_quotes) {
            bool go = emit(sink, false);
            start_ = line_;
            return go;
        }
    }
    if (quotes_) place_ = next_place(place_, b, separates(b));
    record_ += b;
    // Tested after the byte is added, so a record cut here holds one byte more than
    // kMaxRecordBytes.
    if (record_.size() > kMaxRecordBytes) return emit(sink, true);
    return true;
}

namespace {
constexpr char kBom[] = "\xEF\xBB\xBF";
}

// The bytes of a beginning byte order mark that turned out to be none.
bool RecordSplitter::replay_bom(const RecordSink& sink) {
    // bom_ counts the mark's bytes matched so far and is -1 once the question is settled. If EF BB
    // is followed by "x", the two held bytes are pushed first and then the "x".
    int held = bom_ > 0 ? bom_ : 0;
    bom_ = -1;
    for (int i = 0; i < held; ++i)
        if (!push(kBom[i], sink)) return false;
    return true;
}

bool RecordSplitter::add(std::string_view block, const RecordSink& sink) {
    if (stopped_) return false;
    for (char b : block) {
        // bom_ lives on between calls, so the mark is recognised even when it is split over two
        // blocks.
        if (bom_ >= 0) {
            if (b == kBom[bom_]) {
                if (++bom_ == 3) bom_ = -1;
                continue;
            }
            if (!replay_bom(sink)) return false;
        }
        if (!push(b, sink)) return false;
    }
    return true;
}

bool RecordSplitter::finish(const RecordSink& sink) {
    // An input that ends in the middle of a mark still gets its held bytes back as text.
    if (stopped_ || !replay_bom(sink)) return false;
    after_mark_.clear();
    // After a final LF nothing is pending, so no extra empty record is sent; a last line without
    // LF is.
    if (skipping_ || (record_.empty() && place_ != Place::Quoted)) return true;
    return emit(sink, false);
}

char32_t find_separator(std::string_view first_record) {
    std::size_t comma = 0, semicolon = 0, tab = 0;
    using Place = RecordSplitter::Place;
    Place place = Place::FieldStart;
    for (char c : first_record) {
        place = RecordSplitter::next_place(place, c, c == ',' || c == ';' || c == '\t');
        // Quotes and what stands between them do not count, so a comma inside a quoted cell has no
        // vote.
        if (place == Place::Quoted || c == '"') continue;
        comma += c == ',';
        semicolon += c == ';';
        tab += c == '\t';
    }
    // The comma wins a tie with either, and the semicolon a tie with the tab. "1,5;x;y" has one
    // comma and two semicolons and gives a semicolon; a record with none of them gives a comma.
    if (semicolon > comma && semicolon >= tab) return U';';
    if (tab > comma && tab > semicolon) return U'\t';
    return U',';
}

Header read_header(const std::vector<Field>& row, bool always) {
    Header h;
    bool resembles = true;
    bool set[4] = {false, false, false, false};
    // Known takes four fields that each name a different column. order[k] then tells which field
    // holds column k: År, Tekst, Side, Bane gives order 2, 3, 1, 0.
    bool known = row.size() == 4;
    for (std::size_t i = 0; i < row.size(); ++i) {
        std::u32string n = name(row[i]);
        if (!resembles_name(n)) resembles = false;
        int k = column(n);
        // A repeated column spoils the header just as an unknown name does; the loop goes on,
        // since resembles must still be judged over the whole row.
        if (k < 0 || set[k]) {
            known = false;
            continue;
        }
        set[k] = true;
        if (i < 4) h.order[k] = i;
    }
    if (known) {
        h.kind = HeaderKind::Known;
    } else {
        // Overwrites what a partial match left in order, so the fields are taken as they stand.
        for (std::size_t k = 0; k < 4; ++k)
            h.order[k] = k;
        h.kind = always ? HeaderKind::Known : resembles ? HeaderKind::Unknown : HeaderKind::None;
    }
    if (!always && !resembles) h.kind = HeaderKind::None;
    return h;
}

std::string header_names(const std::vector<Field>& row) {
    std::string s;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) s += ", ";
        // The names appear trimmed and in lower case, as they were compared; an empty field leaves
        // nothing between its commas.
        for (char32_t k : name(row[i]))
            cp865::append_utf8(s, k);
    }
    return s;
}

namespace {

// Plain is written as ordinary CSV too.
RowForm row_form(TableForm form) {
    return form == TableForm::CsvDanish ? RowForm::CsvDanish
           : form == TableForm::Tsv     ? RowForm::Tsv
                                        : RowForm::Csv;
}

} // namespace

std::string table_row(const std::vector<std::string>& fields, TableForm form) {
    std::string out;
    append_row(out, fields, row_form(form));
    return out;
}

std::string table_header(TableForm form) {
    // The mark belongs to the header alone; table_row never writes it, so the header has to come
    // first in the output.
    std::string out = form == TableForm::CsvDanish ? kByteOrderMark : "";
    return out + table_row({kColumns[0], kColumns[1], kColumns[2], kColumns[3]}, form);
}
