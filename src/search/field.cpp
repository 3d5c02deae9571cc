// Editing keys of a one-row text field.
#include "search/field.h"

#include "screen/console.h"
#include "screen/keys.h"

namespace {

void cursor_to_pos(const TextField& f) {
    gotoxy(f.column + f.pos_no, f.row);
}

// Removes the character at pos_no: the text behind it moves one place to the left
// with its closing zero, is printed again from the cursor on, and the cell of the
// former last character gets the zero byte, which shows blank.
void delete_char(TextField& f) {
    char* t = f.text;
    if (t[f.pos_no] == 0) return;
    int i = f.pos_no;
    for (; t[i] != 0; ++i) {
        t[i] = t[i + 1];
        putch(static_cast<unsigned char>(t[i]));
    }
    cursor_to_pos(f);
}

} // namespace

bool edit_field(TextField& f, int x, bool (*accepted)(int)) {
    if (x > 0 && x < 256 && accepted(x)) {
        if (f.pos_no < f.max) {
            putch(x);
            f.text[f.pos_no++] = static_cast<char>(x);
        }
        return true;
    }
    switch (x) {
    case key::Left:
        if (f.pos_no > 0) --f.pos_no;
        cursor_to_pos(f);
        return true;
    case key::Right:
        if (f.text[f.pos_no] != 0) ++f.pos_no;
        cursor_to_pos(f);
        return true;
    case key::Backspace:
        if (f.pos_no > 0) --f.pos_no;
        cursor_to_pos(f);
        delete_char(f);
        return true;
    case key::Del: delete_char(f); return true;
    default: return false;
    }
}
