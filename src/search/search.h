// The search screen: the criteria form, the search run and the result viewer.
#pragma once

#include <functional>

#include "lines/lines.h"
#include "core/criteria.h"

struct ScanFelter;

// The characters a criterion may hold, by key code: letters, digits, the Danish
// letters, # and the byte 207; never a space.
bool GodkendtSogeTegn(int x);

// The criteria form for the current group, then, on Enter on the last field, the
// search run and the result viewer.
void DisplaySoegning(const char* PrfFilNavn, const char* PrfFilData);
// Draws the whole form with the fields' contents; the cursor is left at the start
// of the first field.
void DisplaySoegeKrit(const char* SogeOrd0, const char* SogeOrd1, const char* SogeOrd2,
                      const char* SogeOrd3, const char* PrfFilData);

// The counts of one search run: lines read from data files, and hits.
struct SoegeTal {
    long long AntLinierLast = 0;
    long long AntHits = 0;
};

// The search run: opens the progress window, appends the criteria header, reads the
// selected data files of the group file PrfFilNavn and appends a publication header
// and the hit lines of every publication with hits, then the totals. DataPtr is
// the result list's head (null on entry). 0 when the run read everything and
// appended the totals, 1 when it stopped at a hit line for lack of memory (no
// totals). No file is left open either way.
int SoegeKoersel(const char* PrfFilNavn, const char* PrfFilData, SogeKriterier SogeOrd,
                 DataRec*& DataPtr, SoegeTal& Tal);

// The selected publications of a group, handed to paa_skrift one by one as
// LaesValgteSkrifter hands them. 0 when the group was read, 1 when it cannot be
// opened.
using SkriftKilde =
    std::function<int(const std::function<bool(char* Linie, const char* DataFilNavn)>& paa_skrift)>;

// What a caller of the run hears besides the result list.
struct SoegeKrog {
    virtual ~SoegeKrog() = default;
    // A hit whose line is in the list now: its publication's line up to the
    // backslash (selection mark and title, whole) and its fields whole.
    virtual void Hit(const char* Skrift, const ScanFelter& Felter) = 0;
    // A selected data file that cannot be opened; its line is in the list.
    virtual void KanIkkeAabnes(const char* DataFilNavn) = 0;
};

// The same run over the publications that Skrifter hands on; PrfFilNavn names
// the group in the list only when Skrifter cannot open it. Lytter, when given,
// hears of every hit and of every data file that cannot be opened.
int SoegeKoersel(const SkriftKilde& Skrifter, const char* PrfFilNavn, const char* PrfFilData,
                 SogeKriterier SogeOrd, DataRec*& DataPtr, SoegeTal& Tal, SoegeKrog* Lytter);

// The progress line at column 1, row 2 of the current window:
// "  Læst N Linier - M hits".
void VisFremdrift(const SoegeTal& Tal);

// The result viewer; it owns the list from the call on and frees it.
void DisplaySogeResult(DataRec* DataPtr);
// The save-as prompt: UdFil (150 bytes, empty on entry) receives the typed name,
// at most 38 characters, or stays empty after Esc.
void HentUdFilNavn(char* UdFil);
// The name typed in the save-as prompt as a path in the index folder (Sti holds
// 150 bytes): a leading drive letter with its colon and any leading backslashes
// are dropped, every further backslash separates folders. Empty when nothing is
// left.
void UdFilTilSti(const char* UdFil, char* Sti);
// Saves the list under a path from UdFilTilSti, the file's folder taken from the
// index folder; failures are reported as SaveData reports them. 0 when saved.
int GemSogeResult(DataRec* DataPtr, const char* Sti);
