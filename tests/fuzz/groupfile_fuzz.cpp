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

#include "fuzz/fuzz_support.h"
#include "formats/groupfile.h"
#include "lines/lines.h"
#include "ui/notices.h"
#include "screen/console.h"
#include "screen/test_backend.h"

namespace {

using Linier = std::vector<std::pair<std::string, std::string>>;

TestBackend g_keys; // no keys: a notice or message that waits ends the run
void fail(const char* what) {
    fuzzsupport::fail("groupfile_fuzz", what);
}

// The group name read from a file, checked against the reader's promises.
std::string Navn(const char* fil) {
    char Ind[150];
    LaesGruppeNavn(fil, Ind);
    std::size_t n = strnlen(Ind, sizeof Ind);
    if (n >= sizeof Ind) fail("a group name without its end");
    if (std::memchr(Ind, '\n', n) || std::memchr(Ind, '\\', n))
        fail("a newline or backslash in a name");
    return Ind;
}

// The selected lines the search would take, each checked.
Linier Valgte(const char* fil) {
    Linier out;
    int r = LaesValgteSkrifter(fil, [&](char* Linie, const char* DataFilNavn) {
        std::size_t n = strnlen(Linie, 150);
        if (n >= 150 || Linie[0] != '*') fail("a selected line that does not begin with *");
        if (std::memchr(Linie, '\n', n) || std::memchr(Linie, '\\', n))
            fail("a newline or backslash in a line");
        if (std::strlen(DataFilNavn) >= 150 || std::strchr(DataFilNavn, '\n'))
            fail("a bad data file name");
        out.emplace_back(Linie, DataFilNavn);
        return true;
    });
    if (r != 0) fail("the group file could not be read");
    return out;
}

Linier Noder(const DataRec* head) {
    Linier out;
    const DataRec* prev = nullptr;
    for (const DataRec* p = head; p != nullptr; prev = p, p = p->Next) {
        if (p->Prev != prev) fail("a node's Prev is not the node before it");
        if (std::strlen(p->Data) > 80 || std::strlen(p->FilNavn) > 12)
            fail("a node over its limits");
        out.emplace_back(p->Data, p->FilNavn);
    }
    return out;
}

void run_one(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::write_file("IND.PRF", std::string(reinterpret_cast<const char*>(data), size));

    std::string navn = Navn("IND.PRF");
    Linier valgte = Valgte("IND.PRF");
    const char* filer[] = {"IND.PRF", ""};
    DataRec* DataPtr = nullptr;
    if (IndlasData(DataPtr, filer) != 0) fail("loading ran out of memory");
    Linier noder = Noder(DataPtr);

    // The name line is the first node; the reader's lines come in node order.
    if (!noder.empty() && noder[0].first != navn.substr(0, 80))
        fail("the name is not the first node");
    if (noder.empty() && !navn.empty()) fail("a name without a line");
    std::size_t i = 0;
    for (const auto& [linie, fil] : valgte) {
        std::pair<std::string, std::string> kort(linie.substr(0, 80), fil.substr(0, 12));
        while (i < noder.size() && noder[i] != kort)
            ++i;
        if (i == noder.size()) fail("a selected line that the editor did not load");
        ++i;
    }

    if (SaveData(DataPtr, "UD.PRF", "\\") != 0) fail("saving failed");
    SletData(DataPtr);
    Linier stjerner;
    for (const auto& n : noder)
        if (!n.first.empty() && n.first[0] == '*') stjerner.push_back(n);
    if (Valgte("UD.PRF") != stjerner)
        fail("after a save the search does not take the starred lines");
    if (Navn("UD.PRF") != (noder.empty() ? std::string() : noder[0].first))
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
