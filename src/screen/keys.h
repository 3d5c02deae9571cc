// Key codes as laes() returns them: a character's code page 865 code (1-255), or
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

} // namespace key
