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
    std::size_t n = strnlen(p->data, kLineWidth);
    std::memcpy(line, p->data, n);
    line[n] = 0;
    cprint(line);
}

// The node's neighbours point back at it: the window walks the list both ways.
[[maybe_unused]] bool connected(const DataRec* p) {
    return (p->prev == nullptr || p->prev->next == p) && (p->next == nullptr || p->next->prev == p);
}

} // namespace

void refresh_window(DataRec* window_data_ptr, int window_row) {
    clrscr();
    DataRec* p = window_data_ptr;
    for (int row = 1; row <= kWindowLines && p != nullptr; ++row, p = p->next) {
        gotoxy(1, row);
        show_line(p);
    }
    gotoxy(1, window_row);
}

void refresh_around_cursor(DataRec* cursor_ptr, int window_row) {
    DataRec* top_ptr = cursor_ptr;
    for (int i = 1; i < window_row && top_ptr->prev != nullptr; ++i)
        top_ptr = top_ptr->prev;
    refresh_window(top_ptr, window_row);
}

void arrow_down(DataRec*& cursor_ptr, int& window_row) {
    if (cursor_ptr == nullptr || cursor_ptr->next == nullptr) return;
    cursor_ptr = cursor_ptr->next;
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
    if (cursor_ptr == nullptr || cursor_ptr->prev == nullptr) return;
    cursor_ptr = cursor_ptr->prev;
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

void page_down(DataRec*& cursor_ptr, int& window_row) {
    if (cursor_ptr == nullptr) return;
    if (window_row == 1)
        for (int i = 0; i < kPageStep && cursor_ptr->next != nullptr; ++i)
            cursor_ptr = cursor_ptr->next;
    window_row = 1;
    refresh_window(cursor_ptr, 1);
}

void page_up(DataRec*& cursor_ptr, int& window_row) {
    if (cursor_ptr == nullptr) return;
    for (int i = 0; i < kPageStep && cursor_ptr->prev != nullptr; ++i)
        cursor_ptr = cursor_ptr->prev;
    refresh_window(cursor_ptr, 1);
    window_row = 1;
}

DeleteOutcome delete_line(DataRec*& cursor_ptr, int& window_row) {
    if (cursor_ptr == nullptr || cursor_ptr->prev == nullptr) return DeleteOutcome::Kept;
    DataRec* deleted = cursor_ptr;
    assert(connected(deleted));
    DataRec* previous = deleted->prev;
    DataRec* next = deleted->next;
    previous->next = next;
    if (next != nullptr) {
        next->prev = previous;
        cursor_ptr = next;
    } else {
        cursor_ptr = previous;
        if (--window_row < 1) window_row = 1;
    }
    free_data_rec(deleted);
    refresh_around_cursor(cursor_ptr, window_row);
    return DeleteOutcome::Deleted;
}

void show_list(const char* line1, const char* line24, DataRec* head, DataRec*& cursor_ptr,
               int& window_row) {
    draw_frame(line1, line24);
    refresh_window(head, 1);
    cursor_ptr = head;
    window_row = 1;
}

bool move_cursor(int key_code, DataRec*& cursor_ptr, int& window_row) {
    switch (key_code) {
    case key::Up: arrow_up(cursor_ptr, window_row); return true;
    case key::Down: arrow_down(cursor_ptr, window_row); return true;
    case key::PgUp: page_up(cursor_ptr, window_row); return true;
    case key::PgDn: page_down(cursor_ptr, window_row); return true;
    default: return false;
    }
}
