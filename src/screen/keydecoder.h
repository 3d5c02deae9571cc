// The key decoder: raw bytes from the keyboard in, key codes (screen/keys.h) out.
//
// Pure and table-driven, so that it can be tested byte by byte. One table holds
// the terminal's own key strings (the terminal backend fills it at start-up from
// terminfo) and the fixed alternates that a stale TERM produces. The decoder
// looks at the bytes that have arrived and says whether they are a key, bytes to
// drop, or the start of something that needs more bytes.
//
// Byte rules:
//   - a string of the table gives its key; the longest one that fits wins;
//   - an escape sequence is ESC [ up to its final byte 0x40-0x7E, ESC O and one
//     byte (parameter digits in between allowed), or ESC [ [ and one byte; one
//     that is not in the table is swallowed whole;
//   - ESC followed by one printable byte (0x20-0x7E) that begins no sequence is
//     Alt with that key: its Alt code (key::alt), or nothing when it has none;
//   - ESC followed by a control byte, DEL or a byte from 0x80 is Esc, and that
//     byte is a key of its own;
//   - a lone ESC, or an incomplete sequence of three bytes or more, is Esc once
//     the escape delay has passed (timed_out); ESC [ or ESC O alone is then
//     nothing (a sequence broken off at its start, or Alt with [ or Shift+O);
//   - CR and LF are Enter, ^H and ^? are Backspace, other bytes below 0x80 are
//     their own code (0 is dropped);
//   - bytes from 0x80 are characters in the input's character set (UTF-8, or
//     the locale's), turned into their code page 865 code; a character outside
//     the code page, or one whose code would be a control code, is dropped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace keydecoder {

struct KeyString {
    std::string bytes;
    int code;
};

// The key strings the decoder knows, searched in order of adding for equal
// strings (so the terminal's own strings, added first, win).
struct KeyTable {
    std::vector<KeyString> entries;
    // Adds a key string. Strings that cannot be a key press are ignored: empty
    // ones, and those that neither begin with ESC nor are one control byte.
    void add(std::string_view bytes, int code);
};

// A terminfo capability that names a key, and the key's code.
struct Capability {
    const char* name;
    int code;
};
// kcuu1, kcud1, kcub1, kcuf1, kf1..kf12, khome, kend, kich1, kdch1, knp, kpp,
// kbs, kcbt, kent.
extern const Capability kCapabilities[];
extern const std::size_t kCapabilityCount;

// Adds the fixed alternates: the cursor keys as ESC [ A..D and ESC O A..D, F1-F4
// as ESC O P..S and ESC [ 11~..14~, the Linux console's F1-F5 as ESC [ [ A..E,
// Home and End as ESC [ 1~ 4~ 7~ 8~ H F and ESC O H F, Shift+Tab as ESC [ Z,
// Enter as ESC O M, and the common ESC [ n ~ strings of Ins, Del, PgUp, PgDn and
// F5-F12.
void add_alternates(KeyTable& table);

// A table of the alternates alone.
KeyTable alternates_table();

enum class Outcome {
    Partial,   // the bytes so far begin a key: wait for more (or for the delay)
    Key,       // code is the key; used bytes consumed
    Swallowed, // used bytes consumed, no key
};

struct Decoded {
    Outcome outcome;
    int code;         // for Key: 1-255 or 1000 + scan code
    std::size_t used; // for Key and Swallowed: at least 1
};

enum class Charset {
    Utf8,   // bytes from 0x80 are UTF-8
    Locale, // bytes from 0x80 are multibyte characters of the current locale
};

// A sequence without its final byte after this many bytes is swallowed.
inline constexpr std::size_t kMaxSequence = 32;

// Decodes the first key of bytes[0..n). With timed_out set (no byte came within
// the escape delay) the result is never Partial unless n is 0.
Decoded decode(const KeyTable& table, const unsigned char* bytes, std::size_t n, bool timed_out,
               Charset charset = Charset::Utf8);

} // namespace keydecoder
