// Arbitrary data-file bytes and criteria through the search run. Input: one
// control byte (its high bit makes a node allocation fail, the next one sets a
// node budget instead, its low six bits say which or how many), four criteria
// each ended by a newline, then the data file's bytes. Checked: the list's
// links and limits, the count of lines read against the pieces that text mode
// and the 149-byte reads make, and the list's length against the hits. Then
// the same bytes as three data files (all of them, their first half, their
// second half): the run with 1, 2 and 8 workers against the one-thread run over
// the line-by-line reading, with the same memory stop: the same list, counts,
// notices and screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz/fuzz_support.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"

// The fuzz build links only the program's library; the reference run lives in
// the test support files.
#include "platform/test_seams.h"
#include "support/reference_run.cpp"
#include "support/reference_scan.cpp"

namespace {

// The pieces the run reads: CR dropped, 0x1A ends the file, a piece ends after a
// newline or after 149 bytes.
long long pieces(const std::string& bytes) {
    long long n = 0;
    int cur = 0;
    for (unsigned char b : bytes) {
        if (b == 0x1A) break;
        if (b == '\r') continue;
        if (++cur == 149 || b == '\n') {
            ++n;
            cur = 0;
        }
    }
    return n + (cur > 0 ? 1 : 0);
}

void Check(bool ok) {
    if (!ok) std::abort();
}

// The memory stop the control byte asks for.
void out_of_memory_run(unsigned char control) {
    seam::fail_alloc_at((control & 0x80) ? (control & 0x3F) + 1 : 0);
    seam::set_node_budget((control & 0xC0) == 0x40 ? (control & 0x3F) + 1 : 0);
}

// A run over the three files with that many workers (0: the reference run):
// everything it shows and gives, as one text.
std::string run(int threads, CriteriaFields criteria, unsigned char control) {
    TestBackend tb;
    console_reset();
    set_backend(&tb);
    if (threads > 0) setenv("KVELTARO_THREADS", std::to_string(threads).c_str(), 1);
    out_of_memory_run(control);
    LineList result;
    DataRec*& DataPtr = result.head_ref();
    SearchCounts totals;
    const int outcome =
        threads > 0 ? run_screen_search("3.PRF", "Gruppe", criteria, result, totals) ==
                          SearchOutcome::OutOfMemory
                    : testsupport::reference_run("3.PRF", "Gruppe", criteria, DataPtr, totals);
    out_of_memory_run(0);
    unsetenv("KVELTARO_THREADS");
    std::string u = std::to_string(outcome) + " " + std::to_string(totals.lines_read) + " " +
                    std::to_string(totals.hits) + " " + std::to_string(tb.reads) + "\n";
    for (const DataRec* p = DataPtr; p; p = p->next)
        (u += p->data) += '\n';
    u += screen_dump();
    result.reset();
    set_backend(nullptr);
    return u;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char templ[] = "/tmp/kveltaro-search-fuzz-XXXXXX";
    if (!mkdtemp(templ) || chdir(templ) != 0) std::abort();
    fuzzsupport::write_file("1.PRF", "Gruppe\\\r\n* Skrift\\A.DTA\r\n");
    fuzzsupport::write_file("3.PRF", "Gruppe\\\r\n* A\\A.DTA\r\n* B\\B.DTA\r\n* C\\C.DTA\r\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string in(reinterpret_cast<const char*>(data), size);
    unsigned char control = static_cast<unsigned char>(in[0]);
    std::size_t pos = 1;
    char criteria[kCriteriaCount][kCriterionSize] = {};
    for (int i = 0; i < kCriteriaCount; ++i) {
        std::size_t nl = in.find('\n', pos);
        std::string field = in.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        std::snprintf(criteria[i], kCriterionSize, "%s", field.c_str());
        pos = nl == std::string::npos ? in.size() : nl + 1;
    }
    std::string data_file = in.substr(pos);
    fuzzsupport::write_file("A.DTA", data_file);

    TestBackend tb;
    console_reset();
    set_backend(&tb);
    out_of_memory_run(control);

    LineList result;

    DataRec*& DataPtr = result.head_ref();
    SearchCounts totals;
    int outcome = run_screen_search("1.PRF", "Gruppe", criteria, result, totals) ==
                  SearchOutcome::OutOfMemory;
    out_of_memory_run(0);

    long long nodes = 0;
    const DataRec* prev = nullptr;
    for (const DataRec* p = DataPtr; p; prev = p, p = p->next) {
        Check(p->prev == prev);
        Check(std::strlen(p->data) <= 80);
        Check(std::strcmp(p->file_name, " ") == 0);
        ++nodes;
    }
    Check(totals.hits <= totals.lines_read);
    if (outcome == 0) Check(totals.lines_read == pieces(data_file));
    if (!(control & 0xC0)) {
        // Nothing failed: the header, the publication's two lines when it has
        // hits, one line per hit and the totals.
        Check(outcome == 0);
        Check(nodes == 5 + (totals.hits > 0 ? 2 : 0) + totals.hits + 4);
    }
    result.reset();
    set_backend(nullptr);

    fuzzsupport::write_file("B.DTA", data_file.substr(0, data_file.size() / 2));
    fuzzsupport::write_file("C.DTA", data_file.substr(data_file.size() / 2));
    const std::string Ref = run(0, criteria, control);
    for (int t : {1, 2, 8})
        Check(run(t, criteria, control) == Ref);
    return 0;
}
