// The help viewer: shows the lines of a file-name list in the list window,
// scrolls, prints (F4) and opens the two lookup lists on top of itself (F7, F8).
#pragma once

#include "lines/lines.h"

// "baneforv", "": the railway administrations.
extern const char* const kHelpAdministrations[];
// "sogeord", "": the keywords.
extern const char* const kHelpKeywords[];

void display_help(FileList in_files);
