// The search core: two runs at once on two threads, each with its own node
// budget, give what each gives alone on one thread; the stop flag; the progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/search.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "platform/test_seams.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "support/reference_run.h"
#include "support/tempdir.h"

namespace {

// A data file of n entries: every third about DSB, every fifth a shed.
std::string data_file(int seed, int n) {
    std::string s = "Skrift " + std::to_string(seed) + "\r\n";
    for (int i = 0; i < n; ++i) {
        s += std::to_string(i % 97) + (i % 3 == 0 ? "\\DSB\\" : "\\SJ\\");
        s += i % 5 == seed % 5 ? "Ny remise" : "Drejeskive";
        s += '\\';
        s += std::to_string(1880 + (i + seed) % 100);
        s += "\r\n";
    }
    return s;
}

struct RunResult {
    SearchOutcome outcome = SearchOutcome::Complete;
    std::string list; // the list's lines, each closed by a newline
    SearchCounts counts;
    std::size_t nodes_left = 0; // counted against the budget before the list is freed
};

std::string text_of(const DataRec* p) {
    std::string s;
    for (; p != nullptr; p = p->next)
        s += std::string(p->data) + "\n";
    return s;
}

using Criteria = char[kCriteriaCount][kCriterionSize];

RunResult run_core(const Criteria& criteria, NodeBudget& budget, std::size_t workers,
                   SearchListener& listener, const std::atomic<bool>* stop = nullptr) {
    SearchRequest request;
    request.source = PublicationSource{PublicationSource::Kind::Group, "1.PRF"};
    request.group_name = "Gruppe";
    request.criteria = criteria;
    request.max_workers = workers;
    request.budget = &budget;
    request.stop = stop;
    LineList list;
    RunResult r;
    r.outcome = run_search(request, listener, list, r.counts);
    r.list = text_of(list.head());
    r.nodes_left = budget.nodes_in_use();
    list.reset();
    return r;
}

// The one-thread reading of the lines, on the process's budget set to nodes.
RunResult reference(const Criteria& criteria, std::size_t nodes) {
    TestBackend tb;
    set_backend(&tb);
    console_reset();
    seam::set_node_budget(nodes);
    DataRec* list = nullptr;
    SearchCounts counts;
    const int stopped = testsupport::reference_run("1.PRF", "Gruppe", criteria, list, counts);
    seam::set_node_budget(0);
    set_backend(nullptr);
    RunResult r;
    r.outcome = stopped ? SearchOutcome::OutOfMemory : SearchOutcome::Complete;
    r.list = text_of(list);
    r.counts = counts;
    free_list(list);
    return r;
}

struct SearchTest : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        const int lines[] = {300, 1250, 40, 3000, 777, 2};
        std::string group = "Gruppe\\\r\n";
        for (int i = 0; i < static_cast<int>(std::size(lines)); ++i) {
            const std::string name = "F" + std::to_string(i) + ".DTA";
            ASSERT_TRUE(testsupport::write_bytes(name, data_file(i, lines[i])));
            group += "* Titel " + std::to_string(i) + "\\" + name + "\r\n";
        }
        ASSERT_TRUE(testsupport::write_bytes("1.PRF", group));
    }
};

// Two searches at once, one on a budget that runs out and one on the machine's,
// each with workers of its own: neither shares the other's budget, and each list
// is the one the one-thread reading gives with that budget alone.
TEST_F(SearchTest, TwoRunsAtOnceOnTwoThreadsEachGiveTheirOneThreadRun) {
    const Criteria dsb = {"DSB", "", "", ""};
    const Criteria shed = {"", "remise", "", ""};
    const struct {
        std::size_t dsb_nodes, shed_nodes, workers;
    } cases[] = {{0, 700, 1}, {0, 700, 3}, {500, 0, 2}, {2000, 9, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE("budgets " + std::to_string(c.dsb_nodes) + " and " +
                     std::to_string(c.shed_nodes) + ", workers " + std::to_string(c.workers));
        const RunResult want_dsb = reference(dsb, c.dsb_nodes);
        const RunResult want_shed = reference(shed, c.shed_nodes);
        ASSERT_NE(want_dsb.list, want_shed.list);

        NodeBudget budget_dsb(c.dsb_nodes), budget_shed(c.shed_nodes);
        SearchListener quiet_dsb, quiet_shed;
        RunResult got_dsb, got_shed;
        std::atomic<int> ready{0};
        auto together = [&ready] {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
        };
        std::thread a([&] {
            together();
            got_dsb = run_core(dsb, budget_dsb, c.workers, quiet_dsb);
        });
        std::thread b([&] {
            together();
            got_shed = run_core(shed, budget_shed, c.workers, quiet_shed);
        });
        a.join();
        b.join();
        for (const auto& [got, want] : {std::pair{&got_dsb, &want_dsb}, {&got_shed, &want_shed}}) {
            EXPECT_EQ(got->list, want->list);
            EXPECT_EQ(got->outcome, want->outcome);
            if (want->outcome == SearchOutcome::Complete) {
                EXPECT_EQ(got->counts.lines_read, want->counts.lines_read);
                EXPECT_EQ(got->counts.hits, want->counts.hits);
            }
            // The budget counted the list's nodes, and only them.
            EXPECT_EQ(got->nodes_left, static_cast<std::size_t>(
                                           std::count(got->list.begin(), got->list.end(), '\n')));
        }
        EXPECT_EQ(budget_dsb.nodes_in_use(), 0u);
        EXPECT_EQ(budget_shed.nodes_in_use(), 0u);
        EXPECT_EQ(default_node_budget().nodes_in_use(), 0u);
    }
}

// The progress at every 100 lines of the one-thread reading, and the stop flag
// raised by it: the run ends soon, without totals, its list a beginning of the
// whole run's.
TEST_F(SearchTest, TheStopFlagEndsTheRunWithoutTotals) {
    const Criteria dsb = {"DSB", "", "", ""};
    struct Stopper : SearchListener {
        std::atomic<bool> stop{false};
        long long stop_at = 0;
        std::vector<long long> heard;
        void on_progress(const SearchCounts& c) override {
            heard.push_back(c.lines_read);
            if (stop_at > 0 && c.lines_read >= stop_at) stop = true;
        }
    };
    NodeBudget budget;
    Stopper whole;
    const RunResult all = run_core(dsb, budget, 1, whole);
    ASSERT_EQ(all.outcome, SearchOutcome::Complete);
    std::vector<long long> steps;
    for (long long m = 0; m < all.counts.lines_read; m += 100)
        steps.push_back(m);
    EXPECT_EQ(whole.heard, steps);

    for (std::size_t workers : {1, 3}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        Stopper s;
        s.stop_at = 1500;
        const RunResult part = run_core(dsb, budget, workers, s, &s.stop);
        EXPECT_EQ(part.outcome, SearchOutcome::Stopped);
        EXPECT_LT(part.list.size(), all.list.size());
        EXPECT_EQ(all.list.substr(0, part.list.size()), part.list);
        EXPECT_EQ(part.list.find("linier l"), std::string::npos);
    }
    std::atomic<bool> raised{true};
    SearchListener quiet;
    const RunResult none = run_core(dsb, budget, 1, quiet, &raised);
    EXPECT_EQ(none.outcome, SearchOutcome::Stopped);
    EXPECT_EQ(std::count(none.list.begin(), none.list.end(), '\n'), 5); // the header alone
}

// Every data file of the folder, in group creation's order, all selected: the
// publication is "* " and the whole title, however long the title creation
// keeps (148 characters), and its list line is cut to 80 as every line is.
TEST_F(SearchTest, EveryDataFileOfTheFolderWithItsWholeTitle) {
    const std::string title(200, 'T');
    ASSERT_TRUE(testsupport::write_bytes("LANG.DTA", title + "\r\n1\\DSB\\Lang remise\\1900\r\n"));
    struct Hits : SearchListener {
        std::vector<std::string> publications;
        bool wants_fields() const override { return true; }
        void on_hit(std::string_view publication, const EntryFields&) override {
            if (publications.empty() || publications.back() != publication)
                publications.emplace_back(publication);
        }
    } hits;
    const Criteria criteria = {"DSB", "remise", "", ""};
    SearchRequest request;
    request.group_name = "(alle datafiler)";
    request.criteria = criteria;
    LineList list;
    SearchCounts counts;
    ASSERT_EQ(run_search(request, hits, list, counts), SearchOutcome::Complete);
    const std::string text = text_of(list.head());
    list.reset();
    // F0.DTA ... F5.DTA ("Skrift 0" ...) sort before LANG.DTA's "TTT...".
    ASSERT_EQ(hits.publications.size(), 7u);
    EXPECT_EQ(hits.publications.back(), "* " + title.substr(0, 148));
    EXPECT_NE(text.find("\n* " + title.substr(0, 78) + "\n"), std::string::npos);
}

// Without a list: where the folder's data files cannot be listed within the
// budget, the run ends before the list begins, as the run with a list does;
// every line it counted is given back when it ends.
TEST_F(SearchTest, WithoutAListTheRunSaysWhetherTheListBegan) {
    const Criteria dsb = {"DSB", "", "", ""};
    SearchRequest request;
    request.group_name = "(alle datafiler)";
    request.criteria = dsb;
    for (std::size_t nodes : {3, 0}) {
        SCOPED_TRACE(std::to_string(nodes) + " nodes");
        NodeBudget budget(nodes);
        request.budget = &budget;
        SearchListener quiet;
        LineList list;
        SearchCounts with_list, without;
        const SearchOutcome kept = run_search(request, quiet, list, with_list);
        const bool listed = !list.empty();
        list.reset();
        bool begun = !listed;
        EXPECT_EQ(run_search_unlisted(request, quiet, without, begun), kept);
        EXPECT_EQ(begun, listed);
        EXPECT_EQ(budget.nodes_in_use(), 0u);
        EXPECT_EQ(kept, nodes == 0 ? SearchOutcome::Complete : SearchOutcome::OutOfMemory);
        EXPECT_EQ(without.hits, with_list.hits);
    }
}

} // namespace
