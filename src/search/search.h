// The search screen: the criteria form, the search run and the result viewer.
#pragma once

#include "formats/groupfile.h"
#include "lines/lines.h"
#include "core/criteria.h"

// The criteria form for the current group, then, on Enter on the last field, the
// search run and the result viewer.
void DisplaySoegning(const CurrentGroup& Gruppe);
// Draws the whole form with the fields' contents; the cursor is left at the start
// of the first field.
void DisplaySoegeKrit(const char* SogeOrd0, const char* SogeOrd1, const char* SogeOrd2,
                      const char* SogeOrd3, const char* PrfFilData);

// The counts of one search run: lines read from data files, and hits.
struct SoegeTal {
    long long AntLinierLast = 0;
    long long AntHits = 0;
};

// The search run on the screen (run_search over the group file PrfFilNavn, with
// the progress window and the out-of-memory notice): opens the progress window,
// appends the criteria header, reads the selected data files and appends a
// publication header and the hit lines of every publication with hits, then
// the totals. DataPtr is the result list's head (null on entry). 0 when the run
// read everything and appended the totals (a group file that cannot be opened
// is named in the list), 1 when it stopped at a hit line for lack of memory (no
// totals). No file is left open either way.
int SoegeKoersel(const char* PrfFilNavn, const char* PrfFilData, SogeKriterier SogeOrd,
                 DataRec*& DataPtr, SoegeTal& Tal);

// The progress line at column 1, row 2 of the current window:
// "  Læst N Linier - M hits".
void VisFremdrift(const SoegeTal& Tal);

// The result viewer; it owns the list from the call on and frees it.
void DisplaySogeResult(DataRec* DataPtr);
// The save prompt's buffers: the name typed (at most 38 characters) and its path.
inline constexpr int kSaveNameBuffer = 150;

// The save-as prompt: UdFil (kSaveNameBuffer bytes, empty on entry) receives the
// typed name, at most 38 characters, or stays empty after Esc.
void HentUdFilNavn(char* UdFil);
// The name typed in the save-as prompt as a path in the index folder (Sti holds
// kSaveNameBuffer bytes): a leading drive letter with its colon and any leading backslashes
// are dropped, every further backslash separates folders. Empty when nothing is
// left.
void UdFilTilSti(const char* UdFil, char* Sti);
// Saves the list under a path from UdFilTilSti, the file's folder taken from the
// index folder; failures are reported as SaveData reports them. 0 when saved.
int GemSogeResult(DataRec* DataPtr, const char* Sti);
