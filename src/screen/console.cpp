// The console model and its text operations.
#include "screen/console.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "screen/keys.h"

namespace {
// The one model that the functions below read and change. Drawing alters only this; the backend is
// asked to show it in present_now, which getch and console_tick call.
Console g_console;
Backend* g_backend = nullptr;
std::chrono::steady_clock::time_point g_last_present{};

Console& current_console() {
    return g_console;
}

// Columns are inclusive and 1-based, and nothing here checks the range, so callers must pass
// coordinates inside the screen.
void blank_row(int row, int left, int right, int fg, int bg) {
    for (int x = left; x <= right; ++x)
        current_console().cells[row - 1][x - 1] = Cell{' ', (unsigned char)fg, (unsigned char)bg};
}

// Moves the rows top..bottom of columns left..right one row up (or down), leaving
// a blank row in the given colours, and records the scroll for the backend.
void scroll_rect(int left, int top, int right, int bottom, bool up, int fg, int bg) {
    Console& c = current_console();
    if (top > bottom) return;
    if (up) {
        // Top row first, so each row is read before it is overwritten: with rows 3 to 5, row 3
        // takes 4, row 4 takes 5, then row 5 is blanked.
        for (int y = top; y < bottom; ++y)
            for (int x = left; x <= right; ++x)
                c.cells[y - 1][x - 1] = c.cells[y][x - 1];
        blank_row(bottom, left, right, fg, bg);
    } else {
        // Bottom row first, for the same reason in the other direction.
        for (int y = bottom; y > top; --y)
            for (int x = left; x <= right; ++x)
                c.cells[y - 1][x - 1] = c.cells[y - 2][x - 1];
        blank_row(top, left, right, fg, bg);
    }
    // The 65th scroll replaces the last entry with an empty rectangle, which no real scroll
    // records because top > bottom has returned above.
    if (c.scrolls.size() < 64)
        c.scrolls.push_back(ScrollOp{left, top, right, bottom, up});
    else
        c.scrolls.back() = ScrollOp{1, 1, 0, 0, true}; // too many: the backend repaints
}

void present_now() {
    if (g_backend) g_backend->present();
    g_last_present = std::chrono::steady_clock::now();
}
} // namespace

Console& console() {
    return g_console;
}

void console_reset() {
    g_console = Console{};
    g_console.scrolls.clear();
}

// Only the pointer is kept, so the backend must outlive its use here. With nullptr nothing is
// presented and getch returns Esc.
void set_backend(Backend* b) {
    g_backend = b;
}
Backend* backend() {
    return g_backend;
}

bool console_due() {
    return std::chrono::steady_clock::now() - g_last_present >= std::chrono::milliseconds(30);
}

void console_tick() {
    if (console_due()) present_now();
}

void window(int left, int top, int right, int bottom) {
    // A rectangle that is empty or leaves the screen is ignored whole: the old window and cursor
    // stay.
    if (left < 1 || top < 1 || right > kCols || bottom > kRows || right < left || bottom < top)
        return;
    Console& c = current_console();
    c.win_left = left;
    c.win_top = top;
    c.win_right = right;
    c.win_bottom = bottom;
    c.cur_x = left;
    c.cur_y = top;
}

void gotoxy(int x, int y) {
    Console& c = current_console();
    // Coordinates count from the window's corner: in rows 24 to 25, y = 2 is screen row 25 and y =
    // 3 is ignored.
    if (x < 1 || y < 1 || x > c.win_right - c.win_left + 1 || y > c.win_bottom - c.win_top + 1)
        return;
    c.cur_x = c.win_left + x - 1;
    c.cur_y = c.win_top + y - 1;
}

int wherex() {
    return current_console().cur_x - current_console().win_left + 1;
}
int wherey() {
    return current_console().cur_y - current_console().win_top + 1;
}

void clrscr() {
    Console& c = current_console();
    for (int y = c.win_top; y <= c.win_bottom; ++y)
        blank_row(y, c.win_left, c.win_right, c.fg, c.bg);
    c.cur_x = c.win_left;
    c.cur_y = c.win_top;
}

void textcolor(int col) {
    current_console().fg = col & 15;
}
void textbackground(int col) {
    // Backgrounds have three bits, so draw_frame's 15 becomes 7.
    current_console().bg = col & 7;
}
void set_cursor_type(int shape) {
    current_console().cursor_shape = shape < 0 ? 0 : shape > 2 ? 2 : shape;
}

void insline() {
    Console& c = current_console();
    // cprint ignores the window and can leave the cursor outside it; then no row is moved.
    if (c.cur_y < c.win_top || c.cur_y > c.win_bottom) return;
    scroll_rect(c.win_left, c.cur_y, c.win_right, c.win_bottom, false, c.fg, c.bg);
}

void delline() {
    Console& c = current_console();
    if (c.cur_y < c.win_top || c.cur_y > c.win_bottom) return;
    scroll_rect(c.win_left, c.cur_y, c.win_right, c.win_bottom, true, c.fg, c.bg);
}

void putch(int ch) {
    Console& c = current_console();
    if (c.cur_y > kRows) { // left there by printing into the screen's last cell
        scroll_rect(1, 1, kCols, kRows, true, c.fg, c.bg);
        c.cur_y = kRows;
    }
    c.cells[c.cur_y - 1][c.cur_x - 1] =
        Cell{(unsigned char)ch, (unsigned char)c.fg, (unsigned char)c.bg};
    if (++c.cur_x > c.win_right) {
        c.cur_x = c.win_left;
        // Filling the window's last cell scrolls at once, whereas print_char puts the scroll off
        // until the next character.
        if (++c.cur_y > c.win_bottom) {
            scroll_rect(c.win_left, c.win_top, c.win_right, c.win_bottom, true, c.fg, c.bg);
            c.cur_y = c.win_bottom;
        }
    }
}

int getch() {
    Console& c = current_console();
    // An extended key takes two calls: F1 (1059) gives 0, then 59 from here, without presenting or
    // reading again.
    if (c.pending_scan >= 0) {
        int s = c.pending_scan;
        c.pending_scan = -1;
        return s;
    }
    present_now();
    int k = g_backend ? g_backend->read_key() : key::Esc;
    if (k >= key::kExtended) {
        c.pending_scan = (k - key::kExtended) & 0xFF;
        return 0;
    }
    return k & 0xFF;
}

namespace {
// One character printed at the cursor, keeping its cell's colours.
void print_char(unsigned char ch) {
    Console& c = current_console();
    if (c.cur_y > kRows) {
        // Read before the scroll moves the cells, so that the new bottom row keeps the old one's
        // colours.
        Cell last = c.cells[kRows - 1][kCols - 1];
        scroll_rect(1, 1, kCols, kRows, true, last.fg, last.bg);
        c.cur_y = kRows;
    }
    if (ch == '\n') {
        c.cur_x = 1;
        if (++c.cur_y > kRows) {
            Cell last = c.cells[kRows - 1][kCols - 1];
            scroll_rect(1, 1, kCols, kRows, true, last.fg, last.bg);
            c.cur_y = kRows;
        }
        return;
    }
    c.cells[c.cur_y - 1][c.cur_x - 1].ch = ch;
    if (++c.cur_x > kCols) {
        c.cur_x = 1;
        // Row 26 has no cells, so code that writes at the cursor must first bring it back, as
        // putch, print_char and keyboard_line do.
        ++c.cur_y; // past row 25 the next character scrolls first
    }
}
} // namespace

void cprint(const char* text) {
    for (const char* p = text; *p; ++p)
        print_char(static_cast<unsigned char>(*p));
}

void cprint_num(long long n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", n);
    cprint(buf);
}

// Colours are set before each clrscr because cprint keeps the colours it finds in the cells. The
// work area's window comes last, so it is the one left current.
void draw_frame(const char* line1, const char* line24) {
    clrscr();
    set_cursor_type(2);
    window(1, 1, 80, 2);
    textcolor(15);
    textbackground(0);
    clrscr();
    gotoxy(1, 1);
    cprint(line1);
    window(1, 24, 80, 25);
    textcolor(15);
    textbackground(0);
    clrscr();
    // Up to 78 characters stand on row 25 alone; a longer text starts on row 24 and wraps.
    if (std::strlen(line24) > 78)
        gotoxy(1, 1);
    else
        gotoxy(1, 2);
    cprint(line24);
    window(1, 3, 80, 23);
    textcolor(0);
    textbackground(15);
    clrscr();
    gotoxy(1, 1);
}

int next_key() {
    int c = getch() & 0xFF;
    if (c != 0) return c;
    int s = getch() & 0xFF;
    return key::kExtended + s;
}

void keyboard_line(char* buf, int n) {
    if (n <= 0) return;
    // The console's own line editing: at most n-1 characters, then the newline
    // when it still fits, as fgets stores a line.
    const int max_chars = n - 1;
    int len = 0;
    for (;;) {
        int k = next_key();
        if (k == key::Enter) break;
        if (k == key::Backspace) {
            if (len > 0) {
                --len;
                Console& c = current_console();
                // The last echo filled the screen's final cell. Column 81 makes the step back
                // below land on column 80 of row 25.
                if (c.cur_y > kRows) c.cur_y = kRows, c.cur_x = kCols + 1;
                if (c.cur_x > 1) {
                    --c.cur_x;
                } else if (c.cur_y > 1) {
                    --c.cur_y;
                    c.cur_x = kCols;
                }
                c.cells[c.cur_y - 1][c.cur_x - 1].ch = ' ';
            }
            continue;
        }
        // Esc, Tab and extended keys are dropped, so only Enter ends the line; codes from 128 are
        // accepted.
        if (k >= key::kExtended || k < 32 || k == 127) continue;
        if (len >= max_chars) continue;
        buf[len++] = static_cast<char>(k);
        print_char(static_cast<unsigned char>(k));
    }
    // With n = 10, eight characters leave room for the newline, while nine fill the buffer up to
    // the zero.
    if (len + 1 < n) buf[len++] = '\n';
    buf[len] = 0;
}
