// Arbitrary bytes as a list file: loaded, its links and field limits checked,
// saved with the backslash and loaded again, which must give the same lines.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "lines/lines.h"
#include "screen/console.h"
#include "screen/test_backend.h"

namespace {

TestBackend g_keys; // no keys: a notice or message that waits ends the run
char g_dir[] = "/tmp/kveltaro-fuzz-XXXXXX";
int g_home = -1, g_work = -1; // the fuzzer's own folder (its corpus paths) and ours

void remove_work() {
    if (g_work < 0) return;
    unlinkat(g_work, "IN.LST", 0);
    unlinkat(g_work, "OUT.LST", 0);
    rmdir(g_dir);
}

void fail(const char* what) {
    std::fprintf(stderr, "listfile_fuzz: %s\n", what);
    std::abort();
}

std::vector<std::pair<std::string, std::string>> checked_lines(const DataRec* head) {
    std::vector<std::pair<std::string, std::string>> out;
    const DataRec* prev = nullptr;
    for (const DataRec* p = head; p != nullptr; p = p->Next) {
        if (p->Prev != prev) fail("a node's Prev is not the node before it");
        if (std::strlen(p->Data) > 80) fail("Data longer than 80");
        if (std::strlen(p->FilNavn) > 12) fail("FilNavn longer than 12");
        out.emplace_back(p->Data, p->FilNavn);
        prev = p;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_home < 0 || mkdtemp(g_dir) == nullptr) fail("no working folder");
    g_work = open(g_dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_work < 0) fail("no working folder");
    std::atexit(remove_work);
    set_backend(&g_keys);
    return 0;
}

namespace {

void run_one(const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen("IN.LST", "wb");
    if (f == nullptr) fail("cannot write the input");
    if (size > 0 && std::fwrite(data, 1, size, f) != size) fail("cannot write the input");
    std::fclose(f);

    const char* in[] = {"in.lst", ""}; // found without regard to case
    DataRec* DataPtr = nullptr;
    if (IndlasData(DataPtr, in) != 0) fail("loading ran out of memory");
    auto first = checked_lines(DataPtr);

    if (SaveData(DataPtr, "OUT.LST", "\\") != 0) fail("saving failed");
    SletData(DataPtr);
    DataPtr = nullptr;
    const char* out[] = {"OUT.LST", ""};
    if (IndlasData(DataPtr, out) != 0) fail("reloading ran out of memory");
    auto again = checked_lines(DataPtr);
    SletData(DataPtr);
    if (again != first) fail("a saved list does not load as it was");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The list files are names in the current folder; the fuzzer's own paths
    // may be relative to its folder, so each run goes there and back.
    if (fchdir(g_work) != 0) fail("cannot enter the working folder");
    run_one(data, size);
    if (fchdir(g_home) != 0) fail("cannot go back");
    return 0;
}
