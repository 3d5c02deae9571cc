// kveltaro-bench [--no-list] [--bredt] FOLDER GROUPFILE BANEFORV [KEYWORD1 [KEYWORD2 [KEYWORD3]]]
//
// Runs the search of src/core/ in FOLDER over the selected data files of
// GROUPFILE, with a listener that draws nothing, and frees the list; with
// --no-list, the run that keeps no list (run_search_unlisted); with --bredt
// the forgiving search (src/core/fold.h). Its last line reads
//     lines=N hits=M bytes=B seconds=S
// (lines read, hits, the bytes of the data files that the run read, wall seconds
// of the run alone; the line before gives the files read). The criteria are
// taken as bytes, as the program holds them (code page 865). An empty BANEFORV
// ("") gives no administration.
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>

#include "bench_args.h"
#include "core/search.h"
#include "formats/groupfile.h"
#include "lines/lines.h"
#include "platform/filebytes.h"

int main(int argc, char** argv) {
    bool keep_list = true, forgiving = false;
    for (; argc > 1; --argc, ++argv) {
        const std::string flag = argv[1];
        if (flag == "--no-list")
            keep_list = false;
        else if (flag == "--bredt")
            forgiving = true;
        else
            break;
    }
    if (argc < 4 || argc > 7) {
        std::fprintf(stderr, "usage: kveltaro-bench [--no-list] [--bredt] FOLDER GROUPFILE "
                             "BANEFORV [KEYWORD1 [KEYWORD2 [KEYWORD3]]]\n");
        return 2;
    }
    BenchArgs args;
    if (!take_bench_args(argc, argv, 3, args)) return 1;
    const char* group_file = args.group_file;
    char group_name[150];
    read_group_name_into(group_file, group_name);

    SearchRequest request;
    request.source = PublicationSource{PublicationSource::Kind::Group, group_file};
    request.group_name = group_name;
    request.criteria = args.criteria;
    if (forgiving) request.rules.comparison = Comparison::Forgiving;
    struct Quiet : SearchListener {
        bool wants_lines() const override { return false; }
    } listener;
    LineList list;
    SearchCounts counts;
    auto start = std::chrono::steady_clock::now();
    bool list_begun = false;
    const SearchOutcome outcome = keep_list
                                      ? run_search(request, listener, list, counts)
                                      : run_search_unlisted(request, listener, counts, list_begun);
    auto end_of = std::chrono::steady_clock::now();
    list.reset();

    double seconds = std::chrono::duration<double>(end_of - start).count();
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    const FileReadTotals read = file_read_totals();
    std::printf("files=%lld peak_kb=%ld%s\n", read.files, ru.ru_maxrss,
                outcome == SearchOutcome::OutOfMemory ? " stopped=memory" : "");
    std::printf("lines=%lld hits=%lld bytes=%lld seconds=%.6f\n", counts.lines_read, counts.hits,
                read.bytes, seconds);
    return 0;
}
