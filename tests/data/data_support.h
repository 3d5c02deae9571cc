// Fixture folders for the companion's tests: files written as exact bytes,
// code page 865 text written as UTF-8 in the test (cp), and the folder's
// files read back.
#pragma once

#include <cerrno>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/command.h"
#include "support/cptext.h"
#include "support/tempdir.h"
#include <sys/stat.h>

namespace testsupport {

using Files = std::vector<std::pair<std::string, std::string>>;

// Writes every file (name, bytes) into the folder dir (made when missing).
inline bool write_files(const std::string& dir, const Files& files) {
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    for (const auto& [name, bytes] : files)
        if (!write_bytes(dir + "/" + name, bytes)) return false;
    return true;
}

// Every file of a folder with its bytes.
inline std::map<std::string, std::string> folder_files(const std::string& dir) {
    std::map<std::string, std::string> m;
    for (const std::string& n : list_dir(dir))
        m[n] = read_bytes(dir + "/" + n);
    return m;
}

// The help and lookup files an index folder holds, as tiny stand-ins.
inline Files help_files() {
    Files f;
    for (int i = 1; i <= 6; ++i)
        f.push_back({"help" + std::to_string(i), cp("Hjælp\r\n")});
    f.push_back({"baneforv", "DSB          Danske Statsbaner\r\nHFHJ         Hundested\r\n"});
    f.push_back({"sogeord", "drejeskive\r\n"});
    return f;
}

} // namespace testsupport
