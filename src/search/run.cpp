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

void VisFremdrift(const SoegeTal& Tal) {
    gotoxy(1, 2);
    cprint(DK("  Læst "));
    cprint_num(Tal.AntLinierLast);
    cprint(" Linier - ");
    cprint_num(Tal.AntHits);
    cprint(" hits");
    console_tick();
}

namespace {

class ProgressWindow : public SearchListener {
  public:
    bool wants_lines() const override { return false; }
    void on_progress(const SearchCounts& counts) override {
        now_ = SoegeTal{counts.lines_read, counts.hits};
    }
    void on_idle() override {
        if (console_due()) draw();
    }
    void on_out_of_memory() override {
        draw();
        MemoryMgl();
    }
    // The progress line as the run counts it now, unless it shows that already.
    void draw() {
        if (now_.AntLinierLast == shown_.AntLinierLast && now_.AntHits == shown_.AntHits) return;
        shown_ = now_;
        VisFremdrift(shown_);
    }

  private:
    SoegeTal now_{-1, -1};
    SoegeTal shown_{-1, -1};
};

} // namespace

int SoegeKoersel(const char* PrfFilNavn, const char* PrfFilData, SogeKriterier SogeOrd,
                 DataRec*& DataPtr, SoegeTal& Tal) {
    window(5, 10, 75, 12);
    textcolor(15);
    textbackground(0);
    clrscr();

    SearchRequest request;
    request.source = PublicationSource{PublicationSource::Kind::Group, PrfFilNavn};
    request.group_name = PrfFilData;
    request.criteria = SogeOrd;
    ProgressWindow window;
    SearchCounts counts;
    const SearchOutcome outcome = run_search(request, window, DataPtr, counts);
    window.draw();
    Tal = SoegeTal{counts.lines_read, counts.hits};
    return outcome == SearchOutcome::OutOfMemory ? 1 : 0;
}
