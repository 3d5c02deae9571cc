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

struct Field {
    const char* id;
    const char* label;
    const char* list; // the datalist of suggestions
};
constexpr Field kFields[kCriteriaCount] = {{"b", "Baneforvaltning", "baneforvaltninger"},
                                           {"o1", "Søgeord 1", "soegeord"},
                                           {"o2", "Søgeord 2", "soegeord"},
                                           {"o3", "Søgeord 3", "soegeord"}};

void append_datalist(std::string& out, const char* id, const char* file, bool abbreviations) {
    std::vector<std::string> lines;
    read_lines(file, lines);
    out += "<datalist id=\"";
    out += id;
    out += "\">";
    for (const std::string& word : suggestions(lines, abbreviations)) {
        out += "<option value=\"";
        append_cp865_html(out, word);
        out += "\">";
    }
    out += "</datalist>\n";
}

// The group the form shows selected: the one whose file is given (any case),
// else the first whose name is given.
std::size_t selected_group(const std::vector<GroupChoice>& groups, const std::string& given_cp865) {
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (names_match(groups[i].file, given_cp865)) return i;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name == given_cp865) return i;
    return groups.size();
}

} // namespace

void append_form(std::string& out, const SearchQuery& query) {
    const std::vector<GroupChoice> groups = list_groups();
    const std::size_t selected =
        query.group.empty() ? groups.size() : selected_group(groups, cp865::from_utf8(query.group));
    out += "<form class=\"soeg\" action=\"/soeg\" method=\"get\" role=\"search\">\n"
           "<p><label for=\"g\">Skriftgruppe</label>\n<select id=\"g\" name=\"g\">\n"
           "<option value=\"\">Alle datafiler</option>\n";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        out += "<option value=\"";
        append_cp865_html(out, groups[i].file);
        out += i == selected ? "\" selected>" : "\">";
        append_cp865_html(out, groups[i].name);
        out += " (";
        append_cp865_html(out, groups[i].file);
        out += ")</option>\n";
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
        out += "\" maxlength=\"49\" autocapitalize=\"none\" spellcheck=\"false\" "
               "pattern=\"[A-Za-z0-9#╧æøåÆØÅäöüÄÖÜéèêëÉáàâíìîïóòôúùûÿñÑçÇß]*\" value=\"";
        append_utf8_html(out, query.criteria[i]);
        out += "\"></p>\n";
    }
    for (const auto& [id, label, value] :
         {std::tuple{"fra", "År fra", &query.from}, std::tuple{"til", "År til", &query.to}}) {
        out += std::string("<p><label for=\"") + id + "\">" + label +
               "</label>\n<input type=\"text\" id=\"" + id + "\" name=\"" + id +
               "\" inputmode=\"numeric\" maxlength=\"4\" pattern=\"[0-9]{1,4}\" "
               "class=\"aar\" value=\"";
        append_utf8_html(out, *value);
        out += "\"></p>\n";
    }
    out += "<p class=\"regel\">Året er det første tal med fire cifre i liniens år (1923-24 er "
           "1923); begge år tæller med.</p>\n";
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
           "cifre, # og ╧, højst 49 tegn.</p>\n"
           "<p><button type=\"submit\">Søg</button></p>\n";
    append_datalist(out, "baneforvaltninger", "baneforv", true);
    append_datalist(out, "soegeord", "sogeord", false);
    out += "</form>\n";
}

std::string as_sentence(std::string_view message) {
    std::string out(message);
    if (out.empty()) return out;
    const unsigned char first = static_cast<unsigned char>(out[0]);
    if (first >= 'a' && first <= 'z') {
        out[0] = static_cast<char>(first - 'a' + 'A');
    } else if (first == 0xC3 && out.size() > 1) {
        // æ, ø and å (U+00E6, U+00F8, U+00E5) and their capitals, 0x20 below.
        const unsigned char second = static_cast<unsigned char>(out[1]);
        if (second == 0xA6 || second == 0xB8 || second == 0xA5)
            out[1] = static_cast<char>(second - 0x20);
    }
    const char last = out.back();
    if (last != '.' && last != '!' && last != '?') out += '.';
    return out;
}

std::string form_page(const SearchQuery& query, std::string_view message) {
    std::string out;
    begin_page(out, "Søgning i registret");
    if (!message.empty()) {
        out += "<p class=\"fejl\" role=\"alert\">";
        append_utf8_html(out, as_sentence(message));
        out += "</p>\n";
    }
    append_form(out, query);
    end_page(out);
    return out;
}

namespace {

void append_file_text(std::string& out, const char* file) {
    std::vector<std::string> lines;
    if (!read_lines(file, lines)) {
        out += "<p class=\"fejl\">Filen ";
        append_cp865_html(out, file);
        out += " kan ikke åbnes.</p>\n";
        return;
    }
    out += "<pre>";
    for (const std::string& line : lines) {
        append_cp865_html(out, line);
        out += '\n';
    }
    out += "</pre>\n";
}

} // namespace

std::string help_page() {
    std::string out;
    begin_page(out, "Hjælp til KVELTARO");
    for (int i = 1; i <= 6; ++i) {
        const std::string file = "help" + std::to_string(i);
        out += "<section aria-labelledby=\"" + file + "\">\n<h2 id=\"" + file + "\">Hjælp " +
               std::to_string(i) + "</h2>\n";
        append_file_text(out, file.c_str());
        out += "</section>\n";
    }
    end_page(out);
    return out;
}

std::string lookup_page(const char* file, std::string_view title) {
    std::string out;
    begin_page(out, title);
    append_file_text(out, file);
    end_page(out);
    return out;
}

std::string message_page(std::string_view title, std::string_view message) {
    std::string out;
    begin_page(out, title);
    out += "<p>";
    append_utf8_html(out, message);
    out += "</p>\n<p><a href=\"/\">Til søgningen</a></p>\n";
    end_page(out);
    return out;
}

std::string_view stylesheet() {
    return R"css(:root { color-scheme: light dark; --accent: #1d4f91; --fejl: #a30000; }
* { box-sizing: border-box; }
body { margin: 0; font-family: system-ui, sans-serif; line-height: 1.45; }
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
form.soeg p { margin: 0.5rem 0; }
label { display: block; font-weight: bold; }
label.ved-siden { display: inline; }
input.aar { width: 6rem; }
mark { background: #ffe066; color: inherit; }
@media (prefers-color-scheme: dark) { mark { background: #6b5800; } }
.oversigt li, .forslag li { margin: 0.2rem 0; }
input, select, button { font: inherit; max-width: 100%; }
input[type=text], select { width: 30rem; padding: 0.3rem; }
button { padding: 0.4rem 1.5rem; }
.regel { font-size: 0.9rem; }
.fejl, .ufuldstaendig { color: var(--fejl); font-weight: bold; }
pre { white-space: pre-wrap; overflow-wrap: anywhere; font-size: 0.95rem; }
.tabel { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; vertical-align: top; padding: 0.2rem 0.5rem; border-bottom: 1px solid #8884; overflow-wrap: anywhere; }
td.side, td.aar { white-space: nowrap; }
.sider { display: flex; gap: 1.5rem; flex-wrap: wrap; }
dl.kriterier { display: grid; grid-template-columns: max-content 1fr; gap: 0 1rem; }
dl.kriterier dt { font-weight: bold; }
dl.kriterier dd { margin: 0; overflow-wrap: anywhere; }
)css";
}

} // namespace web
