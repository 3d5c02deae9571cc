// Unicode into code page 865 for the companion: every character the code page
// holds is itself (the no-break space is 0xFF); a few it lacks have a fixed
// replacement (dashes, curly quotes, the ellipsis, the euro sign); every other
// one, and invalid UTF-8, is an error the caller reports.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The replacement of a character the code page lacks; "" when there is none.
std::string_view Erstatning(char32_t Kode);

enum class TegnUdfald { Som, Erstattet, Mangler };
// Appends the code page bytes of one character to Ud: the character itself,
// its replacement (only when MedTabel), or nothing when it cannot be had.
TegnUdfald TegnTil865(char32_t Kode, bool MedTabel, std::string& Ud);

// The next UTF-8 character of s from Pos: the bytes it takes (Pos is moved on),
// 0 at the end, -1 for invalid or cut-off UTF-8 (Pos is left at the bad byte).
int NaesteTegn(std::string_view s, std::size_t& Pos, char32_t& Kode);

// Message texts, UTF-8: "tegnet – (U+2013) er erstattet af -", "tegnet ☃
// (U+2603) findes ikke i kodetabel 865", "ugyldig UTF-8 (byten 0xE6)".
std::string ErstatningsBesked(char32_t Kode);
std::string ManglerBesked(char32_t Kode);
std::string UgyldigUtf8Besked(unsigned char Byte);

// A whole UTF-8 text into code page 865. Fejl is empty when every character
// could be had, else "tegn N: ..." for the first that could not (Tekst is then
// incomplete); Aendringer holds "tegn N: ..." for every replacement made.
struct Omsaetning {
    std::string Tekst;
    std::string Fejl;
    std::vector<std::string> Aendringer;
};
Omsaetning Til865(std::string_view Utf8, bool MedTabel);
