// Character sets of input files: decoding and guessing.
#include "data/encoding.h"

#include "codepage/cp865.h"

namespace {

// Windows-1252's characters for 0x80-0x9F; 0 where it defines none.
constexpr char32_t kWindows80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool ascii_letter(unsigned char b) {
    return (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
}

// Code page 865's Danish letters å ø Å Ø, which often stand at a word's edge.
bool dos_danish(unsigned char b) {
    return b == 0x86 || b == 0x9B || b == 0x8F || b == 0x9D;
}

} // namespace

bool charset_from_word(std::string_view word, Charset& out) {
    if (word == "utf8" || word == "utf-8")
        out = Charset::Utf8;
    else if (word == "cp865")
        out = Charset::Cp865;
    else if (word == "cp1252")
        out = Charset::Windows1252;
    else if (word == "latin1")
        out = Charset::Latin1;
    else
        return false;
    return true;
}

const char* charset_name(Charset c) {
    switch (c) {
    case Charset::Utf8: return "UTF-8";
    case Charset::Cp865: return "kodetabel 865";
    case Charset::Windows1252: return "Windows-1252";
    case Charset::Latin1: return "ISO-8859-1";
    }
    return "";
}

int decode_char(Charset c, std::string_view s, std::size_t& pos, char32_t& code) {
    if (pos >= s.size()) return 0;
    unsigned char b = static_cast<unsigned char>(s[pos]);
    if (c == Charset::Utf8) {
        int n = cp865::decode_utf8(s.data() + pos, s.size() - pos, code);
        if (n <= 0) return -1;
        pos += static_cast<std::size_t>(n);
        return n;
    }
    ++pos;
    // Code page 865's 0x14 and 0x15 are text (¶ and §); its other bytes below
    // 0x20 are control characters, as in the other sets.
    if (c == Charset::Cp865 && (b == 0x14 || b == 0x15))
        code = cp865::kTable[b];
    else if (b < 0x80)
        code = b;
    else if (c == Charset::Cp865)
        code = cp865::kTable[b];
    else if (c == Charset::Windows1252 && b < 0xA0 && kWindows80[b - 0x80] != 0)
        code = kWindows80[b - 0x80];
    else
        code = b;
    return 1;
}

void CharsetGuess::add(std::string_view bytes) {
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (utf8_ok_) {
            if (pending_ > 0) {
                if ((b & 0xC0) == 0x80)
                    --pending_;
                else
                    utf8_ok_ = false;
            } else if (b >= 0x80) {
                // Lead bytes only; overlong and surrogate forms are left to the
                // decoder, which stops at them with their place.
                if (b >= 0xC2 && b <= 0xDF)
                    pending_ = 1;
                else if (b >= 0xE0 && b <= 0xEF)
                    pending_ = 2;
                else if (b >= 0xF0 && b <= 0xF4)
                    pending_ = 3;
                else
                    utf8_ok_ = false;
            }
        }
        if (have_last_) weigh(last_, b);
        before_ = have_last_ ? last_ : 0;
        last_ = b;
        have_last_ = true;
        if (b >= 0x80) ++high_;
    }
}

void CharsetGuess::weigh(unsigned char current, unsigned char next) {
    if (current < 0x80) return;
    bool left = ascii_letter(before_), right = ascii_letter(next);
    if (current >= 0xC0 && (left || right)) ++windows_;
    if (current <= 0xA5 && ((left && right) || (dos_danish(current) && (left || right)))) ++dos_;
}

CharsetGuess::Verdict CharsetGuess::verdict() const {
    CharsetGuess g = *this;
    if (g.have_last_) g.weigh(g.last_, 0);
    if (g.utf8_ok_ && g.pending_ == 0) return Verdict::Utf8;
    if (g.dos_ > 0 && g.dos_ >= 4 * g.windows_ && g.dos_ > g.windows_) return Verdict::Cp865;
    if (g.windows_ > 0 && g.windows_ >= 4 * g.dos_ && g.windows_ > g.dos_)
        return Verdict::Windows1252;
    return Verdict::Doubt;
}
