// Helpers for the search tests: the bytes a saved result list has on disk, and a
// check of a line list's links and limits.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/cp865.h"
#include "lines/lines.h"
#include "support/cptext.h"

namespace searchtest {

using testsupport::cp;

// The file save_data writes for a result list of these lines (UTF-8 here): every
// line followed by the delimiter " ", the second column " " and CR LF.
inline std::string saved(const std::vector<std::string>& utf8_lines) {
    std::string out;
    for (const std::string& l : utf8_lines)
        out += cp(l) + "  \r\n";
    return out;
}

// The lines of a list as UTF-8.
inline std::vector<std::string> lines_of(const DataRec* p) {
    std::vector<std::string> out;
    for (; p; p = p->next)
        out.push_back(cp865::to_utf8(std::string_view(p->data)));
    return out;
}

// Links both ways, data of at most 80 characters, file_name " " in every node.
inline void expect_result_list(const DataRec* DataPtr) {
    const DataRec* prev = nullptr;
    for (const DataRec* p = DataPtr; p; prev = p, p = p->next) {
        EXPECT_EQ(p->prev, prev);
        EXPECT_LE(std::strlen(p->data), 80u);
        EXPECT_STREQ(p->file_name, " ");
    }
}

} // namespace searchtest
