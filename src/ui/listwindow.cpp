// The list window: the work area's 21 rows showing a line list from a top node,
// with the cursor node shown on row window_row. The operations change only the nodes'
// cursor and window_row they are handed, and what is on the screen; they never read
// the screen back. A line move prints at most one line; page moves and removals
// repaint the window from the cursor's own position.
#include "ui/listwindow.h"

#include <cassert>
#include <cstring>

#include "lines/nodes.h"
#include "screen/console.h"
#include "screen/keys.h"

namespace {

constexpr int kWindowLines = 21; // rows of the work area
constexpr int kPageStep = 20;    // nodes per page step: one line overlaps
constexpr int kLineWidth = 80;   // characters a row holds

// Prints a node's text at the cursor, at most one row of it, so that a longer
// text (a chain not built by add_to_list) can never run into the key bar.
void show_line(const DataRec* p) {
    char line[kLineWidth + 1];
    std::size_t n = strnlen(p->Data, kLineWidth);
    std::memcpy(line, p->Data, n);
    line[n] = 0;
    cprint(line);
}

// The node's neighbours point back at it: the window walks the list both ways.
[[maybe_unused]] bool connected(const DataRec* p) {
    return (p->Prev == nullptr || p->Prev->Next == p) && (p->Next == nullptr || p->Next->Prev == p);
}

} // namespace

void refresh_window(DataRec* window_data_ptr, int window_row) {
    clrscr();
    DataRec* p = window_data_ptr;
    for (int Row = 1; Row <= kWindowLines && p != nullptr; ++Row, p = p->Next) {
        gotoxy(1, Row);
        show_line(p);
    }
    gotoxy(1, window_row);
}

void refresh_around_cursor(DataRec* cursor_ptr, int window_row) {
    DataRec* TopPtr = cursor_ptr;
    for (int i = 1; i < window_row && TopPtr->Prev != nullptr; ++i)
        TopPtr = TopPtr->Prev;
    refresh_window(TopPtr, window_row);
}

void arrow_down(DataRec*& cursor_ptr, int& window_row) {
    if (cursor_ptr == nullptr || cursor_ptr->Next == nullptr) return;
    cursor_ptr = cursor_ptr->Next;
    assert(connected(cursor_ptr));
    if (window_row < kWindowLines) {
        ++window_row;
    } else {
        gotoxy(1, 1);
        delline();
        gotoxy(1, kWindowLines);
        show_line(cursor_ptr);
    }
    gotoxy(1, window_row);
}

void arrow_up(DataRec*& cursor_ptr, int& window_row) {
    if (cursor_ptr == nullptr || cursor_ptr->Prev == nullptr) return;
    cursor_ptr = cursor_ptr->Prev;
    assert(connected(cursor_ptr));
    if (window_row > 1) {
        --window_row;
    } else {
        gotoxy(1, 1);
        insline();
        show_line(cursor_ptr);
    }
    gotoxy(1, window_row);
}

void PgDn(DataRec*& cursor_ptr, int& window_row) {
    if (cursor_ptr == nullptr) return;
    if (window_row == 1)
        for (int i = 0; i < kPageStep && cursor_ptr->Next != nullptr; ++i)
            cursor_ptr = cursor_ptr->Next;
    window_row = 1;
    refresh_window(cursor_ptr, 1);
}

void PgUp(DataRec*& cursor_ptr, int& window_row) {
    if (cursor_ptr == nullptr) return;
    for (int i = 0; i < kPageStep && cursor_ptr->Prev != nullptr; ++i)
        cursor_ptr = cursor_ptr->Prev;
    refresh_window(cursor_ptr, 1);
    window_row = 1;
}

int DelLine(DataRec*& cursor_ptr, int& window_row) {
    // The list's first node is never removed: the holder's head stays valid.
    if (cursor_ptr == nullptr || cursor_ptr->Prev == nullptr) return 1;
    DataRec* deleted = cursor_ptr;
    assert(connected(deleted));
    DataRec* previous = deleted->Prev;
    DataRec* next = deleted->Next;
    previous->Next = next;
    if (next != nullptr) {
        next->Prev = previous;
        cursor_ptr = next;
    } else {
        cursor_ptr = previous;
        if (--window_row < 1) window_row = 1;
    }
    free_data_rec(deleted);
    refresh_around_cursor(cursor_ptr, window_row);
    return 0;
}

void show_list(const char* line1, const char* line24, DataRec* DataPtr, DataRec*& cursor_ptr,
               int& window_row) {
    draw_frame(line1, line24);
    refresh_window(DataPtr, 1);
    cursor_ptr = DataPtr;
    window_row = 1;
}

bool move_cursor(int key_code, DataRec*& cursor_ptr, int& window_row) {
    switch (key_code) {
    case key::Up: arrow_up(cursor_ptr, window_row); return true;
    case key::Down: arrow_down(cursor_ptr, window_row); return true;
    case key::PgUp: PgUp(cursor_ptr, window_row); return true;
    case key::PgDn: PgDn(cursor_ptr, window_row); return true;
    default: return false;
    }
}
