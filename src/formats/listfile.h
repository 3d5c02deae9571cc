// List files: the lines of a result, a group file or a help text as a list,
// one node a line, and a list written back, each node as its text, a delimiter
// and its second column.
#pragma once

#include "lines/lines.h"

// Loads every line of the files of in_files, up to the first that cannot be
// opened, into a new list; out_of_memory is called for every line that memory
// could not be had for.
enum class LoadOutcome { Loaded, OutOfMemory };
LoadOutcome load_list_files(DataRec*& head, FileList in_files, void (*out_of_memory)());
// Writes every node as data, delimiter, file_name and a newline to w (from
// text_create or text_create_in; nullptr when it could not be had) and commits it.
// NotOpened: w was nullptr; why it failed, either way: last_save_failure.
enum class SaveOutcome { Saved, NotOpened, Failed };
struct TextWriter;
SaveOutcome write_list(TextWriter* w, DataRec* head, const char* delimiter);
