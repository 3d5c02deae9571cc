// Arbitrary data-file bytes and criteria through the forgiving search: the fast
// scanner must give what the line-by-line reading gives when it folds each
// field whole, and every hit of the exact search must be one of its hits, in
// the same order. Input: one control byte (bit 0: a year range from the next
// two bytes, 1900 plus each), four criteria each led by its length byte (taken
// modulo 8), one byte that says where the data is split into two files, then
// the data.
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
    std::size_t i = 0;
    auto byte = [&]() -> unsigned { return i < size ? data[i++] : 0u; };
    const unsigned control = byte();
    CriteriaRules rules{Comparison::Forgiving, {}};
    if (control & 1) {
        const int a = 1900 + static_cast<int>(byte() % 128),
                  b = 1900 + static_cast<int>(byte() % 128);
        rules.years = YearRange{a & 1 ? a : YearRange::kOpenEnd, b & 1 ? b : YearRange::kOpenEnd};
    }
    const std::vector<std::string> criteria = fuzzsupport::criteria_and_files(data, size, i);
    const std::vector<std::string> names = {"A.DTA", "B.DTA"};
    testsupport::ScanOutcome ref = testsupport::scan_files(false, names, criteria, 0, rules);
    testsupport::ScanOutcome fast = testsupport::scan_files(true, names, criteria, 0, rules);
    if (!(ref == fast)) {
        std::fprintf(stderr, "reference: %s\nfast: %s\n", testsupport::describe(ref).c_str(),
                     testsupport::describe(fast).c_str());
        std::abort();
    }
    CriteriaRules exact_rules = rules;
    exact_rules.comparison = Comparison::Exact;
    testsupport::ScanOutcome exact = testsupport::scan_files(true, names, criteria, 0, exact_rules);
    if (!testsupport::hits_in_order(exact, fast)) {
        std::fprintf(stderr, "exact: %s\nforgiving: %s\n", testsupport::describe(exact).c_str(),
                     testsupport::describe(fast).c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::make_work_folder("fold_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::in_work_folder("fold_fuzz", [&] { run_one(data, size); });
    return 0;
}
