// File names: the 8.3 form, letter case, names made from paths.
#include "data/navne.h"

#include <cstring>

#include "codepage/unicode.h"
#include "platform/platform.h"

namespace {

std::string_view FilDel(std::string_view Sti) {
    std::size_t Skraa = Sti.rfind('/');
    return Skraa == std::string_view::npos ? Sti : Sti.substr(Skraa + 1);
}

} // namespace

bool HarEndelse(std::string_view Navn, std::string_view Endelse) {
    return Navn.size() >= Endelse.size() &&
           names_match(Navn.substr(Navn.size() - Endelse.size()), Endelse);
}

bool ErDataNavn(std::string_view Navn) {
    // The size test turns away a bare ".DTA", which has nothing before its extension.
    if (!name_is_8_3(Navn) || !HarEndelse(Navn, ".DTA") || Navn.size() < 5) return false;
    for (char c : Navn.substr(0, Navn.size() - 4)) {
        unsigned char b = static_cast<unsigned char>(c);
        // strchr would also match a zero byte, as the string's terminator, but b <= ' ' has caught
        // that already.
        if (b <= ' ' || b == 0x7F || std::strchr("\"*+,./:;<=>?[\\]|", c) != nullptr) return false;
    }
    return true;
}

// Different files can end in the same name: "rapport-1.csv" and "rapport1.txt" both give
// "RAPPORT1.DTA".
std::string DataNavnAfFil(std::string_view Sti) {
    std::string_view Fil = FilDel(Sti);
    std::size_t Punkt = Fil.rfind('.');
    // Only the last extension goes: "a.b.csv" becomes "a.b", whose point Behold then drops, giving
    // "AB.DTA".
    if (Punkt != std::string_view::npos && Punkt > 0) Fil = Fil.substr(0, Punkt);
    std::string Navn;
    std::size_t Pos = 0;
    while (Pos < Fil.size() && Navn.size() < 8) {
        char32_t k = 0;
        // A negative result adds nothing to Navn, and reading goes on a byte further along.
        if (NaesteTegn(Fil, Pos, k) < 0) {
            ++Pos;
            continue;
        }
        if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';
        if (k == U'æ') k = U'Æ';
        if (k == U'ø') k = U'Ø';
        if (k == U'å') k = U'Å';
        bool Behold =
            (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') || k == U'Æ' || k == U'Ø' || k == U'Å';
        if (Behold) TegnTil865(k, false, Navn);
    }
    // An empty Navn gets no extension, so the caller can test for it.
    return Navn.empty() ? Navn : Navn + ".DTA";
}

TabelForm FormAfEndelse(std::string_view Sti) {
    if (HarEndelse(Sti, ".csv")) return TabelForm::Csv;
    if (HarEndelse(Sti, ".tsv")) return TabelForm::Tsv;
    return TabelForm::Tekst;
}
