// The character sets an input file may come in: UTF-8, code page 865 (what the
// program itself reads, old DOS files), Windows-1252 and ISO-8859-1 (Latin-1).
// Decoding one character of each, and guessing the set from the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class Charset { Utf8, Cp865, Windows1252, Latin1 };

// utf8, cp865, cp1252 or latin1 (the words --tegnsaet takes); false for others.
bool charset_from_word(std::string_view word, Charset& out);
// The set's name in messages: "UTF-8", "kodetabel 865", "Windows-1252",
// "ISO-8859-1".
const char* charset_name(Charset c);

// The next character of s from pos in the set c: the bytes it takes (pos moved
// on), 0 at the end, -1 for invalid or cut-off UTF-8 (pos left at the bad byte).
// Every byte is a character in the three one-byte sets; a byte Windows-1252
// leaves undefined is its C1 control character, as Windows reads it; code page
// 865's 0x14 and 0x15 are ¶ and §, its other bytes below 0x20 control
// characters.
int decode_char(Charset c, std::string_view s, std::size_t& pos, char32_t& code);

// Reads the bytes of an input in order and says what they are: UTF-8 when they
// all are valid UTF-8 (plain ASCII too); otherwise code page 865 or
// Windows-1252 by the bytes that stand next to letters (æ ø å are 0x91 0x9B
// 0x86 in code page 865 and 0xE6 0xF8 0xE5 in Windows-1252 and Latin-1), one
// side clearly outweighing the other; else in doubt.
class CharsetGuess {
  public:
    enum class Verdict { Utf8, Cp865, Windows1252, Doubt };
    void add(std::string_view bytes);
    Verdict verdict() const;

  private:
    void weigh(unsigned char current, unsigned char next);
    // UTF-8: the bytes a sequence still needs, and whether all so far were valid.
    int pending_ = 0;
    bool utf8_ok_ = true;
    // The last two bytes seen (0 before the start): each byte is weighed once
    // the byte after it is known.
    unsigned char before_ = 0;
    unsigned char last_ = 0;
    bool have_last_ = false;
    std::uint64_t dos_ = 0;
    std::uint64_t windows_ = 0;
    std::uint64_t high_ = 0;
};
