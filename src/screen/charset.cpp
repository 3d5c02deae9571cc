// Choosing the program's locale at start.
#include "screen/charset.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

bool is_set(const char* v) {
    return v != nullptr && *v != 0;
}

} // namespace

bool names_plain_locale(const char* lc_all, const char* lc_ctype, const char* lang) {
    const char* v = is_set(lc_all) ? lc_all : is_set(lc_ctype) ? lc_ctype : lang;
    return !is_set(v) || std::strcmp(v, "C") == 0 || std::strcmp(v, "POSIX") == 0;
}

void use_program_locale() {
    std::setlocale(LC_ALL, "");
    if (names_plain_locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")))
        std::setlocale(LC_CTYPE, "C.UTF-8"); // stays C where it is not installed
}
