// The importer's characters: each taken into code page 865 with its
// replacement reported, the characters the code page lacks gathered with their
// places for one report; and the input's bytes, with what the guess of their
// character set needs kept from standard input.
#include <string>
#include <vector>

#include "codepage/nearest_letter.h"
#include "codepage/unicode.h"
#include "data/cli.h"
#include "data/import.h"

namespace importing {

namespace {

void reject(Import& state, const InputChar& ch) {
    if (state.rejected.size() >= kRejectedChar && state.rejected_no.count(ch.code) == 0) {
        ++state.other_rejected;
        return;
    }
    auto [It, fresh] = state.rejected_no.emplace(ch.code, state.rejected.size());
    if (fresh) state.rejected.push_back(Rejected{ch.code, {}, 0});
    Rejected& item = state.rejected[It->second];
    if (item.places.size() < kRejectedPlaces)
        item.places.emplace_back(ch.line, ch.column);
    else
        ++item.more;
}

} // namespace

void report(const Import& state, long line, long column, const std::string& message) {
    error_utf8(state.file_name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
               message + "\n");
}

// Every character the code page lacks, one line each with its places.
void report_rejected(const Import& state) {
    bool nearest = false;
    for (const Rejected& item : state.rejected) {
        std::string s =
            state.file_name + ": " +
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
        if (!nearest_letter(item.code).empty()) nearest = true;
    }
    if (state.other_rejected > 0)
        error_utf8(state.file_name + ": og " + std::to_string(state.other_rejected) +
                   " steder mere med andre tegn, som kodetabel 865 mangler\n");
    if (nearest && !state.replace_char)
        error_message("--erstat-tegn skifter hvert tegn, der har et nærmeste bogstav i kodetabel "
                      "865, ud med det (Š med S)");
}

// A field into code page 865, every replacement reported; a character the code
// page lacks is noted for the report at the end, and the reading goes on.
void convert(Import& state, const Field& field, std::string& out) {
    std::u32string codes;
    for (const InputChar& ch : field)
        codes += ch.code;
    std::vector<bool> paired = paired_guillemets(codes);
    for (std::size_t i = 0; i < field.size(); ++i) {
        const InputChar& ch = field[i];
        if (ch.code < 0x20) {
            // A control character is no text in an entry, whatever the code
            // page's byte would show.
            reject(state, ch);
            continue;
        }
        if (ch.before != 0) {
            out += ' ';
            report(state, ch.line, ch.column,
                   ch.before == '\t' ? "en tabulator er erstattet af et mellemrum"
                                     : "et linieskift i en celle er erstattet af et mellemrum");
            continue;
        }
        if (paired[i]) {
            out += '"';
            report(state, ch.line, ch.column, replacement_message(ch.code, "\""));
            continue;
        }
        CharOutcome outcome = char_to_865(ch.code, true, out);
        if (outcome == CharOutcome::Replaced)
            report(state, ch.line, ch.column, replacement_message(ch.code));
        if (outcome != CharOutcome::Missing) continue;
        std::string_view letter = state.replace_char ? nearest_letter(ch.code) : std::string_view();
        if (letter.empty()) {
            reject(state, ch);
            continue;
        }
        for (char32_t k : to_u32(letter))
            char_to_865(k, false, out);
        report(state, ch.line, ch.column, replacement_message(ch.code, letter));
    }
}

constexpr std::size_t kGuessBytes = 1 << 20;

ReadOutcome guess(Source& source, CharsetGuess& charset_guess) {
    if (source.path != nullptr)
        return read_path(source.path, [&charset_guess](std::string_view block) {
            charset_guess.add(block);
            return true;
        });
    source.kept_whole = true;
    ReadOutcome outcome = read_stdin([&](std::string_view block) {
        source.kept += block;
        charset_guess.add(block);
        if (source.kept.size() < kGuessBytes) return true;
        source.kept_whole = false;
        return false;
    });
    return outcome;
}

ReadOutcome read_all(Source& source, const BlockFunction& block) {
    if (source.path != nullptr) return read_path(source.path, block);
    if (!source.kept.empty()) {
        bool further = block(source.kept);
        std::string().swap(source.kept);
        if (!further || source.kept_whole) return ReadOutcome::Ok;
    }
    return read_stdin(block);
}

} // namespace importing
