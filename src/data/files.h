// The companion's one door to files: the index folder chosen with -C, the raw
// bytes of a file in it or of a path from the command line (block by block),
// standard input, and the names of the folder. Writing goes through the
// platform's atomic save (text_create / text_create_new) directly.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Makes path the index folder that every name is looked up in. 0 when done, 1
// when it is no folder that can be read.
int choose_folder(const char* path);

// Called with each block of a file's bytes; returns false to stop reading.
using BlockFunction = std::function<bool(std::string_view block)>;

// Outcome of a read: read (to its end or until the callee stopped), not there /
// not openable, or a read error part way.
enum class ReadOutcome { Ok, CannotOpen, ReadError };

// The bytes of the file named name in the index folder (exact name, else the name in
// another letter case, as the program opens files).
ReadOutcome read_file_in_folder(const char* name, const BlockFunction& block);
// The bytes of a path taken from the folder the command was started in.
ReadOutcome read_path(const char* path, const BlockFunction& block);
// The whole of standard input.
ReadOutcome read_stdin(const BlockFunction& block);

// Every name in the index folder of an ordinary file (or a link to one),
// whatever its form, in byte order; hidden dot-files included.
std::vector<std::string> all_file_names();
