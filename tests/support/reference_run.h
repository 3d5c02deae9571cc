// The search run as it was written before the data files were scanned side by
// side: the line-by-line reading of each file in the group's order, every line
// appended by AddTilListe, the progress line printed whenever it changed. Kept
// in the test suite as the measure of the run with any number of workers.
#pragma once

#include "lines/lines.h"
#include "search/search.h"

namespace testsupport {

// The same contract as SoegeKoersel over the group file PrfFilNavn.
int reference_run(const char* PrfFilNavn, const char* PrfFilData, SogeKriterier SogeOrd,
                  DataRec*& DataPtr, SoegeTal& Tal);

} // namespace testsupport
