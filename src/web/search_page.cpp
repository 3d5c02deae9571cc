// A search over HTTP: the query checked, the group found, the run admitted and
// heard, its result written as a page, as text or as CSV.
#include "web/search_page.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <tuple>

#include "codepage/cp865.h"
#include "core/fold.h"
#include "core/output.h"
#include "core/query.h"
#include "core/search.h"
#include "formats/groupfile.h"
#include "limits/limits.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "platform/platform.h"
#include "web/folder.h"
#include "web/html.h"
#include "web/pages.h"
#include "web/result_help.h"

namespace web {
namespace {

// The bytes of a search's first data files read on its own thread before it
// starts workers for the rest (about a millisecond's reading).
constexpr long long kAloneBytes = 2ll << 20;

constexpr const char* kFieldLabels[kCriteriaCount] = {"Baneforvaltning", "Søgeord 1", "Søgeord 2",
                                                      "Søgeord 3"};

// One publication with hits on the page being written.
struct PagePublication {
    std::string title; // code page 865, without the selection mark
    std::size_t index; // its place among the publications with hits (Tally)
    std::vector<std::array<std::string, 4>> rows;
};

// A publication with hits, over the whole result: its hits, and the hit (from
// 0) that begins it, which tells the page its section begins on.
struct Tally {
    std::string title;
    long long hits = 0, first = 0;
};

bool is_csv(ResultForm form) {
    return form == ResultForm::Csv || form == ResultForm::DanishCsv;
}

// What the web page hears of a run that keeps no list: a download's bytes as
// they come, or a page's own hits and what the page says of the whole result.
class Listener : public SearchListener {
  public:
    Listener(ResultForm form, long page, long per_page, std::size_t max_bytes,
             std::atomic<bool>& stop)
        : form_(form), first_(static_cast<long long>(page - 1) * per_page), per_page_(per_page),
          max_bytes_(max_bytes), stop_(stop) {}

    bool wants_lines() const override { return !is_csv(form_); }
    bool wants_fields() const override { return form_ != ResultForm::Text; }
    // The text of /soeg.txt, made by the workers as they find the hits.
    LineText line_text() const override {
        if (form_ != ResultForm::Text) return nullptr;
        return [](std::string& out, const DataRec& l) { append_list_line(out, l, ListForm::Text); };
    }
    void on_text(std::string_view text) override { add_to_answer(text); }
    void on_hit(std::string_view publication, const EntryFields& f) override {
        if (is_csv(form_)) {
            row_.clear();
            append_hit_row(row_, publication, f,
                           form_ == ResultForm::Csv ? RowForm::Csv : RowForm::CsvDanish);
            add_to_answer(row_);
            return;
        }
        const long long n = hits_++;
        note_administration(f.administration);
        const std::string_view title = publication_title(publication);
        if (tallies.empty() || tallies.back().title != title || new_publication_)
            tallies.push_back({std::string(title), 0, n});
        new_publication_ = false;
        ++tallies.back().hits;
        if (n < first_ || n >= first_ + per_page_) return;
        if (publications.empty() || publications.back().index + 1 != tallies.size())
            publications.push_back({std::string(title), tallies.size() - 1, {}});
        publications.back().rows.push_back({std::string(f.page), std::string(f.administration),
                                            std::string(f.text), std::string(f.year)});
    }
    void on_line(const DataRec& line) override {
        if (form_ == ResultForm::Text) {
            row_.clear();
            append_list_line(row_, line, ListForm::Text);
            add_to_answer(row_);
            return;
        }
        // A blank line stands before every publication's title in the list:
        // two publications of one title stay apart.
        if (line.data[0] == ' ' && line.data[1] == 0) new_publication_ = true;
    }
    void on_unreadable(std::string_view data_file) override { unreadable.emplace_back(data_file); }

    // A download: the CSV rows under their header, or the list as text.
    std::string answer;
    std::vector<PagePublication> publications; // the page's own hits
    std::vector<Tally> tallies;                // every publication with hits
    std::vector<std::string> unreadable;
    bool out_of_memory = false; // the answer passed the memory given
    // Every hit of the whole result has this administration (code page 865):
    // the page leaves the column out.
    bool one_administration = true;
    std::string administration;

  private:
    // A download's bytes are the search's memory too: past it, a piece's whole
    // lines that fit go in, and the search ends as one out of memory. The room
    // is taken whole at the first piece (the system gives the pages as they are
    // written), so that the answer never grows by a copy of twice its size.
    void add_to_answer(std::string_view piece) {
        if (out_of_memory) return;
        if (!reserved_) {
            reserved_ = true;
            try {
                answer.reserve(max_bytes_);
            } catch (const std::bad_alloc&) {
                // No room for it whole (an address space limit): it grows.
            }
        }
        if (answer.size() + piece.size() > max_bytes_) {
            const std::size_t end = piece.substr(0, max_bytes_ - answer.size()).rfind('\n');
            if (end != std::string_view::npos) answer += piece.substr(0, end + 1);
            out_of_memory = true;
            stop_ = true;
            return;
        }
        answer += piece;
    }
    void note_administration(std::string_view a) {
        if (hits_ == 1)
            administration = a;
        else if (one_administration && a != administration)
            one_administration = false;
    }

    const ResultForm form_;
    const long long first_;
    const long per_page_;
    const std::size_t max_bytes_;
    std::atomic<bool>& stop_;
    std::string row_;
    bool reserved_ = false;
    long long hits_ = 0;
    bool new_publication_ = false;
};

// The form again with the message; bad_field names the field it is about. The
// page may say it in words of its own (page_message), a download says it as søg
// does.
Reply form_reply(int status, ResultForm form, const SearchQuery& query, const std::string& message,
                 std::string_view bad_field = {}, const std::string& page_message = {}) {
    Reply r;
    r.status = status;
    if (form == ResultForm::Page) {
        r.body = form_page(query, page_message.empty() ? message : page_message, bad_field);
    } else {
        r.content_type = "text/plain; charset=utf-8";
        r.body = as_sentence(message) + "\n";
    }
    return r;
}

// The name a downloaded result is saved under (code page 865): the keywords
// given, else the railway administration.
std::string download_stem(CriteriaFields criteria) {
    std::string name;
    for (int i = 1; i < 4; ++i)
        if (criteria[i][0] != 0) {
            if (!name.empty()) name += '-';
            name += criteria[i];
        }
    if (name.empty()) name = criteria[0];
    if (name.empty()) name = "soegning";
    return name;
}

bool ascii_name_char(unsigned char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-';
}

} // namespace

std::string content_disposition(std::string_view name_cp865, std::string_view extension) {
    // The name in ASCII for a client that knows no other (another letter as
    // '_'), and as UTF-8, %-encoded, for every other.
    std::string ascii;
    for (unsigned char b : name_cp865)
        ascii += ascii_name_char(b) ? static_cast<char>(b) : '_';
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char b : cp865::to_utf8(name_cp865)) {
        if (ascii_name_char(b)) {
            encoded += static_cast<char>(b);
        } else {
            encoded += '%';
            encoded += kHex[b >> 4];
            encoded += kHex[b & 15];
        }
    }
    return "attachment; filename=\"" + ascii + std::string(extension) + "\"; filename*=UTF-8''" +
           encoded + std::string(extension);
}

namespace {

// The notice of a list that ends before the run read everything.
std::string incomplete_notice(SearchOutcome outcome, StopReason reason,
                              std::chrono::milliseconds limit) {
    if (outcome == SearchOutcome::OutOfMemory)
        return "Søgningen er afbrudt, for hukommelsen slap op; listen er ufuldstændig og viser "
               "hits så langt, som søgningen nåede.";
    if (reason == StopReason::Time)
        return "Søgningen er afbrudt, for den tog mere end " +
               (limit.count() % 1000 == 0 ? std::to_string(limit.count() / 1000) + " sekunder"
                                          : std::to_string(limit.count()) + " millisekunder") +
               "; listen er ufuldstændig og viser hits så langt, som søgningen nåede.";
    return "Søgningen er afbrudt, for serveren standser; listen er ufuldstændig og viser hits så "
           "langt, som søgningen nåede.";
}

// A search turned away: the queue is full, or the server is stopping.
Reply busy_reply(ResultForm form, const SearchQuery& query, bool stopping) {
    Reply r =
        form_reply(503, form, query,
                   stopping ? "Serveren standser; prøv igen om lidt."
                            : "Der er for mange søgninger i gang lige nu; prøv igen om lidt.");
    r.headers.emplace_back("Retry-After", "2");
    r.headers.emplace_back("Cache-Control", "no-store");
    return r;
}

// "1 hit", "12 hits".
std::string hits_text(long long n) {
    return std::to_string(n) + (n == 1 ? " hit" : " hits");
}

// A number as Danish writes it: the thousands apart by full stops (5.249).
std::string grouped(long long n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return out;
}

// The pages of a result: at least one, the empty result's.
long long page_count(long long hits, long per_page) {
    return hits <= 0 ? 1 : (hits + per_page - 1) / per_page;
}

// Which hits the page shows: "Hits 101-200 af 5.249".
std::string shown_hits_text(long page, long per_page, long long hits) {
    const long long first = static_cast<long long>(page - 1) * per_page + 1;
    const long long last = std::min(hits, first + per_page - 1);
    if (first == last) return "Hit " + grouped(first) + " af " + grouped(hits);
    return "Hits " + grouped(first) + "-" + grouped(last) + " af " + grouped(hits);
}

std::string page_href(const SearchQuery& query, long page) {
    SearchQuery other = query;
    other.page = page;
    return "/soeg?" + utf8_html(query_string(other));
}

// The links to a result's other pages: the previous and the next, the first,
// the last and two on either side of the current one. where tells the two
// navigations of a page apart ("øverst", "nederst").
void append_page_links(std::string& out, const SearchQuery& query, long long hits,
                       std::string_view where) {
    const long page = query.page;
    const long long pages = page_count(hits, query.per_page);
    if (pages <= 1) return;
    out += "<nav class=\"sider\" aria-label=\"Resultatets sider, ";
    out += where;
    out += "\">";
    if (page > 1)
        out += "<a rel=\"prev\" href=\"" + page_href(query, page - 1) + "\">Forrige side</a>";
    out += "<ol>";
    long long shown = 0;
    for (long long p = 1; p <= pages; ++p) {
        if (p != 1 && p != pages && (p < page - 2 || p > page + 2)) continue;
        if (shown != 0 && p != shown + 1) out += "<li aria-hidden=\"true\">…</li>";
        shown = p;
        const std::string n = std::to_string(p);
        if (p == page)
            out += "<li><span aria-current=\"page\">Side " + n + "</span></li>";
        else
            out += "<li><a href=\"" + page_href(query, static_cast<long>(p)) +
                   "\" aria-label=\"Side " + n + "\">" + n + "</a></li>";
    }
    out += "</ol>";
    if (page < pages)
        out += "<a rel=\"next\" href=\"" + page_href(query, page + 1) + "\">Næste side</a>";
    out += "</nav>\n";
}

// The choice of hits a page: 50, 100 or 500, the current one not a link.
void append_per_page_choice(std::string& out, const SearchQuery& query) {
    out += "<p class=\"antal\">Hits pr. side:";
    for (long n : kHitsPerPageChoices) {
        out += ' ';
        if (n == query.per_page) {
            out += "<strong aria-current=\"true\">" + std::to_string(n) + "</strong>";
            continue;
        }
        SearchQuery other = query;
        other.page = 1;
        other.per_page = n;
        out += "<a href=\"/soeg?" + utf8_html(query_string(other)) + "\">" + std::to_string(n) +
               "</a>";
    }
    out += "</p>\n";
}

// A page past the result's last: 404, and the way to the last one.
Reply beyond_last_page(const SearchQuery& query, long long hits) {
    const long last = static_cast<long>(page_count(hits, query.per_page));
    Reply r;
    r.status = 404;
    std::string& out = r.body;
    begin_page(out, "Siden findes ikke");
    out += "<p>Resultatet har " + hits_text(hits) + " og kun " + std::to_string(last) +
           (last == 1 ? " side" : " sider") + "; side " + std::to_string(query.page) +
           " findes ikke.</p>\n<p><a href=\"" + page_href(query, last) + "\">Gå til side " +
           std::to_string(last) + ", den sidste</a></p>\n";
    end_page(out);
    return r;
}

// What the page says of a criterion that cannot be searched, naming its field
// by the form's label; empty where the page has nothing to add to søg's words.
std::string criterion_message(int index, std::string_view utf8) {
    const std::string label = kFieldLabels[index];
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const int used = cp865::decode_utf8(utf8.data() + i, utf8.size() - i, c);
        if (used <= 0) return label + " er ikke gyldig tekst.";
        const std::string shown(utf8.substr(i, static_cast<std::size_t>(used)));
        const int b = cp865::from_unicode(c);
        if (b < 0 || !accepted_criterion_char(static_cast<unsigned char>(b)))
            return label + " kan ikke søges: " +
                   (c == U' ' ? std::string("mellemrum") : "tegnet »" + shown + "«") +
                   " kan ikke stå i et kriterium. Brug kun bogstaverne a-z, A-Z, æ, ø, å, Æ, Ø "
                   "og Å, cifre og #.";
        i += static_cast<std::size_t>(used);
        ++characters;
    }
    if (characters > kCriterionSize - 1)
        return label + " er for langt: " + std::to_string(characters) + " tegn, højst " +
               std::to_string(kCriterionSize - 1) + ".";
    return {};
}

} // namespace

Reply turned_away(std::string_view raw_query, ResultForm form, bool stopping) {
    SearchQuery query;
    std::string message;
    if (!parse_query(raw_query, query, message)) query = SearchQuery{};
    return busy_reply(form, query, stopping);
}

namespace {

// A search that may run: its criteria taken, its group found.
struct PreparedSearch {
    SearchQuery query;
    char criteria[kCriteriaCount][kCriterionSize] = {};
    char group_name[kLineBuffer] = "(alle datafiler)";
    SearchRequest request;
};

// Takes the query as søg takes its arguments; false with the answer that says
// why it cannot run.
bool prepare(std::string_view raw_query, ResultForm form, PreparedSearch& s, Reply& refusal) {
    std::string message, bad_field;
    if (!parse_query(raw_query, s.query, message, &bad_field)) {
        refusal = form_reply(400, form, s.query, message, bad_field);
        return false;
    }
    static constexpr const char* kFieldNames[4] = {"b", "o1", "o2", "o3"};
    CriteriaRules& rules = s.request.rules;
    rules.comparison = s.query.exact ? Comparison::Exact : Comparison::Forgiving;
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        if (!take_criterion(i, s.query.criteria[i], s.criteria[i], &message, rules.comparison)) {
            refusal = form_reply(400, form, s.query, message, kFieldNames[i],
                                 criterion_message(i, s.query.criteria[i]));
            return false;
        }
        any = any || s.criteria[i][0] != 0;
    }
    YearRange& years = rules.years;
    for (const auto& [field, label, given, year] :
         {std::tuple{"fra", "År fra", &s.query.from, &years.from},
          std::tuple{"til", "År til", &s.query.to, &years.to}})
        if (!given->empty() && !take_year(label, *given, *year, &message)) {
            refusal = form_reply(400, form, s.query, message, field);
            return false;
        }
    if (!check_year_range(years, "År fra", "År til", &message)) {
        refusal = form_reply(400, form, s.query, message, "fra");
        return false;
    }
    if (!any && !years.given()) {
        refusal = form_reply(400, form, s.query,
                             "Der er intet søgekriterium: angiv en baneforvaltning, et søgeord, "
                             "År fra eller År til.",
                             {},
                             "Der er intet at søge efter: udfyld Baneforvaltning, et af "
                             "søgeordene, År fra eller År til.");
        return false;
    }
    // A folder that cannot be listed would find no group and no data file:
    // that is said, not shown as an empty result.
    if (!index_folder_listable()) {
        refusal = form_reply(503, form, s.query, "mappen kan ikke læses");
        refusal.headers.emplace_back("Retry-After", "10");
        return false;
    }
    if (!s.query.group.empty()) {
        s.request.source.kind = PublicationSource::Kind::Group;
        if (!find_group(s.query.group, s.request.source.group_file, &message)) {
            // søg names its argument GRUPPE; the page names its field.
            std::string page_message = message;
            if (page_message.rfind("GRUPPE: ", 0) == 0)
                page_message = "Skriftgruppe: " + page_message.substr(8);
            refusal = form_reply(404, form, s.query, message, "g", page_message);
            return false;
        }
        read_group_name_into(s.request.source.group_file.c_str(), s.group_name);
    }
    s.request.group_name = s.group_name;
    s.request.criteria = s.criteria;
    return true;
}

// The result as a download: the CSV rows, or the list as text.
void write_download(Reply& r, ResultForm form, Listener& listener, CriteriaFields criteria) {
    r.content_type = is_csv(form) ? "text/csv; charset=utf-8" : "text/plain; charset=utf-8";
    r.body = std::move(listener.answer);
    r.streamed = true;
    r.headers.emplace_back("Content-Disposition",
                           content_disposition(download_stem(criteria),
                                               form == ResultForm::Text        ? ".txt"
                                               : form == ResultForm::DanishCsv ? "-regneark.csv"
                                                                               : ".csv"));
}

// Whether another group of the folder has the group's name: then the page
// names its file too.
bool group_name_shared(std::string_view name, std::string_view file) {
    for (const GroupChoice& g : list_groups())
        if (g.file != file && g.name == name) return true;
    return false;
}

// The criteria, as the result page shows them above the hits.
void append_criteria(std::string& out, const PreparedSearch& s) {
    out += "<dl class=\"kriterier\"><dt>Skriftgruppe</dt><dd>";
    if (s.query.group.empty()) {
        out += "Alle datafiler";
    } else {
        append_cp865_html(out, s.group_name);
        if (group_name_shared(s.group_name, s.request.source.group_file)) {
            out += " (";
            append_cp865_html(out, s.request.source.group_file);
            out += ")";
        }
    }
    out += "</dd>";
    for (int i = 0; i < 4; ++i) {
        if (s.criteria[i][0] == 0) continue;
        out += "<dt>";
        out += kFieldLabels[i];
        out += "</dt><dd>";
        append_cp865_html(out, s.criteria[i]);
        out += "</dd>";
    }
    const YearRange& years = s.request.rules.years;
    if (years.given()) {
        out += "<dt>År</dt><dd>";
        if (years.from != YearRange::kOpenEnd) out += "fra " + std::to_string(years.from);
        if (years.from != YearRange::kOpenEnd && years.to != YearRange::kOpenEnd) out += " ";
        if (years.to != YearRange::kOpenEnd) out += "til " + std::to_string(years.to);
        out += "</dd>";
    }
    out += s.query.exact ? "<dt>Søgning</dt><dd>Nøjagtig (som skærmbillederne)</dd>"
                         : "<dt>Søgning</dt><dd>Bred (store og små bogstaver ens, æ som ae, ø som "
                           "oe, å som aa ...)</dd>";
    out += "</dl>\n";
}

// One publication's hits on the page, as a table, with what matched marked
// (the administration's criterion in its field, the keywords in the text);
// without the column of the administration where every hit has the same.
void append_publication(std::string& out, const PagePublication& p, bool with_administration,
                        const PreparedSearch& s) {
    const std::vector<std::string_view> administration = {s.criteria[0]};
    const std::vector<std::string_view> keywords = {s.criteria[1], s.criteria[2], s.criteria[3]};
    out += "<section class=\"skrift\" id=\"skrift-" + std::to_string(p.index + 1) + "\">\n<h2>";
    append_cp865_html(out, p.title);
    out += "</h2>\n<div class=\"tabel\"><table>\n<thead><tr><th scope=\"col\">Side</th>";
    // On a phone's width the heading is the abbreviation, so that the text
    // keeps its room.
    if (with_administration)
        out += "<th scope=\"col\"><span class=\"lang\">Baneforvaltning</span><abbr "
               "class=\"kort\" title=\"Baneforvaltning\">Bf.</abbr></th>";
    out += "<th scope=\"col\">Tekst</th><th scope=\"col\">År</th></tr></thead>\n<tbody>\n";
    for (const auto& row : p.rows) {
        static constexpr const char* kClass[4] = {"side", "bf", "tekst", "aar"};
        out += "<tr>";
        for (int i = 0; i < 4; ++i) {
            if (i == 1 && !with_administration) continue;
            out += "<td class=\"";
            out += kClass[i];
            out += "\">";
            if (i == 1 || i == 2)
                append_marked(out, row[i], i == 1 ? administration : keywords,
                              s.request.rules.comparison);
            else
                append_cp865_html(out, row[i]);
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody></table></div>\n</section>\n";
}

// The links of a result: back to the form, and the downloads of every hit.
void append_result_links(std::string& out, const SearchQuery& query) {
    SearchQuery edit = query;
    edit.page = 1;
    edit.per_page = kDefaultHitsPerPage;
    const std::string link = utf8_html(query_string(edit));
    out += "<p class=\"hent\"><a href=\"/?" + link + "\">Ret søgningen</a> · <a href=\"/soeg.csv?" +
           link + "\">Hent som CSV</a> · <a href=\"/soeg-regneark.csv?" + link +
           "\">Hent til regneark</a> · <a href=\"/soeg.txt?" + link + "\">Hent som tekst</a></p>\n";
}

// A search that found nothing: said so, the searches that would find
// something, and the form as it was filled in.
void append_nothing_found(std::string& out, const PreparedSearch& s,
                          const std::vector<Suggestion>& advice) {
    out += "<p class=\"ingen\" role=\"status\">Ingen hits: ingen linie i de søgte skrifter "
           "passer til søgningen.</p>\n";
    if (!advice.empty()) {
        out += "<section class=\"forslag\" aria-labelledby=\"forslag\">\n<h2 "
               "id=\"forslag\">Det finder noget</h2>\n<ul>\n";
        for (const Suggestion& a : advice) {
            out += "<li><a href=\"/soeg?" + utf8_html(query_string(a.query)) + "\">";
            append_utf8_html(out, a.what);
            out += "</a>: " + hits_text(a.hits) + "</li>\n";
        }
        out += "</ul>\n</section>\n";
    }
    out += "<h2>Ret søgningen</h2>\n";
    append_form(out, s.query);
}

// With hits in more than one publication: the publications, each with its
// hits and a link to its section on the page where it begins.
void append_overview(std::string& out, const PreparedSearch& s, const std::vector<Tally>& tallies) {
    if (tallies.size() < 2) return;
    out += "<nav class=\"oversigt\" aria-labelledby=\"oversigt\">\n<h2 id=\"oversigt\">"
           "Skrifter med hits</h2>\n<ul>\n";
    for (std::size_t i = 0; i < tallies.size(); ++i) {
        const Tally& t = tallies[i];
        const long page = static_cast<long>(t.first / s.query.per_page) + 1;
        std::string href;
        if (page != s.query.page) {
            SearchQuery other = s.query;
            other.page = page;
            href = "/soeg?" + utf8_html(query_string(other));
        }
        out += "<li><a href=\"" + href + "#skrift-" + std::to_string(i + 1) + "\">";
        append_cp865_html(out, t.title);
        out += "</a>: " + hits_text(t.hits) + "</li>\n";
    }
    out += "</ul>\n</nav>\n";
}

// The result page; for no hits the advice and the form, else the overview
// and the page's publications between the page links.
void write_page(std::string& out, const PreparedSearch& s, const Listener& listener,
                const SearchCounts& counts, SearchOutcome outcome, StopReason reason,
                const Settings& settings, const std::vector<Suggestion>& advice) {
    begin_page(out, "Søgeresultat");
    append_criteria(out, s);
    append_result_links(out, s.query);
    if (outcome != SearchOutcome::Complete) {
        out += "<p class=\"ufuldstaendig\" role=\"status\">";
        append_utf8_html(out, incomplete_notice(outcome, reason, settings.time_limit));
        out += "</p>\n";
    }
    for (const std::string& name : listener.unreadable) {
        out += "<p class=\"fejl\">Datafilen ";
        append_cp865_html(out, name);
        out += " kan ikke åbnes.</p>\n";
    }
    out += "<p class=\"tal\" id=\"tal\">" + std::to_string(counts.lines_read) + " linier læst, " +
           hits_text(counts.hits) + "</p>\n";
    if (outcome == SearchOutcome::Complete && counts.hits == 0) {
        append_nothing_found(out, s, advice);
        end_page(out);
        return;
    }
    append_overview(out, s, listener.tallies);
    const bool with_administration = !(counts.hits > 0 && listener.one_administration);
    if (counts.hits > 0) {
        out += "<p class=\"viser\">" + shown_hits_text(s.query.page, s.query.per_page, counts.hits);
        if (!with_administration) {
            out += "; alle med baneforvaltningen ";
            append_cp865_html(out, listener.administration);
        }
        out += "</p>\n";
    }
    append_page_links(out, s.query, counts.hits, "øverst");
    for (const PagePublication& p : listener.publications)
        append_publication(out, p, with_administration, s);
    append_page_links(out, s.query, counts.hits, "nederst");
    if (counts.hits > kHitsPerPageChoices[0]) append_per_page_choice(out, s.query);
    end_page(out);
}

} // namespace

Reply search_reply(std::string_view raw_query, ResultForm form, Admission& admission,
                   const Settings& settings) {
    auto prepared = std::make_unique<PreparedSearch>();
    PreparedSearch& s = *prepared;
    Reply r;
    if (!prepare(raw_query, form, s, r)) return r;

    auto place = std::make_unique<Admission::Place>(admission);
    if (!*place) return busy_reply(form, s.query, admission.shutting_down());
    // The budget counts nodes: the memory given, in the result list's nodes.
    const std::size_t memory = settings.memory_mib << 20;
    NodeBudget budget(memory / sizeof(DataRec));
    s.request.budget = &budget;
    s.request.stop = &place->ticket().stop;
    // Its share of the processors now, and as other searches start and end;
    // workers only for a search that goes on past its first files (starting
    // them costs more than a small search).
    s.request.max_workers = place->ticket().workers.load();
    s.request.worker_share = &place->ticket().workers;
    s.request.alone_bytes = kAloneBytes;

    Listener listener(form, s.query.page, s.query.per_page, memory, place->ticket().stop);
    if (is_csv(form))
        append_header_row(listener.answer,
                          form == ResultForm::Csv ? RowForm::Csv : RowForm::CsvDanish);
    // No list is kept: a download is made as the run hands the lines on, a page
    // takes its own hits and what it says of the whole result.
    SearchCounts counts;
    bool list_begun = false;
    SearchOutcome outcome = run_search_unlisted(s.request, listener, counts, list_begun);
    if (listener.out_of_memory) outcome = SearchOutcome::OutOfMemory;
    const StopReason reason = place->ticket().reason.load();

    if (outcome == SearchOutcome::GroupUnreadable) {
        return form_reply(500, form, s.query,
                          "Skriftgruppen " + cp865::to_utf8(s.request.source.group_file) +
                              " kan ikke åbnes.");
    }
    const bool complete = outcome == SearchOutcome::Complete;
    r.cacheable = complete;
    if (!complete)
        r.headers.emplace_back("Kveltaro-Ufuldstaendig", outcome == SearchOutcome::OutOfMemory
                                                             ? "hukommelse"
                                                         : reason == StopReason::Time ? "tid"
                                                                                      : "stop");
    if (form != ResultForm::Page) {
        write_download(r, form, listener, s.criteria);
        r.place = std::move(place);
        return r;
    }
    if (s.query.page > page_count(counts.hits, s.query.per_page))
        return beyond_last_page(s.query, counts.hits);
    const std::vector<Suggestion> advice = complete && counts.hits == 0
                                               ? suggestions(s.query, s.criteria, s.request)
                                               : std::vector<Suggestion>{};
    write_page(r.body, s, listener, counts, outcome, reason, settings, advice);
    return r;
}

} // namespace web
