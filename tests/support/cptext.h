// Code page 865 fixtures written as UTF-8 in a test: the Danish letters become
// their code page bytes, while the control bytes a fixture must show (CR, LF,
// 0x1A) pass as themselves.
#pragma once

#include <string>
#include <string_view>

#include "codepage/cp865.h"

namespace testsupport {

inline std::string cp(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t j = i;
        while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) >= 0x20)
            ++j;
        out += cp865::from_utf8(utf8.substr(i, j - i));
        for (; j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x20; ++j)
            out += utf8[j];
        i = j;
    }
    return out;
}

} // namespace testsupport
