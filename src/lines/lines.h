// The line list: the doubly linked list of DataRec nodes that every list screen
// shows: appending, filling a node, freeing (free_list). List files are read and
// written by src/formats/listfile.h; what the user is told when memory runs out
// or a save fails is the screens' (src/ui/notices.h).
#pragma once

#include <cstddef>

#include "formats/limits.h"

inline constexpr char kSeparator = '\\';
inline constexpr char kNewline = '\n';

struct DataRec {
    char data[kLineBuffer]; // the line's text, at most 80 characters in a list node
    char file_name[13];     // the second column, at most 12 characters
    DataRec* next;
    DataRec* prev;
};

// A file-name list: names closed by the empty name "".
using FileList = const char* const*;

// Appends a line (data is cut to 80 characters in place, file_name to 12). No
// notice is shown: the screens' add_to_list (src/ui/notices.h) shows it.
enum class AppendOutcome { Appended, OutOfMemory };
AppendOutcome append_line(char* data, const char* file_name, DataRec*& head,
                          DataRec*& current_rec_ptr);
// Fills a node as append_line fills the one it appends, with the first length
// bytes of Data (no zero among them; cut to 80) and the second column " ", as
// the search's lines have it. The caller links the node in.
void fill_data_rec(DataRec* p, const char* data, std::size_t length);
// Frees the chain from head to its end.
void free_list(DataRec* head);
