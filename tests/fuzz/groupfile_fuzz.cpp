// Arbitrary bytes as a group file: the overview's name read, the search's
// reader of selected lines and the editor's load and save must agree with one
// another: the name is the first line's text, every selected line the reader
// passes is a loaded line, and after a save the reader passes exactly the
// loaded lines that begin with "*".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "formats/groupfile.h"
#include "fuzz/fuzz_support.h"
#include "lines/lines.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "ui/notices.h"

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

TestBackend g_keys; // no keys: a notice or message that waits ends the run
void fail(const char* what) {
    fuzzsupport::fail("groupfile_fuzz", what);
}

// The group name read from a file, checked against the reader's promises.
std::string Name(const char* fname) {
    char into[150];
    read_group_name_into(fname, into);
    std::size_t n = strnlen(into, sizeof into);
    if (n >= sizeof into) fail("a group name without its end");
    if (std::memchr(into, '\n', n) || std::memchr(into, '\\', n))
        fail("a newline or backslash in a name");
    return into;
}

// The selected lines the search would take, each checked.
Lines selected(const char* fname) {
    Lines out;
    int r = read_selected_publications(fname, [&](char* line, const char* data_file_name) {
        std::size_t n = strnlen(line, 150);
        if (n >= 150 || line[0] != '*') fail("a selected line that does not begin with *");
        if (std::memchr(line, '\n', n) || std::memchr(line, '\\', n))
            fail("a newline or backslash in a line");
        if (std::strlen(data_file_name) >= 150 || std::strchr(data_file_name, '\n'))
            fail("a bad data file name");
        out.emplace_back(line, data_file_name);
        return true;
    });
    if (r != 0) fail("the group file could not be read");
    return out;
}

Lines nodes(const DataRec* head) {
    Lines out;
    const DataRec* prev = nullptr;
    for (const DataRec* p = head; p != nullptr; prev = p, p = p->next) {
        if (p->prev != prev) fail("a node's Prev is not the node before it");
        if (std::strlen(p->data) > 80 || std::strlen(p->file_name) > 12)
            fail("a node over its limits");
        out.emplace_back(p->data, p->file_name);
    }
    return out;
}

void run_one(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::write_file("IND.PRF", std::string(reinterpret_cast<const char*>(data), size));

    std::string name_text = Name("IND.PRF");
    Lines selected_ones = selected("IND.PRF");
    const char* files[] = {"IND.PRF", ""};
    DataRec* DataPtr = nullptr;
    if (load_lists_with_notice(DataPtr, files) != LoadOutcome::Loaded)
        fail("loading ran out of memory");
    Lines node_count = nodes(DataPtr);

    // The name line is the first node; the reader's lines come in node order.
    if (!node_count.empty() && node_count[0].first != name_text.substr(0, 80))
        fail("the name is not the first node");
    if (node_count.empty() && !name_text.empty()) fail("a name without a line");
    std::size_t i = 0;
    for (const auto& [line_text, fname] : selected_ones) {
        std::pair<std::string, std::string> short_text(line_text.substr(0, 80),
                                                       fname.substr(0, 12));
        while (i < node_count.size() && node_count[i] != short_text)
            ++i;
        if (i == node_count.size()) fail("a selected line that the editor did not load");
        ++i;
    }

    if (save_data(DataPtr, "UD.PRF", "\\") != SaveOutcome::Saved) fail("saving failed");
    free_list(DataPtr);
    Lines stars;
    for (const auto& n : node_count)
        if (!n.first.empty() && n.first[0] == '*') stars.push_back(n);
    if (selected("UD.PRF") != stars)
        fail("after a save the search does not take the starred lines");
    if (Name("UD.PRF") != (node_count.empty() ? std::string() : node_count[0].first))
        fail("the saved name changed");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::make_work_folder("groupfile_fuzz");
    set_backend(&g_keys);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Group files are names in the current folder; the fuzzer's own paths may be
    // relative to its folder, so each run goes there and back.
    fuzzsupport::in_work_folder("groupfile_fuzz", [&] { run_one(data, size); });
    return 0;
}
