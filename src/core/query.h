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
// The forgiving comparison takes the code page's other letters that the fold
// knows as well (ä, ö, ü, é, ß...).
bool take_criterion(int index, std::string_view utf8, char field[kCriterionSize],
                    std::string* error, Comparison comparison = Comparison::Exact);

// A year of a range given as text (one to four digits), named in messages by
// what: false with the message (UTF-8) in *error when it is none.
bool take_year(std::string_view what, std::string_view given, int& year, std::string* error);
// A range whose start lies after its end finds nothing: false with the message
// in *error, naming the two ends by from_name and to_name.
bool check_year_range(const YearRange& years, std::string_view from_name, std::string_view to_name,
                      std::string* error);
