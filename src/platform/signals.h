// The program's ending signals and the one cleanup that their handlers run
// before the program ends by a signal: the file layer registers a function
// that removes a temporary file still being written. The function runs inside
// a signal handler, so it may only do async-signal-safe work (unlink, close).
#pragma once

#include <csignal>

// Registers fn (nullptr: none); a later call replaces the earlier one.
void set_signal_cleanup(void (*fn)());
// Runs the registered cleanup, if any; async-signal-safe.
void run_signal_cleanup();

// Whether sig ends the program through the terminal's handler: every signal
// from 1 to SIGRTMAX whose default action ends the process, except SIGKILL,
// SIGPIPE and SIGXFSZ (which the program ignores: a write to a closed pipe or
// past the limit of a file's size fails instead, and the writer says so).
bool is_ending_signal(int sig);

// For a command without the terminal: every ending signal runs the cleanup and
// then ends the program as the signal would; SIGXFSZ is ignored.
void install_cleanup_on_ending_signals();
// Ignores SIGXFSZ: a write past the limit of a file's size fails with EFBIG.
void ignore_file_size_signal();

// The ending signals that may come at any moment, that is all but those a
// fault of the program raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
// SIGSYS), which cannot wait. They are held back where an ending in between
// would leave something half done: while a temporary file and its cleanup
// record come into being, while drawing, and while leaving the terminal.
void ending_signal_set(sigset_t* set);
// Holds them back in the calling thread; old receives the mask before.
void block_ending_signals(sigset_t* old);
// Puts back a mask from block_ending_signals.
void restore_signal_mask(const sigset_t* old);
