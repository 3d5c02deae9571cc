// List files: the lines of a result, a group file or a help text as a list,
// one node a line, and a list written back, each node as its text, a delimiter
// and its second column.
#pragma once

#include <string>

#include "lines/lines.h"
#include "platform/platform.h" // SaveFailure

// Loads every line of the files of in_files, up to the first that cannot be
// opened, into a new list; out_of_memory is called for every line that memory
// could not be had for.
enum class LoadOutcome { Loaded, OutOfMemory };
LoadOutcome load_list_files(DataRec*& head, FileList in_files, void (*out_of_memory)());
// A list's save: how it ended (NotOpened: the file could not be created;
// Changed: see UnchangedFile), and why it failed where the platform says.
enum class SaveOutcome { Saved, NotOpened, Failed, Changed };
struct ListSave {
    SaveOutcome outcome = SaveOutcome::Saved;
    SaveFailure failure = SaveFailure::None;
};
// A file of the index folder read before its save: saved only while it holds
// the bytes read, as text_commit_unchanged commits; Changed, with nothing
// written, when not.
struct UnchangedFile {
    const std::string* bytes; // the bytes read; nullptr: it was not there
};
// Writes every node as data, delimiter, file_name and a newline to the file
// name in folder (a handle from open_folder, or index_folder()) and commits it.
ListSave save_list(int folder, const char* name, DataRec* head, const char* delimiter,
                   const UnchangedFile* unchanged = nullptr);
