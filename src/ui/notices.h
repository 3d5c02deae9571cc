// The line list as the screens use it: the list operations of src/lines/ with
// what the user is told when memory runs out or a save fails, and the notices.
#pragma once

#include <string>

#include "formats/listfile.h"
#include "lines/lines.h"

// Appends a line (data is cut to 80 characters in place, file_name to 12);
// OutOfMemory after the notice.
AppendOutcome add_to_list(char* data, const char* file_name, DataRec*& head,
                          DataRec*& current_rec_ptr);
// Loads every line of the files of in_files, up to the first that cannot be
// opened, into a new list; the notice for every line memory ran out for
// (OutOfMemory for any of them).
LoadOutcome load_lists_with_notice(DataRec*& head, FileList in_files);
// Writes every node as data, delimiter, file_name and a newline to save_name. On a
// failure the user is told at the cursor and answers with a typed line.
SaveOutcome save_data(DataRec* head, const char* save_name, const char* delimiter);
// save_data for a file read before (the caller holding its lock): saved only
// while it still holds the bytes read (nullptr: while it is not there). Changed
// when it does not: nothing is written and nothing told.
SaveOutcome save_data_unchanged(DataRec* head, const char* save_name, const char* delimiter,
                                const std::string* read_before);
// save_data for the name save_name in the folder folder, a handle from open_folder.
SaveOutcome save_data_in(int folder, DataRec* head, const char* save_name, const char* delimiter);
// The out-of-memory notice.
void out_of_memory_notice();
// A notice in the out-of-memory notice's window and layout: line2 on its row 2,
// "  Tryk på en tast for at fortsætte" on row 3, then one getch.
void show_notice(const char* line2);
