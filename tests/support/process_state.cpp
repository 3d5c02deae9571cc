// Every test leaves the process as it found it: a listener notes the state a
// test could change for the tests after it (the current folder, the umask,
// the environment, the open descriptors, the resource limits, the signal mask
// and handlers, the list nodes in use) before each test and fails the test
// that leaves any of it changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lines/nodes.h"

extern char** environ;

namespace {

constexpr int kRestorer = 0x04000000; // SA_RESTORER, which <signal.h> leaves out

struct ProcessState {
    std::string folder;
    mode_t mask = 0;
    std::vector<std::string> environment;
    std::vector<int> descriptors;
    std::vector<std::pair<rlim_t, rlim_t>> limits;
    std::string blocked;               // the signals blocked, one 0/1 each
    std::vector<std::string> handlers; // each signal's handler and flags
    std::size_t nodes = 0;

    static ProcessState now() {
        ProcessState s;
        char buf[PATH_MAX];
        s.folder = getcwd(buf, sizeof buf) != nullptr ? buf : "(none)";
        s.mask = umask(022);
        umask(s.mask);
        for (char** e = environ; e != nullptr && *e != nullptr; ++e)
            s.environment.emplace_back(*e);
        std::sort(s.environment.begin(), s.environment.end());
        if (DIR* d = opendir("/proc/self/fd")) {
            const int own = dirfd(d);
            while (dirent* e = readdir(d)) {
                if (e->d_name[0] == '.') continue;
                const int fd = std::atoi(e->d_name);
                if (fd != own) s.descriptors.push_back(fd);
            }
            closedir(d);
        }
        std::sort(s.descriptors.begin(), s.descriptors.end());
        for (int r : {RLIMIT_AS, RLIMIT_DATA, RLIMIT_NOFILE, RLIMIT_FSIZE, RLIMIT_CORE,
                      RLIMIT_STACK, RLIMIT_NPROC}) {
            struct rlimit rl {};
            getrlimit(r, &rl);
            s.limits.emplace_back(rl.rlim_cur, rl.rlim_max);
        }
        sigset_t set;
        sigemptyset(&set);
        pthread_sigmask(SIG_BLOCK, nullptr, &set);
        for (int sig = 1; sig < NSIG; ++sig) {
            s.blocked += sigismember(&set, sig) == 1 ? '1' : '0';
            struct sigaction sa {};
            std::ostringstream h;
            // The C library adds SA_RESTORER to every handler it sets, also when
            // it sets the one that was there back: not a change.
            if (sigaction(sig, nullptr, &sa) == 0)
                h << reinterpret_cast<void*>(sa.sa_handler) << "/" << (sa.sa_flags & ~kRestorer);
            s.handlers.push_back(h.str());
        }
        s.nodes = default_node_budget().nodes_in_use();
        return s;
    }
};

template <class T> std::string listed(const std::vector<T>& v) {
    std::ostringstream out;
    for (const T& x : v)
        out << " " << x;
    return out.str();
}

class StateCheck : public ::testing::EmptyTestEventListener {
    ProcessState before_;

    void OnTestStart(const ::testing::TestInfo&) override { before_ = ProcessState::now(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        const ProcessState after = ProcessState::now();
        if (after.folder != before_.folder)
            ADD_FAILURE() << "the test left the current folder " << after.folder << " (was "
                          << before_.folder << ")";
        if (after.mask != before_.mask)
            ADD_FAILURE() << "the test left the umask " << std::oct << after.mask << " (was "
                          << before_.mask << ")";
        if (after.environment != before_.environment) {
            std::vector<std::string> added, gone;
            std::set_difference(after.environment.begin(), after.environment.end(),
                                before_.environment.begin(), before_.environment.end(),
                                std::back_inserter(added));
            std::set_difference(before_.environment.begin(), before_.environment.end(),
                                after.environment.begin(), after.environment.end(),
                                std::back_inserter(gone));
            ADD_FAILURE() << "the test left the environment changed: now" << listed(added)
                          << "; gone" << listed(gone);
        }
        if (after.descriptors != before_.descriptors)
            ADD_FAILURE() << "the test left descriptors open or closed: now"
                          << listed(after.descriptors) << ", was" << listed(before_.descriptors);
        if (after.limits != before_.limits)
            ADD_FAILURE() << "the test left a resource limit changed";
        if (after.blocked != before_.blocked)
            ADD_FAILURE() << "the test left the signal mask changed: " << after.blocked << " (was "
                          << before_.blocked << ")";
        // The mapped reading's SIGBUS handler is set for the process the first
        // time a file is mapped, and stays by design.
        for (std::size_t i = 0; i < after.handlers.size(); ++i)
            if (after.handlers[i] != before_.handlers[i] && static_cast<int>(i) + 1 != SIGBUS)
                ADD_FAILURE() << "the test left the handler of signal " << i + 1
                              << " changed: " << after.handlers[i] << " (was "
                              << before_.handlers[i] << ")";
        if (after.nodes != before_.nodes)
            ADD_FAILURE() << "the test left " << after.nodes << " list nodes in use (were "
                          << before_.nodes << ")";
    }
};

// Added before main runs, as the tests' main is GoogleTest's own.
const bool kAdded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateCheck);
    return true;
}();

} // namespace
