// The key decoder, byte by byte: each terminal's key strings, every truncated
// prefix of them, characters, control bytes, swallowed sequences and Esc.
#include "screen/keydecoder.h"

#include <cctype>
#include <clocale>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "screen/keys.h"

namespace {

using keydecoder::Charset;
using keydecoder::decode;
using keydecoder::Decoded;
using keydecoder::KeyTable;
using keydecoder::Outcome;

// The length is passed along with the bytes, so a zero byte inside the string reaches the decoder
// too. Unless a test says otherwise, the escape delay has not passed and the bytes are UTF-8.
Decoded dec(const KeyTable& t, const std::string& s, bool timed_out = false,
            Charset cs = Charset::Utf8) {
    return decode(t, reinterpret_cast<const unsigned char*>(s.data()), s.size(), timed_out, cs);
}

// Every key of a byte string, as the backend would read them: keys are taken
// while they are complete; what is left when the input pauses is decoded with
// the escape delay passed.
std::vector<int> keys_of(const KeyTable& t, const std::string& s) {
    std::vector<int> out;
    std::size_t at = 0;
    while (at < s.size()) {
        // The decoder is given everything that is left, not just one key, and must itself find
        // where the key ends. For "\x1bOPx" the first round uses 3 bytes and gives F1, the second
        // uses 1 and gives x.
        Decoded d = dec(t, s.substr(at));
        // Partial means that more bytes could still change the answer. As none will come, the same
        // bytes are decoded again with the delay passed, and that must settle them one way or the
        // other.
        if (d.outcome == Outcome::Partial) d = dec(t, s.substr(at), true);
        EXPECT_NE(d.outcome, Outcome::Partial);
        // A settled result has to use at least one byte, since the loop moves on by d.used alone.
        EXPECT_GE(d.used, 1u);
        // Swallowed bytes give no code but are still stepped over below.
        if (d.outcome == Outcome::Key) out.push_back(d.code);
        at += d.used;
    }
    return out;
}

// One terminfo entry: the capability's name, as in "kcuu1", and the bytes the terminal is said to
// send for it. The bytes end at a zero, so a string that holds one cannot be written here.
struct Cap {
    const char* name;
    const char* bytes;
};

// A terminal's key strings as its terminfo entry has them, put in the table as
// the terminal backend does: terminfo first, the alternates after.
KeyTable table_for(const std::vector<Cap>& caps) {
    // Names are looked up in the decoder's own capability list, which supplies the key code; a
    // name that is not in that list adds nothing. The terminfo strings must go in before the
    // alternates, because the first entry for a string wins.
    KeyTable t;
    for (const Cap& c : caps)
        for (std::size_t i = 0; i < keydecoder::kCapabilityCount; ++i)
            if (std::string(keydecoder::kCapabilities[i].name) == c.name)
                t.add(c.bytes, keydecoder::kCapabilities[i].code);
    keydecoder::add_alternates(t);
    return t;
}

// One key press: a label for the failure message, the bytes that arrive and the code they must
// give.
struct Press {
    const char* what;
    std::string bytes;
    int code;
};

// A terminal as a pair of lists that need not agree: what its terminfo entry claims and what its
// keyboard sends. A press that the entry lacks has to be recognised through the alternates.
struct Terminal {
    const char* name;
    std::vector<Cap> terminfo;
    std::vector<Press> presses; // what the keyboard sends, keypad transmit mode on
};

// Cursor keys, Home and End are ESC O and a letter here, the form sent in keypad transmit mode,
// and so are F1 to F4.
const std::vector<Cap> kXtermInfo = {
    {"kcuu1", "\x1bOA"}, {"kcud1", "\x1bOB"},  {"kcub1", "\x1bOD"},  {"kcuf1", "\x1bOC"},
    {"kf1", "\x1bOP"},   {"kf2", "\x1bOQ"},    {"kf3", "\x1bOR"},    {"kf4", "\x1bOS"},
    {"kf5", "\x1b[15~"}, {"kf6", "\x1b[17~"},  {"kf7", "\x1b[18~"},  {"kf8", "\x1b[19~"},
    {"kf9", "\x1b[20~"}, {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"},
    {"khome", "\x1bOH"}, {"kend", "\x1bOF"},   {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"},
    {"knp", "\x1b[6~"},  {"kpp", "\x1b[5~"},   {"kbs", "\x7f"},      {"kcbt", "\x1b[Z"},
    {"kent", "\x1bOM"},
};

// Differs from xterm's list in Home and End, which are ESC [ 1 ~ and ESC [ 4 ~, and in having no
// entry for the keypad's Enter.
const std::vector<Cap> kTmuxInfo = {
    {"kcuu1", "\x1bOA"},  {"kcud1", "\x1bOB"},  {"kcub1", "\x1bOD"},  {"kcuf1", "\x1bOC"},
    {"kf1", "\x1bOP"},    {"kf2", "\x1bOQ"},    {"kf3", "\x1bOR"},    {"kf4", "\x1bOS"},
    {"kf5", "\x1b[15~"},  {"kf6", "\x1b[17~"},  {"kf7", "\x1b[18~"},  {"kf8", "\x1b[19~"},
    {"kf9", "\x1b[20~"},  {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"},
    {"khome", "\x1b[1~"}, {"kend", "\x1b[4~"},  {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"},
    {"knp", "\x1b[6~"},   {"kpp", "\x1b[5~"},   {"kbs", "\x7f"},      {"kcbt", "\x1b[Z"},
};

// F1 to F4 are numbered like the later function keys, and Home and End are 7 and 8. The cursor
// keys are given as ESC [ and a letter, though the presses below also send ESC O and a letter.
const std::vector<Cap> kRxvtInfo = {
    {"kcuu1", "\x1b[A"},  {"kcud1", "\x1b[B"},  {"kcub1", "\x1b[D"},  {"kcuf1", "\x1b[C"},
    {"kf1", "\x1b[11~"},  {"kf2", "\x1b[12~"},  {"kf3", "\x1b[13~"},  {"kf4", "\x1b[14~"},
    {"kf5", "\x1b[15~"},  {"kf6", "\x1b[17~"},  {"kf7", "\x1b[18~"},  {"kf8", "\x1b[19~"},
    {"kf9", "\x1b[20~"},  {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"},
    {"khome", "\x1b[7~"}, {"kend", "\x1b[8~"},  {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"},
    {"knp", "\x1b[6~"},   {"kpp", "\x1b[5~"},   {"kbs", "\x7f"},      {"kcbt", "\x1b[Z"},
    {"kent", "\x1bOM"},
};

// F1 to F5 have a second bracket, so ESC [ [ must not be taken for a finished sequence: the letter
// after it decides the key. Shift+Tab is ESC Tab, which without this entry would read as Esc and
// then Tab.
const std::vector<Cap> kLinuxInfo = {
    {"kcuu1", "\x1b[A"},  {"kcud1", "\x1b[B"},  {"kcub1", "\x1b[D"},  {"kcuf1", "\x1b[C"},
    {"kf1", "\x1b[[A"},   {"kf2", "\x1b[[B"},   {"kf3", "\x1b[[C"},   {"kf4", "\x1b[[D"},
    {"kf5", "\x1b[[E"},   {"kf6", "\x1b[17~"},  {"kf7", "\x1b[18~"},  {"kf8", "\x1b[19~"},
    {"kf9", "\x1b[20~"},  {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"},
    {"khome", "\x1b[1~"}, {"kend", "\x1b[4~"},  {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"},
    {"knp", "\x1b[6~"},   {"kpp", "\x1b[5~"},   {"kbs", "\x7f"},      {"kcbt", "\x1b\t"},
};

// The keys every terminal shares once keypad transmit mode is on.
std::vector<Press> common_presses() {
    // For the Linux console the F5 string here is not the one in its terminfo list, which has ESC
    // [ [ E, so that press tests the alternates. Esc is the one press that needs the escape delay
    // before it counts as a key.
    return {
        {"F5", "\x1b[15~", key::F5},
        {"F6", "\x1b[17~", key::F6},
        {"F7", "\x1b[18~", key::F7},
        {"F8", "\x1b[19~", key::F8},
        {"F9", "\x1b[20~", key::F9},
        {"F10", "\x1b[21~", key::F10},
        {"F11", "\x1b[23~", key::F11},
        {"F12", "\x1b[24~", key::F12},
        {"Ins", "\x1b[2~", key::Ins},
        {"Del", "\x1b[3~", key::Del},
        {"PgUp", "\x1b[5~", key::PgUp},
        {"PgDn", "\x1b[6~", key::PgDn},
        {"Backspace", "\x7f", key::Backspace},
        {"Enter", "\r", key::Enter},
        {"Tab", "\t", key::Tab},
        {"Esc", "\x1b", key::Esc},
    };
}

// Takes its list by value and appends to that copy, so a terminal's own presses come first and the
// shared ones after.
std::vector<Press> with_common(std::vector<Press> own) {
    for (const Press& p : common_presses())
        own.push_back(p);
    return own;
}

// Builds the four terminals anew at each call. Where a terminal has two strings for one key, both
// are listed as presses, such as Backspace as 0x7F and as 0x08 for rxvt.
std::vector<Terminal> terminals() {
    return {
        {"xterm", kXtermInfo,
         with_common({{"Up", "\x1bOA", key::Up},
                      {"Down", "\x1bOB", key::Down},
                      {"Left", "\x1bOD", key::Left},
                      {"Right", "\x1bOC", key::Right},
                      {"F1", "\x1bOP", key::F1},
                      {"F2", "\x1bOQ", key::F2},
                      {"F3", "\x1bOR", key::F3},
                      {"F4", "\x1bOS", key::F4},
                      {"Home", "\x1bOH", key::Home},
                      {"End", "\x1bOF", key::End},
                      {"Shift+Tab", "\x1b[Z", key::ShiftTab},
                      {"keypad Enter", "\x1bOM", key::Enter}})},
        {"tmux/screen", kTmuxInfo,
         with_common({{"Up", "\x1bOA", key::Up},
                      {"Down", "\x1bOB", key::Down},
                      {"Left", "\x1bOD", key::Left},
                      {"Right", "\x1bOC", key::Right},
                      {"F1", "\x1bOP", key::F1},
                      {"F3", "\x1bOR", key::F3},
                      {"F4", "\x1bOS", key::F4},
                      {"Home", "\x1b[1~", key::Home},
                      {"End", "\x1b[4~", key::End},
                      {"Shift+Tab", "\x1b[Z", key::ShiftTab}})},
        {"rxvt", kRxvtInfo,
         with_common({{"Up", "\x1bOA", key::Up}, // application mode, unlike terminfo's
                      {"Down", "\x1bOB", key::Down},
                      {"Left", "\x1bOD", key::Left},
                      {"Right", "\x1bOC", key::Right},
                      {"Up (normal mode)", "\x1b[A", key::Up},
                      {"F1", "\x1b[11~", key::F1},
                      {"F2", "\x1b[12~", key::F2},
                      {"F3", "\x1b[13~", key::F3},
                      {"F4", "\x1b[14~", key::F4},
                      {"Home", "\x1b[7~", key::Home},
                      {"End", "\x1b[8~", key::End},
                      {"Shift+Tab", "\x1b[Z", key::ShiftTab},
                      {"keypad Enter", "\x1bOM", key::Enter},
                      {"Backspace as ^H", "\x08", key::Backspace}})},
        {"Linux console", kLinuxInfo,
         with_common({{"Up", "\x1b[A", key::Up},
                      {"Down", "\x1b[B", key::Down},
                      {"Left", "\x1b[D", key::Left},
                      {"Right", "\x1b[C", key::Right},
                      {"F1", "\x1b[[A", key::F1},
                      {"F2", "\x1b[[B", key::F2},
                      {"F3", "\x1b[[C", key::F3},
                      {"F4", "\x1b[[D", key::F4},
                      {"F5", "\x1b[[E", key::F5},
                      {"Home", "\x1b[1~", key::Home},
                      {"End", "\x1b[4~", key::End},
                      {"Shift+Tab", "\x1b\t", key::ShiftTab},
                      {"Enter as LF", "\n", key::Enter}})},
    };
}

TEST(KeyDecoder, EveryTerminalsKeysAndTheirTruncatedPrefixes) {
    for (const Terminal& term : terminals()) {
        KeyTable t = table_for(term.terminfo);
        for (const Press& p : term.presses) {
            SCOPED_TRACE(std::string(term.name) + " " + p.what);
            // A lone ESC is also the start of the other sequences, so it becomes a key only once
            // the delay has passed; the other presses must be decided without waiting.
            bool lone_esc = p.bytes == "\x1b";
            Decoded d = dec(t, p.bytes, lone_esc);
            EXPECT_EQ(d.outcome, Outcome::Key);
            EXPECT_EQ(d.code, p.code);
            EXPECT_EQ(d.used, p.bytes.size());
            // No beginning of a key may be taken for a key of its own. ESC [ 1 5 ~ is cut to 1, 2,
            // 3 and 4 bytes, and each cut must ask for more. Keys of one byte have no such prefix,
            // and the loop does not run.
            for (std::size_t len = 1; len < p.bytes.size(); ++len)
                EXPECT_EQ(dec(t, p.bytes.substr(0, len)).outcome, Outcome::Partial) << len;
            // Followed by a letter, the key takes only its own bytes; Esc and a
            // letter that arrive together are Alt with that letter.
            EXPECT_EQ(keys_of(t, p.bytes + "x"),
                      (lone_esc ? std::vector<int>{1045} : std::vector<int>{p.code, 'x'}));
        }
    }
}

TEST(KeyDecoder, StaleTermStillGivesTheKeysThroughTheAlternates) {
    // The same presses with a table of the alternates alone, as when TERM names
    // another terminal than the one in use. The Linux console's ESC Tab is its
    // own terminfo string only.
    KeyTable alt = keydecoder::alternates_table();
    for (const Terminal& term : terminals())
        for (const Press& p : term.presses) {
            // With the alternates alone these two bytes are Esc and then Tab, so this press cannot
            // pass here.
            if (p.bytes == "\x1b\t") continue;
            SCOPED_TRACE(std::string(term.name) + " " + p.what);
            // keys_of passes the delay by itself when input runs out, so the lone ESC needs no
            // case of its own as it did in the test above.
            EXPECT_EQ(keys_of(alt, p.bytes), (std::vector<int>{p.code}));
        }
}

TEST(KeyDecoder, CharactersBecomeTheirCodePageCodes) {
    KeyTable t = keydecoder::alternates_table();
    struct Case {
        const char* utf8;
        // An empty list means that the bytes are used up without giving a key. The expected
        // numbers are code page 865 values, so æ is 145, which is 0x91, and not its Unicode
        // number.
        std::vector<int> codes;
    } cases[] = {
        {"a", {'a'}},        {"Z~ ", {'Z', '~', ' '}},
        {"æ", {145}},        {"ø", {155}},
        {"å", {134}},        {"Æ", {146}},
        {"Ø", {157}},        {"Å", {143}},
        {"é", {130}},        {"½", {171}},
        {"█", {219}},        {"€", {}}, // not in the code page: ignored
        {"a€b", {'a', 'b'}}, {"☺", {}}, // the symbol of 0x01 would be a control code
        {"♪", {}},                      // ... of 0x0D, which would be Enter
        {"⌂", {}},                      // ... of 0x7F, which would be Backspace
        {"\xff", {}},                   // not UTF-8
        {"\xc3x", {'x'}},               // a broken sequence drops one byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys_of(t, c.utf8), c.codes) << c.utf8;
}

TEST(KeyDecoder, AnIncompleteCharacterWaitsAndIsDroppedAfterTheDelay) {
    KeyTable t = keydecoder::alternates_table();
    // One byte of a two-byte character, two of three and three of four: each is a correct
    // beginning, so it waits instead of being dropped at once like 0xFF.
    for (std::string s : {"\xc3", "\xe2\x96", "\xf0\x9f\x98"}) {
        EXPECT_EQ(dec(t, s).outcome, Outcome::Partial);
        Decoded d = dec(t, s, true);
        EXPECT_EQ(d.outcome, Outcome::Swallowed);
        // The fragment goes as a whole. Were it dropped byte by byte, the rest would have to be
        // decoded again as stray bytes.
        EXPECT_EQ(d.used, s.size());
    }
}

TEST(KeyDecoder, ControlBytes) {
    KeyTable t = keydecoder::alternates_table();
    struct Case {
        // A std::string and not a char pointer, because one case is a single zero byte, which a C
        // string cannot hold.
        std::string bytes;
        std::vector<int> codes;
    } cases[] = {
        {"\r", {key::Enter}},       {"\n", {key::Enter}},       {"\x1bOM", {key::Enter}},
        {"\x08", {key::Backspace}}, {"\x7f", {key::Backspace}}, {"\t", {key::Tab}},
        {std::string("\0", 1), {}}, // key code 0 never occurs
        {"\x01\x13", {1, 19}},      // Ctrl+A, Ctrl+S (flow control is off)
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys_of(t, c.bytes), c.codes);
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
    KeyTable t = keydecoder::alternates_table();
    struct Case {
        const char* what;
        std::string bytes;
        // The bytes that must go in one step. It equals the length of the string except for the
        // sequence broken off by CR, where the CR is the fifth byte and is left to be read as
        // Enter.
        std::size_t used;
    } cases[] = {
        {"Ctrl+Up", "\x1b[1;5A", 6},
        {"Shift+F1", "\x1b[1;2P", 6},
        {"bracketed paste mark", "\x1b[200~", 6},
        {"focus in", "\x1b[I", 3},
        {"SS3 with a letter", "\x1bOx", 3},
        {"SS3 with modifiers", "\x1bO2P", 4},
        {"rxvt Shift+Del", "\x1b[3$", 4},
        {"Linux console, unknown", "\x1b[[Z", 4},
        {"broken off by CR", "\x1b[12\r", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Even a sequence that will mean nothing has to be waited for to its last byte; giving up
        // early would let its tail through as typed characters.
        for (std::size_t len = 1; len < c.used; ++len)
            EXPECT_EQ(dec(t, c.bytes.substr(0, len)).outcome, Outcome::Partial) << len;
        Decoded d = dec(t, c.bytes);
        EXPECT_EQ(d.outcome, Outcome::Swallowed);
        // The count matters as much as the outcome: one byte too few would leave a stray letter,
        // one too many would eat the next key.
        EXPECT_EQ(d.used, c.used);
        // Never Esc followed by letters.
        EXPECT_EQ(keys_of(t, c.bytes + "k"), c.bytes.back() == '\r'
                                                 ? (std::vector<int>{key::Enter, 'k'})
                                                 : (std::vector<int>{'k'}));
    }
}

TEST(KeyDecoder, AnEndlessSequenceIsSwallowedAtTheLimit) {
    KeyTable t = keydecoder::alternates_table();
    // Digits never end such a sequence, so only the limit can. The string is two bytes longer than
    // kMaxSequence, since ESC and the bracket come on top of the digits.
    std::string s = "\x1b[" + std::string(keydecoder::kMaxSequence, '1');
    // The limit counts ESC and the bracket too: one byte short of it the decoder still waits, at
    // it the whole run is dropped.
    EXPECT_EQ(dec(t, s.substr(0, keydecoder::kMaxSequence - 1)).outcome, Outcome::Partial);
    Decoded d = dec(t, s.substr(0, keydecoder::kMaxSequence));
    EXPECT_EQ(d.outcome, Outcome::Swallowed);
    EXPECT_EQ(d.used, keydecoder::kMaxSequence);
}

TEST(KeyDecoder, EscAloneAfterTheDelayAndBeforeOtherBytes) {
    KeyTable t = keydecoder::alternates_table();
    struct Case {
        const char* what;
        std::string bytes;
        bool timed_out;
        Outcome outcome;
        // Compared only when the outcome is a key; the zero in the other rows is a filler.
        int code;
        // Not compared for Partial, since nothing is used while the decoder waits.
        std::size_t used;
    } cases[] = {
        {"lone ESC waits", "\x1b", false, Outcome::Partial, 0, 0},
        {"lone ESC after the delay", "\x1b", true, Outcome::Key, key::Esc, 1},
        {"ESC then a letter is Alt+X", "\x1bx", false, Outcome::Key, 1045, 2},
        {"ESC ESC", "\x1b\x1b", false, Outcome::Key, key::Esc, 1},
        {"ESC then æ", "\x1b\xc3\xa6", false, Outcome::Key, key::Esc, 1},
        {"ESC then DEL", "\x1b\x7f", false, Outcome::Key, key::Esc, 1},
        {"ESC then CR", "\x1b\r", false, Outcome::Key, key::Esc, 1},
        {"ESC then 0x80", "\x1b\x80", false, Outcome::Key, key::Esc, 1},
        {"ESC [ waits", "\x1b[", false, Outcome::Partial, 0, 0},
        {"ESC O waits", "\x1bO", false, Outcome::Partial, 0, 0},
        {"ESC [ after the delay", "\x1b[", true, Outcome::Swallowed, 0, 2},
        {"ESC O after the delay", "\x1bO", true, Outcome::Swallowed, 0, 2},
        {"ESC [ 1 after the delay", "\x1b[1", true, Outcome::Key, key::Esc, 3},
        {"ESC [ [ after the delay", "\x1b[[", true, Outcome::Key, key::Esc, 3},
        {"nothing", "", true, Outcome::Partial, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded d = dec(t, c.bytes, c.timed_out);
        EXPECT_EQ(d.outcome, c.outcome);
        if (c.outcome == Outcome::Key) {
            EXPECT_EQ(d.code, c.code);
        }
        if (c.outcome != Outcome::Partial) {
            EXPECT_EQ(d.used, c.used);
        }
    }
    // Without a pause the two bytes are one key, Alt+X, and not Esc and then x.
    EXPECT_EQ(keys_of(t, "\x1bx"), (std::vector<int>{1045}));
    // An ESC that is followed by another ESC is settled at once as Esc, using one byte. That
    // happens twice here, and the third ESC is free to begin the F1 string.
    EXPECT_EQ(keys_of(t, "\x1b\x1b\x1bOP"), (std::vector<int>{key::Esc, key::Esc, key::F1}));
    // ESC before a byte that is not printable ASCII: Esc, then that byte's key.
    EXPECT_EQ(keys_of(t, "\x1b\x7f\x1b\r\x1b\x01\x1b\xc3\xa6\x1b\t"),
              (std::vector<int>{key::Esc, key::Backspace, key::Esc, key::Enter, key::Esc, 1,
                                key::Esc, 145, key::Esc, key::Tab}));
}

// The PC keyboard's Alt codes, row by row, written out here independently of
// the program's table.
int pc_alt_code(unsigned char c) {
    // Each row holds neighbouring keys and the code of its first one; the others follow by
    // position. X is second in the row that begins at 1044, so it gives 1045.
    const struct {
        const char* keys;
        int first;
    } rows[] = {
        {"QWERTYUIOP", 1016}, {"ASDFGHJKL", 1030}, {"ZXCVBNM", 1044}, {"1234567890-=", 1120}};
    for (const auto& r : rows)
        for (int i = 0; r.keys[i] != 0; ++i)
            if (r.keys[i] == std::toupper(c)) return r.first + i;
    // Zero stands for a character without an Alt code, such as a space or an exclamation mark.
    return 0;
}

TEST(KeyDecoder, AltWithAPrintableKeyIsOneKeyOrNothing) {
    KeyTable t = keydecoder::alternates_table();
    int alt_keys = 0;
    for (int b = 0x20; b <= 0x7E; ++b) {
        if (b == '[' || b == 'O') continue; // the two sequence starts, below
        const std::string bytes = std::string("\x1b") + static_cast<char>(b);
        const int code = pc_alt_code(static_cast<unsigned char>(b));
        SCOPED_TRACE(std::string("ESC ") + static_cast<char>(b));
        // Its truncated prefix waits; whole, it is decided at once.
        EXPECT_EQ(dec(t, bytes.substr(0, 1)).outcome, Outcome::Partial);
        Decoded d = dec(t, bytes);
        // A character without an Alt code is swallowed together with its ESC. It must not come out
        // as Esc, nor leave the character behind.
        EXPECT_EQ(d.outcome, code != 0 ? Outcome::Key : Outcome::Swallowed);
        // Holds for the swallowed pairs too: there both sides are 0.
        EXPECT_EQ(d.code, code);
        EXPECT_EQ(d.used, 2u);
        // The k shows that exactly two bytes went, whether or not they gave a key.
        EXPECT_EQ(keys_of(t, bytes + "k"),
                  code != 0 ? (std::vector<int>{code, 'k'}) : (std::vector<int>{'k'}));
        // The byte after the escape delay: Esc, then the byte as a character.
        EXPECT_EQ(dec(t, bytes.substr(1)).code, b);
        if (code != 0) ++alt_keys;
    }
    // 52 letters less the O that is passed over, and the 12 keys of the digit row, make 63.
    EXPECT_EQ(alt_keys, 26 * 2 - 1 + 12); // O is the sequence start; o is Alt+O
    EXPECT_EQ(dec(t, "\x1b", true).code, key::Esc);
    // Numbers written out by hand, so a mistake in pc_alt_code cannot hide one in the decoder.
    // They take both ends of several rows, and o, whose capital the loop passes over: ninth in its
    // row, 1016 + 8 = 1024.
    const std::vector<std::pair<char, int>> named = {
        {'q', 1016}, {'P', 1025}, {'a', 1030}, {'L', 1038}, {'z', 1044}, {'m', 1050},
        {'1', 1120}, {'9', 1128}, {'0', 1129}, {'-', 1130}, {'=', 1131}, {'o', 1024}};
    for (const auto& [c, code] : named)
        EXPECT_EQ(keys_of(t, std::string("\x1b") + c), (std::vector<int>{code})) << c;
    // ESC [ and ESC O alone after the delay are nothing; with more they begin
    // sequences, as always.
    EXPECT_EQ(keys_of(t, "\x1b["), std::vector<int>{});
    EXPECT_EQ(keys_of(t, "\x1bO"), std::vector<int>{});
    // Complete strings after the same two beginnings are still keys, so passing over [ and O as
    // Alt keys costs no function or cursor key.
    EXPECT_EQ(keys_of(t, "\x1bOP\x1b[A"), (std::vector<int>{key::F1, key::Up}));
}

TEST(KeyDecoder, ATerminalsOwnStringWinsOverAlt) {
    KeyTable t;
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // escape; the same goes for the strings below.
    t.add("\x1b"
          "A",
          key::Up); // a VT52's cursor keys
    keydecoder::add_alternates(t);
    // ESC A is in the table and gives Up, though it would otherwise be Alt+A. Table strings are
    // matched exactly, so ESC a is still Alt+A, 1030, and ESC B, which was not added, is Alt+B,
    // 1044 + 4 = 1048.
    EXPECT_EQ(keys_of(t, "\x1b"
                         "A\x1b"
                         "a\x1b"
                         "B"),
              (std::vector<int>{key::Up, 1030, 1048}));
}

TEST(KeyDecoder, TableRules) {
    KeyTable t;
    t.add("", key::F1);       // empty
    t.add("\x1b", key::F2);   // a lone ESC is Esc
    t.add("x", key::F3);      // a printable character
    t.add("\x08", key::Left); // an old terminal's ^H Left
    t.add("\x0a", key::Down); // ... and ^J Down
    t.add("\x08", key::Backspace);
    t.add("\x1b[11~", key::F11); // first added wins over the alternates
    keydecoder::add_alternates(t);
    // The x stays a character, 0x08 is Backspace and not Left, and the line feed is Enter and not
    // Down, so those entries had no effect. ESC [ 11 ~ gives the F11 that was added first, while
    // ESC [ 12 ~ comes from the alternates as F2.
    EXPECT_EQ(keys_of(t, "x\x08\n\x1b[11~\x1b[12~"),
              (std::vector<int>{'x', key::Backspace, key::Enter, key::F11, key::F2}));
}

TEST(KeyDecoder, TheLongestTableStringWins) {
    KeyTable t;
    t.add("\x1b\t", key::ShiftTab); // the Linux console's kcbt
    keydecoder::add_alternates(t);
    // Read byte by byte this would be Esc, Tab, Tab. The entry of two bytes takes ESC and the
    // first Tab together, and the second Tab stands alone.
    EXPECT_EQ(keys_of(t, "\x1b\t\t"), (std::vector<int>{key::ShiftTab, key::Tab}));
}

TEST(KeyDecoder, LocaleCharsetDecodesWithTheLocale) {
    // A null name only asks for the current locale. The answer is copied into a string because a
    // later setlocale call may overwrite the text it points to.
    const char* old = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = old ? old : "C";
    // A setlocale call that fails changes nothing, so the skip has no locale to put back.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    KeyTable t = keydecoder::alternates_table();
    // The same rules as with Charset::Utf8: a whole character is a key, a beginning waits until
    // the delay has passed, and an impossible byte is dropped at once.
    Decoded d = dec(t, "\xc3\xa6", false, Charset::Locale);
    EXPECT_EQ(d.outcome, Outcome::Key);
    EXPECT_EQ(d.code, 145);
    EXPECT_EQ(d.used, 2u);
    EXPECT_EQ(dec(t, "\xc3", false, Charset::Locale).outcome, Outcome::Partial);
    EXPECT_EQ(dec(t, "\xc3", true, Charset::Locale).outcome, Outcome::Swallowed);
    EXPECT_EQ(dec(t, "\xff", false, Charset::Locale).outcome, Outcome::Swallowed);
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one. The checks above are EXPECT and not ASSERT, so a failing one does not return before
    // this line.
    std::setlocale(LC_CTYPE, saved.c_str());
}

} // namespace
