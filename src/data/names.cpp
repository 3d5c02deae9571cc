// File names: the 8.3 form, letter case, names made from paths.
#include "data/names.h"

#include <cstring>

#include "codepage/unicode.h"
#include "platform/platform.h"

namespace {

// The result is a view into path and lives only as long as that text; a path ending in '/' gives
// an empty piece.
std::string_view file_piece(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

bool has_extension(std::string_view name, std::string_view extension) {
    // The length test must come first: with a name shorter than the extension the subtraction
    // would wrap around and substr would throw.
    return name.size() >= extension.size() &&
           names_match(name.substr(name.size() - extension.size()), extension);
}

bool is_data_name(std::string_view name) {
    if (!name_is_8_3(name) || !has_extension(name, ".DTA") || name.size() < 5) return false;
    for (char c : name.substr(0, name.size() - 4)) {
        unsigned char b = static_cast<unsigned char>(c);
        // b is unsigned so that code page 865 letters from 0x80 up do not turn negative and fall
        // to the blank test.
        if (b <= ' ' || b == 0x7F || std::strchr("\"*+,./:;<=>?[\\]|", c) != nullptr) return false;
    }
    return true;
}

std::string data_name_of_file(std::string_view path) {
    std::string_view file = file_piece(path);
    std::size_t point = file.rfind('.');
    // A point in first place starts no extension: ".csv" stays whole and ends as "CSV.DTA".
    if (point != std::string_view::npos && point > 0) file = file.substr(0, point);
    std::string name;
    std::size_t pos = 0;
    // The limit counts characters kept, not characters read: "min-lange fil.csv" gives
    // "MINLANGE.DTA".
    while (pos < file.size() && name.size() < 8) {
        char32_t k = 0;
        if (next_char(file, pos, k) < 0) {
            ++pos;
            continue;
        }
        if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';
        if (k == U'æ') k = U'Æ';
        if (k == U'ø') k = U'Ø';
        if (k == U'å') k = U'Å';
        bool behold =
            (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') || k == U'Æ' || k == U'Ø' || k == U'Å';
        if (behold) char_to_865(k, false, name);
    }
    return name.empty() ? name : name + ".DTA";
}

TableForm form_of_extension(std::string_view path) {
    if (has_extension(path, ".csv")) return TableForm::Csv;
    if (has_extension(path, ".tsv")) return TableForm::Tsv;
    return TableForm::Plain;
}
