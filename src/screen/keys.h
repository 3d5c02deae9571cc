// Key codes as next_key() returns them: a character's code page 865 code (1-255), or
// 1000 plus the PC keyboard's scan code for an extended key. Screens switch on
// these names, never on bare numbers.
#pragma once

namespace key {

inline constexpr int kExtended = 1000;

inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Esc = 27;
inline constexpr int Space = 32;

inline constexpr int ShiftTab = 1015;
inline constexpr int F1 = 1059;
inline constexpr int F2 = 1060;
inline constexpr int F3 = 1061;
inline constexpr int F4 = 1062;
inline constexpr int F5 = 1063;
inline constexpr int F6 = 1064;
inline constexpr int F7 = 1065;
inline constexpr int F8 = 1066;
inline constexpr int F9 = 1067;
inline constexpr int F10 = 1068;
inline constexpr int Home = 1071;
inline constexpr int Up = 1072;
inline constexpr int PgUp = 1073;
inline constexpr int Left = 1075;
inline constexpr int Right = 1077;
inline constexpr int End = 1079;
inline constexpr int Down = 1080;
inline constexpr int PgDn = 1081;
inline constexpr int Ins = 1082;
inline constexpr int Del = 1083;
inline constexpr int F11 = 1133;
inline constexpr int F12 = 1134;

// Alt with a letter, a digit, '-' or '=': the PC keyboard's code of that key
// with Alt, 1000 plus the key's scan code. The codes run along the keyboard's
// rows: Alt+Q..P 1016-1025, Alt+A..L 1030-1038, Alt+Z..M 1044-1050, Alt+1..9, 0,
// -, = 1120-1131.
inline constexpr int AltQ = 1016;
inline constexpr int AltA = 1030;
inline constexpr int AltZ = 1044;
inline constexpr int Alt1 = 1120;
inline constexpr int AltFirst = AltQ;
inline constexpr int AltLast = 1131; // Alt+=

// The Alt code of the key that types c (a letter of either case, a digit, '-'
// or '='); 0 for any other byte.
constexpr int alt(unsigned char c) {
    struct Row {
        const char* keys;
        int first;
    };
    constexpr Row kRows[] = {
        {"QWERTYUIOP", AltQ}, {"ASDFGHJKL", AltA}, {"ZXCVBNM", AltZ}, {"1234567890-=", Alt1}};
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    for (const Row& r : kRows)
        for (int i = 0; r.keys[i] != 0; ++i)
            if (static_cast<unsigned char>(r.keys[i]) == c) return r.first + i;
    return 0;
}
static_assert(alt('q') == 1016 && alt('P') == 1025 && alt('l') == 1038 && alt('M') == 1050 &&
              alt('9') == 1128 && alt('0') == 1129 && alt('-') == 1130 && alt('=') == AltLast &&
              alt('!') == 0 && alt('[') == 0);

} // namespace key
