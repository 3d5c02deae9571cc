// The screens' search: the core's run with a listener that draws. The progress
// window is opened first; the progress line is composed only when the terminal
// is due an update, before a notice and at the end; memory running out shows
// its notice over the progress line as it stands.
#include <string>

#include "codepage/cp865.h"
#include "core/search.h"
#include "screen/console.h"
#include "search/search.h"
#include "ui/notices.h"

void show_progress(const SearchCounts& totals) {
    gotoxy(1, 2);
    cprint(DK("  Læst "));
    cprint_num(totals.lines_read);
    cprint(" Linier - ");
    cprint_num(totals.hits);
    cprint(" hits");
    console_tick();
}

namespace {

class ProgressWindow : public SearchListener {
  public:
    bool wants_lines() const override { return false; }
    void on_progress(const SearchCounts& counts) override {
        now_ = SearchCounts{counts.lines_read, counts.hits};
    }
    void on_idle() override {
        if (console_due()) draw();
    }
    void on_out_of_memory() override {
        draw();
        out_of_memory_notice();
    }
    // The progress line as the run counts it now, unless it shows that already.
    void draw() {
        if (now_.lines_read == shown_.lines_read && now_.hits == shown_.hits) return;
        shown_ = now_;
        show_progress(shown_);
    }

  private:
    SearchCounts now_{-1, -1};
    SearchCounts shown_{-1, -1};
};

} // namespace

SearchOutcome run_screen_search(const char* group_file, const char* group_name,
                                CriteriaFields criteria, LineList& list, SearchCounts& totals) {
    window(5, 10, 75, 12);
    textcolor(15);
    textbackground(0);
    clrscr();

    SearchRequest request;
    request.source = PublicationSource{PublicationSource::Kind::Group, group_file};
    request.group_name = group_name;
    request.criteria = criteria;
    ProgressWindow window;
    SearchCounts counts;
    const SearchOutcome outcome = run_search(request, window, list, counts);
    window.draw();
    totals = SearchCounts{counts.lines_read, counts.hits};
    return outcome;
}
