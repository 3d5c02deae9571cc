// The console's test backend: scripted keys in, the 80x25 cells read back.
// Scripts use key names: "1<F1><PgDn><Esc>" types 1, F1, PgDn, Esc; "<<" is '<'.
// Once the script is used up every read gives Esc; a screen that keeps reading
// after that is stuck in a loop, and the run aborts with the screen printed.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "screen/console.h"

struct TestBackend : Backend {
    std::deque<int> keys;
    int reads_after_end = 0;
    int presents = 0;
    // Called at every key read, before the key is taken: lets a test look at the
    // screen as the user sees it while a screen waits.
    std::function<void(int reads)> on_read;
    int reads = 0;

    int read_key() override;
    void present() override { ++presents; }

    // Appends the keys of a script.
    void script(const std::string& s);
    bool done() const { return keys.empty(); }
};

// The key code of a key name ("F1", "PgDn", "Esc", "Del", "Space"...), or -1.
int key_by_name(const std::string& name);

// Row y (1-25) of the screen as code page text, 0 bytes shown as blanks.
std::string screen_row(int y);
// The same row as UTF-8, trailing blanks removed: for readable comparisons.
std::string screen_row_utf8(int y);
// The whole screen, one numbered row a line, as UTF-8.
std::string screen_dump();
