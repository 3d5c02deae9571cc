// kveltaro-floor FOLDER GROUPFILE NODES BANEFORV [KEYWORD1 [KEYWORD2 [KEYWORD3]]]
//
// What a search with many hits cannot do without, on this machine: NODES result
// nodes filled and freed as a search's list takes and gives them back (from the
// list allocator's 2 MiB blocks, each filled with a hit line, linked in order),
// and then the search run over the selected data files of GROUPFILE in FOLDER
// with criteria that find nothing (the reading and the scan alone). Its last
// line reads
//     nodes=N fill_free_seconds=A search_seconds=B floor_seconds=A+B
// (the search's lines and hits on the line before, to show that it found
// nothing). bench/compare.sh runs it beside kveltaro-bench, with NODES the
// bench's list length.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench_args.h"
#include "core/search.h"
#include "lines/lines.h"
#include "lines/nodes.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The nodes of a list of n hit lines, taken and linked, then the list freed;
// false when memory ran out first.
bool fill_and_free(long long n) {
    static const char kLine[] = "123 DSB Roskilde: vandtaarn og kulkran paa perronen 1851";
    DataRec* first = nullptr;
    DataRec* last = nullptr;
    bool whole = true;
    for (long long i = 0; i < n; ++i) {
        DataRec* p = new_data_rec();
        if (p == nullptr) {
            whole = false;
            break;
        }
        fill_data_rec(p, kLine, sizeof kLine - 1);
        p->prev = last;
        p->next = nullptr;
        if (last != nullptr)
            last->next = p;
        else
            first = p;
        last = p;
    }
    free_list(first);
    return whole;
}

} // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const long long nodes = argc >= 5 ? std::strtoll(argv[3], &end, 10) : -1;
    if (argc < 5 || argc > 8 || end == argv[3] || *end != 0 || nodes < 0) {
        std::fprintf(stderr, "usage: kveltaro-floor FOLDER GROUPFILE NODES BANEFORV [KEYWORD1 "
                             "[KEYWORD2 [KEYWORD3]]]\n");
        return 2;
    }
    BenchArgs args;
    if (!take_bench_args(argc, argv, 4, args)) return 1;

    const auto t0 = Clock::now();
    if (!fill_and_free(nodes)) {
        std::fprintf(stderr, "memory ran out before %lld nodes\n", nodes);
        return 1;
    }
    const double fill_free = since(t0);

    SearchRequest request;
    request.source = PublicationSource{PublicationSource::Kind::Group, args.group_file};
    request.group_name = "floor";
    request.criteria = args.criteria;
    struct Quiet : SearchListener {
        bool wants_lines() const override { return false; }
    } listener;
    LineList list;
    SearchCounts counts;
    const auto t1 = Clock::now();
    const SearchOutcome outcome = run_search(request, listener, list, counts);
    list.reset();
    const double search = since(t1);
    if (outcome != SearchOutcome::Complete) {
        std::fprintf(stderr, "the search did not run to its end\n");
        return 1;
    }
    std::printf("lines=%lld hits=%lld\n", counts.lines_read, counts.hits);
    std::printf("nodes=%lld fill_free_seconds=%.6f search_seconds=%.6f floor_seconds=%.6f\n", nodes,
                fill_free, search, fill_free + search);
    return 0;
}
