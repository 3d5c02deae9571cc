// Arbitrary bytes as the companion's inputs: as plain text, CSV and TSV rows
// (every read ends, positions only grow, every CSV row written and read again
// gives its fields back), as records (the same in one block as byte by byte,
// none held beyond its bound), as text-mode lines (the same in one block as byte by
// byte), and as a group's lines for the merge with the folder (a second merge
// changes nothing).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/opdatering.h"
#include "data/tabel.h"
#include "data/tekstlinjer.h"
#include "fuzz/fuzz_support.h"
#include "codepage/cp865.h"

namespace {

void fail(const char* what) {
    fuzzsupport::fail("data_fuzz", what);
}

std::string utf8(const Felt& f) {
    std::string s;
    for (const Tegn& t : f)
        cp865::append_utf8(s, t.Kode);
    return s;
}

std::vector<std::vector<std::string>> rows(std::string_view in, TabelForm form) {
    std::vector<std::vector<std::string>> out;
    TegnLaeser L = NyLaeser(in);
    std::vector<Felt> R;
    Tegn start;
    Stop S;
    long last_line = 0;
    int r;
    while ((r = LaesRaekke(L, form, R, start, S)) == 1) {
        if (start.Linje <= last_line) fail("a row that does not begin on a later line");
        last_line = start.Linje;
        std::vector<std::string> fields;
        for (const Felt& f : R) {
            for (const Tegn& t : f)
                if (t.Linje < start.Linje || t.Kolonne < 1 || t.Kode == '\n' || t.Kode == '\r')
                    fail("a character out of place");
            fields.push_back(utf8(f));
        }
        out.push_back(fields);
    }
    if (r < 0 && (S.Besked.empty() || S.Linje < 1 || S.Kolonne < 1)) fail("a stop without place");
    return out;
}

// The records of the input fed in blocks of that size; a cut record as "!".
std::vector<std::string> records(std::string_view in, std::size_t block, bool quotes) {
    std::vector<std::string> out;
    long last = 0;
    RecordSink sink = [&](const Record& r) {
        if (r.Line <= last) fail("a record that does not begin on a later line");
        if (r.Bytes.size() > kMaxRecordBytes + 1) fail("a record held beyond its bound");
        last = r.Line;
        out.push_back(r.TooLong ? "!" : std::string(r.Bytes));
        return true;
    };
    RecordSplitter s(quotes);
    bool go = true;
    for (std::size_t i = 0; go && i < in.size(); i += block)
        go = s.add(in.substr(i, block), sink);
    if (go) s.finish(sink);
    return out;
}

std::vector<std::string> lines(std::string_view in, std::size_t block) {
    std::vector<std::string> out;
    LinjeDeler D;
    auto paa = [&out](const TekstLinje& L) {
        out.emplace_back(L.Tekst);
        return true;
    };
    for (std::size_t i = 0; i < in.size(); i += block)
        DelBlok(D, in.substr(i, block), paa);
    DelSlut(D, paa);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    rows(in, TabelForm::Tekst);
    rows(in, TabelForm::Tsv);
    for (const auto& row : rows(in, TabelForm::Csv)) {
        // After a first row, so that a leading U+FEFF is no byte order mark.
        std::string again = "x\n" + TabelRaekke(row, TabelForm::Csv);
        auto back = rows(again, TabelForm::Csv);
        if (back.size() != 2 || back[1] != row) fail("a CSV row that does not come back");
    }

    for (bool quotes : {false, true})
        if (records(in, 1, quotes) != records(in, in.size() + 1, quotes))
            fail("records depend on the blocks");

    std::vector<std::string> whole = lines(in, in.size() + 1);
    if (lines(in, 1) != whole) fail("lines depend on the blocks");

    // A group file without lines has no name line and is never merged.
    if (whole.empty()) return 0;
    std::vector<DataFilTitel> files = {
        {"A.DTA", "Amager"}, {"b.dta", std::string(200, 'b')}, {"C.DTA", whole[0]}};
    for (bool select : {false, true}) {
        Opdatering once = Opdater(whole, files, select);
        if (once.Linjer.empty() || once.Linjer[0] != whole[0]) fail("line 1 not kept");
        Opdatering twice = Opdater(once.Linjer, files, select);
        if (!twice.Aendringer.empty() || twice.Linjer != once.Linjer)
            fail("a second merge changes something");
    }
    return 0;
}
