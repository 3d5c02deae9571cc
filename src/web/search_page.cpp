// A search over HTTP: the query checked, the group found, the run admitted and
// heard, its result written as a page, as text or as CSV.
#include "web/search_page.h"

#include <cstring>

#include "codepage/cp865.h"
#include "core/output.h"
#include "core/query.h"
#include "core/search.h"
#include "formats/groupfile.h"
#include "formats/limits.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "web/html.h"
#include "web/pages.h"

namespace web {
namespace {

constexpr const char* kFieldLabels[4] = {"Baneforvaltning", "Søgeord 1", "Søgeord 2", "Søgeord 3"};

// One publication with hits on the page being written.
struct PagePublication {
    std::string title; // code page 865, without the selection mark
    std::vector<std::array<std::string, 4>> rows;
};

// The title in a publication's group line: after the selection mark "*" and the
// blank behind it.
std::string_view title_of(std::string_view publication) {
    if (!publication.empty()) publication.remove_prefix(1);
    if (!publication.empty() && publication.front() == ' ') publication.remove_prefix(1);
    return publication;
}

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
        const std::string_view title = title_of(publication);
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
std::string download_name(const char (*criteria)[50], const char* extension) {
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

} // namespace

Reply search_reply(std::string_view raw_query, ResultForm form, Admission& admission,
                   const Settings& settings) {
    SearchQuery query;
    std::string message;
    if (!parse_query(raw_query, query, message)) return form_reply(400, form, query, message);

    char criteria[4][50] = {};
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        if (!take_criterion(i, query.criteria[i], criteria[i], message))
            return form_reply(400, form, query, message);
        any = any || criteria[i][0] != 0;
    }
    if (!any)
        return form_reply(400, form, query,
                          "Der er intet søgekriterium: angiv en baneforvaltning eller et søgeord.");

    SearchRequest request;
    char group_name[kLineBuffer] = "(alle datafiler)";
    if (!query.group.empty()) {
        request.source.kind = PublicationSource::Kind::Group;
        if (!find_group(query.group, request.source.group_file, message))
            return form_reply(404, form, query, message);
        read_group_name_into(request.source.group_file.c_str(), group_name);
    }
    request.group_name = group_name;
    request.criteria = criteria;
    request.max_workers = settings.workers;

    Admission::Place place(admission);
    if (!place) {
        Reply r = form_reply(503, form, query,
                             "Der er for mange søgninger i gang lige nu; prøv igen om lidt.");
        r.headers.emplace_back("Retry-After", "2");
        return r;
    }
    // The budget counts nodes: the memory given, in the result list's nodes.
    NodeBudget budget((settings.memory_mib << 20) / sizeof(DataRec));
    request.budget = &budget;
    request.stop = &place.ticket().stop;

    Listener listener(form, query.page);
    if (form == ResultForm::Csv) append_header_row(listener.csv, RowForm::Csv);
    DataRec* list = nullptr;
    SearchCounts counts;
    const SearchOutcome outcome = run_search(request, listener, list, counts);
    const StopReason reason = place.ticket().reason.load();

    Reply r;
    if (outcome == SearchOutcome::GroupUnreadable) {
        free_list(list);
        return form_reply(500, form, query,
                          "Skriftgruppen " + cp865::to_utf8(request.source.group_file) +
                              " kan ikke åbnes.");
    }
    const bool complete = outcome == SearchOutcome::Complete;
    if (!complete)
        r.headers.emplace_back("Kveltaro-Ufuldstaendig", outcome == SearchOutcome::OutOfMemory
                                                             ? "hukommelse"
                                                         : reason == StopReason::Time ? "tid"
                                                                                      : "stop");
    if (form != ResultForm::Page) {
        if (form == ResultForm::Csv) {
            r.content_type = "text/csv; charset=utf-8";
            r.body = std::move(listener.csv);
        } else {
            r.content_type = "text/plain; charset=utf-8";
            for (const DataRec* p = list; p != nullptr; p = p->next)
                append_list_line(r.body, *p, ListForm::Text);
        }
        free_list(list);
        r.headers.emplace_back(
            "Content-Disposition",
            "attachment; filename=\"" +
                download_name(criteria, form == ResultForm::Csv ? ".csv" : ".txt") + "\"");
        return r;
    }
    free_list(list);

    std::string& out = r.body;
    begin_page(out, "Søgeresultat");
    out += "<dl class=\"kriterier\"><dt>Skriftgruppe</dt><dd>";
    if (query.group.empty()) {
        out += "Alle datafiler";
    } else {
        append_cp865_html(out, group_name);
        out += " (";
        append_cp865_html(out, request.source.group_file);
        out += ")";
    }
    out += "</dd>";
    for (int i = 0; i < 4; ++i) {
        if (criteria[i][0] == 0) continue;
        out += "<dt>";
        out += kFieldLabels[i];
        out += "</dt><dd>";
        append_cp865_html(out, criteria[i]);
        out += "</dd>";
    }
    out += "</dl>\n";
    SearchQuery edit = query;
    edit.page = 1;
    const std::string link = utf8_html(query_string(edit));
    out += "<p><a href=\"/?" + link + "\">Ret søgningen</a> · <a href=\"/soeg.csv?" + link +
           "\">Hent som CSV</a> · <a href=\"/soeg.txt?" + link + "\">Hent som tekst</a></p>\n";
    if (!complete) {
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
    append_page_links(out, query, query.page, counts.hits);
    for (const PagePublication& p : listener.publications) {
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
    if (counts.hits > 0 && listener.publications.empty())
        out += "<p>Ingen hits på denne side.</p>\n";
    append_page_links(out, query, query.page, counts.hits);
    end_page(out);
    return r;
}

} // namespace web
