// The search screen: the criteria form, the search run and the result viewer.
#pragma once

#include "lines/lines.h"

// The criteria form for the current group, then, on Enter on the last field, the
// search run and the result viewer.
void DisplaySoegning(const char* PrfFilNavn, const char* PrfFilData);
// The result viewer; it owns the list from the call on and frees it.
void DisplaySogeResult(DataRec* DataPtr);
// The save-as prompt: UdFil (150 bytes, empty on entry) receives the typed name,
// or stays empty after Esc.
void HentUdFilNavn(char* UdFil);
