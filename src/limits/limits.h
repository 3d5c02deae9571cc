// The limits of the index folder's files, named once. Every reader of a data,
// group or list file reads lines as fgets does with a buffer of kLineBuffer
// bytes: a piece of at most kPiece bytes, the newline counted, each piece
// counted as a line, so a line reaches the readers whole only when it holds at
// most kWholeLine characters before its newline.
#pragma once

#include <cstddef>

inline constexpr int kLineBuffer = 150;        // the line reads' buffer, the closing zero counted
inline constexpr int kPiece = kLineBuffer - 1; // the bytes of one piece
inline constexpr int kWholeLine = kPiece - 1; // characters of a line read whole, before its newline
inline constexpr int kListText = 80; // the text of a list line (a result or list file line)
inline constexpr int kMark = 2;      // a group line's selection mark: "* " or two blanks
inline constexpr int kEditorTitle = kListText - kMark; // the title the group editor keeps: 78
inline constexpr int kCreationTitle =
    kWholeLine; // the title group creation writes, before its backslash
// A file name of the DOS 8.3 form: at most eight characters, a point, three.
inline constexpr int kNameBase = 8;
inline constexpr int kNameExtension = 3;
inline constexpr int kFileName = kNameBase + 1 + kNameExtension; // 12 characters
inline constexpr int kFileNameBuffer = kFileName + 1;            // and the closing zero
