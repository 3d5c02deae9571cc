// Arbitrary keyboard bytes into the key decoder: only valid key codes come out
// (characters, the table's keys, the Alt codes 1016-1131), every step consumes
// bytes, and after the escape delay nothing stays pending.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "screen/keydecoder.h"
#include "screen/keys.h"

namespace {

keydecoder::KeyTable make_table() {
    keydecoder::KeyTable t;
    // A few terminal strings of the kinds terminfo gives, then the alternates.
    t.add("\x1b\t", key::ShiftTab);
    t.add("\x7f", key::Backspace);
    t.add("\x1bOM", key::Enter);
    t.add("\x1b[[E", key::F5);
    keydecoder::add_alternates(t);
    return t;
}

// A key the decoder may give: a character, a key of the table, or Alt with a
// printable key (1016-1131) for ESC and that key's byte.
bool valid_code(const keydecoder::KeyTable& t, int code, const uint8_t* bytes, size_t used) {
    if (code >= 1 && code <= 255) return true;
    for (const keydecoder::KeyString& k : t.entries)
        if (k.code == code && k.bytes.size() == used &&
            std::memcmp(k.bytes.data(), bytes, used) == 0)
            return true;
    return code >= key::AltFirst && code <= key::AltLast && used == 2 && bytes[0] == 0x1B &&
           key::alt(bytes[1]) == code;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const keydecoder::KeyTable table = make_table();
    if (size == 0) return 0;
    // The first byte picks the character set and where the input pauses.
    auto charset = (data[0] & 1) ? keydecoder::Charset::Locale : keydecoder::Charset::Utf8;
    ++data;
    --size;
    std::size_t at = 0;
    while (at < size) {
        std::size_t n = size - at;
        keydecoder::Decoded d = keydecoder::decode(table, data + at, n, false, charset);
        if (d.outcome == keydecoder::Outcome::Partial) {
            if (n >= keydecoder::kMaxSequence) std::abort(); // would wait forever
            d = keydecoder::decode(table, data + at, n, true, charset);
            if (d.outcome == keydecoder::Outcome::Partial) std::abort();
        }
        if (d.used < 1 || d.used > n) std::abort();
        if (d.outcome == keydecoder::Outcome::Key && !valid_code(table, d.code, data + at, d.used))
            std::abort();
        at += d.used;
    }
    return 0;
}
