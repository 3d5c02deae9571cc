// Finding a group and taking a criterion, for the front ends that take a search
// from outside.
#include "core/query.h"

#include <cstring>
#include <vector>

#include "codepage/cp865.h"
#include "codepage/unicode.h"
#include "formats/groupfile.h"
#include "platform/platform.h"

namespace {

// "1.PRF", "1.PRF og 3.PRF", "1.PRF, 3.PRF og 4.PRF".
std::string enumeration(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with " og " and the ones before it with a comma: of three names,
        // i = 1 gets ", " and i = 2 gets " og ". A single name gets neither.
        if (i > 0) out += i + 1 == names.size() ? " og " : ", ";
        out += cp865::to_utf8(names[i]);
    }
    return out;
}

// A criterion in messages: its place, and its text in quotes where that is
// valid UTF-8.
std::string criterion_name(int index, std::string_view given) {
    std::string name = index == 0 ? "baneforvaltningen" : "søgeord " + std::to_string(index);
    char32_t code = 0;
    // Walks the whole text before quoting any of it: a negative n means bytes that are not UTF-8,
    // and then the bare name is returned so that the message itself stays valid UTF-8.
    for (std::size_t pos = 0;;) {
        const int n = next_char(given, pos, code);
        if (n < 0) return name;
        if (n == 0) break;
    }
    return name + " »" + std::string(given) + "«";
}

} // namespace

// A file name match wins over a group name. group_file is written only on success and *error only
// on failure, so error must point to a string.
bool find_group(std::string_view given_utf8, std::string& group_file, std::string* error) {
    const Conversion name = to_865(given_utf8, false);
    if (!name.error_text.empty()) {
        *error = "GRUPPE: " + name.error_text;
        return false;
    }
    const std::vector<std::string> files = dir_search("*.PRF");
    for (const std::string& f : files)
        if (names_match(f, name.text)) {
            group_file = f;
            return true;
        }
    // Every file is read even after a match, since a second group of the same name makes the
    // choice ambiguous. The names are compared as code page 865 bytes, so letter case counts here.
    std::vector<std::string> found;
    for (const std::string& f : files)
        if (read_group_name(f.c_str()) == name.text) found.push_back(f);
    if (found.size() == 1) {
        group_file = found[0];
        return true;
    }
    if (found.empty())
        *error = "ingen gruppe hedder »" + std::string(given_utf8) +
                 "«, og ingen gruppefil har det navn";
    else
        *error = std::to_string(found.size()) + " grupper hedder »" + std::string(given_utf8) +
                 "«: " + enumeration(found) + "; angiv gruppefilen i stedet";
    return false;
}

// Conversion, characters and length are checked in that order, and field is left untouched unless
// all three pass.
bool take_criterion(int index, std::string_view utf8, char field[kCriterionSize],
                    std::string* error, Comparison comparison) {
    const std::string what = criterion_name(index, utf8);
    const Conversion o = to_865(utf8, false);
    if (!o.error_text.empty()) {
        *error = what + ": " + o.error_text;
        return false;
    }
    const bool forgiving = comparison == Comparison::Forgiving;
    // The byte is made unsigned before it indexes kTable: where char is signed, a code page letter
    // above 0x7F would give a negative index.
    for (char c : o.text)
        if (const unsigned char b = static_cast<unsigned char>(c);
            !(forgiving ? accepted_forgiving_char(b) : accepted_criterion_char(b))) {
            // A control byte is named as the character it is, not as its picture.
            *error = what + ": " + named_character(b < 0x20 ? b : cp865::kTable[b]) +
                     (forgiving ? " kan ikke søges (kun bogstaver, cifre og #; tegnet ╧ "
                                  "tages også imod)"
                                : " kan ikke søges (kun a-z, A-Z, æøåÆØÅ, cifre og #; tegnet ╧ "
                                  "tages også imod)");
            return false;
        }
    // The length is counted after conversion, one byte a character, so "æ" counts as one although
    // it takes two bytes in UTF-8. One place is kept for the closing zero.
    if (o.text.size() > kCriterionSize - 1) {
        *error = what + ": " + std::to_string(o.text.size()) + " tegn, højst " +
                 std::to_string(kCriterionSize - 1);
        return false;
    }
    std::memcpy(field, o.text.data(), o.text.size());
    field[o.text.size()] = 0;
    return true;
}

bool take_year(std::string_view what, std::string_view given, int& year, std::string* error) {
    bool digits = !given.empty() && given.size() <= 4;
    int value = 0;
    for (char c : given) {
        if (c < '0' || c > '9') digits = false;
        value = value * 10 + (c - '0');
    }
    if (!digits) {
        char32_t code = 0;
        // Decides only the wording: text that is not valid UTF-8 is left out of the message.
        bool utf8 = true;
        for (std::size_t pos = 0;;) {
            const int n = next_char(given, pos, code);
            if (n < 0) utf8 = false;
            if (n <= 0) break;
        }
        *error = std::string(what) + (utf8 ? ": »" + std::string(given) + "« er" : ":") +
                 " intet årstal (et tal med højst fire cifre, fx 1935)";
        return false;
    }
    // Only one to four digits get here, so the year lies in 0 to 9999; "0935" gives 935.
    year = value;
    return true;
}

bool check_year_range(const YearRange& years, std::string_view from_name, std::string_view to_name,
                      std::string* error) {
    // An open end makes any range pass, and so do equal ends: 1935 to 1935 is one year, while 1940
    // to 1935 is refused.
    if (years.from == YearRange::kOpenEnd || years.to == YearRange::kOpenEnd ||
        years.from <= years.to)
        return true;
    *error = std::string(from_name) + " " + std::to_string(years.from) + " ligger efter " +
             std::string(to_name) + " " + std::to_string(years.to);
    return false;
}
