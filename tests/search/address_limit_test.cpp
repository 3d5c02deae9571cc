// A search with many hits under an address-space limit (ulimit -v): the result
// list grows while it can, the helper thread and the workers are done without
// when they cannot be started, and the user gets either the whole result or the
// memory notice, never an abort. Each limit runs in a child of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lines/lines.h"
#include "lines/nodes.h"
#include "platform/test_seams.h"
#include "screen/console.h"
#include "screen/test_backend.h"
#include "search/search.h"
#include "support/sanitizer.h"
#include "support/tempdir.h"

namespace {

constexpr int kFiles = 3;
constexpr int kHitsPerFile = 60000;

// In the child: the search under a limit of extra bytes above what the
// process holds. Exit status 0 with the whole result, 3 with the notice shown,
// 1 for anything else.
[[noreturn]] void search(unsigned long long extra, const char* threads) {
    setenv("KVELTARO_THREADS", threads, 1);
    TestBackend tb;
    set_backend(&tb);
    console_reset();
    // A child of a process that has run lists before holds their cached node
    // blocks and its allocator's free memory, room a fresh process lacks:
    // given back first, so that the limit means the same in any process.
    seam::drop_cached_blocks();
    malloc_trim(0);
    struct rlimit rl;
    rl.rlim_cur = rl.rlim_max = testsupport::address_space_bytes() + extra;
    if (setrlimit(RLIMIT_AS, &rl) != 0) _exit(1);
    char criteria[kCriteriaCount][kCriterionSize] = {"DSB"};
    LineList result;
    DataRec*& DataPtr = result.head_ref();
    SearchCounts totals;
    const int outcome = run_screen_search("1.PRF", "Gruppe", criteria, result, totals) ==
                        SearchOutcome::OutOfMemory;
    long long nodes = 0;
    for (const DataRec* p = DataPtr; p; p = p->next)
        ++nodes;
    result.reset();
    const bool whole = outcome == 0 && totals.hits == kFiles * kHitsPerFile &&
                       nodes == 5 + kFiles * (2 + kHitsPerFile) + 4;
    _exit(whole ? 0 : (tb.reads > 0 ? 3 : 1));
}

TEST(AddressLimit, ANoticeOrTheResultNeverAnAbort) {
#ifdef KVELTARO_ASAN
    GTEST_SKIP() << "the address sanitizer reserves far more address space than a limit allows";
#endif
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string prf = "Gruppe\\\r\n";
    std::string data = "Skrift\r\n";
    for (int i = 0; i < kHitsPerFile; ++i)
        data += "1\\DSB\\Remise\\1920\r\n";
    for (int f = 0; f < kFiles; ++f) {
        const std::string name_text = std::string(1, static_cast<char>('A' + f)) + ".DTA";
        ASSERT_TRUE(testsupport::write_bytes(name_text, data));
        prf += "* Skrift\\" + name_text + "\r\n";
    }
    ASSERT_TRUE(testsupport::write_bytes("1.PRF", prf));

    int results = 0, notices = 0;
    for (const char* threads : {"1", "8"})
        for (unsigned long long mb : {0, 1, 2, 3, 4, 6, 8, 12, 16, 20, 24, 32, 48, 64, 128, 256}) {
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) search(mb << 20, threads);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status))
                << threads << " threads, " << mb << " MB: ended by signal " << WTERMSIG(status);
            const int s = WEXITSTATUS(status);
            EXPECT_TRUE(s == 0 || s == 3) << threads << " threads, " << mb << " MB: status " << s;
            results += s == 0;
            notices += s == 3;
        }
    // The table reaches both ends: limits the list cannot fit in, and room enough.
    EXPECT_GT(results, 0);
    EXPECT_GT(notices, 0);
}

} // namespace
