// Characters of an imported file into code page 865, with the reports.
#include "data/import_chars.h"

#include "codepage/cp865.h"
#include "codepage/nearest_letter.h"
#include "codepage/unicode.h"
#include "data/cli.h"

namespace {

// Turns imported characters into bytes of code page 865 and keeps account of those that cannot be
// taken. convert_field walks a field and writes what it can; a character without a replacement
// goes on to replace_missing, and from there, when no option helps, to reject. Replacements are
// reported at once, while rejected characters gather in CharConversion until report_rejected lists
// them after the last record. The same CharConversion must therefore serve the whole input, and
// what it holds of rejected characters is part of what decides whether the import is written.
constexpr std::size_t kRejectedPlaces = 10;
// At most this many characters are listed; the places of others are counted.
constexpr std::size_t kRejectedChars = 50;

// Once fifty different characters are listed, a new one only adds to other_rejected, while one
// already listed goes on gathering places. A fifty-first character met at three places thus adds 3
// there and gets no line of its own.
void reject(CharConversion& conversion, const InputChar& ch) {
    // This test stands before the emplace below, so rejected_index gets no entry without a
    // matching element in rejected.
    if (conversion.rejected.size() >= kRejectedChars &&
        conversion.rejected_index.count(ch.code) == 0) {
        ++conversion.other_rejected;
        return;
    }
    // The size before the push is the slot the push then fills; for a code already known, emplace
    // keeps the old slot and fresh is false.
    auto [it, fresh] = conversion.rejected_index.emplace(ch.code, conversion.rejected.size());
    if (fresh) conversion.rejected.push_back(Rejected{ch.code, {}, 0});
    Rejected& item = conversion.rejected[it->second];
    // A character met at 13 places keeps the first 10 and has 3 in more.
    if (item.places.size() < kRejectedPlaces)
        item.places.emplace_back(ch.line, ch.column);
    else
        ++item.more;
}

// A character the code page lacks and the fixed table does not replace: its
// nearest letter with --erstat-tegn, else the stand-in of --ukendt-tegn, else
// noted as rejected.
void replace_missing(CharConversion& conversion, const InputChar& ch, std::string& out) {
    const CharChoices& choices = conversion.choices;
    const std::string_view letter = nearest_letter(ch.code);
    // The letter is written with the code page's own characters, so it goes through char_to_865
    // one code point at a time and may be longer than one byte.
    if (!letter.empty() && choices.nearest_letter) {
        for (char32_t k : to_u32(letter))
            char_to_865(k, false, out);
        report_at(conversion, ch.line, ch.column, replacement_message(ch.code, letter));
        return;
    }
    if (letter.empty() && choices.has_unknown) {
        for (char32_t k : choices.unknown)
            char_to_865(k, false, out);
        report_at(conversion, ch.line, ch.column, unknown_message(ch.code, choices.unknown));
        return;
    }
    reject(conversion, ch);
}

} // namespace

// Changes no count, so a report alone does not stop the import; it serves replacements as well as
// faults.
void report_at(const CharConversion& conversion, long line, long column,
               const std::string& message) {
    error_utf8(conversion.file_name + ":" + std::to_string(line) + ":" + std::to_string(column) +
               ": " + message + "\n");
}

// Appends without clearing out, which lets take_table_row build one entry from four fields.
void convert_field(CharConversion& conversion, const Field& field, std::string& out) {
    // Whether a « belongs to a pair depends on what else the field holds, so the codes are
    // gathered before the first character is written.
    std::u32string codes;
    for (const InputChar& ch : field)
        codes += ch.code;
    const std::vector<bool> paired = paired_guillemets(codes);
    for (std::size_t i = 0; i < field.size(); ++i) {
        const InputChar& ch = field[i];
        if (ch.code < 0x20) {
            // A control character is no text in an entry, whatever the code
            // page's byte would show.
            reject(conversion, ch);
            continue;
        }
        // A nonzero before tells of a tab or line break taken as a blank; one blank is written
        // whatever ch.code is.
        if (ch.before != 0) {
            out += ' ';
            report_at(conversion, ch.line, ch.column,
                      ch.before == '\t' ? "en tabulator er erstattet af et mellemrum"
                                        : "et linieskift i en celle er erstattet af et mellemrum");
            continue;
        }
        // Paired guillemets are settled before char_to_865 is asked, since that call sees one
        // character and cannot know of the pair.
        if (paired[i]) {
            out += '"';
            report_at(conversion, ch.line, ch.column, replacement_message(ch.code, "\""));
            continue;
        }
        const CharOutcome outcome = char_to_865(ch.code, true, out);
        if (outcome == CharOutcome::Replaced)
            report_at(conversion, ch.line, ch.column, replacement_message(ch.code));
        if (outcome == CharOutcome::Missing) replace_missing(conversion, ch, out);
    }
}

void report_rejected(const CharConversion& conversion) {
    // These two choose the advice at the end: whether some listed character has a nearest letter,
    // and whether some has none.
    bool nearest = false, unknown = false;
    for (const Rejected& item : conversion.rejected) {
        std::string s =
            conversion.file_name + ": " +
            (item.code < 0x20 ? "styretegnet " + description(item.code) + " kan ikke stå i teksten"
                              : missing_message(item.code)) +
            ": ";
        for (std::size_t i = 0; i < item.places.size(); ++i) {
            if (i > 0) s += ", ";
            s += "linie " + std::to_string(item.places[i].first) + " kolonne " +
                 std::to_string(item.places[i].second);
        }
        if (item.more > 0) s += " og " + std::to_string(item.more) + " steder mere";
        error_utf8(s + "\n");
        // convert_field rejects control characters before any replacement is tried, so neither
        // option would help and no advice is due.
        if (item.code < 0x20) continue;
        if (!nearest_letter(item.code).empty())
            nearest = true;
        else
            unknown = true;
    }
    if (conversion.other_rejected > 0) {
        error_utf8(conversion.file_name + ": og " + std::to_string(conversion.other_rejected) +
                   " steder mere med andre tegn, som kodetabel 865 mangler\n");
        // The codes of these characters were not kept, so nearest_letter cannot be asked about
        // them.
        unknown = true;
    }
    if (nearest && !conversion.choices.nearest_letter)
        error_message("--erstat-tegn skifter hvert tegn, der har et nærmeste bogstav i kodetabel "
                      "865, ud med det (Š med S)");
    if (unknown && !conversion.choices.has_unknown)
        error_message("--ukendt-tegn TEGN skifter de tegn, som hverken kodetabel 865 eller "
                      "--erstat-tegn har, ud med TEGN (fx --ukendt-tegn ?); --ukendt-tegn \"\" "
                      "udelader dem");
}

bool read_unknown_char(std::string_view utf8, std::u32string& out) {
    out.clear();
    std::size_t pos = 0;
    char32_t code = 0;
    // Nothing could be read: right for an empty value, which leaves out empty, but a fault when
    // there were bytes that form no character.
    if (next_char(utf8, pos, code) <= 0) return utf8.empty();
    // A pos short of the end means more than one character. A backslash is refused because it
    // would add a field to the entry it lands in.
    if (pos != utf8.size() || code < 0x20 || code == '\\' || cp865::from_unicode(code) < 0 ||
        (code >= 0x7F && code < 0xA0))
        return false;
    out.assign(1, code);
    return true;
}
