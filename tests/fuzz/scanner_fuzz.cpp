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

void KoerEn(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    auto byte = [&]() -> unsigned { return i < size ? data[i++] : 0u; };
    const unsigned styr = byte();
    std::vector<std::string> kriterier(4);
    for (std::string& k : kriterier) {
        unsigned n = byte() % 8;
        for (; n > 0 && i < size; --n) {
            char c = static_cast<char>(data[i++]);
            if (c != 0) k += c; // a criterion is a text: a zero would end it
        }
    }
    const unsigned del = byte();
    std::string bytes(reinterpret_cast<const char*>(data) + i, size - i);
    const std::size_t snit = bytes.empty() ? 0 : (del * bytes.size()) / 256;
    fuzzsupport::write_file("A.DTA", bytes.substr(0, snit));
    fuzzsupport::write_file("B.DTA", bytes.substr(snit));

    const int stop = static_cast<int>(styr & 7);
    const std::vector<std::string> navne = {"A.DTA", "B.DTA"};
    testsupport::ScanOutcome ref = testsupport::scan_files(false, navne, kriterier, stop);
    testsupport::ScanOutcome hurtig = testsupport::scan_files(true, navne, kriterier, stop);
    if (!(ref == hurtig)) {
        std::fprintf(stderr, "reference: %s\nfast: %s\n", testsupport::describe(ref).c_str(),
                     testsupport::describe(hurtig).c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::make_work_folder("scanner_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::in_work_folder("scanner_fuzz", [&] { KoerEn(data, size); });
    return 0;
}
