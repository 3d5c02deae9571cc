// Runs a command as a user runs it: arguments in; standard output, standard
// error and the exit status out. Standard input is the given bytes; the
// command starts in the test's current folder.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct CommandResult {
    std::string out;
    std::string err;
    int status = -1; // the exit status; -1 when it could not run or died of a signal
};

CommandResult run_command(const std::vector<std::string>& argv, const std::string& input = "");

// The companion command kveltaro-data with these arguments.
CommandResult run_data(const std::vector<std::string>& args, const std::string& input = "");

} // namespace testsupport
