#include "support/case_name.h"

namespace testsupport {

std::string case_name(std::size_t index, const std::string& what) {
    constexpr std::size_t kLongest = 60;
    std::string name = std::to_string(index);
    bool gap = true; // an underscore goes before the next word
    auto put = [&](const char* letters) {
        if (gap) name += '_';
        gap = false;
        name += letters;
    };
    for (std::size_t i = 0; i < what.size() && name.size() < kLongest; ++i) {
        const auto c = static_cast<unsigned char>(what[i]);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            const char one[] = {static_cast<char>(c), '\0'};
            put(one);
            continue;
        }
        if (c == 0xC3 && i + 1 < what.size()) {
            const char* letters = nullptr;
            switch (static_cast<unsigned char>(what[i + 1])) {
            case 0xA6: letters = "ae"; break; // æ
            case 0xB8: letters = "oe"; break; // ø
            case 0xA5: letters = "aa"; break; // å
            case 0x86: letters = "AE"; break; // Æ
            case 0x98: letters = "OE"; break; // Ø
            case 0x85: letters = "AA"; break; // Å
            default: break;
            }
            if (letters != nullptr) {
                put(letters);
                ++i;
                continue;
            }
        }
        // A byte that continues a UTF-8 letter is part of the same gap.
        gap = true;
    }
    return name;
}

} // namespace testsupport
