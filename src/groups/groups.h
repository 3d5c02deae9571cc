// The publication group screens: the group overview (choosing the current group),
// group creation and the group editor.
#pragma once

#include "lines/lines.h"

// The group overview. PrfFilNavn (13 bytes) and PrfFilData (150 bytes) receive
// the chosen group's file name and name when the user leaves by choosing.
void DisplaySkrifter(char* PrfFilNavn, char* PrfFilData);
// Group creation: asks for a name and writes a new group file of every data file
// of the folder. PrefNavn (150 bytes) receives the name, NyFilNavn (13 bytes) the
// file's name. 0 when the file was written, 1 when not (the user has been told).
int OpretPrf(char* PrefNavn, char* NyFilNavn);
// Sorts a chain linked through Next by Data in unsigned byte order, stably.
void sort(DataRec*& StartPtr);
// Every data file of the folder as group creation lists them, in its order: a
// chain linked through Next, Data the title with a backslash behind it (cut as
// the group line takes it), FilNavn the file's name. 0 when listed; 1 when memory
// ran out, and then nothing is left allocated.
int AlleDataFiler(DataRec*& StartPtr);
// The group editor for one group file.
void DisplayPrefFil(const char* FilNavn);
