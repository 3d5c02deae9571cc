// The form, the help and lookup pages, and the stylesheet.
#include "web/pages.h"

#include <string>
#include <tuple>
#include <vector>

#include "codepage/cp865.h"
#include "core/criteria.h"
#include "platform/platform.h"
#include "web/folder.h"
#include "web/html.h"

namespace web {
namespace {

// Builds the search form, alone or with an error message, a plain message page, and the fixed
// stylesheet and icon. form_page and message_page put their content between begin_page and
// end_page, and append_form reads the groups and lookup files on each call. Texts from the folder
// are code page 865 and texts from the request UTF-8, so each kind goes through its own escape. A
// refused value is shown by a message together with bad_field: the field of that id refers to the
// element "fejl", which form_page writes only when there is a message.
struct Field {
    // Serves as the input's id, its name in the query string and the value bad_field is compared
    // with, so a change here changes the parameters of the request.
    const char* id;
    const char* label;
    // Must equal the id of a datalist that append_form writes, or the browser offers no
    // suggestions. The three keyword fields share one list.
    const char* list; // the datalist of suggestions
};
// The order is that of SearchQuery's criteria: append_form fills field i from query.criteria[i].
constexpr Field kFields[kCriteriaCount] = {{"b", "Baneforvaltning", "baneforvaltninger"},
                                           {"o1", "Søgeord 1", "soegeord"},
                                           {"o2", "Søgeord 2", "soegeord"},
                                           {"o3", "Søgeord 3", "soegeord"}};

void append_datalist(std::string& out, const char* id, const char* file, bool abbreviations) {
    std::vector<std::string> lines;
    // The result is not needed: a file that cannot be opened leaves lines empty, which gives an
    // empty datalist and a form that still works.
    read_lines(file, lines);
    out += "<datalist id=\"";
    out += id;
    out += "\">";
    for (const std::string& word : suggestions(lines, abbreviations)) {
        out += "<option value=\"";
        // The words come from a file, so they are escaped and converted; id is written as it is
        // and must be plain text fit for an attribute.
        append_cp865_html(out, word);
        out += "\">";
    }
    out += "</datalist>\n";
}

// The group the form shows selected: the one whose file is given (any case),
// else the first whose name is given.
std::size_t selected_group(const std::vector<GroupChoice>& groups, const std::string& given_cp865) {
    // The files are gone through completely before any name, so a group whose file matches wins
    // over an earlier group that merely bears the given text as its name.
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (names_match(groups[i].file, given_cp865)) return i;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name == given_cp865) return i;
    // One past the last index stands for no group. No option's index equals it, so none is marked
    // and the browser shows the first, "Alle datafiler".
    return groups.size();
}

// The rule of a criterion's field, as its title (the browser's bubble for a
// value the pattern refuses) and the line below the fields say it.
constexpr const char* kCriterionRule =
    "Kun bogstaver, cifre og #, højst 49 tegn i ét ord (i den nøjagtige søgning kun a-z, A-Z, "
    "æ, ø, å, Æ, Ø og Å)";

// Whether two groups of the folder share group's name: then the list tells them
// apart by their files.
bool name_shared(const std::vector<GroupChoice>& groups, std::size_t group) {
    // The group itself is left out, since it would otherwise always match. group must be a valid
    // index.
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (i != group && groups[i].name == groups[group].name) return true;
    return false;
}

} // namespace

// The query's texts are written back as they were given, even refused ones, so the user can
// correct them instead of typing them again.
void append_form(std::string& out, const SearchQuery& query, std::string_view bad_field) {
    const std::vector<GroupChoice> groups = list_groups();
    // An empty choice is settled here because selected_group would compare it with the names too,
    // and a group with an empty name would then be shown as selected. The request's UTF-8 is
    // converted first, as files and names are in code page 865.
    const std::size_t selected =
        query.group.empty() ? groups.size() : selected_group(groups, cp865::from_utf8(query.group));
    out += "<form class=\"soeg\" action=\"/soeg\" method=\"get\" role=\"search\">\n"
           "<p><label for=\"g\">Skriftgruppe</label>\n<select id=\"g\" name=\"g\"";
    if (bad_field == "g") out += " aria-invalid=\"true\" aria-describedby=\"fejl\"";
    out += ">\n<option value=\"\">Alle datafiler</option>\n";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        out += "<option value=\"";
        append_cp865_html(out, groups[i].file);
        // Both alternatives begin with the quote that closes the value attribute opened above.
        out += i == selected ? "\" selected>" : "\">";
        append_cp865_html(out, groups[i].name);
        // Two groups named Tog in A.PRF and B.PRF are listed as "Tog (A.PRF)" and "Tog (B.PRF)". A
        // group without a name would otherwise be a blank choice.
        if (groups[i].name.empty() || name_shared(groups, i)) {
            out += " (";
            append_cp865_html(out, groups[i].file);
            out += ")";
        }
        out += "</option>\n";
    }
    out += "</select></p>\n";
    for (std::size_t i = 0; i < 4; ++i) {
        const Field& f = kFields[i];
        out += "<p><label for=\"";
        out += f.id;
        out += "\">";
        out += f.label;
        out += "</label>\n<input type=\"text\" id=\"";
        out += f.id;
        out += "\" name=\"";
        out += f.id;
        out += "\" list=\"";
        out += f.list;
        // The 49 is the limit entry_length puts on a suggested word, so each suggestion fits the
        // field. The pattern ends in * and so lets an empty field through. It is the same for both
        // kinds of search: it accepts é, which the rule in the title leaves out for the exact one.
        out += "\" maxlength=\"49\" autocapitalize=\"none\" spellcheck=\"false\" "
               "pattern=\"[A-Za-z0-9#╧æøåÆØÅäöüÄÖÜéèêëÉáàâíìîïóòôúùûÿñÑçÇß]*\" title=\"";
        out += kCriterionRule;
        out += "\"";
        // bad_field is a string_view, so this compares the characters and not the pointers. An
        // empty bad_field matches no field.
        if (bad_field == f.id) out += " aria-invalid=\"true\" aria-describedby=\"fejl\"";
        out += " value=\"";
        append_utf8_html(out, query.criteria[i]);
        out += "\"></p>\n";
    }
    // The tuples hold pointers to the query's two years, which avoids copying the strings; query
    // outlives the loop.
    for (const auto& [id, label, value] :
         {std::tuple{"fra", "År fra", &query.from}, std::tuple{"til", "År til", &query.to}}) {
        // The chain starts with a std::string because two plain character pointers cannot be
        // added.
        out += std::string("<p><label for=\"") + id + "\">" + label +
               "</label>\n<input type=\"text\" id=\"" + id + "\" name=\"" + id +
               "\" inputmode=\"numeric\" maxlength=\"4\" pattern=\"[0-9]{1,4}\" "
               "title=\"Et årstal med højst fire cifre\" class=\"aar\"";
        if (bad_field == id) out += " aria-invalid=\"true\" aria-describedby=\"fejl\"";
        out += " value=\"";
        append_utf8_html(out, *value);
        out += "\"></p>\n";
    }
    out += "<p class=\"regel\">Året er det første tal med fire cifre i liniens år (1923-24 er "
           "1923); begge år tæller med.</p>\n";
    // A browser sends nothing for a box that is not ticked, so the parameter is either absent or
    // 1.
    out += std::string("<p><input type=\"checkbox\" id=\"noejagtig\" name=\"noejagtig\" "
                       "value=\"1\"") +
           (query.exact ? " checked" : "") +
           " aria-describedby=\"noejagtig-regel\"> <label for=\"noejagtig\" "
           "class=\"ved-siden\">Nøjagtig søgning</label></p>\n"
           "<p class=\"regel\" id=\"noejagtig-regel\">Nøjagtig søgning søger som "
           "skærmbillederne: tegn for tegn med forskel på store og små bogstaver, og æ, ø og å "
           "er ikke ae, oe og aa.</p>\n"
           "<p class=\"regel\">Ellers er søgningen bred: store og små bogstaver er ens, æ og ä "
           "læses som ae, ø og ö som oe, å som aa, ü som ue, ß som ss og é, è, á, ñ og de andre "
           "bogstaver med accent som bogstavet uden. Et kriterium kan bestå af bogstaver, "
           "cifre og #, højst 49 tegn.</p>\n"
           "<p><button type=\"submit\">Søg</button></p>\n";
    // An input finds its datalist by id, so the lists may follow the fields. The flag limits the
    // first list to words without a small letter; the keywords are offered in either case.
    append_datalist(out, "baneforvaltninger", "baneforv", true);
    append_datalist(out, "soegeord", "sogeord", false);
    out += "</form>\n";
}

// Makes a message that starts small and has no final stop fit to stand alone: "år mangler" becomes
// "År mangler." Other first characters, such as » or a digit, stay as they are.
std::string as_sentence(std::string_view message) {
    std::string out(message);
    // The first and last bytes are read below, which needs a text that is not empty.
    if (out.empty()) return out;
    const unsigned char first = static_cast<unsigned char>(out[0]);
    if (first >= 'a' && first <= 'z') {
        out[0] = static_cast<char>(first - 'a' + 'A');
    } else if (first == 0xC3 && out.size() > 1) {
        // æ, ø and å (U+00E6, U+00F8, U+00E5) and their capitals, 0x20 below.
        const unsigned char second = static_cast<unsigned char>(out[1]);
        // These letters are two bytes in UTF-8 and only the second differs by case: å is C3 A5 and
        // Å is C3 85.
        if (second == 0xA6 || second == 0xB8 || second == 0xA5)
            out[1] = static_cast<char>(second - 0x20);
    }
    // Looking at one byte is enough, since the last byte of a longer UTF-8 character is 0x80 or
    // above and cannot equal one of the three marks.
    const char last = out.back();
    if (last != '.' && last != '!' && last != '?') out += '.';
    return out;
}

// An empty message gives the plain form. With a message, bad_field may still be empty, and then no
// field is marked.
std::string form_page(const SearchQuery& query, std::string_view message,
                      std::string_view bad_field) {
    std::string out;
    if (message.empty()) {
        begin_page(out, "Søgning i registret");
    } else {
        // The title begins with the error, so that it is the first thing seen in the tab or read
        // aloud, while the heading stays that of the plain form.
        begin_page(out, "Fejl: Søgning i registret", "Søgning i registret");
        out += "<p class=\"fejl\" id=\"fejl\" role=\"alert\">";
        // The sentence is formed before the escape, so as_sentence sees the real first and last
        // characters and not a reference such as &quot;.
        append_utf8_html(out, as_sentence(message));
        out += "</p>\n";
    }
    append_form(out, query, bad_field);
    end_page(out);
    return out;
}

// The title serves as the heading too. Unlike in form_page, the message is not passed through
// as_sentence, so the caller supplies the capital and the full stop.
std::string message_page(std::string_view title, std::string_view message) {
    std::string out;
    begin_page(out, title);
    out += "<p>";
    append_utf8_html(out, message);
    out += "</p>\n<p><a href=\"/\">Til søgningen</a></p>\n";
    end_page(out);
    return out;
}

// The selectors depend on class names and attributes written elsewhere, such as "spring" and
// "navn" in begin_page and "regel", "aar" and aria-invalid in append_form; renaming one there
// drops its styling without an error. The dark scheme redefines --accent and --fejl, so rules
// using those variables follow along. The view refers to a literal and stays valid for the whole
// run.
std::string_view stylesheet() {
    return R"css(:root { color-scheme: light dark; --accent: #1d4f91; --fejl: #a30000; }
* { box-sizing: border-box; }
body { margin: 0; font-family: system-ui, sans-serif; line-height: 1.45; background: Canvas; color: CanvasText; }
header, main { max-width: 72rem; margin: 0 auto; padding: 0.5rem 1rem; }
header { display: flex; flex-wrap: wrap; align-items: baseline; gap: 0 1.5rem; }
header .navn { margin: 0; font-weight: bold; font-size: 1.2rem; }
nav ul { display: flex; flex-wrap: wrap; gap: 0 1rem; list-style: none; margin: 0; padding: 0; }
a { color: var(--accent); }
@media (prefers-color-scheme: dark) { :root { --accent: #8cb4ff; --fejl: #ff8a8a; } }
a:focus, input:focus, select:focus, button:focus, main:focus-visible { outline: 3px solid var(--accent); outline-offset: 2px; }
.spring { position: absolute; left: -999rem; }
.spring:focus { position: static; display: inline-block; margin: 0.5rem 1rem; }
h1 { font-size: 1.5rem; margin: 0.5rem 0; }
h2 { font-size: 1.15rem; margin: 1.5rem 0 0.5rem; overflow-wrap: anywhere; }
h3 { font-size: 1rem; margin: 1.2rem 0 0.4rem; }
main { overflow-wrap: break-word; }
main > p, main li, main dd { max-width: 42rem; }
form.soeg p { margin: 0.5rem 0; }
label { display: block; font-weight: bold; }
label.ved-siden { display: inline; }
input.aar { width: 6rem; }
mark { background: #ffe066; color: inherit; }
@media (prefers-color-scheme: dark) { mark { background: #6b5800; } }
.oversigt li, .forslag li { margin: 0.2rem 0; }
input, select, button { font: inherit; max-width: 100%; }
input[type=text], select { width: 30rem; padding: 0.3rem; }
input[aria-invalid=true], select[aria-invalid=true] { border: 2px solid var(--fejl); }
button { padding: 0.4rem 1.5rem; }
.regel { font-size: 0.9rem; }
.fejl, .ufuldstaendig { color: var(--fejl); font-weight: bold; }
.tabel { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; vertical-align: top; padding: 0.2rem 0.5rem; border-bottom: 1px solid #8884; }
th { white-space: nowrap; }
th .kort { display: none; }
td { overflow-wrap: break-word; }
td.side, td.aar, td.bf { white-space: nowrap; }
@media (max-width: 32rem) {
  th .lang { display: none; }
  th .kort { display: inline; }
  th, td { padding: 0.2rem 0.3rem; }
}
.sider { display: flex; gap: 0.3rem 1.2rem; flex-wrap: wrap; align-items: baseline; margin: 0.8rem 0; }
.sider ol { display: flex; flex-wrap: wrap; gap: 0 0.6rem; list-style: none; margin: 0; padding: 0; }
.sider [aria-current] { font-weight: bold; }
dl.kriterier { display: grid; grid-template-columns: max-content 1fr; gap: 0 1rem; }
dl.kriterier dt { font-weight: bold; }
dl.kriterier dd { margin: 0; overflow-wrap: anywhere; }
dl.taster dt { font-weight: bold; margin-top: 0.4rem; }
dl.taster dd { margin-left: 1.5rem; }
.skaerm { font-family: ui-monospace, monospace; white-space: pre-wrap; }
ul.ord { columns: 12rem; padding-left: 1.2rem; }
@media print {
  header, .spring, nav, .hent, .antal, form { display: none; }
  body { background: none; color: #000; }
  main { max-width: none; padding: 0; }
  a { color: inherit; text-decoration: none; }
  .tabel { overflow: visible; }
  td { overflow-wrap: break-word; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; }
  h2 { break-after: avoid; }
}
)css";
}

// begin_page links to this as /favicon.svg with the type image/svg+xml. The background repeats the
// light scheme's --accent as a fixed value, so a change of that colour has to be made in both
// places.
std::string_view favicon() {
    // A rail seen from above: two rails over sleepers, in the page's blue.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\">"
           "<rect width=\"16\" height=\"16\" rx=\"3\" fill=\"#1d4f91\"/>"
           "<path d=\"M3 3.5h10M3 8h10M3 12.5h10\" stroke=\"#9fb8dc\" stroke-width=\"1.6\"/>"
           "<path d=\"M5.5 1v14M10.5 1v14\" stroke=\"#fff\" stroke-width=\"1.6\"/></svg>\n";
}

} // namespace web
