// The list window: a 21-row view of a line list in the work area with a cursor
// node and a cursor row (LinNr, 1-21). Line moves scroll by one row at the edges
// (insline/delline) and print one line; page moves and removals repaint.
// On an empty list (null cursor node) the operations do nothing and DelLine
// returns 1.
#pragma once

#include "lines/lines.h"

void OpfriskVindue(DataRec* VinDataPtr, int LinNr);
void PilNed(DataRec*& CsrLinPtr, int& LinNr);
void PilOp(DataRec*& CsrLinPtr, int& LinNr);
void PgDn(DataRec*& CsrLinPtr, int& LinNr);
void PgUp(DataRec*& CsrLinPtr, int& LinNr);
// 0 when the cursor line was removed, 1 when it was the list's first line.
int DelLine(DataRec*& CsrLinPtr, int& LinNr);
