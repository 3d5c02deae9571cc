// List files: the lines of a result, a group file or a help text as a list,
// one node a line, and a list written back, each node as its text, a delimiter
// and its second column.
#pragma once

#include "lines/lines.h"

// Loads every line of the files of IndFiler, up to the first that cannot be
// opened, into a new list; out_of_memory is called for every line that memory
// could not be had for.
enum class LoadOutcome { Loaded, OutOfMemory };
LoadOutcome load_list_files(DataRec*& DataPtr, FilListe IndFiler, void (*out_of_memory)());
// Writes every node as Data, Delimiter, FilNavn and a newline to w (from
// text_create or text_create_in; nullptr when it could not be had) and commits it.
enum class SaveOutcome { Saved, Failed };
struct TextWriter;
SaveOutcome write_list(TextWriter* w, DataRec* DataPtr, const char* Delimiter);
