// The folder's data files as group creation lists them: every *.DTA of the index
// folder with its title (line 1), as a chain of list nodes, and the sort by
// title in unsigned byte order.
#pragma once

#include "lines/lines.h"
#include "lines/nodes.h"

enum class ListingOutcome { Listed, OutOfMemory };

// Every data file of the folder in the directory search's order: a chain linked
// through Next, Data the title with a backslash behind it (line 1 without its
// newline, cut to the 148 characters that leave room for the backslash),
// file_name the file's name; its nodes counted against budget. When memory runs
// out, nothing is left allocated.
ListingOutcome read_data_files(LineList& list, NodeBudget& budget = default_node_budget());
// The same, in group creation's order (sorted by title).
ListingOutcome all_data_files(LineList& list, NodeBudget& budget = default_node_budget());

// Sorts a chain linked through Next by Data in unsigned byte order, stably.
void sort_chain(DataRec*& start_ptr);
