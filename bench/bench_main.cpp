// kveltaro-bench FOLDER GROUPFILE BANEFORV [KEYWORD1 [KEYWORD2 [KEYWORD3]]]
//
// Runs the search of src/core/ in FOLDER over the selected data files of
// GROUPFILE, with a listener that draws nothing, and frees the list. Its last
// line reads
//     lines=N hits=M bytes=B seconds=S
// (lines read, hits, the sizes on disk of the data files read, wall seconds of
// the run alone). The criteria are taken as bytes, as the program holds them
// (code page 865). An empty BANEFORV ("") gives no administration.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "core/search.h"
#include "formats/groupfile.h"
#include "lines/lines.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 7) {
        std::fprintf(stderr, "usage: kveltaro-bench FOLDER GROUPFILE BANEFORV [KEYWORD1 [KEYWORD2 "
                             "[KEYWORD3]]]\n");
        return 2;
    }
    if (!set_index_folder(argv[1])) {
        std::fprintf(stderr, "%s: not a folder that can be searched\n", argv[1]);
        return 1;
    }
    const char* PrfFilNavn = argv[2];
    char SogeOrd[AntSogeOrd][SogeOrdLaengde] = {};
    for (int i = 0; i < AntSogeOrd && 3 + i < argc; ++i) {
        std::strncpy(SogeOrd[i], argv[3 + i], SogeOrdLaengde - 1);
        if (std::strlen(argv[3 + i]) >= SogeOrdLaengde)
            std::fprintf(stderr, "criterion %d cut to %d bytes, as the form holds it\n", i,
                         SogeOrdLaengde - 1);
    }

    // The bytes on disk of the data files that the run will read.
    long long bytes = 0;
    int files = 0;
    if (LaesValgteSkrifter(PrfFilNavn, [&](char*, const char* DataFilNavn) {
            struct stat st;
            if (fstatat(index_folder(), DataFilNavn, &st, 0) == 0 && S_ISREG(st.st_mode)) {
                bytes += st.st_size;
                ++files;
            }
            return true;
        }) != 0) {
        std::fprintf(stderr, "%s: the group file cannot be opened\n", PrfFilNavn);
        return 1;
    }
    char PrfFilData[150];
    LaesGruppeNavn(PrfFilNavn, PrfFilData);

    SearchRequest request;
    request.source = PublicationSource{PublicationSource::Kind::Group, PrfFilNavn};
    request.group_name = PrfFilData;
    request.criteria = SogeOrd;
    struct Quiet : SearchListener {
        bool wants_lines() const override { return false; }
    } listener;
    DataRec* DataPtr = nullptr;
    SearchCounts counts;
    auto start = std::chrono::steady_clock::now();
    const SearchOutcome outcome = run_search(request, listener, DataPtr, counts);
    auto slut = std::chrono::steady_clock::now();
    SletData(DataPtr);

    double seconds = std::chrono::duration<double>(slut - start).count();
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    std::printf("files=%d peak_kb=%ld%s\n", files, ru.ru_maxrss,
                outcome == SearchOutcome::OutOfMemory ? " stopped=memory" : "");
    std::printf("lines=%lld hits=%lld bytes=%lld seconds=%.6f\n", counts.lines_read, counts.hits,
                bytes, seconds);
    return 0;
}
