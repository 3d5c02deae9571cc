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

#include "codepage/cp865.h"
#include "data/table.h"
#include "data/text_lines.h"
#include "data/update.h"
#include "fuzz/fuzz_support.h"

namespace {

void fail(const char* what) {
    fuzzsupport::fail("data_fuzz", what);
}

std::string utf8(const Field& f) {
    std::string s;
    for (const InputChar& t : f)
        cp865::append_utf8(s, t.code);
    return s;
}

std::vector<std::vector<std::string>> rows(std::string_view in, TableForm form) {
    std::vector<std::vector<std::string>> out;
    CharReader L = new_reader(in);
    std::vector<Field> R;
    InputChar start;
    InputStop S;
    long last_line = 0;
    ReadStep r;
    while ((r = read_row(L, form, R, start, S)) == ReadStep::Read) {
        if (start.line <= last_line) fail("a row that does not begin on a later line");
        last_line = start.line;
        std::vector<std::string> fields;
        for (const Field& f : R) {
            for (const InputChar& t : f)
                if (t.line < start.line || t.column < 1 || t.code == '\n' || t.code == '\r')
                    fail("a character out of place");
            fields.push_back(utf8(f));
        }
        out.push_back(fields);
    }
    if (r == ReadStep::Stopped && (S.message.empty() || S.line < 1 || S.column < 1))
        fail("a stop without place");
    return out;
}

// The records of the input fed in blocks of that size; a cut record as "!".
std::vector<std::string> records(std::string_view in, std::size_t block, bool quotes) {
    std::vector<std::string> out;
    long last = 0;
    RecordSink sink = [&](const Record& r) {
        if (r.line <= last) fail("a record that does not begin on a later line");
        if (r.bytes.size() > kMaxRecordBytes + 1) fail("a record held beyond its bound");
        last = r.line;
        out.push_back(r.too_long ? "!" : std::string(r.bytes));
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
    LineSplitter D;
    auto on_each = [&out](const TextLine& L) {
        out.emplace_back(L.text);
        return true;
    };
    for (std::size_t i = 0; i < in.size(); i += block)
        split_block(D, in.substr(i, block), on_each);
    split_end(D, on_each);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    rows(in, TableForm::Plain);
    rows(in, TableForm::Tsv);
    for (const auto& row : rows(in, TableForm::Csv)) {
        // After a first row, so that a leading U+FEFF is no byte order mark.
        std::string again = "x\n" + table_row(row, TableForm::Csv);
        auto back = rows(again, TableForm::Csv);
        if (back.size() != 2 || back[1] != row) fail("a CSV row that does not come back");
    }

    for (bool quotes : {false, true})
        if (records(in, 1, quotes) != records(in, in.size() + 1, quotes))
            fail("records depend on the blocks");

    std::vector<std::string> whole = lines(in, in.size() + 1);
    if (lines(in, 1) != whole) fail("lines depend on the blocks");

    // A group file without lines has no name line and is never merged.
    if (whole.empty()) return 0;
    std::vector<DataFileTitle> files = {
        {"A.DTA", "Amager"}, {"b.dta", std::string(200, 'b')}, {"C.DTA", whole[0]}};
    for (bool select : {false, true}) {
        Update once = update_group(whole, files, select);
        if (once.line_texts.empty() || once.line_texts[0] != whole[0]) fail("line 1 not kept");
        Update twice = update_group(once.line_texts, files, select);
        if (!twice.changes.empty() || twice.line_texts != once.line_texts)
            fail("a second merge changes something");
    }
    return 0;
}
