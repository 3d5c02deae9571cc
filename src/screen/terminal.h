// The real terminal under the console: ncursesw on the controlling terminal,
// with our own key decoding (screen/keydecoder.h) from the raw input bytes.
//
// Life of a run: terminal_start(), set_backend(terminal_backend()), the screens,
// terminal_finish(). In between, the terminal survives resizing (the model is
// drawn again; below 80x25 a notice asks for a larger window), Ctrl+Z (the
// terminal is restored while stopped and redrawn on resuming) and the ending
// signals (every signal whose default action ends the process, but SIGKILL:
// they restore the terminal, run the signal cleanup of platform/signals.h and end
// the program by the same signal; SIGPIPE is ignored). End of input on the
// keyboard restores the terminal and ends the program with status 1.
#pragma once

#include <string>

#include "screen/model.h"

// Opens the terminal on standard input and output. Returns 0 when done, 1 when
// not: standard input or output is not a terminal, or TERM names a terminal
// that cannot be used. On 1, why holds a one-line message in code page 865 and
// nothing has been written to the terminal.
int terminal_start(std::string& why);

// The backend that shows the model and reads the keys; valid after a
// successful terminal_start().
Backend* terminal_backend();

// Leaves curses and draws the model once more on the terminal's normal screen
// (so that the last picture stays after the program), the cursor at the top
// left, the attributes reset and every terminal setting as at start.
void terminal_finish();
