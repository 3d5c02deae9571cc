// Names for the cases of a parameterised suite, so that ctest and a failure
// say which case ran: the case's number, then its description made into an
// identifier ("3_a_clean_folder"), as GoogleTest allows only letters, digits
// and underscores.
#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// The number, then the letters and digits of what (UTF-8: æ, ø and å as ae, oe
// and aa; anything else a single underscore between words), at most 60 of them.
std::string case_name(std::size_t index, const std::string& what);

// A name generator for INSTANTIATE_TEST_SUITE_P over cases with a member what.
struct NameByWhat {
    template <class Info> std::string operator()(const Info& info) const {
        return case_name(info.index, info.param.what);
    }
};

} // namespace testsupport
