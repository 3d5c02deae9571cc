// kveltaro-bench FOLDER GROUPFILE BANEFORV [KEYWORD1 [KEYWORD2 [KEYWORD3]]]
//
// Runs the search run that the criteria form starts, on the console's test
// backend, in FOLDER, over the selected data files of GROUPFILE, and leaves the
// result viewer at once. Its last line reads
//     lines=N hits=M bytes=B seconds=S
// (lines read, hits, the bytes of the data files that the run read, wall seconds
// of the run alone; the line before gives the files read). The criteria are
// taken as bytes, as the program holds them (code page 865). An empty BANEFORV
// ("") gives no administration.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "formats/groupfile.h"
#include "platform/filebytes.h"
#include "lines/lines.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"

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

    // The group file is looked at only to say that it cannot be opened; the
    // data files are counted as the run reads them.
    const int prf = open_for_reading(PrfFilNavn);
    if (prf < 0) {
        std::fprintf(stderr, "%s: the group file cannot be opened\n", PrfFilNavn);
        return 1;
    }
    close(prf);
    char PrfFilData[150];
    LaesGruppeNavn(PrfFilNavn, PrfFilData);

    TestBackend tb;
    set_backend(&tb);
    console_reset();
    tb.script("<Esc>");

    DataRec* DataPtr = nullptr;
    SoegeTal Tal;
    auto start = std::chrono::steady_clock::now();
    int stop = SoegeKoersel(PrfFilNavn, PrfFilData, SogeOrd, DataPtr, Tal);
    auto slut = std::chrono::steady_clock::now();
    DisplaySogeResult(DataPtr);
    set_backend(nullptr);

    double seconds = std::chrono::duration<double>(slut - start).count();
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    const FileReadTotals read = file_read_totals();
    std::printf("files=%lld presents=%d peak_kb=%ld%s\n", read.files, tb.presents, ru.ru_maxrss,
                stop ? " stopped=memory" : "");
    std::printf("lines=%lld hits=%lld bytes=%lld seconds=%.6f\n", Tal.AntLinierLast, Tal.AntHits,
                read.bytes, seconds);
    return 0;
}
