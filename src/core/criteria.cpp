// The characters a criterion may hold.
#include "core/criteria.h"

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
