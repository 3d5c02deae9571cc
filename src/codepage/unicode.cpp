// Unicode into code page 865, with the fixed table of replacements.
#include "codepage/unicode.h"

#include <cstdio>

#include "codepage/cp865.h"
#include "codepage/nearest_letter.h"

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

} // namespace

std::string Beskrivelse(char32_t Kode) {
    char Nr[16];
    std::snprintf(Nr, sizeof Nr, "U+%04X", static_cast<unsigned>(Kode));
    if (Kode < 0x20 || (Kode >= 0x7F && Kode < 0xA0)) return Nr;
    std::string s;
    cp865::append_utf8(s, Kode);
    return s + " (" + Nr + ")";
}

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

std::string ErstatningsBesked(char32_t Kode, std::string_view Med) {
    return "tegnet " + Beskrivelse(Kode) + " er erstattet af " + std::string(Med);
}

std::vector<bool> paired_guillemets(std::u32string_view Text) {
    std::vector<bool> Paired(Text.size(), false);
    std::size_t Npos = std::u32string_view::npos, OpenRight = Npos, OpenLeft = Npos;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == U'\\') {
            // A pair never spans the fields of an entry.
            OpenRight = OpenLeft = Npos;
        } else if (Text[i] == U'»') {
            if (OpenLeft != Npos) {
                Paired[OpenLeft] = true;
                OpenLeft = Npos;
            } else {
                OpenRight = i;
            }
        } else if (Text[i] == U'«') {
            if (OpenRight != Npos) {
                Paired[i] = true;
                OpenRight = Npos;
            } else {
                OpenLeft = i;
            }
        }
    }
    return Paired;
}

std::string ManglerBesked(char32_t Kode) {
    return "tegnet " + Beskrivelse(Kode) + " findes ikke i kodetabel 865";
}

std::string UgyldigUtf8Besked(unsigned char Byte) {
    char s[64];
    std::snprintf(s, sizeof s, "ugyldig UTF-8 (byten 0x%02X)", Byte);
    return s;
}

Omsaetning Til865(std::string_view Utf8, bool MedTabel, bool NaermesteBogstav) {
    Omsaetning O;
    std::u32string Koder;
    std::size_t Pos = 0;
    for (;;) {
        char32_t Kode = 0;
        int n = NaesteTegn(Utf8, Pos, Kode);
        if (n == 0) break;
        if (n < 0) {
            O.Fejl = "tegn " + std::to_string(Koder.size() + 1) + ": " +
                     UgyldigUtf8Besked(static_cast<unsigned char>(Utf8[Pos]));
            return O;
        }
        Koder += Kode;
    }
    std::vector<bool> Parret = paired_guillemets(Koder);
    for (std::size_t i = 0; i < Koder.size(); ++i) {
        char32_t Kode = Koder[i];
        std::string Hvor = "tegn " + std::to_string(i + 1) + ": ";
        if (MedTabel && Parret[i]) {
            O.Tekst += '"';
            O.Aendringer.push_back(Hvor + ErstatningsBesked(Kode, "\""));
            continue;
        }
        TegnUdfald U = TegnTil865(Kode, MedTabel, O.Tekst);
        std::string_view Bogstav = NaermesteBogstav ? nearest_letter(Kode) : std::string_view();
        if (U == TegnUdfald::Mangler && !Bogstav.empty()) {
            const std::u32string Letters = U32(Bogstav);
            for (char32_t k : Letters)
                TegnTil865(k, false, O.Tekst);
            O.Aendringer.push_back(Hvor + ErstatningsBesked(Kode, Bogstav));
            continue;
        }
        if (U == TegnUdfald::Mangler) {
            O.Fejl = Hvor + ManglerBesked(Kode);
            break;
        }
        if (U == TegnUdfald::Erstattet) O.Aendringer.push_back(Hvor + ErstatningsBesked(Kode));
    }
    return O;
}

std::u32string U32(std::string_view Utf8) {
    std::u32string s;
    std::size_t Pos = 0;
    char32_t k = 0;
    while (NaesteTegn(Utf8, Pos, k) > 0)
        s += k;
    return s;
}
