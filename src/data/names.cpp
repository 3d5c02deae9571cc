// File names: the 8.3 form, letter case, names made from paths.
#include "data/names.h"

#include <cstring>

#include "codepage/unicode.h"
#include "platform/platform.h"

namespace {

std::string_view file_piece(std::string_view Path) {
    std::size_t slash = Path.rfind('/');
    return slash == std::string_view::npos ? Path : Path.substr(slash + 1);
}

} // namespace

bool has_extension(std::string_view Name, std::string_view extension) {
    return Name.size() >= extension.size() &&
           names_match(Name.substr(Name.size() - extension.size()), extension);
}

bool is_data_name(std::string_view Name) {
    if (!name_is_8_3(Name) || !has_extension(Name, ".DTA") || Name.size() < 5) return false;
    for (char c : Name.substr(0, Name.size() - 4)) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b <= ' ' || b == 0x7F || std::strchr("\"*+,./:;<=>?[\\]|", c) != nullptr) return false;
    }
    return true;
}

std::string data_name_of_file(std::string_view Path) {
    std::string_view File = file_piece(Path);
    std::size_t point = File.rfind('.');
    if (point != std::string_view::npos && point > 0) File = File.substr(0, point);
    std::string Name;
    std::size_t Pos = 0;
    while (Pos < File.size() && Name.size() < 8) {
        char32_t k = 0;
        if (next_char(File, Pos, k) < 0) {
            ++Pos;
            continue;
        }
        if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';
        if (k == U'æ') k = U'Æ';
        if (k == U'ø') k = U'Ø';
        if (k == U'å') k = U'Å';
        bool Behold =
            (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') || k == U'Æ' || k == U'Ø' || k == U'Å';
        if (Behold) char_to_865(k, false, Name);
    }
    return Name.empty() ? Name : Name + ".DTA";
}

TableForm form_of_extension(std::string_view Path) {
    if (has_extension(Path, ".csv")) return TableForm::Csv;
    if (has_extension(Path, ".tsv")) return TableForm::Tsv;
    return TableForm::Plain;
}
