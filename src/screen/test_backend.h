// The console's test backend: scripted keys in, the 80x25 cells read back.
// Scripts use key names: "1<F1><PgDn><Esc>" types 1, F1, PgDn, Esc; "<<" is '<'.
// A name the backend does not know, or a '<' without its '>', aborts the run:
// a misspelt key is never typed as letters.
//
// "<Snap:name>" types nothing: when the screen reads the key after it, the
// screen as the user sees it then (cells, colours, cursor) is kept under the
// name, and the test looks at it afterwards with snap("name"):
//     tb.script("<Down><Snap:moved><Enter>");
//     ... run the screen ...
//     EXPECT_EQ(tb.snap("moved").row_utf8(4), "Nord");
// A later snapshot of the same name replaces the earlier one.
//
// Once the script is used up every read gives Esc; a screen that keeps reading
// after that is stuck in a loop, and the run aborts with the screen printed.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "screen/console.h"

// A stored screen.
struct Snapshot {
    Console screen;
    // As screen_row, screen_row_utf8 and screen_dump below, for this screen.
    std::string row(int y) const;
    std::string row_utf8(int y) const;
    std::string dump() const;
    int cur_x() const { return screen.cur_x; }
    int cur_y() const { return screen.cur_y; }
};

struct TestBackend : Backend {
    // Key codes; a snapshot point is a negative entry.
    std::deque<int> keys;
    int reads_after_end = 0;
    int presents = 0;
    // Called at every key read, before the key is taken: lets a test look at the
    // screen as the user sees it while a screen waits.
    std::function<void(int reads)> on_read;
    int reads = 0;

    int read_key() override;
    void present() override { ++presents; }

    // Called when a snapshot point is reached, after the screen was stored: lets a
    // test change the world at a named point (a file replaced while a screen waits).
    std::function<void(const std::string& name)> on_snap;

    // Appends the keys of a script; aborts on a name it does not know.
    void script(const std::string& s);
    bool done() const { return keys.empty(); }
    // The snapshot of that name; aborts, with the current screen, when the
    // screen never read a key at that point.
    const Snapshot& snap(const std::string& name) const;
    bool has_snap(const std::string& name) const { return snaps_.count(name) != 0; }

  private:
    std::vector<std::string> points_; // a point's name; keys holds -1 - index
    std::map<std::string, Snapshot> snaps_;
};

// The key code of a key name ("F1", "PgDn", "Esc", "Del", "Space"...), or -1.
int key_by_name(const std::string& name);

// Row y (1-25) of the screen as code page text, 0 bytes shown as blanks.
std::string screen_row(int y);
std::string screen_row(const Console& c, int y);
// The same row as UTF-8, trailing blanks removed: for readable comparisons.
std::string screen_row_utf8(int y);
std::string screen_row_utf8(const Console& c, int y);
// The whole screen, one numbered row a line, as UTF-8.
std::string screen_dump();
std::string screen_dump(const Console& c);
