// The search run with 1, 2 and 8 workers against the one-thread run over the
// line-by-line reading: the same result list, counts, progress line, notices and
// screen, over many files of awkward bytes, with memory running out at every
// kind of place (a header line, a hit line, inside a file, between files).
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/search.h"
#include "core/workers.h"
#include "formats/groupfile.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "platform/test_seams.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "support/reference_run.h"
#include "support/tempdir.h"

namespace {

// Index lines with now and then a stray CR, a zero, a line longer than a piece,
// a bare LF; a 0x1A only where asked for.
std::string corpus(unsigned seed, std::size_t line_count, bool ctrl_z) {
    std::mt19937 rng(seed);
    static const char* const railways[] = {"DSB", "SJ", "DSB/SJ", "NSB", "D\rSB"};
    static const std::string keyword[] = {"remise", "drejeskive", "lokomotiv",
                                          std::string("re\0mise", 7), "f\x91rge"};
    std::string s = "Skrift " + std::to_string(seed) + "\r\n";
    for (std::size_t i = 0; i < line_count; ++i) {
        const unsigned r = rng() % 1000;
        s += std::to_string(rng() % 400) + '\\' + railways[rng() % 5] + '\\' + keyword[rng() % 5];
        if (r < 8) s += std::string(100 + rng() % 400, 'x');
        if (r < 3 && ctrl_z) s += "\x1a";
        s += '\\' + std::to_string(1850 + rng() % 150);
        s += r % 7 == 0 ? "\n" : "\r\n";
    }
    return s;
}

struct RunOutcome {
    int outcome = 0;
    std::string list; // the list's lines, each closed by a newline
    long long lines = 0, Hits = 0;
    std::string screen;
    int notices = 0; // keys read: one for every notice
    bool operator==(const RunOutcome&) const = default;
};

std::string describe(const RunOutcome& u) {
    return "stop " + std::to_string(u.outcome) + ", lines " + std::to_string(u.lines) + ", hits " +
           std::to_string(u.Hits) + ", notices " + std::to_string(u.notices) + "\n" + u.screen;
}

struct Memory {
    std::size_t Budget = 0; // nodes; 0 = the machine's
    long error_at = 0;      // the n-th allocation fails; 0 = none
};

// One run: threads 0 = the reference run.
RunOutcome run(int threads, const char* const k[4], Memory H) {
    TestBackend tb;
    set_backend(&tb);
    console_reset();
    if (threads > 0) setenv("KVELTARO_THREADS", std::to_string(threads).c_str(), 1);
    char criteria[kCriteriaCount][kCriterionSize] = {};
    for (int i = 0; i < kCriteriaCount; ++i)
        std::snprintf(criteria[i], kCriterionSize, "%s", k[i]);
    seam::set_node_budget(H.Budget);
    seam::fail_alloc_at(H.error_at);
    LineList result;
    DataRec*& DataPtr = result.head_ref();
    SearchCounts totals;
    RunOutcome u;
    u.outcome = threads > 0
                    ? run_screen_search("1.PRF", "Gruppe", criteria, result, totals) ==
                          SearchOutcome::OutOfMemory
                    : testsupport::reference_run("1.PRF", "Gruppe", criteria, DataPtr, totals);
    seam::fail_alloc_at(0);
    seam::set_node_budget(0);
    unsetenv("KVELTARO_THREADS");
    for (const DataRec* p = DataPtr; p != nullptr; p = p->next) {
        EXPECT_STREQ(p->file_name, " ");
        EXPECT_EQ(p->next == nullptr || p->next->prev == p, true);
        u.list += std::string(p->data) + "\n";
    }
    result.reset();
    u.lines = totals.lines_read;
    u.Hits = totals.hits;
    u.screen = screen_dump();
    u.notices = tb.reads;
    set_backend(nullptr);
    return u;
}

struct WorkersTest : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // Files of a few lines to a few thousand, so that hundreds of lines end
        // inside files and between them; an empty file, a missing one, one that
        // a 0x1A ends early, one past the reader's block of 256 KiB, a
        // publication not selected.
        const std::size_t lines[] = {40, 0, 130, 7, 99, 1, 2500, 61, 100, 300, 12000, 5, 250};
        std::string prf = "Gruppe\\\r\n";
        for (std::size_t i = 0; i < std::size(lines); ++i) {
            std::string name_text = std::to_string(i);
            name_text.insert(0, 1, 'F');
            name_text += ".DTA";
            ASSERT_TRUE(testsupport::write_bytes(
                name_text, corpus(static_cast<unsigned>(i + 1), lines[i], i == 9)));
            prf += i == 3 ? "  Titel " : "* Titel "; // one not selected
            prf += std::to_string(i);
            prf += '\\';
            prf += name_text;
            prf += "\r\n";
            if (i == 5) prf += "* Mangler\\MANGLER.DTA\r\n";
        }
        ASSERT_TRUE(testsupport::write_bytes("1.PRF", prf));
    }
};

const char* const kCriteria[][4] = {{"DSB", "", "", ""},
                                    {"", "remise", "", ""},
                                    {"DSB", "drejeskive", "", ""},
                                    {"XYZ", "", "", ""},
                                    {"", "", "", ""}};

TEST_F(WorkersTest, OneTwoAndEightWorkersGiveTheOneThreadRun) {
    for (const auto& k : kCriteria) {
        const RunOutcome ref = run(0, k, {});
        for (int t : {1, 2, 8})
            EXPECT_EQ(run(t, k, {}), ref)
                << t << " workers, '" << k[0] << "' '" << k[1] << "'\nreference: " << describe(ref)
                << "\nworkers: " << describe(run(t, k, {}));
    }
}

// The budget and the failing allocation at the header, at the first
// publication's header and hit lines, inside a long file and near the end.
TEST_F(WorkersTest, MemoryRunningOutStopsWhereTheOneThreadRunStops) {
    std::vector<Memory> Cases;
    for (std::size_t b : {1, 5, 6, 7, 8, 9, 20, 57, 300, 1000, 2500, 6000})
        Cases.push_back({b, 0});
    for (long n : {1L, 5L, 6L, 7L, 8L, 9L, 30L, 200L, 1001L, 2600L, 5000L})
        Cases.push_back({0, n});
    for (const auto& k : kCriteria)
        for (const Memory& h : Cases) {
            const RunOutcome ref = run(0, k, h);
            for (int t : {1, 2, 8}) {
                const RunOutcome u = run(t, k, h);
                EXPECT_EQ(u, ref) << t << " workers, '" << k[0] << "' '" << k[1] << "', budget "
                                  << h.Budget << ", failing allocation " << h.error_at
                                  << "\nreference: " << describe(ref)
                                  << "\nworkers: " << describe(u);
            }
        }
}

// A folder of 10,000 tiny files, as a library of many short publications: the
// workers take them in batches, and the list, counts, progress line and memory
// stop are still the one-thread run's. Now and then an empty file, a missing
// one, a name in another letter case.
struct ManyFilesTest : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        std::string prf = "Gruppe\\\r\n";
        for (unsigned i = 0; i < 10000; ++i) {
            std::string name = std::to_string(i);
            name.insert(0, 1, 'M');
            name += ".DTA";
            std::string on_disk = name;
            if (i % 997 == 3)
                for (char& c : on_disk)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (i % 1999 != 5) {
                ASSERT_TRUE(testsupport::write_bytes(
                    on_disk, i % 613 == 1 ? std::string() : corpus(i + 1, i % 5, i % 89 == 0)));
            }
            prf += "* Titel ";
            prf += std::to_string(i);
            prf += '\\';
            prf += name;
            prf += "\r\n";
        }
        ASSERT_TRUE(testsupport::write_bytes("1.PRF", prf));
    }
};

// The many files' cases: criteria with memory unlimited or running out.
struct ManyFilesCase {
    const char* const* k;
    Memory h;
};
const ManyFilesCase kManyFilesCases[] = {{kCriteria[0], {}},
                                         {kCriteria[0], {3000, 0}},
                                         {kCriteria[2], {0, 9000}},
                                         {kCriteria[3], {7, 0}}};

TEST_F(ManyFilesTest, OneTwoAndEightWorkersGiveTheOneThreadRun) {
    for (const auto& c : kManyFilesCases) {
        const RunOutcome ref = run(0, c.k, c.h);
        for (int t : {1, 2, 8}) {
            const RunOutcome u = run(t, c.k, c.h);
            EXPECT_EQ(u, ref) << t << " workers, '" << c.k[0] << "' '" << c.k[1] << "', budget "
                              << c.h.Budget << ", failing allocation " << c.h.error_at
                              << "\nreference: " << describe(ref) << "\nworkers: " << describe(u);
        }
    }
}

// What a caller's listener hears: every hit's publication and whole fields, and
// every data file that cannot be opened, in list order.
struct TestListener : SearchListener {
    std::string heard;
    bool wants_lines() const override { return false; }
    bool wants_fields() const override { return true; }
    void on_hit(std::string_view publication, const EntryFields& F) override {
        for (std::string_view v : {publication, F.page, F.administration, F.text, F.year})
            (heard += v) += '|';
        heard += '\n';
    }
    void on_unreadable(std::string_view data_file_name) override {
        (heard += data_file_name) += '\n';
    }
};

// The core's run, which draws nothing (no backend is set), on that many
// workers, with that memory, told to the listener; the list in *list, or with
// list null the run that keeps none; the counts in *counts where asked for.
SearchOutcome RunCore(int threads, const char* const k[4], Memory h, SearchListener& listener,
                      LineList* list, SearchCounts* counts_out = nullptr, long long alone_bytes = 0,
                      const std::atomic<std::size_t>* share = nullptr,
                      const CriteriaRules& rules = {}) {
    setenv("KVELTARO_THREADS", std::to_string(threads).c_str(), 1);
    char criteria[kCriteriaCount][kCriterionSize] = {};
    for (int i = 0; i < kCriteriaCount; ++i)
        std::snprintf(criteria[i], kCriterionSize, "%s", k[i]);
    SearchRequest request;
    request.source = PublicationSource{PublicationSource::Kind::Group, "1.PRF"};
    request.group_name = "Gruppe";
    request.criteria = criteria;
    request.alone_bytes = alone_bytes;
    request.worker_share = share;
    request.rules = rules;
    seam::set_node_budget(h.Budget);
    seam::fail_alloc_at(h.error_at);
    SearchCounts counts;
    bool begun = false;
    const SearchOutcome outcome = list != nullptr
                                      ? run_search(request, listener, *list, counts)
                                      : run_search_unlisted(request, listener, counts, begun);
    EXPECT_TRUE(list != nullptr || begun);
    seam::fail_alloc_at(0);
    seam::set_node_budget(0);
    unsetenv("KVELTARO_THREADS");
    if (counts_out != nullptr) *counts_out = counts;
    return outcome;
}

std::string heard(int threads, const char* const k[4], Memory H, const CriteriaRules& rules = {}) {
    TestListener L;
    LineList result;
    const int outcome =
        RunCore(threads, k, H, L, &result, nullptr, 0, nullptr, rules) == SearchOutcome::OutOfMemory
            ? 1
            : 0;
    result.reset();
    return std::to_string(outcome) + "\n" + L.heard;
}

TEST_F(WorkersTest, TheListenerHearsTheHitsInListOrder) {
    for (const auto& k : kCriteria)
        for (const Memory& h : {Memory{}, Memory{300, 0}, Memory{0, 2600}}) {
            const std::string one = heard(1, k, h);
            for (int t : {2, 8})
                EXPECT_EQ(heard(t, k, h), one)
                    << t << " workers, '" << k[0] << "' '" << k[1] << "', budget " << h.Budget;
        }
}

// The forgiving search and a year range reach every worker: the run on two and
// eight workers is the run on one, memory stops included, and differs from the
// exact search's.
TEST_F(WorkersTest, TheForgivingSearchAndTheYearsOnEveryWorker) {
    const char* const criteria[][4] = {
        {"dsb", "", "", ""}, {"", "REMISE", "", ""}, {"", "faerge", "", ""}, {"", "", "", ""}};
    const CriteriaRules forgiving{Comparison::Forgiving, {}};
    const CriteriaRules years{Comparison::Forgiving, {1900, 1950}};
    for (const auto& k : criteria)
        for (const CriteriaRules& rules : {forgiving, years}) {
            if (k[0][0] == 0 && k[1][0] == 0 && !rules.years.given()) continue;
            for (const Memory& h : {Memory{}, Memory{300, 0}}) {
                const std::string one = heard(1, k, h, rules);
                EXPECT_NE(one, heard(1, k, h)) << k[0] << k[1]; // the rules changed the run
                for (int t : {2, 8})
                    EXPECT_EQ(heard(t, k, h, rules), one)
                        << t << " workers, '" << k[0] << "' '" << k[1] << "', budget " << h.Budget;
            }
        }
}

// A listener that has the workers make each hit line's text hears the same
// text, in list order, as one that takes every line itself: the lines the main
// thread appends one by one, a worker's lines in one piece.
struct TextListener : SearchListener {
    bool made_by_workers = false;
    std::string heard;
    static void text_of(std::string& out, const DataRec& line) { (out += line.data) += '\n'; }
    LineText line_text() const override { return made_by_workers ? text_of : nullptr; }
    void on_line(const DataRec& line) override { text_of(heard, line); }
    void on_text(std::string_view text) override { heard += text; }
};

std::string HeardAsText(int threads, bool made_by_workers, const char* const k[4], Memory h) {
    TextListener listener;
    listener.made_by_workers = made_by_workers;
    LineList list;
    const SearchOutcome outcome = RunCore(threads, k, h, listener, &list);
    std::string whole; // the list itself, which the text must follow
    for (const DataRec* p = list.head(); p != nullptr; p = p->next)
        TextListener::text_of(whole, *p);
    list.reset();
    EXPECT_EQ(listener.heard, whole) << threads << " workers";
    return std::to_string(static_cast<int>(outcome)) + "\n" + listener.heard;
}

TEST_F(WorkersTest, TheWorkersMakeTheLinesTextAsTheMainThreadWould) {
    for (const auto& k : kCriteria)
        for (const Memory& h : {Memory{}, Memory{300, 0}, Memory{0, 2600}}) {
            const std::string one = HeardAsText(1, false, k, h);
            for (int t : {1, 2, 8})
                EXPECT_EQ(HeardAsText(t, true, k, h), one)
                    << t << " workers, '" << k[0] << "' '" << k[1] << "', budget " << h.Budget
                    << ", failing allocation " << h.error_at;
        }
}

// Everything a listener hears, as one text: the lines (each from on_line, or the
// workers' text of them from on_text, which must be alike), the hits with their
// publication and fields, the files that cannot be opened, memory running out,
// and the progress where asked for.
struct EveryEvent : SearchListener {
    enum class Kind { Lines, TextByWorkers, LinesAndFields, FieldsAlone };
    Kind kind = Kind::Lines;
    bool with_progress = false;
    std::string heard;
    static void text_of(std::string& out, const DataRec& line) { (out += line.data) += '\n'; }
    bool wants_lines() const override { return kind != Kind::FieldsAlone; }
    bool wants_fields() const override {
        return kind == Kind::LinesAndFields || kind == Kind::FieldsAlone;
    }
    LineText line_text() const override { return kind == Kind::TextByWorkers ? text_of : nullptr; }
    void on_line(const DataRec& line) override {
        EXPECT_STREQ(line.file_name, " ");
        text_of(heard, line);
    }
    void on_text(std::string_view text) override { heard += text; }
    void on_hit(std::string_view publication, const EntryFields& f) override {
        for (std::string_view v : {publication, f.page, f.administration, f.text, f.year})
            (heard += v) += '|';
        heard += '\n';
    }
    void on_unreadable(std::string_view data_file) override {
        (heard += "unreadable ") += data_file;
        heard += '\n';
    }
    void on_out_of_memory() override { heard += "out of memory\n"; }
    void on_progress(const SearchCounts& c) override {
        last_progress = std::to_string(c.lines_read) + " " + std::to_string(c.hits);
        if (with_progress) heard += "progress " + last_progress + "\n";
    }
    std::string last_progress; // what the progress line shows at the end
};

// One run of the core with or without its list, as heard: the outcome, the
// counts, every event. Every line is given back to the budget afterwards.
std::string heard_with(bool keep_list, int threads, const char* const k[4], Memory h,
                       EveryEvent::Kind kind, bool with_progress) {
    EveryEvent listener;
    listener.kind = kind;
    listener.with_progress = with_progress;
    LineList list;
    SearchCounts counts;
    const SearchOutcome outcome =
        RunCore(threads, k, h, listener, keep_list ? &list : nullptr, &counts);
    list.reset();
    EXPECT_EQ(default_node_budget().nodes_in_use(), 0u);
    return std::to_string(static_cast<int>(outcome)) + " " + std::to_string(counts.lines_read) +
           " " + std::to_string(counts.hits) + "\n" + listener.heard;
}

const EveryEvent::Kind kListenerKinds[] = {EveryEvent::Kind::Lines, EveryEvent::Kind::TextByWorkers,
                                           EveryEvent::Kind::LinesAndFields,
                                           EveryEvent::Kind::FieldsAlone};

// The run without a list tells what the run with one tells, line for line and
// hit for hit, on 1, 2 and 8 workers, with memory running out at every kind of
// place: the lines it would have held are counted as the list's nodes. Where
// memory is not limited the progress is the same too (where it is, workers that
// keep nodes may run out where the run without them does not, and their files
// are then read by the main thread, whose progress comes in steps of 100).
TEST_F(WorkersTest, TheRunWithoutAListTellsWhatTheRunWithOneTells) {
    std::vector<Memory> cases = {{},     {6, 0},  {300, 0},  {2500, 0}, {6000, 0},
                                 {0, 7}, {0, 30}, {0, 1001}, {0, 5000}};
    for (const auto& k : kCriteria)
        for (const Memory& h : cases)
            for (EveryEvent::Kind kind : kListenerKinds)
                for (int t : {1, 2, 8}) {
                    const bool progress = h.Budget == 0 && h.error_at == 0;
                    EXPECT_EQ(heard_with(false, t, k, h, kind, progress),
                              heard_with(true, t, k, h, kind, progress))
                        << t << " workers, '" << k[0] << "' '" << k[1] << "', budget " << h.Budget
                        << ", failing allocation " << h.error_at << ", listener "
                        << static_cast<int>(kind);
                }
}

TEST_F(ManyFilesTest, TheRunWithoutAListTellsWhatTheRunWithOneTells) {
    for (const auto& c : kManyFilesCases)
        for (EveryEvent::Kind kind : {EveryEvent::Kind::TextByWorkers, EveryEvent::Kind::Lines,
                                      EveryEvent::Kind::FieldsAlone})
            for (int t : {1, 8}) {
                const bool progress = c.h.Budget == 0 && c.h.error_at == 0;
                EXPECT_EQ(heard_with(false, t, c.k, c.h, kind, progress),
                          heard_with(true, t, c.k, c.h, kind, progress))
                    << t << " workers, '" << c.k[0] << "' '" << c.k[1] << "', budget " << c.h.Budget
                    << ", failing allocation " << c.h.error_at << ", listener "
                    << static_cast<int>(kind);
            }
}

// A share of the workers that another thread changes while the run lasts (a
// server sharing its processors): lowered to one, raised to all and back at
// every step of the progress, it changes nothing of what the run tells, its
// progress at the end of each file included.
TEST_F(WorkersTest, AShareOfTheWorkersChangedDuringTheRunChangesNothingItTells) {
    struct Changing : EveryEvent {
        std::atomic<std::size_t>* share = nullptr;
        void on_progress(const SearchCounts& c) override {
            EveryEvent::on_progress(c);
            share->store(share->load() == 1 ? 8 : 1);
        }
    };
    for (const auto& k : kCriteria)
        for (const bool keep_list : {true, false}) {
            const std::string all =
                heard_with(keep_list, 8, k, {}, EveryEvent::Kind::LinesAndFields, true);
            std::atomic<std::size_t> share{1};
            Changing listener;
            listener.kind = EveryEvent::Kind::LinesAndFields;
            listener.with_progress = true;
            listener.share = &share;
            SearchCounts counts;
            LineList list;
            const SearchOutcome outcome =
                RunCore(8, k, {}, listener, keep_list ? &list : nullptr, &counts, 0, &share);
            list.reset();
            EXPECT_EQ(std::to_string(static_cast<int>(outcome)) + " " +
                          std::to_string(counts.lines_read) + " " + std::to_string(counts.hits) +
                          "\n" + listener.heard,
                      all)
                << "'" << k[0] << "' '" << k[1] << "', " << (keep_list ? "with" : "without")
                << " a list";
        }
}

// The first files read on the main thread alone, up to a number of bytes, and
// the workers for the rest: what the run tells is the one-thread run's, the
// memory stop and the progress line it shows at the end included.
TEST_F(WorkersTest, TheFirstFilesAloneAndWorkersForTheRestTellTheOneThreadRun) {
    const std::vector<Memory> cases = {{}, {300, 0}, {2500, 0}, {0, 30}, {0, 1001}};
    for (const auto& k : kCriteria)
        for (const Memory& h : cases)
            for (const bool keep_list : {true, false})
                for (const long long alone : {1LL, 3000LL, 60000LL, 1LL << 40}) {
                    const auto told = [&](int threads, long long a) {
                        EveryEvent listener;
                        listener.kind = EveryEvent::Kind::LinesAndFields;
                        LineList list;
                        SearchCounts counts;
                        const SearchOutcome outcome = RunCore(
                            threads, k, h, listener, keep_list ? &list : nullptr, &counts, a);
                        list.reset();
                        return std::to_string(static_cast<int>(outcome)) + " " +
                               std::to_string(counts.lines_read) + " " +
                               std::to_string(counts.hits) + ", shown " + listener.last_progress +
                               "\n" + listener.heard;
                    };
                    EXPECT_EQ(told(8, alone), told(1, 0))
                        << "'" << k[0] << "' '" << k[1] << "', budget " << h.Budget
                        << ", failing allocation " << h.error_at << ", alone " << alone << ", "
                        << (keep_list ? "with" : "without") << " a list";
                }
}

// Memory that runs out on a worker's thread (here: in the text it makes of the
// lines) leaves the file to the main thread, which gives the one-thread run's
// list; memory that runs out on the main thread (here: in the listener) ends
// the run as out of memory, with the notice. Nothing escapes the run.
struct OutOfMemoryListener : TextListener {
    bool in_workers = true;
    long lines_left = -1; // on_line fails after this many lines; -1: never
    int notices = 0;
    static void no_memory(std::string&, const DataRec&) { throw std::bad_alloc(); }
    LineText line_text() const override { return in_workers ? no_memory : nullptr; }
    void on_line(const DataRec& line) override {
        if (lines_left-- == 0) throw std::bad_alloc();
        TextListener::on_line(line);
    }
    void on_out_of_memory() override { ++notices; }
};

TEST_F(WorkersTest, MemoryRunningOutOnAnyThreadEndsNoMoreThanTheRun) {
    const char* const k[4] = {"DSB", "", "", ""};
    const std::string one = HeardAsText(1, false, k, {});
    for (int t : {2, 8}) {
        OutOfMemoryListener workers_fail;
        LineList list;
        const SearchOutcome outcome = RunCore(t, k, {}, workers_fail, &list);
        list.reset();
        EXPECT_EQ(std::to_string(static_cast<int>(outcome)) + "\n" + workers_fail.heard, one)
            << t << " workers";
        EXPECT_EQ(workers_fail.notices, 0);

        OutOfMemoryListener main_fails;
        main_fails.in_workers = false;
        main_fails.lines_left = 40;
        EXPECT_EQ(RunCore(t, k, {}, main_fails, &list), SearchOutcome::OutOfMemory);
        list.reset();
        EXPECT_EQ(main_fails.notices, 1);
    }
}

// KVELTARO_THREADS from 1 to 64 sets the number; anything else is ignored.
TEST(Workers, ThreadsFromTheEnvironment) {
    unsetenv("KVELTARO_THREADS");
    const std::size_t Standard = worker_count();
    EXPECT_GE(Standard, 1u);
    EXPECT_LE(Standard, 64u);
    const struct {
        const char* value;
        std::size_t count;
    } table[] = {{"1", 1},         {"2", 2},         {"64", 64},
                 {"8", 8},         {"0", Standard},  {"65", Standard},
                 {"-2", Standard}, {"", Standard},   {"3x", Standard},
                 {" 3", Standard}, {"+3", Standard}, {"99999999999999999999", Standard}};
    for (const auto& r : table) {
        setenv("KVELTARO_THREADS", r.value, 1);
        EXPECT_EQ(worker_count(), r.count) << "'" << r.value << "'";
    }
    unsetenv("KVELTARO_THREADS");
}

// Under a limit on the address space (ulimit -v) or the data segment, the
// workers' stacks and heaps would take room that the one-thread run gives to
// result nodes: one thread, whatever KVELTARO_THREADS asks for.
TEST(Workers, OneWhereTheAddressSpaceIsLimited) {
    for (int res : {RLIMIT_AS, RLIMIT_DATA}) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("KVELTARO_THREADS", "8", 1);
            struct rlimit rl;
            if (getrlimit(res, &rl) != 0) _exit(2);
            rl.rlim_cur = std::size_t{64} << 30;
            if (rl.rlim_max != RLIM_INFINITY && rl.rlim_cur > rl.rlim_max)
                rl.rlim_cur = rl.rlim_max;
            if (setrlimit(res, &rl) != 0) _exit(2);
            _exit(worker_count() == 1 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << (res == RLIMIT_AS ? "RLIMIT_AS" : "RLIMIT_DATA");
    }
    struct rlimit as, data;
    if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur == RLIM_INFINITY &&
        getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur == RLIM_INFINITY) {
        setenv("KVELTARO_THREADS", "8", 1);
        EXPECT_EQ(worker_count(), 8u) << "without a limit";
        unsetenv("KVELTARO_THREADS");
    }
}

} // namespace
