// The one cleanup that the program's signal handlers run before the program
// ends by a signal: the file layer registers a function that removes a
// temporary file still being written. The function runs inside a signal
// handler, so it may only do async-signal-safe work (unlink, close).
#pragma once

// Registers fn (nullptr: none); a later call replaces the earlier one.
void set_signal_cleanup(void (*fn)());
// Runs the registered cleanup, if any; async-signal-safe.
void run_signal_cleanup();
