// The terminal's raw bytes, without curses: writing to standard output, and the
// input bytes read from standard input with poll(), which a self-pipe can wake,
// kept until the key decoder has used them. Part of the terminal backend.
#pragma once

#include <cstddef>

// Writes all bytes to standard output (a write interrupted by a signal goes on,
// any other failure drops the rest). Async-signal-safe.
void term_write(const char* s, std::size_t n);

// What waiting for input ended with.
enum class TermWait {
    Ready,   // input bytes came (or the wait was woken or interrupted)
    Timeout, // the time ran out
    Ended,   // the input is at its end or can no longer be read
};
// Waits up to timeout_ms (-1: no limit) for input bytes, which are appended to
// the buffer, or for a byte on wake_fd (drained).
TermWait term_wait_input(int timeout_ms, int wake_fd);
// The input bytes not yet used.
const unsigned char* term_input();
std::size_t term_input_size();
// Drops the first n bytes, which the decoder has used (never more than there are).
void term_consume(std::size_t n);

// The wait after an Esc for the rest of a key's sequence, in milliseconds, from
// the environment variable ESCDELAY: a whole decimal number of at least 0, at
// most 10000 (larger values are cut); 25 when unset, empty or not such a number.
int read_escdelay();
