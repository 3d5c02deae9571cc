// The line list as the screens use it: the list operations of src/lines/ with
// what the user is told when memory runs out or a save fails, and the notices.
#pragma once

#include "formats/listfile.h"
#include "lines/lines.h"

// Appends a line (data is cut to 80 characters in place, file_name to 12).
// 0 when appended, 1 when memory ran out (after the notice).
int add_to_list(char* data, const char* file_name, DataRec*& head, DataRec*& current_rec_ptr);
// Loads every line of the files of in_files, up to the first that cannot be
// opened, into a new list; the notice for every line memory ran out for. 0 when
// every line was stored, 1 when memory ran out for any of them.
int load_lists_with_notice(DataRec*& head, FileList in_files);
// Writes every node as data, delimiter, file_name and a newline to save_name. On a
// failure the user is told at the cursor and answers with a typed line.
// 0 when written, 1 when not.
int save_data(DataRec* head, const char* save_name, const char* delimiter);
// save_data for the name save_name in the folder folder, a handle from open_folder.
int save_data_in(int folder, DataRec* head, const char* save_name, const char* delimiter);
// The out-of-memory notice.
void out_of_memory_notice();
// A notice in the out-of-memory notice's window and layout: line2 on its row 2,
// "  Tryk på en tast for at fortsætte" on row 3, then one getch.
void show_notice(const char* line2);
