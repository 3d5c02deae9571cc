// File names as the program sees them: the DOS 8.3 form, letter case that does
// not matter, the name a data file gets from the file it is imported from.
// Names are code page 865 text, as the platform lists them; the 8.3 form and
// matching without regard to case are the platform's (name_is_8_3, names_match).
#pragma once

#include <string>
#include <string_view>

#include "data/table.h"

// Ends in extension (".DTA") without regard to letter case.
bool has_extension(std::string_view name, std::string_view extension);
// An 8.3 name ending in .DTA in any letter case, of characters a DOS name may
// hold (no blank, control character, wildcard or separator).
bool is_data_name(std::string_view name);
// The data file name made of a path's file name: its extension dropped, upper
// case, only A-Z, Æ, Ø, Å and digits kept, cut to 8, plus ".DTA" (code page
// 865). "" when no such character is left.
std::string data_name_of_file(std::string_view path);
// The input form an extension names: .csv, .tsv (any case), else plain text.
TableForm form_of_extension(std::string_view path);
