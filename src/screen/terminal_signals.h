// The terminal's signal handling, without curses. The ending signals write the
// leaving string, restore the terminal settings saved at start, run the signal
// cleanup (platform/signals.h) and end the program by the same signal; Ctrl+Z
// leaves the same way, and on resuming restores the program's settings, writes
// the coming-back string and notes it; SIGWINCH is noted. A noted event wakes
// the wait for input through a self-pipe. Part of the terminal backend.
#pragma once

#include <string>
#include <termios.h>

// Creates the self-pipe; false when it cannot be made (errno says why).
bool term_signals_pipe();
// Closes the self-pipe; a handler that runs meanwhile or later writes nothing.
void term_signals_close_pipe();
// The self-pipe's end that the wait for input watches.
int term_wake_fd();
// Installs the handlers: every ending signal of platform/signals.h gets the
// leaving handler, except one ignored from the start, which stays ignored;
// SIGPIPE is ignored for the whole run.
void term_signals_install();

// The terminal settings at start, restored on every way out, and the program's.
void term_set_modes(const termios& saved, const termios& program);
const termios& term_saved_modes();

// The string that leaves the terminal's program mode (safe to replace while the
// handlers may run) and the one that comes back after a stop.
void term_set_leave_text(const std::string& s);
void term_set_come_back_text(const std::string& s);
// Writes the coming-back string.
void term_write_come_back();

// Whether the program owns the terminal, so that a signal must leave it.
void term_set_active(bool active);

// The events noted by the handlers: looked at, and taken (noted as handled).
bool term_resized();
bool term_resumed();
bool term_take_resized();
bool term_take_resumed();
