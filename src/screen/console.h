// The console: an 80x25 model of a colour text screen with the DOS-style text
// operations every screen uses (window, gotoxy, clrscr, colours, insline/delline,
// putch, getch, printing at the cursor), the frame DanVindue, key reading laes and
// keyboard line input. The model is the truth; a backend (terminal or test) shows
// it and supplies the keys. Coordinates are 1-based.
#pragma once

#include <cstdint>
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
    // Waits for one key: its code as laes() would return it (1-255, or 1000 + scan).
    virtual int read_key() = 0;
    // Brings the model to the screen (called before every wait for a key).
    virtual void present() = 0;
};
void set_backend(Backend* b);
Backend* backend();

// Shows the model during long work without key reads, at most every few tens of
// milliseconds, so that drawing costs little.
void console_tick();

// conio operations
void window(int left, int top, int right, int bottom);
void gotoxy(int x, int y);
int wherex(); // cursor column within the current window
int wherey(); // cursor row within the current window
void clrscr();
void textcolor(int c);
void textbackground(int c);
void _setcursortype(int shape);
void insline();
void delline();
void putch(int c);
int getch();
// Printing at the cursor: not bound to the window, each character takes its
// cell's colours, wraps at column 80, '\n' goes to column 1 of the next row and
// writing past row 25 scrolls the whole screen.
void cprint(const char* text);
void cprint_num(long long n);

// The three-window frame: title bar, work area (left current), key bar.
void DanVindue(const char* Linie1, const char* Linie24);
// One key press as one key code.
int laes();

// Keyboard line input: reads a typed line from the keyboard, echoing at the cursor,
// Backspace removing the last character, and stores it as fgets would with the
// limit n (at most n-1 characters, then the newline when it fits, then a zero).
void keyboard_line(char* buf, int n);
