// Random keys through the whole program on the test backend: the main menu over
// a small folder of group files, data files, help texts and lookup lists, the
// folder written afresh for every input. Each input byte is one key. At every
// key read:
//   - every list node alive has sound links (Next->Prev and Prev->Next lead back);
//   - on a list screen (overview, editor, help viewer, result viewer) with the
//     work area as the window, the cursor stands at column 1 of a work-area row
//     (1-21), and the 21 rows show a chain of live nodes with the cursor row on a
//     node that has at least row - 1 predecessors (blank after the chain's end);
//   - the window and the cursor lie on the screen.
// When the keys are used up the program is led out with x, Enter and Esc; it
// must end within a bounded number of keys. Afterwards no list node is alive
// and every group file parses: every line holds the backslash that ends the
// group name or the title (a typed name may hold backslashes of its own, and
// the editor keeps 12 characters after the first, so the name line need not
// end with one).
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "codepage/cp865.h"
#include "fuzz/fuzz_support.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "menu/menu.h"
#include "platform/test_seams.h"
#include "screen/console.h"
#include "screen/keys.h"

namespace {

FUZZ_CHECK void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "screen invariant broken: %s\n", what);
    for (int y = 0; y < kRows; ++y) {
        std::fprintf(stderr, "%2d|", y + 1);
        for (int x = 0; x < kCols; ++x) {
            unsigned char ch = console().cells[y][x].ch;
            std::fputc(ch >= 0x20 && ch < 0x7f ? ch : '.', stderr);
        }
        std::fputc('\n', stderr);
    }
    std::abort();
}

// --- the live list nodes ----------------------------------------------------
// The line list tells of every node it hands out and takes back. A dense array
// to go through them and an open-addressed table from a node to its place in
// the array.
// Beyond kMaxNodes nodes (lookup lists stacked thousands deep) the nodes are no
// longer followed and the input's node checks are left out. The tables are
// small, since the leak check reads them through at every input.
constexpr int kMaxNodes = 1 << 15;
constexpr int kBits = 16;
constexpr std::size_t kSlots = std::size_t{1} << kBits; // twice kMaxNodes
void* g_nodes[kMaxNodes];
int g_count = 0;
bool g_incomplete = false; // some nodes were not followed
struct Room {
    const void* node;
    int position;
};
Room g_table[kSlots];

FUZZ_CHECK std::size_t Hash(const void* p) {
    return static_cast<std::size_t>(
               (reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> (64 - kBits)) &
           (kSlots - 1);
}

// The slot that holds p, or the empty slot where it would go.
FUZZ_CHECK std::size_t Find(const void* p) {
    std::size_t i = Hash(p);
    while (g_table[i].node != nullptr && g_table[i].node != p)
        i = (i + 1) & (kSlots - 1);
    return i;
}

FUZZ_CHECK void notes(DataRec* p) {
    if (g_count == kMaxNodes) {
        g_incomplete = true;
        return;
    }
    g_table[Find(p)] = {p, g_count};
    g_nodes[g_count++] = p;
}

FUZZ_CHECK void forget(DataRec* p) {
    std::size_t i = Find(p);
    if (g_table[i].node == nullptr) return;
    // The last node of the array takes the freed one's place.
    const int position = g_table[i].position;
    void* last_one = g_nodes[--g_count];
    g_nodes[position] = last_one;
    g_table[Find(last_one)].position = position;
    // Removal from the table, moving back the entries that probed past the slot.
    g_table[i] = {nullptr, 0};
    for (std::size_t j = (i + 1) & (kSlots - 1); g_table[j].node != nullptr;
         j = (j + 1) & (kSlots - 1)) {
        Room e = g_table[j];
        g_table[j] = {nullptr, 0};
        g_table[Find(e.node)] = e;
    }
}

FUZZ_CHECK bool deliver(const DataRec* p) {
    return g_table[Find(p)].node != nullptr;
}

FUZZ_CHECK DataRec* Node(int i) {
    return static_cast<DataRec*>(g_nodes[i]);
}

// --- the screen ---------------------------------------------------------------
FUZZ_CHECK bool list_screen() {
    static const std::string titles[] = {DK("SKRIFTGRUPPE-OVERSIGT"),
                                         DK("AJOURFØRING AF SKRIFTGRUPPE"),
                                         DK("HJÆLP TIL KVELTARO"), DK("SØGE-RESULTAT")};
    const Console& c = console();
    if (c.win_left != 1 || c.win_top != 3 || c.win_right != 80 || c.win_bottom != 23) return false;
    for (const std::string& t : titles) {
        std::size_t x = 0;
        while (x < t.size() && c.cells[0][x].ch == static_cast<unsigned char>(t[x]))
            ++x;
        if (x == t.size()) return true;
    }
    return false;
}

// Does the window show the chain around Csr, Csr on row window_row?
FUZZ_CHECK bool shows_chain(DataRec* Csr, int window_row) {
    // Most nodes differ already in the first character.
    const unsigned char first = Csr->data[0] != 0 ? static_cast<unsigned char>(Csr->data[0]) : ' ';
    if (console().cells[window_row + 1][0].ch != first) return false;
    if (!fuzzsupport::row_shows(window_row, Csr->data)) return false;
    DataRec* Top = Csr;
    for (int i = 1; i < window_row; ++i) {
        if (Top->prev == nullptr) return false;
        Top = Top->prev;
    }
    DataRec* p = Top;
    for (int r = 1; r <= 21; ++r) {
        if (!fuzzsupport::row_shows(r, p != nullptr ? p->data : "")) return false;
        if (p != nullptr) p = p->next;
    }
    return true;
}

FUZZ_CHECK void check() {
    const Console& c = console();
    require(1 <= c.win_left && c.win_left <= c.win_right && c.win_right <= kCols, "window columns");
    require(1 <= c.win_top && c.win_top <= c.win_bottom && c.win_bottom <= kRows, "window rows");
    require(1 <= c.cur_x && c.cur_x <= kCols + 1 && 1 <= c.cur_y && c.cur_y <= kRows + 1,
            "cursor on the screen");
    if (g_incomplete) return;
    for (int i = 0; i < g_count; ++i) {
        DataRec* p = Node(i);
        if (p->next != nullptr) require(deliver(p->next) && p->next->prev == p, "Next link");
        if (p->prev != nullptr) require(deliver(p->prev) && p->prev->next == p, "Prev link");
    }
    if (!list_screen()) return;
    require(c.cur_x == 1 && c.cur_y >= 3 && c.cur_y <= 23, "cursor row in 1..21");
    const int window_row = c.cur_y - 2;
    for (int i = 0; i < g_count; ++i)
        if (shows_chain(Node(i), window_row)) return;
    // An empty list: nothing shown, the cursor on the first row.
    bool empty_window = window_row == 1;
    for (int r = 1; r <= 21 && empty_window; ++r)
        empty_window = fuzzsupport::row_shows(r, "");
    require(empty_window, "cursor node within a list the window shows");
}

// --- keys ---------------------------------------------------------------------
constexpr int kKeys[] = {'1',        '2',
                         'H',        'h',
                         'N',        'n',
                         'E',        'e',
                         key::Enter, key::Esc,
                         key::F1,    key::F3,
                         key::F4,    key::F7,
                         key::F8,    key::Up,
                         key::Down,  key::PgUp,
                         key::PgDn,  key::Del,
                         key::Space, key::Backspace,
                         key::Tab,   key::ShiftTab,
                         key::Home,  key::End,
                         key::Left,  key::Right,
                         key::Ins,   key::F2,
                         'a',        'x',
                         '\\',       ':',
                         '*',        0x91 /* æ */,
                         '.',        '/',
                         ' ',        '0'};
constexpr int kCountKeys = sizeof kKeys / sizeof kKeys[0];
constexpr size_t kMaxKeys = 4096; // keys taken from one input
// The way out once the input is used up: a typed line ends with x and Enter,
// every screen leaves on Esc.
constexpr int kWayOut[] = {'x', key::Enter, key::Esc, key::Esc};

struct FuzzBackend : Backend {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    int way_out = 0;

    int read_key() override {
        check();
        if (at < size) {
            uint8_t b = data[at++];
            // Most bytes are keys the screens know; the rest type characters.
            if (b < 200) return kKeys[b % kCountKeys];
            return 0x20 + (b - 200) * 4;
        }
        require(way_out < 400 + 8 * static_cast<int>(size), "the program does not end");
        return kWayOut[way_out++ % 4];
    }
    void present() override {}
};

// --- the folder ---------------------------------------------------------------
std::string lines(const char* text_of, int n) {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += std::string(text_of) + std::to_string(i) + "\r\n";
    return s;
}

// The folder's files afresh; its bin/ (the stand-in lp) stays.
void write_folder() {
    fuzzsupport::clear_folder(fuzzsupport::work_folder().work, "bin");
    fuzzsupport::write_file(
        "1.PRF", DK("Damp og færger\\") + std::string("\r\n* Damplokomotiver\\DAMP.DTA\r\n") +
                     DK("  Færger\\FAERGE.DTA") + "\r\n* Mangler\\MANGLER.DTA\r\n");
    fuzzsupport::write_file("2.PRF", "Mange\\\r\n" + lines("* Linie\\DAMP.DTA  ", 30));
    fuzzsupport::write_file("DAMP.DTA", "Damplokomotiver\r\n12\\DSB\\damp lokomotiv\\1950\r\n"
                                        "7\\SJ\\damp\\1960\r\n\x1a"
                                        "9\\DSB\\efter slut\\1970\r\n");
    fuzzsupport::write_file("FAERGE.DTA", DK("Færger") + std::string("\n3\\DSB\\") +
                                              DK("færge damp") + "\\1955\n\\\\\\\n" +
                                              std::string(200, 'y') + "\\DSB\\damp\\\n");
    fuzzsupport::write_file("help1", DK("Hjælp et") + std::string("\r\n") + lines("linie ", 25));
    fuzzsupport::write_file("help2", "Grupper\r\n\x01\x02\x07\x08\x09\x0b\x0c\x1b[1m\x7f\xff\r\n");
    fuzzsupport::write_file("help3", "Editor\r\n");
    fuzzsupport::write_file("baneforv", "DSB\r\nSJ\r\nNSB\r\n");
    fuzzsupport::write_file("sogeord", lines("ord", 5));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::make_work_folder("screen_fuzz");
    const std::string folder = fuzzsupport::work_folder().path;
    // Printing goes to a stand-in lp that swallows the text.
    fuzzsupport::in_work_folder("screen_fuzz", [] {
        mkdir("bin", 0700);
        fuzzsupport::write_file("bin/lp", "#!/bin/sh\ncat >/dev/null\n");
        chmod("bin/lp", 0700);
    });
    std::string path = folder + "/bin:" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
    seam::watch_nodes(notes, forget);
    return 0;
}

namespace {

void run_one(const uint8_t* data, size_t size) {
    write_folder();
    if (g_count == 0) g_incomplete = false;
    FuzzBackend fb;
    fb.data = data;
    // Long inputs (the seeds are whole data files) add time, not paths.
    fb.size = size < kMaxKeys ? size : kMaxKeys;
    console_reset();
    set_backend(&fb);
    main_menu();
    set_backend(nullptr);
    require(g_incomplete || g_count == 0, "list nodes left after the program ended");

    // Every group file parses.
    DIR* d = opendir(".");
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() < 4 || n.compare(n.size() - 4, 4, ".PRF") != 0) continue;
        FILE* f = std::fopen(n.c_str(), "rb");
        if (!f) continue;
        std::string s;
        char buf[4096];
        for (size_t k; (k = std::fread(buf, 1, sizeof buf, f)) > 0;)
            s.append(buf, k);
        std::fclose(f);
        size_t start = 0;
        bool first_one = true;
        while (start < s.size()) {
            size_t end_of = s.find("\r\n", start);
            require(end_of != std::string::npos, "group file line without CR LF");
            std::string line_text = s.substr(start, end_of - start);
            require(line_text.find('\\') != std::string::npos,
                    first_one ? "name line without its backslash"
                              : "publication line without backslash");
            first_one = false;
            start = end_of + 2;
        }
    }
    closedir(d);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::in_work_folder("screen_fuzz", [&] { run_one(data, size); });
    return 0;
}
