// Reading plain, CSV and TSV input into positioned characters; writing rows.
#include "data/table.h"

#include <algorithm>

#include "codepage/cp865.h"
#include "codepage/unicode.h"
#include "core/output.h"

namespace {

constexpr const char* kColumns[4] = {"side", "baneforvaltning", "tekst", "år"};

// The names a header may give each column, in lower case.
constexpr const char* kPageNames[] = {"side", "s.", "s", "sidetal", "page", "p.", "p"};
constexpr const char* kRailwayNames[] = {
    "bane",           "baneforvaltning",       "baneforv", "selskab", "railway",
    "administration", "railway administration"};
constexpr const char* kTextNames[] = {"tekst", "emne",    "beskrivelse", "indhold",
                                      "text",  "subject", "description"};
constexpr const char* kYearNames[] = {"år", "årstal", "aar", "aarstal", "year"};

char32_t small_letters(char32_t k) {
    if (k >= 'A' && k <= 'Z') return k - 'A' + 'a';
    if (k == 0x00C5) return 0x00E5; // Å
    if (k == 0x00C6) return 0x00E6; // Æ
    if (k == 0x00D8) return 0x00F8; // Ø
    return k;
}

// The character after the one just read, without taking it.
int look(CharReader L, InputChar& T) {
    InputStop S;
    return read_char(L, T, S);
}

int stop_at(InputStop& S, const InputChar& T, std::string message) {
    S.line = T.line;
    S.column = T.column;
    S.message = std::move(message);
    return -1;
}

// A CSV field that begins with a quote (already read as Q).
int read_quote(CharReader& L, Field& F, const InputChar& Q, char32_t separator, InputStop& S) {
    for (;;) {
        InputChar T;
        int r = read_char(L, T, S);
        if (r < 0) return r;
        if (r == 0) {
            // The rest of the input is inside the quote: no row after it can be told.
            stop_at(S, Q,
                    "anførselstegnet i linie " + std::to_string(Q.line) + " kolonne " +
                        std::to_string(Q.column) + " lukkes ikke");
            S.ends_input = true;
            return -1;
        }
        if (T.code == '\n' || T.code == '\t') {
            T.before = T.code;
            T.code = ' ';
        }
        if (T.code != '"') {
            F.push_back(T);
            continue;
        }
        InputChar N;
        if (look(L, N) == 1 && N.code == '"') {
            read_char(L, N, S);
            F.push_back(T);
            continue;
        }
        // The closing quote: a separator or the row's end must follow.
        if (look(L, N) == 1 && N.code != separator && N.code != '\n')
            return stop_at(S, N, "tekst efter det afsluttende anførselstegn");
        return 1;
    }
}

// A header's field: trimmed, in lower case.
std::u32string Name(const Field& F) {
    std::u32string s;
    for (const InputChar& T : F)
        s += small_letters(T.code);
    std::size_t a = s.find_first_not_of(U" \t");
    if (a == std::u32string::npos) return {};
    std::size_t e = s.find_last_not_of(U" \t");
    return s.substr(a, e - a + 1);
}

// The column (0 to 3) a header name gives, -1 for none.
int column(const std::u32string& N) {
    auto I = [&N](const auto& names) {
        for (const char* n : names)
            if (U32(n) == N) return true;
        return false;
    };
    if (I(kPageNames)) return 0;
    if (I(kRailwayNames)) return 1;
    if (I(kTextNames)) return 2;
    if (I(kYearNames)) return 3;
    return -1;
}

// A field that reads as a name: letters, blanks and . - / only, at least one
// letter, no digit.
bool resembles_name(const std::u32string& N) {
    bool letter = false;
    for (char32_t k : N) {
        if ((k >= 'a' && k <= 'z') || (k >= 0xC0 && k != 0xD7 && k != 0xF7))
            letter = true;
        else if (k != ' ' && k != '.' && k != '-' && k != '/' && k != '\t')
            return false;
    }
    return letter;
}

} // namespace

CharReader new_reader(std::string_view Bytes, Charset Set, long line) {
    CharReader L;
    L.Bytes = Bytes;
    L.Set = Set;
    L.line = line;
    if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") L.Pos = 3;
    return L;
}

int read_char(CharReader& L, InputChar& T, InputStop& S) {
    for (;;) {
        if (L.Pos >= L.Bytes.size()) return 0;
        unsigned char b = static_cast<unsigned char>(L.Bytes[L.Pos]);
        T.line = L.line;
        T.column = L.column;
        T.before = 0;
        if (b == '\r') {
            ++L.Pos;
            continue;
        }
        if (b == 0 || b == 0x1A) {
            S.line = L.line;
            S.column = L.column;
            S.message = b == 0 ? "NUL-byte (0x00) i teksten" : "byten 0x1A (filslut) i teksten";
            // A NUL byte says the file is no text (UTF-16, a word processor's
            // file): what follows would be noise, row after row.
            S.ends_input = b == 0;
            return -1;
        }
        if (decode_char(L.Set, L.Bytes, L.Pos, T.code) < 0) {
            S.line = L.line;
            S.column = L.column;
            S.message = invalid_utf8_message(b);
            return -1;
        }
        if (T.code == '\n') {
            ++L.line;
            L.column = 1;
        } else {
            ++L.column;
        }
        return 1;
    }
}

int read_row(CharReader& L, TableForm Form, std::vector<Field>& row, InputChar& Start, InputStop& S,
             char32_t separator, RowNotes* notes) {
    row.assign(1, Field{});
    Start.line = L.line;
    Start.column = 1;
    RowNotes ignored;
    RowNotes& N = notes != nullptr ? *notes : ignored;
    N = RowNotes{};
    if (separator == 0) separator = Form == TableForm::Csv ? U',' : U'\t';
    bool any = false;
    for (;;) {
        InputChar T;
        int r = read_char(L, T, S);
        if (r < 0) return r;
        if (r == 0) return any ? 1 : 0;
        any = true;
        if (T.code == '\n') return 1;
        if (Form != TableForm::Plain && T.code == separator) {
            row.emplace_back();
            continue;
        }
        if (Form == TableForm::Csv && T.code == '"' && row.back().empty()) {
            r = read_quote(L, row.back(), T, separator, S);
            if (r < 0) return r;
            N.quoted = true;
            continue;
        }
        if (Form == TableForm::Csv && T.code == '"' && !N.stray_quote) {
            N.stray_quote = true;
            N.stray = T;
        }
        if (T.code == '\t') {
            T.before = T.code;
            T.code = ' ';
        }
        row.back().push_back(T);
    }
}

bool is_empty_row(const std::vector<Field>& row) {
    for (const Field& F : row)
        for (const InputChar& T : F)
            if (T.code != ' ' && T.code != '\t') return false;
    return true;
}

bool RecordSplitter::emit(const RecordSink& sink, bool too_long) {
    Record r{record_, start_, too_long};
    const bool cut_in_quotes = too_long && place_ == Place::Quoted;
    if (quotes_ && separator_ == 0 && record_.find_first_not_of(" \t") != std::string::npos)
        separator_ = static_cast<char>(FindSeparator(record_));
    bool go = sink(r) && !cut_in_quotes;
    record_.clear();
    place_ = Place::FieldStart;
    skipping_ = too_long;
    if (!go) stopped_ = true;
    return go;
}

bool RecordSplitter::separates(char b) const {
    return separator_ != 0 ? b == separator_ : b == ',' || b == ';' || b == '\t';
}

RecordSplitter::Place RecordSplitter::next_place(Place place, char b, bool separator) {
    if (place == Place::Quoted) return b == '"' ? Place::AfterClose : Place::Quoted;
    if (b == '"' && (place == Place::FieldStart || place == Place::AfterClose))
        return Place::Quoted;
    return separator ? Place::FieldStart : Place::Unquoted;
}

bool RecordSplitter::push(char b, const RecordSink& sink) {
    const bool in_quotes = place_ == Place::Quoted;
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
        held.swap(after_mark_);
        record_ += '\x1A';
        for (std::size_t i = 1; i < held.size(); ++i)
            if (!push(held[i], sink)) return false;
        return push(b, sink);
    }
    if (b == '\x1A' && !in_quotes) {
        after_mark_.assign(1, '\x1A');
        return true;
    }
    if (b == '\r') return true;
    if (b == '\n') {
        ++line_;
        if (!in_quotes) {
            bool go = emit(sink, false);
            start_ = line_;
            return go;
        }
    }
    if (quotes_) place_ = next_place(place_, b, separates(b));
    record_ += b;
    if (record_.size() > kMaxRecordBytes) return emit(sink, true);
    return true;
}

namespace {
constexpr char kBom[] = "\xEF\xBB\xBF";
}

// The bytes of a beginning byte order mark that turned out to be none.
bool RecordSplitter::replay_bom(const RecordSink& sink) {
    int held = bom_ > 0 ? bom_ : 0;
    bom_ = -1;
    for (int i = 0; i < held; ++i)
        if (!push(kBom[i], sink)) return false;
    return true;
}

bool RecordSplitter::add(std::string_view block, const RecordSink& sink) {
    if (stopped_) return false;
    for (char b : block) {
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
    if (stopped_ || !replay_bom(sink)) return false;
    after_mark_.clear();
    if (skipping_ || (record_.empty() && place_ != Place::Quoted)) return true;
    return emit(sink, false);
}

char32_t FindSeparator(std::string_view FirstRecord) {
    std::size_t comma = 0, semicolon = 0, Tab = 0;
    using Place = RecordSplitter::Place;
    Place place = Place::FieldStart;
    for (char c : FirstRecord) {
        place = RecordSplitter::next_place(place, c, c == ',' || c == ';' || c == '\t');
        if (place == Place::Quoted || c == '"') continue;
        comma += c == ',';
        semicolon += c == ';';
        Tab += c == '\t';
    }
    if (semicolon > comma && semicolon >= Tab) return U';';
    if (Tab > comma && Tab > semicolon) return U'\t';
    return U',';
}

Header ReadHeader(const std::vector<Field>& row, bool Surely) {
    Header H;
    bool resembles = true;
    bool Set[4] = {false, false, false, false};
    bool known = row.size() == 4;
    for (std::size_t i = 0; i < row.size(); ++i) {
        std::u32string N = Name(row[i]);
        if (!resembles_name(N)) resembles = false;
        int k = column(N);
        if (k < 0 || Set[k]) {
            known = false;
            continue;
        }
        Set[k] = true;
        if (i < 4) H.Order[k] = i;
    }
    if (known) {
        H.Kind = HeaderKind::Known;
    } else {
        for (std::size_t k = 0; k < 4; ++k)
            H.Order[k] = k;
        H.Kind = Surely ? HeaderKind::Known : resembles ? HeaderKind::Unknown : HeaderKind::None;
    }
    if (!Surely && !resembles) H.Kind = HeaderKind::None;
    return H;
}

std::string HeaderNames(const std::vector<Field>& row) {
    std::string s;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) s += ", ";
        for (char32_t k : Name(row[i]))
            cp865::append_utf8(s, k);
    }
    return s;
}

namespace {

RowForm row_form(TableForm Form) {
    return Form == TableForm::CsvDanish ? RowForm::CsvDanish
           : Form == TableForm::Tsv     ? RowForm::Tsv
                                        : RowForm::Csv;
}

} // namespace

std::string table_row(const std::vector<std::string>& fields, TableForm Form) {
    std::string out;
    append_row(out, fields, row_form(Form));
    return out;
}

std::string table_header(TableForm Form) {
    std::string out = Form == TableForm::CsvDanish ? kByteOrderMark : "";
    return out + table_row({kColumns[0], kColumns[1], kColumns[2], kColumns[3]}, Form);
}
