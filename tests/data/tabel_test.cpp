// Reading rows of plain, CSV and TSV input with their positions, and writing
// rows; the conversion into code page 865 with the table of replacements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tabel.h"
#include "codepage/unicode.h"
#include "codepage/cp865.h"

namespace {

std::string utf8(const Felt& f) {
    std::string s;
    for (const Tegn& t : f)
        cp865::append_utf8(s, t.Kode);
    return s;
}

// Every row as its fields joined by '|', or "stop L:K message" at a stop.
std::vector<std::string> rows(const std::string& in, TabelForm form) {
    std::vector<std::string> out;
    TegnLaeser L = NyLaeser(in);
    std::vector<Felt> R;
    Tegn start;
    Stop S;
    int r;
    while ((r = LaesRaekke(L, form, R, start, S)) == 1) {
        std::string s = std::to_string(start.Linje);
        s += ':';
        for (std::size_t i = 0; i < R.size(); ++i) {
            if (i > 0) s += '|';
            s += utf8(R[i]);
        }
        out.push_back(s);
    }
    if (r < 0)
        out.push_back("stop " + std::to_string(S.Linje) + ':' + std::to_string(S.Kolonne) + ' ' +
                      S.Besked);
    return out;
}

TEST(Tabel, ReadsRows) {
    struct Case {
        std::string in;
        TabelForm form;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"a,b\r\n\"c,d\",\"e\"\"f\"\n", TabelForm::Csv, {"1:a|b", "2:c,d|e\"f"}},
        {"\xEF\xBB\xBF\"\"\n,\n", TabelForm::Csv, {"1:", "2:|"}},
        {"a\t\"b\"\tc", TabelForm::Tsv, {"1:a|\"b\"|c"}},
        {"a,b", TabelForm::Tekst, {"1:a,b"}},
        {"a,\"b\nc\"", TabelForm::Csv, {"1:a|b c"}},
        {"a;\"b;c\"\tx", TabelForm::Tekst, {"1:a;\"b;c\" x"}},
        {"a,b\"c\n", TabelForm::Csv, {"stop 1:4 anførselstegn inde i et felt uden anførselstegn"}},
        {"x\n\"ab", TabelForm::Csv, {"1:x", "stop 2:1 anførselstegnet i linie 2 kolonne 1 lukkes ikke"}},
        {"æ,\xC3", TabelForm::Csv, {"stop 1:3 ugyldig UTF-8 (byten 0xC3)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(c.in, c.form), c.want) << c.in;
}

TEST(Tabel, HeaderInAnyCase) {
    auto row = [](const std::string& in) {
        TegnLaeser L = NyLaeser(in);
        std::vector<Felt> R;
        Tegn start;
        Stop S;
        LaesRaekke(L, TabelForm::Csv, R, start, S);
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
        Header h = ReadHeader(row(c.in), c.surely);
        EXPECT_EQ(h.Kind, c.kind) << c.in;
        EXPECT_EQ(std::vector<std::size_t>(h.Order, h.Order + 4), c.order) << c.in;
    }
    EXPECT_EQ(HeaderNames(row(" Side , FORFATTER ,x")), "side, forfatter, x");
    EXPECT_TRUE(TomRaekke(row(" , ,\t,")));
    EXPECT_FALSE(TomRaekke(row(",,x,")));
}

// The records of an input, fed whole and byte by byte: a quoted line break
// stays inside its record, a final Ctrl-Z is dropped and one followed by text
// kept, an over-long record is cut and said.
TEST(Tabel, SplitsRecords) {
    struct Case {
        std::string in;
        bool quotes;
        std::vector<std::string> want; // "line:bytes", "!" after a cut one
    };
    const std::string longer(kMaxRecordBytes + 10, 'x');
    const Case cases[] = {
        {"\xEF\xBB\xBF" "a\r\nb\n\nc", false, {"1:a", "2:b", "3:", "4:c"}},
        {"a,\"b\r\nc\"\nd\n", true, {"1:a,\"b\nc\"", "3:d"}},
        {"a,\"b\r\nc\"\nd\n", false, {"1:a,\"b", "2:c\"", "3:d"}},
        {"a\r\n\x1A", false, {"1:a"}},
        {"a\x1A\r\n\r\n", false, {"1:a"}},
        {"a\n\x1A\nb\n", false, {"1:a", "2:\x1A", "3:b"}},
        {"\"open\n" + longer, true, {"1:!"}},
        {longer + "\nnext", false, {"1:!"}},
    };
    for (const Case& c : cases)
        for (std::size_t block : {c.in.size() + 1, std::size_t(1)}) {
            std::vector<std::string> got;
            RecordSink sink = [&got](const Record& r) {
                got.push_back(std::to_string(r.Line) + ":" +
                              (r.TooLong ? std::string("!") : std::string(r.Bytes)));
                return true;
            };
            RecordSplitter s(c.quotes);
            bool go = true;
            for (std::size_t i = 0; go && i < c.in.size(); i += block)
                go = s.add(std::string_view(c.in).substr(i, block), sink);
            if (go) s.finish(sink);
            EXPECT_EQ(got, c.want) << c.in.substr(0, 40) << " in blocks of " << block;
        }
    EXPECT_EQ(FindSeparator("a;b;c,d"), U';');
    EXPECT_EQ(FindSeparator("a\tb\tc"), U'\t');
    EXPECT_EQ(FindSeparator("\"a;b;c\",d"), U',');
    EXPECT_EQ(FindSeparator("abc"), U',');
}

TEST(Tabel, WritesRows) {
    EXPECT_EQ(TabelRaekke({"a", "b,c", "d\"e", "f\ng"}, TabelForm::Csv),
              "a,\"b,c\",\"d\"\"e\",\"f\ng\"\r\n");
    EXPECT_EQ(TabelRaekke({"a\tb", "\"c\""}, TabelForm::Tsv), "a b\t\"c\"\n");
    EXPECT_EQ(TabelOverskrift(TabelForm::Csv), "side,baneforvaltning,tekst,år\r\n");
}

TEST(Tegn, TheTableAloneReplaces) {
    struct Case {
        char32_t kode;
        TegnUdfald udfald;
        std::string bytes;
    };
    const Case cases[] = {
        {U'æ', TegnUdfald::Som, "\x91"},      {U'Ø', TegnUdfald::Som, "\x9D"},
        {0x00A0, TegnUdfald::Som, "\xFF"},    {U'«', TegnUdfald::Som, "\xAE"},
        {U'½', TegnUdfald::Som, "\xAB"},      {U'–', TegnUdfald::Erstattet, "-"},
        {U'—', TegnUdfald::Erstattet, "-"},   {U'‐', TegnUdfald::Erstattet, "-"},
        {U'−', TegnUdfald::Erstattet, "-"},   {U'“', TegnUdfald::Erstattet, "\""},
        {U'”', TegnUdfald::Erstattet, "\""},  {U'„', TegnUdfald::Erstattet, "\""},
        {U'»', TegnUdfald::Erstattet, "\""},  {U'‘', TegnUdfald::Erstattet, "'"},
        {U'’', TegnUdfald::Erstattet, "'"},   {U'‚', TegnUdfald::Erstattet, "'"},
        {U'…', TegnUdfald::Erstattet, "..."}, {U'€', TegnUdfald::Erstattet, "EUR"},
        {U'‹', TegnUdfald::Mangler, ""},      {U'⅓', TegnUdfald::Mangler, ""},
        {0x1F682, TegnUdfald::Mangler, ""},
    };
    for (const Case& c : cases) {
        std::string ud;
        EXPECT_EQ(TegnTil865(c.kode, true, ud), c.udfald) << static_cast<unsigned>(c.kode);
        EXPECT_EQ(ud, c.bytes) << static_cast<unsigned>(c.kode);
        std::string strict;
        if (c.udfald == TegnUdfald::Erstattet) {
            EXPECT_EQ(TegnTil865(c.kode, false, strict), TegnUdfald::Mangler);
        }
    }
}

TEST(Tegn, WholeTexts) {
    Omsaetning o = Til865("a–b€", true);
    EXPECT_EQ(o.Tekst, "a-bEUR");
    EXPECT_EQ(o.Fejl, "");
    EXPECT_EQ(o.Aendringer,
              (std::vector<std::string>{"tegn 2: tegnet – (U+2013) er erstattet af -",
                                        "tegn 4: tegnet € (U+20AC) er erstattet af EUR"}));
    EXPECT_EQ(Til865("ab€", false).Fejl, "tegn 3: tegnet € (U+20AC) findes ikke i kodetabel 865");
    EXPECT_EQ(Til865("a\xFF", false).Fejl, "tegn 2: ugyldig UTF-8 (byten 0xFF)");
}

} // namespace
