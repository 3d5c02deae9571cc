// The publication group screens: the group overview (choosing the current group),
// group creation and the group editor.
#pragma once

#include "formats/datafiles.h" // sort, beside the listing of the data files
#include "formats/groupfile.h"
#include "lines/lines.h"

// The group overview. group becomes the chosen group when the user leaves by
// choosing.
void display_group_overview(CurrentGroup& group);
// Group creation: asks for a name and writes a new group file of every data file
// of the folder. new_group_name (kLineBuffer bytes) receives the name, new_file_name
// (kFileNameBuffer bytes) the file's name. 0 when the file was written, 1 when not (the user has
// been told).
int create_group_file(char* new_group_name, char* new_file_name);
// The group editor for one group file.
void display_group_editor(const char* file_name);
