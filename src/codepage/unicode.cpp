// Unicode into code page 865, with the fixed table of replacements.
#include "codepage/unicode.h"

#include <cstdio>

#include "codepage/cp865.h"

namespace {

struct ErstatningsRaekke {
    char32_t Kode;
    const char* Med;
};

// The one table of replacements: nothing else is ever changed.
constexpr ErstatningsRaekke kErstatninger[] = {
    {0x2013, "-"},   // – en dash
    {0x2014, "-"},   // — em dash
    {0x2010, "-"},   // ‐ hyphen
    {0x2212, "-"},   // − minus sign
    {0x201C, "\""},  // “
    {0x201D, "\""},  // ”
    {0x201E, "\""},  // „
    {0x00BB, "\""},  // »
    {0x2018, "'"},   // ‘
    {0x2019, "'"},   // ’
    {0x201A, "'"},   // ‚
    {0x2026, "..."}, // …
    {0x20AC, "EUR"}, // €
};

// "– (U+2013)"; a control character is shown by its code alone.
std::string Beskrivelse(char32_t Kode) {
    char Nr[16];
    std::snprintf(Nr, sizeof Nr, "U+%04X", static_cast<unsigned>(Kode));
    if (Kode < 0x20 || (Kode >= 0x7F && Kode < 0xA0)) return Nr;
    std::string s;
    cp865::append_utf8(s, Kode);
    return s + " (" + Nr + ")";
}

} // namespace

std::string_view Erstatning(char32_t Kode) {
    for (const ErstatningsRaekke& R : kErstatninger)
        if (R.Kode == Kode) return R.Med;
    return {};
}

TegnUdfald TegnTil865(char32_t Kode, bool MedTabel, std::string& Ud) {
    int b = cp865::from_unicode(Kode);
    if (b >= 0) {
        Ud += static_cast<char>(b);
        return TegnUdfald::Som;
    }
    std::string_view Med = MedTabel ? Erstatning(Kode) : std::string_view();
    if (Med.empty()) return TegnUdfald::Mangler;
    Ud += Med;
    return TegnUdfald::Erstattet;
}

int NaesteTegn(std::string_view s, std::size_t& Pos, char32_t& Kode) {
    if (Pos >= s.size()) return 0;
    int n = cp865::decode_utf8(s.data() + Pos, s.size() - Pos, Kode);
    if (n <= 0) return -1;
    Pos += static_cast<std::size_t>(n);
    return n;
}

std::string ErstatningsBesked(char32_t Kode) {
    return "tegnet " + Beskrivelse(Kode) + " er erstattet af " + std::string(Erstatning(Kode));
}

std::string ManglerBesked(char32_t Kode) {
    return "tegnet " + Beskrivelse(Kode) + " findes ikke i kodetabel 865";
}

std::string UgyldigUtf8Besked(unsigned char Byte) {
    char s[64];
    std::snprintf(s, sizeof s, "ugyldig UTF-8 (byten 0x%02X)", Byte);
    return s;
}

Omsaetning Til865(std::string_view Utf8, bool MedTabel) {
    Omsaetning O;
    std::size_t Pos = 0;
    for (long Nr = 1;; ++Nr) {
        char32_t Kode = 0;
        int n = NaesteTegn(Utf8, Pos, Kode);
        if (n == 0) break;
        std::string Hvor = "tegn " + std::to_string(Nr) + ": ";
        if (n < 0) {
            O.Fejl = Hvor + UgyldigUtf8Besked(static_cast<unsigned char>(Utf8[Pos]));
            break;
        }
        TegnUdfald U = TegnTil865(Kode, MedTabel, O.Tekst);
        if (U == TegnUdfald::Mangler) {
            O.Fejl = Hvor + ManglerBesked(Kode);
            break;
        }
        if (U == TegnUdfald::Erstattet) O.Aendringer.push_back(Hvor + ErstatningsBesked(Kode));
    }
    return O;
}
