// The list window: a 21-row view of a line list in the work area with a cursor
// node and a cursor row (LinNr, 1-21). Line moves scroll by one row at the edges
// (insline/delline) and print one line; page moves and removals repaint.
// On an empty list (null cursor node) the operations do nothing and DelLine
// returns 1.
#pragma once

#include "lines/lines.h"

void OpfriskVindue(DataRec* VinDataPtr, int LinNr);
// The window drawn again as it stands: from the node LinNr - 1 before the cursor
// node (or the list's first node, when there are fewer before it), so that row
// LinNr shows the cursor node.
void OpfriskOmMarkoer(DataRec* CsrLinPtr, int LinNr);
void PilNed(DataRec*& CsrLinPtr, int& LinNr);
void PilOp(DataRec*& CsrLinPtr, int& LinNr);
void PgDn(DataRec*& CsrLinPtr, int& LinNr);
void PgUp(DataRec*& CsrLinPtr, int& LinNr);
// 0 when the cursor line was removed, 1 when it was the list's first line.
int DelLine(DataRec*& CsrLinPtr, int& LinNr);

// A list screen's start: its frame, the list from its first line and the cursor
// on that line (also after a screen it called has drawn over it).
void VisListe(const char* Linie1, const char* Linie24, DataRec* DataPtr, DataRec*& CsrLinPtr,
              int& LinNr);
// Up, Down, PgUp and PgDn on the list window; false for any other key.
bool FlytMarkoer(int Tast, DataRec*& CsrLinPtr, int& LinNr);
