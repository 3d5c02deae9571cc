// Every name in the index folder (where the platform looks names up), whatever its
// form: for checks of names that the directory search never lists (longer than
// 8.3, hidden dot-files).
#pragma once

#include <string>
#include <vector>

// The names of the ordinary files (or links to them) in the folder, in byte
// order, "." and ".." left out. Empty when the folder cannot be read.
std::vector<std::string> dir_all_names();
