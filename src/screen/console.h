// The console: the DOS-style text operations every screen uses (window, gotoxy,
// clrscr, colours, insline/delline, putch, getch, printing at the cursor), the
// frame draw_frame, key reading next_key and keyboard line input, all working on the
// model of screen/model.h. Coordinates are 1-based.
#pragma once

#include "screen/model.h"

// conio operations
void window(int left, int top, int right, int bottom);
void gotoxy(int x, int y);
int wherex(); // cursor column within the current window
int wherey(); // cursor row within the current window
void clrscr();
void textcolor(int c);
void textbackground(int c);
void set_cursor_type(int shape);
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
void draw_frame(const char* line1, const char* line24);
// One key press as one key code.
int next_key();

// Keyboard line input: reads a typed line from the keyboard, echoing at the cursor,
// Backspace removing the last character, and stores it as fgets would with the
// limit n (at most n-1 characters, then the newline when it fits, then a zero).
void keyboard_line(char* buf, int n);
