// Names: letter case folded as every lookup folds it (A-Z and the Danish
// letters), the 8.3 form, the directory search's patterns and order, and a
// name of the program (code page 865) beside its form on disk (UTF-8).
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "codepage/cp865.h"
#include "platform/internal.h"

namespace platform_detail {

namespace {

// Letters without regard to case: A-Z and the Danish letters of the code page
// (æ/Æ 0x91/0x92, ø/Ø 0x9B/0x9D, å/Å 0x86/0x8F).
unsigned char fold_case(unsigned char c) {
    switch (c) {
    case 0x91: return 0x92;
    case 0x9B: return 0x9D;
    case 0x86: return 0x8F;
    default: return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
    }
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool same_but_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold_case(static_cast<unsigned char>(a[i])) !=
            fold_case(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A name the program may use: not empty, and in the folder it is looked up in.
bool usable_name(const char* name) {
    return name != nullptr && *name != 0 && std::strchr(name, '/') == nullptr;
}

// 1 to 8 characters, then optionally a point and 1 to 3 characters.
bool is_8_3(std::string_view n) {
    std::size_t dot = n.find('.');
    if (dot == std::string_view::npos) return !n.empty() && n.size() <= 8;
    if (dot == 0 || dot > 8) return false;
    std::string_view ext = n.substr(dot + 1);
    return !ext.empty() && ext.size() <= 3 && ext.find('.') == std::string_view::npos;
}

// * matches any run of characters, ? exactly one; letters without regard to case.
bool wild_match(std::string_view pat, std::string_view name) {
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pat.size() &&
                   (pat[p] == '?' || fold_case(static_cast<unsigned char>(pat[p])) ==
                                         fold_case(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*')
        ++p;
    return p == pat.size();
}

// Byte order, except that runs of digits compare by their value; equal values
// with different leading zeros fall back to byte order so the order is total.
bool natural_less(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && is_digit(a[ei]))
                ++ei;
            while (ej < b.size() && is_digit(b[ej]))
                ++ej;
            std::size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            if (ei - si != ej - sj) return ei - si < ej - sj;
            int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0) return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[j]);
        if (x != y) return x < y;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) return j < b.size() && i >= a.size();
    return a < b;
}

// A name of the program (code page 865) as it stands on disk: UTF-8, ASCII as
// itself.
std::string disk_name(std::string_view name) {
    std::string out;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80)
            out += c;
        else
            out += cp865::to_utf8(u);
    }
    return out;
}

// The program's name for an entry on disk: its UTF-8 characters as code page
// bytes; a name that is not UTF-8 (copied from a DOS disk as it was) is taken as
// code page bytes as it stands. false when the code page has no byte for one of
// its characters.
bool program_name(std::string_view disk, std::string& name) {
    if (!cp865::is_utf8(disk)) {
        name = disk;
        return true;
    }
    name.clear();
    for (std::size_t i = 0; i < disk.size();) {
        char32_t cp = 0;
        i += static_cast<std::size_t>(cp865::decode_utf8(disk.data() + i, disk.size() - i, cp));
        int b = cp865::from_unicode(cp);
        if (b < 0) return false;
        name += static_cast<char>(b);
    }
    return true;
}

std::string folded(std::string_view name) {
    std::string f(name);
    for (char& c : f)
        c = static_cast<char>(fold_case(static_cast<unsigned char>(c)));
    return f;
}

} // namespace platform_detail

using namespace platform_detail;

bool name_from_disk(std::string_view disk, std::string& name) {
    return program_name(disk, name);
}

bool name_is_8_3(std::string_view name) {
    return is_8_3(name);
}

bool names_match(std::string_view a, std::string_view b) {
    return same_but_case(a, b);
}

std::string name_key(std::string_view name) {
    return folded(name);
}
