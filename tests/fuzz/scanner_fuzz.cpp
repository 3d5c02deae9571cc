// Arbitrary data-file bytes and criteria through the fast scanner and through the
// line-by-line reading: both must give the same hit lines, counts, progress line
// at every hit and at the end, and the same stop. Input: one control byte (its
// low three bits: refuse the n-th hit line, 0 never), four criteria each led by
// its length byte (taken modulo 8), one byte that says where the data is split
// into two files, then the data.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// The fuzz build links only the program's library; the reference reading lives
// with the tests, so it is compiled in here.
#include "support/reference_scan.cpp"

#include "fuzz/fuzz_support.h"

namespace {

void run_one(const std::uint8_t* data, std::size_t size) {
    const unsigned control = size > 0 ? data[0] : 0u;
    const std::vector<std::string> criteria = fuzzsupport::criteria_and_files(data, size, 1);

    const int stop = static_cast<int>(control & 7);
    const std::vector<std::string> names = {"A.DTA", "B.DTA"};
    testsupport::ScanOutcome ref = testsupport::scan_files(false, names, criteria, stop);
    testsupport::ScanOutcome fast = testsupport::scan_files(true, names, criteria, stop);
    if (!(ref == fast)) {
        std::fprintf(stderr, "reference: %s\nfast: %s\n", testsupport::describe(ref).c_str(),
                     testsupport::describe(fast).c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::make_work_folder("scanner_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::in_work_folder("scanner_fuzz", [&] { run_one(data, size); });
    return 0;
}
