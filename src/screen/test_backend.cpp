// Scripted keys and screen read-back for tests and benchmarks.
#include "screen/test_backend.h"

#include <cstdio>
#include <cstdlib>

#include "codepage/cp865.h"
#include "screen/keys.h"

namespace {
// Names are compared exactly and with case, so "Esc" is known and "esc" is not; Backspace has two
// names for one code.
struct Name {
    const char* name;
    int code;
};
constexpr Name kNames[] = {
    {"Backspace", key::Backspace},
    {"BS", key::Backspace},
    {"Tab", key::Tab},
    {"Enter", key::Enter},
    {"Esc", key::Esc},
    {"Space", key::Space},
    {"ShiftTab", key::ShiftTab},
    {"F1", key::F1},
    {"F2", key::F2},
    {"F3", key::F3},
    {"F4", key::F4},
    {"F5", key::F5},
    {"F6", key::F6},
    {"F7", key::F7},
    {"F8", key::F8},
    {"F9", key::F9},
    {"F10", key::F10},
    {"F11", key::F11},
    {"F12", key::F12},
    {"Home", key::Home},
    {"End", key::End},
    {"Up", key::Up},
    {"Down", key::Down},
    {"Left", key::Left},
    {"Right", key::Right},
    {"PgUp", key::PgUp},
    {"PgDn", key::PgDn},
    {"Ins", key::Ins},
    {"Del", key::Del},
};
} // namespace

// The table is searched first, so its names win over the Alt rule. The result is a key code or -1;
// script() relies on unknown names not being positive.
int key_by_name(const std::string& name) {
    for (const Name& n : kNames)
        if (name == n.name) return n.code;
    // Alt with a letter, digit, '-' or '=': AltX, Alt1, Alt-.
    if (name.size() == 4 && name.compare(0, 3, "Alt") == 0) {
        // A zero from key::alt means no code for that character, and the name then counts as
        // unknown.
        int code = key::alt(static_cast<unsigned char>(name[3]));
        if (code != 0) return code;
    }
    return -1;
}

// Snapshot points at the front of the queue are used up first, so a point after the last key of a
// script is only stored if the screen reads once more. Two points in a row are both stored in the
// same read.
int TestBackend::read_key() {
    while (!keys.empty() && keys.front() < 0) {
        // Entry -1 gives index 0, entry -2 index 1. The name is copied because on_snap may call
        // script(), which can grow points_ and move its strings.
        const std::string name = points_[static_cast<std::size_t>(-1 - keys.front())];
        keys.pop_front();
        // The stored screen is a copy, so later drawing does not change it.
        snaps_[name].screen = console();
        if (on_snap) on_snap(name);
    }
    // The callback gets the number of earlier reads, 0 at the first one. It runs before the queue
    // is tested for a key, so a key it appends to an empty queue is returned by this same read.
    if (on_read) on_read(reads);
    ++reads;
    if (!keys.empty()) {
        int k = keys.front();
        keys.pop_front();
        return k;
    }
    // The first 200 reads past the end return Esc, which lets nested screens close one by one; the
    // 201st aborts. A further script() does not reset the count.
    if (++reads_after_end > 200) {
        std::fprintf(stderr, "test backend: the screen keeps reading keys after its script\n%s",
                     screen_dump().c_str());
        std::abort();
    }
    return key::Esc;
}

void TestBackend::script(const std::string& s) {
    // UTF-8 characters become their code page codes.
    std::string cp = cp865::from_utf8(s);
    for (std::size_t i = 0; i < cp.size(); ++i) {
        if (cp[i] == '<' && i + 1 < cp.size() && cp[i + 1] == '<') {
            keys.push_back('<');
            ++i;
            continue;
        }
        if (cp[i] != '<') {
            // Without the cast a code above 127 could turn negative where char is signed and be
            // taken for a snapshot point: code 155 would become -101.
            keys.push_back(static_cast<unsigned char>(cp[i]));
            continue;
        }
        const std::size_t e = cp.find('>', i);
        // A missing '>' gives an empty name, which matches no key and ends in the abort below, so
        // i = e never sees npos.
        const std::string name = e == std::string::npos ? "" : cp.substr(i + 1, e - i - 1);
        const int k = key_by_name(name);
        if (k > 0) {
            keys.push_back(k);
        } else if (name.rfind("Snap:", 0) == 0 && name.size() > 5) {
            // The name goes in before the size is taken: the first point has size 1 and is queued
            // as -1, which read_key() turns back into index 0.
            points_.push_back(name.substr(5));
            keys.push_back(-static_cast<int>(points_.size()));
        } else {
            std::fprintf(stderr,
                         "test backend: unknown key <%s> in the script \"%s\" (a '<' is \"<<\")\n",
                         name.c_str(), s.c_str());
            std::abort();
        }
        // Continues behind the '>': in "1<F1>2" the name starts at index 2, e is 4, and the loop's
        // own step moves on to the 2 at index 5.
        i = e;
    }
}

// The reference stays valid while other snapshots are added, but a later one of the same name
// changes what it shows. Ask has_snap() first where a missing point is no error.
const Snapshot& TestBackend::snap(const std::string& name) const {
    auto it = snaps_.find(name);
    if (it == snaps_.end()) {
        std::fprintf(stderr, "test backend: the screen never read a key at <Snap:%s>\n%s",
                     name.c_str(), screen_dump().c_str());
        std::abort();
    }
    return it->second;
}

std::string Snapshot::row(int y) const {
    return screen_row(screen, y);
}
std::string Snapshot::row_utf8(int y) const {
    return screen_row_utf8(screen, y);
}
std::string Snapshot::dump() const {
    return screen_dump(screen);
}

std::string screen_row(int y) {
    return screen_row(console(), y);
}
std::string screen_row_utf8(int y) {
    return screen_row_utf8(console(), y);
}
std::string screen_dump() {
    return screen_dump(console());
}

// y counts from 1 and is not checked; x counts from 0. The result is always kCols characters long,
// blanks included.
std::string screen_row(const Console& c, int y) {
    std::string out;
    for (int x = 0; x < kCols; ++x) {
        unsigned char ch = c.cells[y - 1][x].ch;
        out += ch == 0 ? ' ' : static_cast<char>(ch);
    }
    return out;
}

// Blanks are trimmed while each character is still one byte; cells holding 0 are already blanks by
// then and go too.
std::string screen_row_utf8(const Console& c, int y) {
    std::string row = screen_row(c, y);
    while (!row.empty() && row.back() == ' ')
        row.pop_back();
    std::string out;
    for (char c : row)
        out += cp865::to_utf8(static_cast<unsigned char>(c));
    return out;
}

std::string screen_dump(const Console& c) {
    std::string out;
    char num[8];
    for (int y = 1; y <= kRows; ++y) {
        // A row number takes two places, so row 4 with "Nord" becomes " 4|Nord" and the columns of
        // all rows line up.
        std::snprintf(num, sizeof num, "%2d|", y);
        out += num;
        out += screen_row_utf8(c, y);
        out += '\n';
    }
    std::snprintf(num, sizeof num, "%d", c.cur_x);
    out += "cursor column " + std::string(num);
    std::snprintf(num, sizeof num, "%d", c.cur_y);
    out += ", row " + std::string(num) + "\n";
    return out;
}
