// A search over HTTP: the query checked, the group found, the run admitted and
// heard, its result written as a page, as text or as CSV.
#include "web/search_page.h"

#include <cstring>

#include "codepage/cp865.h"
#include "core/output.h"
#include "core/query.h"
#include "core/search.h"
#include "formats/groupfile.h"
#include "limits/limits.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "web/html.h"
#include "web/pages.h"

namespace web {
namespace {

constexpr const char* kFieldLabels[kCriteriaCount] = {"Baneforvaltning", "Søgeord 1", "Søgeord 2",
                                                      "Søgeord 3"};

// One publication with hits on the page being written.
struct PagePublication {
    std::string title; // code page 865, without the selection mark
    std::vector<std::array<std::string, 4>> rows;
};

// What the web page hears of a run.
class Listener : public SearchListener {
  public:
    Listener(ResultForm form, long page)
        : form_(form), first_(static_cast<long long>(page - 1) * kHitsPerPage) {}

    bool wants_lines() const override { return form_ == ResultForm::Page; }
    bool wants_fields() const override { return form_ != ResultForm::Text; }
    void on_hit(std::string_view publication, const EntryFields& f) override {
        if (form_ == ResultForm::Csv) {
            append_hit_row(csv, publication, f, RowForm::Csv);
            return;
        }
        const long long n = hits_++;
        if (n < first_ || n >= first_ + kHitsPerPage) return;
        const std::string_view title = publication_title(publication);
        if (publications.empty() || publications.back().title != title || new_publication_)
            publications.push_back({std::string(title), {}});
        new_publication_ = false;
        publications.back().rows.push_back({std::string(f.page), std::string(f.administration),
                                            std::string(f.text), std::string(f.year)});
    }
    void on_line(const DataRec& line) override {
        // A blank line stands before every publication's title in the list:
        // two publications of one title stay apart.
        if (line.data[0] == ' ' && line.data[1] == 0) new_publication_ = true;
    }
    void on_unreadable(std::string_view data_file) override { unreadable.emplace_back(data_file); }

    std::string csv;
    std::vector<PagePublication> publications;
    std::vector<std::string> unreadable;

  private:
    const ResultForm form_;
    const long long first_;
    long long hits_ = 0;
    bool new_publication_ = false;
};

Reply form_reply(int status, ResultForm form, const SearchQuery& query,
                 const std::string& message) {
    Reply r;
    r.status = status;
    if (form == ResultForm::Page) {
        r.body = form_page(query, message);
    } else {
        r.content_type = "text/plain; charset=utf-8";
        r.body = as_sentence(message) + "\n";
    }
    return r;
}

// The name a downloaded result is saved under: the keywords given, else the
// railway administration, in ASCII (another letter as '_').
std::string download_name(CriteriaFields criteria, const char* extension) {
    std::string name;
    for (int i = 1; i < 4; ++i)
        if (criteria[i][0] != 0) {
            if (!name.empty()) name += '-';
            name += criteria[i];
        }
    if (name.empty()) name = criteria[0];
    for (char& c : name) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (!((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
              b == '-'))
            c = '_';
    }
    return name + extension;
}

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

void append_page_links(std::string& out, const SearchQuery& query, long page, long long hits) {
    const long long pages = (hits + kHitsPerPage - 1) / kHitsPerPage;
    if (pages <= 1) return;
    out += "<nav class=\"sider\" aria-label=\"Resultatets sider\">";
    SearchQuery other = query;
    if (page > 1) {
        other.page = page - 1;
        out += "<a rel=\"prev\" href=\"/soeg?" + utf8_html(query_string(other)) +
               "\">Forrige side</a>";
    }
    out += "<span>Side " + std::to_string(page) + " af " + std::to_string(pages) + "</span>";
    if (page < pages) {
        other.page = page + 1;
        out +=
            "<a rel=\"next\" href=\"/soeg?" + utf8_html(query_string(other)) + "\">Næste side</a>";
    }
    out += "</nav>\n";
}

// A query checked: its fields, the criteria as the form holds them, the group
// found with its name.
struct CheckedQuery {
    SearchQuery query;
    char criteria[kCriteriaCount][kCriterionSize] = {};
    char group_name[kLineBuffer] = "(alle datafiler)";
    std::string group_file; // "": every data file
};

// Takes the query apart and finds its group; false with the refusal in
// refused (400 or 404) when it cannot be searched.
bool check_query(std::string_view raw_query, ResultForm form, CheckedQuery& c, Reply& refused) {
    std::string message;
    if (!parse_query(raw_query, c.query, message)) {
        refused = form_reply(400, form, c.query, message);
        return false;
    }
    bool any = false;
    for (int i = 0; i < kCriteriaCount; ++i) {
        if (!take_criterion(i, c.query.criteria[i], c.criteria[i], &message)) {
            refused = form_reply(400, form, c.query, message);
            return false;
        }
        any = any || c.criteria[i][0] != 0;
    }
    if (!any) {
        refused =
            form_reply(400, form, c.query,
                       "Der er intet søgekriterium: angiv en baneforvaltning eller et søgeord.");
        return false;
    }
    if (!c.query.group.empty()) {
        if (!find_group(c.query.group, c.group_file, &message)) {
            refused = form_reply(404, form, c.query, message);
            return false;
        }
        read_group_name_into(c.group_file.c_str(), c.group_name);
    }
    return true;
}

// The result as a download: the CSV rows the listener wrote, or the list as text.
void write_download(Reply& r, ResultForm form, const CheckedQuery& c, Listener& listener,
                    const LineList& list) {
    if (form == ResultForm::Csv) {
        r.content_type = "text/csv; charset=utf-8";
        r.body = std::move(listener.csv);
    } else {
        r.content_type = "text/plain; charset=utf-8";
        for (const DataRec* p = list.head(); p != nullptr; p = p->next)
            append_list_line(r.body, *p, ListForm::Text);
    }
    r.headers.emplace_back(
        "Content-Disposition",
        "attachment; filename=\"" +
            download_name(c.criteria, form == ResultForm::Csv ? ".csv" : ".txt") + "\"");
}

// The page's head: the group and the criteria searched, the links to change
// the search or take it as a file.
void write_page_head(std::string& out, const CheckedQuery& c) {
    out += "<dl class=\"kriterier\"><dt>Skriftgruppe</dt><dd>";
    if (c.query.group.empty()) {
        out += "Alle datafiler";
    } else {
        append_cp865_html(out, c.group_name);
        out += " (";
        append_cp865_html(out, c.group_file);
        out += ")";
    }
    out += "</dd>";
    for (int i = 0; i < kCriteriaCount; ++i) {
        if (c.criteria[i][0] == 0) continue;
        out += "<dt>";
        out += kFieldLabels[i];
        out += "</dt><dd>";
        append_cp865_html(out, c.criteria[i]);
        out += "</dd>";
    }
    out += "</dl>\n";
    SearchQuery edit = c.query;
    edit.page = 1;
    const std::string link = utf8_html(query_string(edit));
    out += "<p><a href=\"/?" + link + "\">Ret søgningen</a> · <a href=\"/soeg.csv?" + link +
           "\">Hent som CSV</a> · <a href=\"/soeg.txt?" + link + "\">Hent som tekst</a></p>\n";
}

// One publication's hits on the page, as a table.
void write_publication(std::string& out, const PagePublication& p) {
    out += "<section class=\"skrift\">\n<h2>";
    append_cp865_html(out, p.title);
    out += "</h2>\n<div class=\"tabel\"><table>\n<thead><tr><th scope=\"col\">Side</th>"
           "<th scope=\"col\">Baneforvaltning</th><th scope=\"col\">Tekst</th>"
           "<th scope=\"col\">År</th></tr></thead>\n<tbody>\n";
    for (const auto& row : p.rows) {
        static constexpr const char* kClass[4] = {"side", "bf", "tekst", "aar"};
        out += "<tr>";
        for (int i = 0; i < 4; ++i) {
            out += "<td class=\"";
            out += kClass[i];
            out += "\">";
            append_cp865_html(out, row[i]);
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody></table></div>\n</section>\n";
}

// The result as a page: its head, why it is incomplete, the files that could
// not be opened, the totals, the page's publications between the page links.
void write_page(std::string& out, const CheckedQuery& c, const Listener& listener,
                const SearchCounts& counts, SearchOutcome outcome, StopReason reason,
                const Settings& settings) {
    begin_page(out, "Søgeresultat");
    write_page_head(out, c);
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
           std::to_string(counts.hits) + " hits</p>\n";
    append_page_links(out, c.query, c.query.page, counts.hits);
    for (const PagePublication& p : listener.publications)
        write_publication(out, p);
    if (counts.hits > 0 && listener.publications.empty())
        out += "<p>Ingen hits på denne side.</p>\n";
    append_page_links(out, c.query, c.query.page, counts.hits);
    end_page(out);
}

} // namespace

Reply search_reply(std::string_view raw_query, ResultForm form, Admission& admission,
                   const Settings& settings) {
    CheckedQuery c;
    Reply refused;
    if (!check_query(raw_query, form, c, refused)) return refused;

    SearchRequest request;
    if (!c.group_file.empty())
        request.source = PublicationSource{PublicationSource::Kind::Group, c.group_file};
    request.group_name = c.group_name;
    request.criteria = c.criteria;
    request.max_workers = settings.workers;

    Admission::Place place(admission);
    if (!place) {
        Reply r = form_reply(503, form, c.query,
                             "Der er for mange søgninger i gang lige nu; prøv igen om lidt.");
        r.headers.emplace_back("Retry-After", "2");
        return r;
    }
    // The budget counts nodes: the memory given, in the result list's nodes.
    NodeBudget budget((settings.memory_mib << 20) / sizeof(DataRec));
    request.budget = &budget;
    request.stop = &place.ticket().stop;

    Listener listener(form, c.query.page);
    if (form == ResultForm::Csv) append_header_row(listener.csv, RowForm::Csv);
    LineList list;
    SearchCounts counts;
    const SearchOutcome outcome = run_search(request, listener, list, counts);
    const StopReason reason = place.ticket().reason.load();

    if (outcome == SearchOutcome::GroupUnreadable)
        return form_reply(500, form, c.query,
                          "Skriftgruppen " + cp865::to_utf8(c.group_file) + " kan ikke åbnes.");
    Reply r;
    if (outcome != SearchOutcome::Complete)
        r.headers.emplace_back("Kveltaro-Ufuldstaendig", outcome == SearchOutcome::OutOfMemory
                                                             ? "hukommelse"
                                                         : reason == StopReason::Time ? "tid"
                                                                                      : "stop");
    if (form != ResultForm::Page) {
        write_download(r, form, c, listener, list);
        return r;
    }
    list.reset(); // the page is written from what the listener kept
    write_page(r.body, c, listener, counts, outcome, reason, settings);
    return r;
}

} // namespace web
