// The printer device LPT1: a pipe into the system's lp (lp -s), started with
// default signal handling, and its end.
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
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "codepage/cp865.h"
#include "platform/internal.h"

extern char** environ; // the environment lp is started with

namespace platform_detail {

bool is_printer(const char* name) {
    return same_but_case(name, "LPT1");
}

// lp's exit: true when it ran and exited with success.
bool reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TextWriter* open_printer() {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) {
        failed_with(errno);
        return nullptr;
    }
    posix_spawn_file_actions_t fa;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&fa);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_adddup2(&fa, p[0], 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    // lp starts with default signal handling and nothing blocked, whatever the
    // program has set for itself.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char arg0[] = "lp", arg1[] = "-s";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "lp", &fa, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(p[0]);
    if (rc != 0) {
        close(p[1]);
        failed_with(rc);
        return nullptr;
    }
    TextWriter* w = new (std::nothrow) TextWriter;
    if (w == nullptr) {
        close(p[1]);
        kill(pid, SIGTERM);
        reap(pid);
        failed_with(ENOMEM);
        return nullptr;
    }
    w->printer = true;
    w->fd = p[1];
    w->pid = pid;
    return w;
}

SaveFailure commit_printer(TextWriter* w) {
    flush_out(w);
    close(w->fd);
    const bool ok = reap(w->pid) && !w->failed;
    const SaveFailure failure = ok ? SaveFailure::None : failure_of(w->err != 0 ? w->err : EIO);
    delete w;
    return failure;
}

} // namespace platform_detail

using namespace platform_detail;
