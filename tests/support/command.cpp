/*
 * Runs a command as a child process whose three standard streams are scratch files, then hands
 * back what it wrote and its exit status. run_data only puts the binary's path in front of the
 * arguments and goes on through run_command. With files in place of pipes, a command that writes
 * much to both outputs cannot block while nobody reads.
 */
#include "support/command.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/tempdir.h"

namespace testsupport {

namespace {

// A file for one stream, outside the test's folder, removed again by the caller.
std::string scratch_file() {
    const char* base = std::getenv("TMPDIR");
    std::string t =
        std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/kveltaro-cmd-XXXXXX";
    int fd = mkstemp(t.data());
    if (fd < 0) return {};
    close(fd);
    return t;
}

} // namespace

CommandResult run_command(const std::vector<std::string>& argv, const std::string& input) {
    CommandResult r;
    std::string in = scratch_file(), out = scratch_file(), err = scratch_file();
    if (in.empty() || out.empty() || err.empty() || !write_bytes(in, input)) return r;
    pid_t pid = fork();
    if (pid == 0) {
        int fi = open(in.c_str(), O_RDONLY);
        int fo = open(out.c_str(), O_WRONLY | O_TRUNC);
        int fe = open(err.c_str(), O_WRONLY | O_TRUNC);
        if (fi < 0 || fo < 0 || fe < 0 || dup2(fi, 0) < 0 || dup2(fo, 1) < 0 || dup2(fe, 2) < 0)
            _exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // The pointers lead into argv, whose strings live in the child's copy of memory until
        // execv replaces it; the closing null ends the list.
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers copied from the test
        // process.
        _exit(127);
    }
    int st = 0;
    if (pid > 0 && waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    r.out = read_bytes(out);
    r.err = read_bytes(err);
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

CommandResult run_data(const std::vector<std::string>& args, const std::string& input) {
    std::vector<std::string> argv{KVELTARO_DATA_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv, input);
}

} // namespace testsupport
