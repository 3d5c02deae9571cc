// Lists the folder's ordinary files by every name, for the companion's checks.
#include "lines/dirnames.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

std::vector<std::string> dir_all_names() {
    std::vector<std::string> names;
    DIR* d = opendir(".");
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st;
        if (stat(e->d_name, &st) == 0 && S_ISREG(st.st_mode)) names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}
