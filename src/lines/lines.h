// The line list: the doubly linked list of DataRec nodes that every list screen
// shows: appending, filling a node, freeing (SletData). List files are read and
// written by src/formats/listfile.h; what the user is told when memory runs out
// or a save fails is the screens' (src/ui/notices.h).
#pragma once

#include <cstddef>

inline constexpr char SkilleTegn = '\\';
inline constexpr char NyLinie = '\n';

struct DataRec {
    char Data[150];   // the line's text, at most 80 characters in a list node
    char FilNavn[13]; // the second column, at most 12 characters
    DataRec* Next;
    DataRec* Prev;
};

// A file-name list: names closed by the empty name "".
using FilListe = const char* const*;

// Appends a line (Data is cut to 80 characters in place, FilNavn to 12). No
// notice is shown: the screens' AddTilListe (src/ui/notices.h) shows it.
enum class AppendOutcome { Appended, OutOfMemory };
AppendOutcome append_line(char* Data, const char* FilNavn, DataRec*& DataPtr,
                          DataRec*& AktuelRecPtr);
// Fills a node as append_line fills the one it appends, with the first Laengde
// bytes of Data (no zero among them; cut to 80) and the second column " ", as
// the search's lines have it. The caller links the node in.
void FyldDataRec(DataRec* p, const char* Data, std::size_t Laengde);
// Frees the chain from DataPtr to its end.
void SletData(DataRec* DataPtr);
