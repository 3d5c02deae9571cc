// The line list as the screens use it: the list operations of src/lines/ with
// what the user is told when memory runs out or a save fails, and the notices.
#pragma once

#include "formats/listfile.h"
#include "lines/lines.h"

// Appends a line (Data is cut to 80 characters in place, FilNavn to 12).
// 0 when appended, 1 when memory ran out (after the notice).
int AddTilListe(char* Data, const char* FilNavn, DataRec*& DataPtr, DataRec*& AktuelRecPtr);
// Loads every line of the files of IndFiler, up to the first that cannot be
// opened, into a new list; the notice for every line memory ran out for. 0 when
// every line was stored, 1 when memory ran out for any of them.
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
