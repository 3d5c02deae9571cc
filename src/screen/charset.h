// The program's locale: the environment's, with one exception. Where the
// environment names no locale for the character set, or the C/POSIX locale (a
// bare ssh login, a container), the terminal, --help, --version and standard
// error are taken to be UTF-8, as every current terminal is, provided the
// C.UTF-8 locale is installed; without it the C locale stays.
#pragma once

// true when the variable that decides the character set (LC_ALL, else
// LC_CTYPE, else LANG; an empty value counts as unset) is unset or names the
// C or POSIX locale. nullptr stands for an unset variable.
bool names_plain_locale(const char* lc_all, const char* lc_ctype, const char* lang);

// Sets the locale from the environment, then the character set to C.UTF-8's
// where names_plain_locale holds for the environment and that locale exists.
void use_program_locale();
