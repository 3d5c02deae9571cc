// The search screen: the criteria form, the search run and the result viewer.
#pragma once

#include "core/criteria.h"
#include "core/search.h"
#include "formats/groupfile.h"
#include "formats/listfile.h" // SaveOutcome
#include "limits/limits.h"
#include "lines/lines.h"

// The criteria form for the current group, then, on Enter on the last field, the
// search run and the result viewer.
void display_search(const CurrentGroup& group);
// Draws the whole form with the fields' contents; the cursor is left at the start
// of the first field.
void display_criteria(const char* criterion0, const char* criterion1, const char* criterion2,
                      const char* criterion3, const char* group_name);

// The search run on the screen (run_search over the group file group_file, with
// the progress window and the out-of-memory notice): opens the progress window,
// appends the criteria header, reads the selected data files and appends a
// publication header and the hit lines of every publication with hits, then
// the totals. list receives the result list (empty on entry). The run's
// outcome: Complete, or GroupUnreadable (the group file named in the list),
// when it read everything and appended the totals; OutOfMemory when it stopped
// at a hit line for lack of memory (no totals). No file is left open either way.
SearchOutcome run_screen_search(const char* group_file, const char* group_name,
                                CriteriaFields criteria, LineList& list, SearchCounts& totals);

// The progress line at column 1, row 2 of the current window:
// "  Læst N Linier - M hits".
void show_progress(const SearchCounts& totals);

// The result viewer; it owns the list from the call on.
void display_search_result(LineList list);
// The save prompt's buffers: the name typed (at most 38 characters) and its path.
inline constexpr int kSaveNameBuffer = kLineBuffer;

// The save-as prompt: save_name (kSaveNameBuffer bytes, empty on entry) receives the
// typed name, at most 38 characters, or stays empty after Esc.
void ask_save_name(char* save_name);
// The name typed in the save-as prompt as a path in the index folder (path holds
// kSaveNameBuffer bytes): a leading drive letter with its colon and any leading backslashes
// are dropped, every further backslash separates folders. Empty when nothing is
// left.
void save_name_to_path(const char* save_name, char* path);
// Saves the list under a path from save_name_to_path, the file's folder taken from the
// index folder; failures are reported as save_data reports them.
[[nodiscard]] SaveOutcome save_search_result(DataRec* head, const char* path);
