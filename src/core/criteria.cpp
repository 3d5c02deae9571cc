// The characters a criterion may hold, and the year of an entry.
#include "core/criteria.h"

#include "core/fold.h"

// Decides by key code which characters a criterion may hold, strictly or widened by the fold, and
// reads the year out of a free-form year field; nothing is kept between calls.
bool accepted_criterion_char(int x) {
    if ((x >= '0' && x <= '9') || (x >= 'a' && x <= 'z') || (x >= 'A' && x <= 'Z')) return true;
    switch (x) {
    case 145: // æ
    case 155: // ø
    case 134: // å
    case 146: // Æ
    case 157: // Ø
    case 143: // Å
    case '#':
    case 207: return true;
    default: return false;
    }
}

bool accepted_forgiving_char(int x) {
    return accepted_criterion_char(x) || (x >= 0x80 && x <= 0xFF && fold_knows(x));
}

int entry_year(std::string_view year_field) {
    const std::size_t n = year_field.size();
    for (std::size_t i = 0; i < n;) {
        if (year_field[i] < '0' || year_field[i] > '9') {
            ++i;
            continue;
        }
        std::size_t end = i;
        int value = 0;
        // The value stops growing after four digits, so a long run cannot overflow it, while end
        // still passes the whole run: "19234" gives 1923 but length 5, and is skipped.
        while (end < n && year_field[end] >= '0' && year_field[end] <= '9')
            value = end - i < 4 ? value * 10 + (year_field[end++] - '0') : (++end, value);
        if (end - i == 4) return value;
        i = end;
    }
    return -1;
}
