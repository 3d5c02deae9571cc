// The publication group screens: the group overview (choosing the current group),
// group creation and the group editor.
#pragma once

#include "formats/datafiles.h" // sort, beside the listing of the data files
#include "formats/groupfile.h"
#include "lines/lines.h"

// The group overview. Gruppe becomes the chosen group when the user leaves by
// choosing.
void DisplaySkrifter(CurrentGroup& Gruppe);
// Group creation: asks for a name and writes a new group file of every data file
// of the folder. PrefNavn (kLineBuffer bytes) receives the name, NyFilNavn (kFileNameBuffer bytes)
// the file's name. 0 when the file was written, 1 when not (the user has been told).
int OpretPrf(char* PrefNavn, char* NyFilNavn);
// The group editor for one group file.
void DisplayPrefFil(const char* FilNavn);
