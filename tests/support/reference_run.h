// The search run as it was written before the data files were scanned side by
// side: the line-by-line reading of each file in the group's order, every line
// appended by add_to_list, the progress line printed whenever it changed. Kept
// in the test suite as the measure of the run with any number of workers.
#pragma once

#include "lines/lines.h"
#include "search/search.h"

namespace testsupport {

// The same contract as run_screen_search over the group file group_file.
int reference_run(const char* group_file, const char* group_name, CriteriaFields criteria,
                  DataRec*& DataPtr, SearchCounts& totals);

} // namespace testsupport
