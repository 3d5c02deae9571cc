// What the benchmark programs take first: an index folder, a group file in it
// and the criteria, as bytes (code page 865), cut to what the form holds.
#pragma once

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "core/criteria.h"
#include "platform/platform.h"

struct BenchArgs {
    const char* group_file = nullptr;
    char criteria[kCriteriaCount][kCriterionSize] = {};
};

// Sets the index folder to argv[1] and takes the group file argv[2] and the
// criteria from argv[first] on; false after a message when the folder or the
// group file cannot be opened.
inline bool take_bench_args(int argc, char** argv, int first, BenchArgs& a) {
    if (!set_index_folder(argv[1])) {
        std::fprintf(stderr, "%s: not a folder that can be searched\n", argv[1]);
        return false;
    }
    a.group_file = argv[2];
    for (int i = 0; i < kCriteriaCount && first + i < argc; ++i) {
        std::strncpy(a.criteria[i], argv[first + i], kCriterionSize - 1);
        if (std::strlen(argv[first + i]) >= kCriterionSize)
            std::fprintf(stderr, "criterion %d cut to %d bytes, as the form holds it\n", i,
                         kCriterionSize - 1);
    }
    // The group file is looked at only to say that it cannot be opened; the
    // data files are counted as the run reads them.
    const int fd = open_for_reading(a.group_file);
    if (fd < 0) {
        std::fprintf(stderr, "%s: the group file cannot be opened\n", a.group_file);
        return false;
    }
    close(fd);
    return true;
}
