// The line list: the doubly linked list of DataRec nodes that every list screen
// shows, loaded from list files (IndlasData), written to a file or the printer
// (SaveData), freed (SletData), and the notice shown when memory runs out.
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

// Appends a line (Data is cut to 80 characters in place, FilNavn to 12).
// 0 when appended, 1 when memory ran out (after the notice).
int AddTilListe(char* Data, const char* FilNavn, DataRec*& DataPtr, DataRec*& AktuelRecPtr);
// Fills a node as AddTilListe fills the one it appends, with the first Laengde
// bytes of Data (no zero among them; cut to 80) and the second column " ", as
// the search's lines have it. The caller links the node in.
void FyldDataRec(DataRec* p, const char* Data, std::size_t Laengde);
// Frees the chain from DataPtr to its end.
void SletData(DataRec* DataPtr);
// Loads every line of the files of IndFiler, up to the first that cannot be
// opened, into a new list. 0 when every line was stored, 1 when memory ran out
// for any of them.
int IndlasData(DataRec*& DataPtr, FilListe IndFiler);
// Writes every node as Data, Delimiter, FilNavn and a newline to UdFil. On a
// failure the user is told at the cursor and answers with a typed line.
// 0 when written, 1 when not.
int SaveData(DataRec* DataPtr, const char* UdFil, const char* Delimiter);
// SaveData for the name UdFil in the folder Mappe, a handle from open_folder.
int SaveDataI(int Mappe, DataRec* DataPtr, const char* UdFil, const char* Delimiter);
// The out-of-memory notice.
void MemoryMgl();
// A notice in the out-of-memory notice's window and layout: Linie2 on its row 2,
// "  Tryk på en tast for at fortsætte" on row 3, then one getch.
void VisMeddelelse(const char* Linie2);
