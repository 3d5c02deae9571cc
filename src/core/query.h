// What the front ends that take a search from outside share (kveltaro-data søg
// and the web page): finding a group by its file or its name, and taking a
// criterion given in UTF-8 into its field, with the messages søg gives.
#pragma once

#include <string>
#include <string_view>

#include "core/criteria.h"

// The group that given_utf8 names: a group file of the index folder (such as
// 2.PRF, in any letter case), else the group whose name (line 1 up to its first
// backslash) is exactly the given text. true with the group file's name (code
// page 865) in group_file; false with the message (UTF-8) in *error when the text is no
// code page text, or when no group or more than one has that name.
bool find_group(std::string_view given_utf8, std::string& group_file, std::string* error);

// Criterion index (0 the administration, 1-3 the keywords) given in UTF-8, into
// its field as the form would hold it. false with the message (UTF-8) in *error when the
// form could not hold it: a character the code page lacks, one the form does
// not take, more than 49 characters.
bool take_criterion(int index, std::string_view utf8, char field[kCriterionSize],
                    std::string* error);
