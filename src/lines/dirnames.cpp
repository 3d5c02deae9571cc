// Lists the index folder's ordinary files by every name, for the companion's checks.
#include "lines/dirnames.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lines/platform.h"

std::vector<std::string> dir_all_names() {
    std::vector<std::string> names;
    // Opens a separate descriptor, because closedir will close it while the index_folder() handle
    // must stay open.
    int fd = openat(index_folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* d = fdopendir(fd);
    if (d == nullptr) {
        // A failed fdopendir has not taken over fd.
        close(fd);
        return names;
    }
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st;
        // Flag 0 follows links, so a dangling link fails here and is left out.
        if (fstatat(index_folder(), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            names.push_back(n);
    }
    closedir(d);
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    return names;
}
