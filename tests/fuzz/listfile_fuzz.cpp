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

#include "fuzz/fuzz_support.h"
#include "lines/lines.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "ui/notices.h"

namespace {

TestBackend g_keys; // no keys: a notice or message that waits ends the run
void fail(const char* what) {
    fuzzsupport::fail("listfile_fuzz", what);
}

std::vector<std::pair<std::string, std::string>> checked_lines(const DataRec* head) {
    std::vector<std::pair<std::string, std::string>> out;
    const DataRec* prev = nullptr;
    for (const DataRec* p = head; p != nullptr; p = p->next) {
        if (p->prev != prev) fail("a node's Prev is not the node before it");
        if (std::strlen(p->data) > 80) fail("Data longer than 80");
        if (std::strlen(p->file_name) > 12) fail("FilNavn longer than 12");
        out.emplace_back(p->data, p->file_name);
        prev = p;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::make_work_folder("listfile_fuzz");
    set_backend(&g_keys);
    return 0;
}

namespace {

void run_one(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::write_file("IN.LST", std::string(reinterpret_cast<const char*>(data), size));

    const char* in[] = {"in.lst", ""}; // found without regard to case
    DataRec* DataPtr = nullptr;
    if (load_lists_with_notice(DataPtr, in) != LoadOutcome::Loaded)
        fail("loading ran out of memory");
    auto first = checked_lines(DataPtr);

    if (save_data(DataPtr, "OUT.LST", "\\") != SaveOutcome::Saved) fail("saving failed");
    free_list(DataPtr);
    DataPtr = nullptr;
    const char* out[] = {"OUT.LST", ""};
    if (load_lists_with_notice(DataPtr, out) != LoadOutcome::Loaded)
        fail("reloading ran out of memory");
    auto again = checked_lines(DataPtr);
    free_list(DataPtr);
    if (again != first) fail("a saved list does not load as it was");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The list files are names in the current folder; the fuzzer's own paths
    // may be relative to its folder, so each run goes there and back.
    fuzzsupport::in_work_folder("listfile_fuzz", [&] { run_one(data, size); });
    return 0;
}
