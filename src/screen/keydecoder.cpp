// The key decoder: the key table and the byte rules.
#include "screen/keydecoder.h"

#include <cstring>
#include <cwchar>

#include "codepage/cp865.h"
#include "screen/keys.h"

namespace keydecoder {

namespace {

constexpr unsigned char kEsc = 0x1B;

bool is_final(unsigned char b) {
    // rxvt ends its shifted keys with '$' (ESC [ 3 $), which would otherwise be
    // an intermediate byte waiting for a final one.
    return (b >= 0x40 && b <= 0x7E) || b == '$';
}

bool is_parameter(unsigned char b) {
    return b >= 0x20 && b <= 0x3F;
}

Decoded key(int code, std::size_t used) {
    return Decoded{Outcome::Key, code, used};
}
Decoded swallowed(std::size_t used) {
    return Decoded{Outcome::Swallowed, 0, used};
}
constexpr Decoded kPartial{Outcome::Partial, 0, 0};

// The outcome of a sequence whose end has not arrived yet.
Decoded incomplete(std::size_t n, bool timed_out) {
    if (timed_out) return key(key::Esc, n);
    if (n >= kMaxSequence) return swallowed(n);
    return kPartial;
}

// The length of the escape sequence at bytes[0..n) (bytes[0] is ESC), or 0 when
// it is not complete yet. Sets esc_alone when ESC begins no sequence at all.
std::size_t sequence_length(const unsigned char* s, std::size_t n, bool& esc_alone) {
    esc_alone = false;
    if (n < 2) return 0;
    if (s[1] == '[') {
        if (n < 3) return 0;
        if (s[2] == '[') return n < 4 ? 0 : 4; // the Linux console's ESC [ [ A..E
        for (std::size_t i = 2; i < n; ++i) {
            if (is_final(s[i])) return i + 1;
            if (!is_parameter(s[i])) return i; // broken off: drop what came so far
        }
        return 0;
    }
    if (s[1] == 'O') {
        std::size_t i = 2;
        while (i < n && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';'))
            ++i;
        return i < n ? i + 1 : 0;
    }
    esc_alone = true;
    return 1;
}

// ESC and a byte that begins no sequence. Alt with a printable key: its Alt code,
// or nothing when the PC keyboard has none; before any other byte ESC is the Esc
// key, and that byte a key of its own.
Decoded esc_and(unsigned char b) {
    if (b < 0x20 || b > 0x7E) return key(key::Esc, 1);
    int code = key::alt(b);
    return code != 0 ? key(code, 2) : swallowed(2);
}

// A character of the input's character set turned into its code page code.
Decoded character(char32_t cp, std::size_t used) {
    int b = cp865::from_unicode(cp);
    // The code page's graphic symbols for control codes would act as Enter,
    // Backspace or Tab: such characters are dropped like foreign ones.
    if (b < 0x20 || b == 0x7F) return swallowed(used);
    return key(b, used);
}

Decoded multibyte(const unsigned char* s, std::size_t n, bool timed_out, Charset charset) {
    if (charset == Charset::Utf8) {
        char32_t cp = 0;
        int used = cp865::decode_utf8(s, n, cp);
        if (used == 0) return timed_out ? swallowed(n) : kPartial;
        if (used < 0) return swallowed(1);
        return character(cp, static_cast<std::size_t>(used));
    }
    std::mbstate_t st{};
    wchar_t wc = 0;
    std::size_t r = std::mbrtowc(&wc, reinterpret_cast<const char*>(s), n, &st);
    if (r == static_cast<std::size_t>(-2)) return timed_out ? swallowed(n) : kPartial;
    if (r == static_cast<std::size_t>(-1) || r == 0) return swallowed(1);
    return character(static_cast<char32_t>(wc), r);
}

} // namespace

const Capability kCapabilities[] = {
    {"kcuu1", key::Up},   {"kcud1", key::Down}, {"kcub1", key::Left},    {"kcuf1", key::Right},
    {"kf1", key::F1},     {"kf2", key::F2},     {"kf3", key::F3},        {"kf4", key::F4},
    {"kf5", key::F5},     {"kf6", key::F6},     {"kf7", key::F7},        {"kf8", key::F8},
    {"kf9", key::F9},     {"kf10", key::F10},   {"kf11", key::F11},      {"kf12", key::F12},
    {"khome", key::Home}, {"kend", key::End},   {"kich1", key::Ins},     {"kdch1", key::Del},
    {"knp", key::PgDn},   {"kpp", key::PgUp},   {"kbs", key::Backspace}, {"kcbt", key::ShiftTab},
    {"kent", key::Enter},
};
const std::size_t kCapabilityCount = sizeof kCapabilities / sizeof kCapabilities[0];

void KeyTable::add(std::string_view bytes, int code) {
    if (bytes.empty()) return;
    auto first = static_cast<unsigned char>(bytes[0]);
    if (first == kEsc) {
        if (bytes.size() < 2) return; // a lone ESC is the Esc key itself
    } else {
        // One control byte, and only for the keys that are control bytes
        // anyway: an old terminal's ^H for Left or ^J for Down would take
        // Backspace and Enter away.
        bool control = first < 0x20 || first == 0x7F;
        bool own = code == key::Backspace || code == key::Enter || code == key::Tab;
        if (bytes.size() != 1 || !control || !own) return;
    }
    entries.push_back(KeyString{std::string(bytes), code});
}

void add_alternates(KeyTable& t) {
    static const KeyString k_alternates[] = {
        // cursor keys, normal and application mode
        {"\x1b[A", key::Up},
        {"\x1b[B", key::Down},
        {"\x1b[C", key::Right},
        {"\x1b[D", key::Left},
        {"\x1bOA", key::Up},
        {"\x1bOB", key::Down},
        {"\x1bOC", key::Right},
        {"\x1bOD", key::Left},
        // F1-F4: xterm, VT100 and rxvt
        {"\x1bOP", key::F1},
        {"\x1bOQ", key::F2},
        {"\x1bOR", key::F3},
        {"\x1bOS", key::F4},
        {"\x1b[11~", key::F1},
        {"\x1b[12~", key::F2},
        {"\x1b[13~", key::F3},
        {"\x1b[14~", key::F4},
        // the Linux console's F1-F5
        {"\x1b[[A", key::F1},
        {"\x1b[[B", key::F2},
        {"\x1b[[C", key::F3},
        {"\x1b[[D", key::F4},
        {"\x1b[[E", key::F5},
        // Home and End
        {"\x1b[1~", key::Home},
        {"\x1b[4~", key::End},
        {"\x1b[7~", key::Home},
        {"\x1b[8~", key::End},
        {"\x1b[H", key::Home},
        {"\x1b[F", key::End},
        {"\x1bOH", key::Home},
        {"\x1bOF", key::End},
        {"\x1b[Z", key::ShiftTab},
        {"\x1bOM", key::Enter},
        // the editing keys and F5-F12 that every one of these terminals sends
        {"\x1b[2~", key::Ins},
        {"\x1b[3~", key::Del},
        {"\x1b[5~", key::PgUp},
        {"\x1b[6~", key::PgDn},
        {"\x1b[15~", key::F5},
        {"\x1b[17~", key::F6},
        {"\x1b[18~", key::F7},
        {"\x1b[19~", key::F8},
        {"\x1b[20~", key::F9},
        {"\x1b[21~", key::F10},
        {"\x1b[23~", key::F11},
        {"\x1b[24~", key::F12},
    };
    for (const KeyString& k : k_alternates)
        t.add(k.bytes, k.code);
}

KeyTable alternates_table() {
    KeyTable t;
    add_alternates(t);
    return t;
}

Decoded decode(const KeyTable& table, const unsigned char* s, std::size_t n, bool timed_out,
               Charset charset) {
    if (n == 0) return kPartial;

    // The table first: the longest string that the input begins with; wait
    // while the input is still the beginning of a longer one.
    const KeyString* best = nullptr;
    bool longer_possible = false;
    for (const KeyString& k : table.entries) {
        std::size_t len = k.bytes.size();
        if (len <= n) {
            if (std::memcmp(s, k.bytes.data(), len) == 0 && (!best || len > best->bytes.size()))
                best = &k;
        } else if (std::memcmp(s, k.bytes.data(), n) == 0) {
            longer_possible = true;
        }
    }
    if (longer_possible && !timed_out && n < kMaxSequence) return kPartial;
    if (best) return key(best->code, best->bytes.size());

    unsigned char c = s[0];
    if (c == kEsc) {
        if (n == 1) return incomplete(n, timed_out);
        bool esc_alone = false;
        std::size_t len = sequence_length(s, n, esc_alone);
        if (esc_alone) return esc_and(s[1]);
        // ESC [ or ESC O and nothing more within the delay: a sequence broken off
        // at its start, or Alt with [ or Shift+O; either way no key.
        if (len == 0 && n == 2 && timed_out) return swallowed(2);
        if (len == 0) return incomplete(n, timed_out);
        return swallowed(len);
    }
    switch (c) {
    case 0x00: return swallowed(1);
    case '\r':
    case '\n': return key(key::Enter, 1);
    case 0x08:
    case 0x7F: return key(key::Backspace, 1);
    default: break;
    }
    if (c < 0x80) return key(c, 1);
    return multibyte(s, n, timed_out, charset);
}

} // namespace keydecoder
