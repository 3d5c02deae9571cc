// The console's model: an 80x25 colour text screen as cells, the window, colours
// and cursor that the text operations work with, and the backend interface
// through which a terminal (or a test) shows the model and supplies the keys.
// The model is the truth; coordinates are 1-based.
#pragma once

#include <vector>

inline constexpr int kCols = 80;
inline constexpr int kRows = 25;

struct Cell {
    unsigned char ch = ' ';
    unsigned char fg = 7;
    unsigned char bg = 0;
    bool operator==(const Cell&) const = default;
};

// A scroll of a rectangle by one row, recorded so that a terminal backend can send
// it as the terminal's own scrolling. up: the rows move up (delline, window scroll);
// otherwise down (insline). Rows and columns are screen coordinates.
struct ScrollOp {
    int left, top, right, bottom;
    bool up;
};

struct Console {
    Cell cells[kRows][kCols];
    int win_left = 1, win_top = 1, win_right = kCols, win_bottom = kRows;
    int fg = 7, bg = 0;
    int cur_x = 1, cur_y = 1;      // screen position; cur_y may be kRows + 1 after printing
                                   // into the last cell, until the next character scrolls
    int cursor_shape = 1;          // 0 hidden, 1 normal, 2 solid block
    std::vector<ScrollOp> scrolls; // since the backend last showed the model
    int pending_scan = -1;         // the scan code a second getch() returns
};

// The one console of the program.
Console& console();
// Back to the state at program start: blank screen, grey on black, whole screen.
void console_reset();

// The source of keys and the place the model is shown.
struct Backend {
    virtual ~Backend() = default;
    // Waits for one key: its code as next_key() would return it (1-255, or 1000 + scan).
    virtual int read_key() = 0;
    // Brings the model to the screen (called before every wait for a key).
    virtual void present() = 0;
};
void set_backend(Backend* b);
Backend* backend();

// Shows the model during long work without key reads, at most every few tens of
// milliseconds, so that drawing costs little.
void console_tick();
// Whether console_tick would bring the model to the screen now: long work
// composes what it shows only then.
bool console_due();
