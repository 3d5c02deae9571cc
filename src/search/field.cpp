// Editing keys of a one-row text field.
#include "search/field.h"

#include "screen/console.h"
#include "screen/keys.h"

namespace {

void cursor_to_pos(const TextField& F) {
    gotoxy(F.column + F.pos_no, F.row);
}

// Removes the character at pos_no: the text behind it moves one place to the left
// with its closing zero, is printed again from the cursor on, and the cell of the
// former last character gets the zero byte, which shows blank.
void delete_char(TextField& F) {
    char* t = F.text;
    if (t[F.pos_no] == 0) return;
    int i = F.pos_no;
    for (; t[i] != 0; ++i) {
        t[i] = t[i + 1];
        putch(static_cast<unsigned char>(t[i]));
    }
    cursor_to_pos(F);
}

} // namespace

bool edit_field(TextField& F, int x, bool (*accepted)(int)) {
    if (x > 0 && x < 256 && accepted(x)) {
        if (F.pos_no < F.Max) {
            putch(x);
            F.text[F.pos_no++] = static_cast<char>(x);
        }
        return true;
    }
    switch (x) {
    case key::Left:
        if (F.pos_no > 0) --F.pos_no;
        cursor_to_pos(F);
        return true;
    case key::Right:
        if (F.text[F.pos_no] != 0) ++F.pos_no;
        cursor_to_pos(F);
        return true;
    case key::Backspace:
        if (F.pos_no > 0) --F.pos_no;
        cursor_to_pos(F);
        delete_char(F);
        return true;
    case key::Del: delete_char(F); return true;
    default: return false;
    }
}
