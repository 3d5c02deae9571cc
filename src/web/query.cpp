// Taking a search's query string apart, and putting one together.
#include "web/query.h"

#include <array>
#include <cstddef>

#include "codepage/cp865.h"
#include "web/html.h"

namespace web {
namespace {

// The position in this list is the field's number, used in three places: the constants below,
// criteria[field - 1] for fields 1 to 4 in parse_query, and kNames[i + 1] in query_string. A
// change of order must be made in all of them.
constexpr std::array<std::string_view, 10> kNames = {"g",   "b",   "o1",        "o2",   "o3",
                                                     "fra", "til", "noejagtig", "side", "antal"};
constexpr std::size_t kFromField = 5, kToField = 6, kExactField = 7, kPageField = 8,
                      kPerPageField = 9;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// '+' as a blank and %XX as its byte; false at a '%' without two hex digits.
bool decode(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            out += ' ';
        } else if (in[i] == '%') {
            // Both digits must lie inside the text before they are read. "%C3" gives 12 * 16 + 3 =
            // 195, while "%C" at the end is refused.
            const int hi = i + 2 < in.size() ? hex_digit(in[i + 1]) : -1;
            const int lo = i + 2 < in.size() ? hex_digit(in[i + 2]) : -1;
            if (i + 2 >= in.size() || hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += in[i];
        }
    }
    return true;
}

// side: a whole number from 1, at most nine digits.
bool take_page(std::string_view s, long& page) {
    // Nine digits give at most 999999999, which fits a long of 32 bits, so the sum below cannot
    // overflow.
    if (s.empty() || s.size() > 9) return false;
    long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < 1) return false;
    page = n;
    return true;
}

// antal: one of the choices.
bool take_per_page(std::string_view s, long& per_page) {
    // The text is compared, not its value, so "050" is refused though it means 50.
    for (long n : kHitsPerPageChoices)
        if (s == std::to_string(n)) {
            per_page = n;
            return true;
        }
    return false;
}

} // namespace

std::string field_label(std::string_view name) {
    static constexpr struct {
        std::string_view name, label;
    } kLabels[] = {{"g", "Skriftgruppe"},      {"b", "Baneforvaltning"},
                   {"o1", "Søgeord 1"},        {"o2", "Søgeord 2"},
                   {"o3", "Søgeord 3"},        {"fra", "År fra"},
                   {"til", "År til"},          {"side", "Side"},
                   {"antal", "Hits pr. side"}, {"noejagtig", "Nøjagtig søgning"}};
    for (const auto& l : kLabels)
        if (l.name == name) return std::string(l.label);
    return std::string(name);
}

bool parse_query(std::string_view raw, SearchQuery& query, std::string& message,
                 std::string* bad_field) {
    // Everything is reset first, so fields missing from raw have their defaults. After a false
    // return query holds the fields taken before the bad one.
    query = SearchQuery{};
    if (bad_field != nullptr) bad_field->clear();
    std::array<bool, kNames.size()> seen{};
    std::string name, value;
    while (!raw.empty()) {
        const std::size_t amp = raw.find('&');
        const std::string_view piece = raw.substr(0, amp);
        raw = amp == std::string_view::npos ? std::string_view{} : raw.substr(amp + 1);
        if (piece.empty()) continue;
        const std::size_t eq = piece.find('=');
        if (!decode(piece.substr(0, eq), name)) {
            message = "Adressen har en ugyldig %-kode.";
            return false;
        }
        std::size_t field = 0;
        while (field < kNames.size() && kNames[field] != name)
            ++field;
        // Its value is not decoded or checked, so an unknown field can neither fail the search nor
        // be reported as repeated.
        if (field == kNames.size()) continue; // not one of the search's fields
        const std::string shown = "Feltet »" + field_label(name) + "«";
        // Set before the field's checks and cleared when they have all passed, so a name remains
        // only after a return of false. A bad %-code in the name itself leaves it empty.
        if (bad_field != nullptr) *bad_field = name;
        if (seen[field]) {
            message = shown + " er angivet mere end én gang.";
            return false;
        }
        seen[field] = true;
        // A field without '=' has an empty value: "noejagtig" alone means not exact, but "side"
        // alone is refused, as take_page wants a digit.
        if (!decode(eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1),
                    value)) {
            message = shown + " har en ugyldig %-kode.";
            return false;
        }
        // The length is counted in bytes after decoding: "%C3%A6" counts as two.
        if (value.size() > kMaxFieldBytes) {
            message = shown + " er for langt (" + std::to_string(value.size()) + " byte, højst " +
                      std::to_string(kMaxFieldBytes) + ").";
            return false;
        }
        if (!cp865::is_utf8(value)) {
            message = shown + " er ikke gyldig UTF-8.";
            return false;
        }
        if (field == kPageField) {
            if (!take_page(value, query.page)) {
                message = "Feltet »Side« skal være et helt tal fra 1.";
                return false;
            }
        } else if (field == kPerPageField) {
            if (!take_per_page(value, query.per_page)) {
                message = "Feltet »Hits pr. side« skal være 50, 100 eller 500.";
                return false;
            }
        } else if (field == kExactField) {
            if (!value.empty() && value != "1") {
                message = "Feltet »Nøjagtig søgning« skal være 1 eller tomt.";
                return false;
            }
            query.exact = value == "1";
        } else if (field == kFromField || field == kToField) {
            (field == kFromField ? query.from : query.to) = value;
        } else if (field == 0) {
            query.group = value;
        } else {
            query.criteria[field - 1] = value;
        }
        if (bad_field != nullptr) bad_field->clear();
    }
    return true;
}

// The group and the four criteria are written even when empty, the rest only when they differ from
// the default. A search for DSB alone gives "g=&b=DSB&o1=&o2=&o3=", and parse_query reads it back
// to the same search.
std::string query_string(const SearchQuery& query) {
    std::string out = "g=" + url_encode(query.group);
    for (std::size_t i = 0; i < 4; ++i) {
        out += '&';
        out += kNames[i + 1];
        out += '=';
        out += url_encode(query.criteria[i]);
    }
    if (!query.from.empty()) out += "&fra=" + url_encode(query.from);
    if (!query.to.empty()) out += "&til=" + url_encode(query.to);
    if (query.exact) out += "&noejagtig=1";
    if (query.page != 1) out += "&side=" + std::to_string(query.page);
    if (query.per_page != kDefaultHitsPerPage) out += "&antal=" + std::to_string(query.per_page);
    return out;
}

} // namespace web
