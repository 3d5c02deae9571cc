// Reading rows of plain, CSV and TSV input with their positions, and writing
// rows; the conversion into code page 865 with the table of replacements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage/cp865.h"
#include "codepage/unicode.h"
#include "data/table.h"

namespace {

std::string utf8(const Field& f) {
    std::string s;
    for (const InputChar& t : f)
        cp865::append_utf8(s, t.code);
    return s;
}

// Every row as its fields joined by '|', or "stop L:K message" at a stop.
std::vector<std::string> rows(const std::string& in, TableForm form) {
    std::vector<std::string> out;
    CharReader L = new_reader(in);
    std::vector<Field> R;
    InputChar start;
    InputStop S;
    ReadStep r;
    while ((r = read_row(L, form, R, start, S)) == ReadStep::Read) {
        std::string s = std::to_string(start.line);
        s += ':';
        for (std::size_t i = 0; i < R.size(); ++i) {
            if (i > 0) s += '|';
            s += utf8(R[i]);
        }
        out.push_back(s);
    }
    if (r == ReadStep::Stopped)
        out.push_back("stop " + std::to_string(S.line) + ':' + std::to_string(S.column) + ' ' +
                      S.message);
    return out;
}

TEST(table, ReadsRows) {
    struct Case {
        std::string in;
        TableForm form;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"a,b\r\n\"c,d\",\"e\"\"f\"\n", TableForm::Csv, {"1:a|b", "2:c,d|e\"f"}},
        {"\xEF\xBB\xBF\"\"\n,\n", TableForm::Csv, {"1:", "2:|"}},
        {"a\t\"b\"\tc", TableForm::Tsv, {"1:a|\"b\"|c"}},
        {"a,b", TableForm::Plain, {"1:a,b"}},
        {"a,\"b\nc\"", TableForm::Csv, {"1:a|b c"}},
        {"a;\"b;c\"\tx", TableForm::Plain, {"1:a;\"b;c\" x"}},
        // A quote inside a field that does not begin with one is text.
        {"a,b\"c\n1,Modeller i 12\" skala, \"x\"\n",
         TableForm::Csv,
         {"1:a|b\"c", "2:1|Modeller i 12\" skala| \"x\""}},
        {"37°36'37.8\"N,\"a\"\"b\"", TableForm::Csv, {"1:37°36'37.8\"N|a\"b"}},
        {"\"a\"b,c", TableForm::Csv, {"stop 1:4 tekst efter det afsluttende anførselstegn"}},
        // Quoting as the common CSV test data has it: doubled quotes, line
        // breaks and commas inside a quoted field, coordinates unquoted.
        {"1,\"ha \n\"\"ha\"\" \nha\"\n3,4", TableForm::Csv, {"1:1|ha  \"ha\"  ha", "4:3|4"}},
        {"1,\"{\"\"type\"\": \"\"Point\"\", \"\"c\"\": [102.0, 0.5]}\"",
         TableForm::Csv,
         {"1:1|{\"type\": \"Point\", \"c\": [102.0, 0.5]}"}},
        {"Seattle,47°36'35.5\"N,122°19'59.7\"W",
         TableForm::Csv,
         {"1:Seattle|47°36'35.5\"N|122°19'59.7\"W"}},
        {"x\n\"ab",
         TableForm::Csv,
         {"1:x", "stop 2:1 anførselstegnet i linie 2 kolonne 1 lukkes ikke"}},
        {"æ,\xC3", TableForm::Csv, {"stop 1:3 ugyldig UTF-8 (byten 0xC3)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(c.in, c.form), c.want) << c.in;
}

// A row says whether it had a quoted field and where its first quote inside an
// unquoted field stood.
TEST(table, NotesQuotes) {
    struct Case {
        std::string in;
        bool quoted;
        long stray_column; // 0: none
    };
    const Case cases[] = {
        {"a,b,c", false, 0},         {"\"a\",b", true, 0}, {"a,12\" x\",\"c\"", true, 5},
        {"\"a\"\"b\",x\"", true, 9}, {"a\tb\"", false, 4},
    };
    for (const Case& c : cases) {
        CharReader L = new_reader(c.in);
        std::vector<Field> R;
        InputChar start;
        InputStop S;
        RowNotes notes;
        ASSERT_EQ(read_row(L, TableForm::Csv, R, start, S, 0, &notes), ReadStep::Read) << c.in;
        EXPECT_EQ(notes.quoted, c.quoted) << c.in;
        EXPECT_EQ(notes.stray_quote ? notes.stray.column : 0, c.stray_column) << c.in;
    }
}

TEST(table, HeaderInAnyCase) {
    auto row = [](const std::string& in) {
        CharReader L = new_reader(in);
        std::vector<Field> R;
        InputChar start;
        InputStop S;
        read_row(L, TableForm::Csv, R, start, S);
        return R;
    };
    struct Case {
        std::string in;
        bool surely;
        HeaderKind kind;
        std::vector<std::size_t> order; // the field of side, baneforvaltning, tekst, år
    };
    const Case cases[] = {
        {"side,baneforvaltning,tekst,år", false, HeaderKind::Known, {0, 1, 2, 3}},
        {"SIDE,BaneForvaltning,TEKST,ÅR", false, HeaderKind::Known, {0, 1, 2, 3}},
        {"Side;Bane;Emne;År", false, HeaderKind::None, {0, 1, 2, 3}}, // read with commas: one field
        {" side , baneforvaltning , tekst , aar", false, HeaderKind::Known, {0, 1, 2, 3}},
        {"År,Emne,s.,Selskab", false, HeaderKind::Known, {2, 3, 1, 0}},
        {"page,railway,text,year", false, HeaderKind::Known, {0, 1, 2, 3}},
        {"side,baneforvaltning,tekst", false, HeaderKind::Unknown, {0, 1, 2, 3}},
        {"side,forfatter,tekst,år", false, HeaderKind::Unknown, {0, 1, 2, 3}},
        {"12,DSB,Færgen,1980", false, HeaderKind::None, {0, 1, 2, 3}},
        {"Forord,DSB,Indledning,1980", false, HeaderKind::None, {0, 1, 2, 3}},
        {"Forord,DSB,Indledning,1980", true, HeaderKind::Known, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        Header h = read_header(row(c.in), c.surely);
        EXPECT_EQ(h.kind, c.kind) << c.in;
        EXPECT_EQ(std::vector<std::size_t>(h.order, h.order + 4), c.order) << c.in;
    }
    EXPECT_EQ(header_names(row(" Side , FORFATTER ,x")), "side, forfatter, x");
    EXPECT_TRUE(is_empty_row(row(" , ,\t,")));
    EXPECT_FALSE(is_empty_row(row(",,x,")));
}

// The records of an input, fed whole and byte by byte: a quoted line break
// stays inside its record, a final Ctrl-Z is dropped and one followed by text
// kept, an over-long record is cut and said.
TEST(table, SplitsRecords) {
    struct Case {
        std::string in;
        bool quotes;
        std::vector<std::string> want; // "line:bytes", "!" after a cut one
    };
    const std::string longer(kMaxRecordBytes + 10, 'x');
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "a\r\nb\n\nc",
         false,
         {"1:a", "2:b", "3:", "4:c"}},
        {"a,\"b\r\nc\"\nd\n", true, {"1:a,\"b\nc\"", "3:d"}},
        {"a,\"b\r\nc\"\nd\n", false, {"1:a,\"b", "2:c\"", "3:d"}},
        {"a\r\n\x1A", false, {"1:a"}},
        {"a\x1A\r\n\r\n", false, {"1:a"}},
        {"a\n\x1A\nb\n", false, {"1:a", "2:\x1A", "3:b"}},
        {"\"open\n" + longer, true, {"1:!"}},
        // Past a cut record the rest of its line is passed over.
        {longer + "\nnext", false, {"1:!", "2:next"}},
        {"a,b\n" + longer + "\"x\n\"y\nnext", true, {"1:a,b", "2:!", "3:\"y\nnext"}},
        // A quote opens a quoted field only at the field's beginning; a doubled
        // one inside it is a quote.
        {"a,b\"c\nd,\"e\n", true, {"1:a,b\"c", "2:d,\"e\n"}},
        {"\"a\"\"b\nc\",d\ne\n", true, {"1:\"a\"\"b\nc\",d", "3:e"}},
        // Once the first record shows the separator, only it begins a field.
        {"a;b\n1;x,\"y\n2;z\n", true, {"1:a;b", "2:1;x,\"y", "3:2;z"}},
    };
    for (const Case& c : cases)
        for (std::size_t block : {c.in.size() + 1, std::size_t(1)}) {
            std::vector<std::string> got;
            RecordSink sink = [&got](const Record& r) {
                got.push_back(std::to_string(r.line) + ":" +
                              (r.too_long ? std::string("!") : std::string(r.bytes)));
                return true;
            };
            RecordSplitter s(c.quotes);
            bool go = true;
            for (std::size_t i = 0; go && i < c.in.size(); i += block)
                go = s.add(std::string_view(c.in).substr(i, block), sink);
            if (go) s.finish(sink);
            EXPECT_EQ(got, c.want) << c.in.substr(0, 40) << " in blocks of " << block;
        }
    EXPECT_EQ(find_separator("a;b;c,d"), U';');
    EXPECT_EQ(find_separator("a\tb\tc"), U'\t');
    EXPECT_EQ(find_separator("\"a;b;c\",d"), U',');
    EXPECT_EQ(find_separator("abc"), U',');
    EXPECT_EQ(find_separator("1;Modeller i 12\" skala, 1:87;1990"), U';');
    EXPECT_EQ(find_separator("\"a\"\"b;c;d\",e"), U',');
}

TEST(table, WritesRows) {
    EXPECT_EQ(table_row({"a", "b,c", "d\"e", "f\ng"}, TableForm::Csv),
              "a,\"b,c\",\"d\"\"e\",\"f\ng\"\r\n");
    EXPECT_EQ(table_row({"a\tb", "\"c\""}, TableForm::Tsv), "a b\t\"c\"\n");
    EXPECT_EQ(table_header(TableForm::Csv), "side,baneforvaltning,tekst,år\r\n");
}

TEST(InputChar, TheTableAloneReplaces) {
    struct Case {
        char32_t code_point;
        CharOutcome outcome;
        std::string bytes;
    };
    const Case cases[] = {
        {U'æ', CharOutcome::Itself, "\x91"},   {U'Ø', CharOutcome::Itself, "\x9D"},
        {0x00A0, CharOutcome::Itself, "\xFF"}, {U'«', CharOutcome::Itself, "\xAE"},
        {U'½', CharOutcome::Itself, "\xAB"},   {U'–', CharOutcome::Replaced, "-"},
        {U'—', CharOutcome::Replaced, "-"},    {U'‐', CharOutcome::Replaced, "-"},
        {U'−', CharOutcome::Replaced, "-"},    {U'“', CharOutcome::Replaced, "\""},
        {U'”', CharOutcome::Replaced, "\""},   {U'„', CharOutcome::Replaced, "\""},
        {U'»', CharOutcome::Replaced, "\""},   {U'‘', CharOutcome::Replaced, "'"},
        {U'’', CharOutcome::Replaced, "'"},    {U'‚', CharOutcome::Replaced, "'"},
        {U'…', CharOutcome::Replaced, "..."},  {U'€', CharOutcome::Replaced, "EUR"},
        {U'‹', CharOutcome::Missing, ""},      {U'⅓', CharOutcome::Missing, ""},
        {0x1F682, CharOutcome::Missing, ""},
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(char_to_865(c.code_point, true, output), c.outcome)
            << static_cast<unsigned>(c.code_point);
        EXPECT_EQ(output, c.bytes) << static_cast<unsigned>(c.code_point);
        std::string strict;
        if (c.outcome == CharOutcome::Replaced) {
            EXPECT_EQ(char_to_865(c.code_point, false, strict), CharOutcome::Missing);
        }
    }
}

TEST(InputChar, WholeTexts) {
    Conversion o = to_865("a–b€", true);
    EXPECT_EQ(o.text, "a-bEUR");
    EXPECT_EQ(o.error_text, "");
    EXPECT_EQ(o.changes,
              (std::vector<std::string>{"tegn 2: tegnet – (U+2013) er erstattet af -",
                                        "tegn 4: tegnet € (U+20AC) er erstattet af EUR"}));
    EXPECT_EQ(to_865("ab€", false).error_text,
              "tegn 3: tegnet € (U+20AC) findes ikke i kodetabel 865");
    EXPECT_EQ(to_865("a\xFF", false).error_text, "tegn 2: ugyldig UTF-8 (byten 0xFF)");
    // An unknown character becomes the one given, or is left out; one with a
    // nearest letter only becomes that letter.
    const std::u32string question = U"?", nothing;
    o = to_865("a😀Šb", true, false, &question);
    EXPECT_EQ(o.text, "a?");
    EXPECT_EQ(o.error_text, "tegn 3: tegnet Š (U+0160) findes ikke i kodetabel 865");
    o = to_865("a😀Šb", true, true, &nothing);
    EXPECT_EQ(o.text, "aSb");
    EXPECT_EQ(o.changes, (std::vector<std::string>{"tegn 2: tegnet 😀 (U+1F600) er udeladt",
                                                   "tegn 3: tegnet Š (U+0160) er erstattet af S"}));
}

} // namespace
