// Reading rows of plain, CSV and TSV input with their positions, and writing
// rows; the conversion into code page 865 with the table of replacements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tabel.h"
#include "codepage/unicode.h"
#include "codepage/cp865.h"

namespace {

// Turns the code points back into UTF-8, so expected rows can be written as ordinary literals; the
// position each Tegn carries is dropped here.
std::string utf8(const Felt& f) {
    std::string s;
    for (const Tegn& t : f)
        cp865::append_utf8(s, t.Kode);
    return s;
}

// Every row as its fields joined by '|', or "stop L:K message" at a stop.
std::vector<std::string> rows(const std::string& in, TabelForm form) {
    std::vector<std::string> out;
    // One reader serves the whole loop: each LaesRaekke call carries on in L where the last one
    // ended.
    TegnLaeser L = NyLaeser(in);
    std::vector<Felt> R;
    Tegn start;
    Stop S;
    int r;
    // 1 means a row was read into R. A negative result is a stop, with its place and message in S;
    // 0 ends the loop and adds nothing to the list.
    while ((r = LaesRaekke(L, form, R, start, S)) == 1) {
        std::string s = std::to_string(start.Linje);
        s += ':';
        // The bars number one less than the fields: a single empty field gives "1:", two empty
        // ones give "2:|".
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
    // Columns count characters, not bytes: in "æ,\xC3" the bad byte is the fourth byte but stands
    // at 1:3. An unclosed quote is reported where it opens, so "x\n\"ab" stops at 2:1 and not at
    // the end of the input. The byte order mark does not become part of the first field.
    const Case cases[] = {
        {"a,b\r\n\"c,d\",\"e\"\"f\"\n", TabelForm::Csv, {"1:a|b", "2:c,d|e\"f"}},
        {"\xEF\xBB\xBF\"\"\n,\n", TabelForm::Csv, {"1:", "2:|"}},
        {"a\t\"b\"\tc", TabelForm::Tsv, {"1:a|\"b\"|c"}},
        {"a,b", TabelForm::Tekst, {"1:a,b"}},
        {"a,\"b\nc\"",
         TabelForm::Csv,
         {"stop 1:5 linieskift inde i et felt i anførselstegn; en registerlinie skal stå på én "
          "linie"}},
        {"a,b\"c\n", TabelForm::Csv, {"stop 1:4 anførselstegn inde i et felt uden anførselstegn"}},
        {"x\n\"ab", TabelForm::Csv, {"1:x", "stop 2:1 anførselstegnet lukkes aldrig"}},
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
    EXPECT_TRUE(ErOverskrift(row("side,baneforvaltning,tekst,år")));
    EXPECT_TRUE(ErOverskrift(row("SIDE,BaneForvaltning,TEKST,ÅR")));
    // The letter case may differ but the spelling may not: aar is refused for år, and so is a row
    // with three of the four names.
    EXPECT_FALSE(ErOverskrift(row("side,baneforvaltning,tekst,aar")));
    EXPECT_FALSE(ErOverskrift(row("side,baneforvaltning,tekst")));
    EXPECT_TRUE(TomRaekke(row(" , ,\t,")));
    EXPECT_FALSE(TomRaekke(row(",,x,")));
}

TEST(Tabel, WritesRows) {
    // CSV quotes a field that holds a comma, a quote or a line break, doubles the quotes inside it
    // and ends the row with CR LF. TSV has no quoting: a tab inside a field becomes a blank,
    // quotes stay as they are, and the row ends with LF.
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
    // « has a byte of its own in code page 865 and » has none, so the pair comes out differently.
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
        // With the flag false the table is not used, and a character it would replace counts as
        // missing.
        if (c.udfald == TegnUdfald::Erstattet) {
            EXPECT_EQ(TegnTil865(c.kode, false, strict), TegnUdfald::Mangler);
        }
    }
}

TEST(Tegn, WholeTexts) {
    // Places count characters of the input: € is number 4, though – before it takes three bytes.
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
