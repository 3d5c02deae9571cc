// The list window: a 21-row view of a line list in the work area with a cursor
// node and a cursor row (window_row, 1-21). Line moves scroll by one row at the edges
// (insline/delline) and print one line; page moves and removals repaint.
// On an empty list (null cursor node) the operations do nothing and delete_line
// returns 1.
#pragma once

#include "lines/lines.h"

void refresh_window(DataRec* window_data_ptr, int window_row);
// The window drawn again as it stands: from the node window_row - 1 before the cursor
// node (or the list's first node, when there are fewer before it), so that row
// window_row shows the cursor node.
void refresh_around_cursor(DataRec* cursor_ptr, int window_row);
void arrow_down(DataRec*& cursor_ptr, int& window_row);
void arrow_up(DataRec*& cursor_ptr, int& window_row);
void page_down(DataRec*& cursor_ptr, int& window_row);
void page_up(DataRec*& cursor_ptr, int& window_row);
// Removes the cursor line: Deleted, or Kept where there is none or it is the
// list's first line, which is never removed (the holder's head stays valid).
enum class DeleteOutcome { Deleted, Kept };
DeleteOutcome delete_line(DataRec*& cursor_ptr, int& window_row);

// A list screen's start: its frame, the list from its first line and the cursor
// on that line (also after a screen it called has drawn over it).
void show_list(const char* line1, const char* line24, DataRec* head, DataRec*& cursor_ptr,
               int& window_row);
// Up, Down, PgUp and PgDn on the list window; false for any other key.
bool move_cursor(int key_code, DataRec*& cursor_ptr, int& window_row);
