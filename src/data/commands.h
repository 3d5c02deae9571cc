// The subcommands of kveltaro-data. Each takes the arguments from its own name
// on (argv[0] is the subcommand's name) and returns the exit status.
#pragma once

ExitStatus run_tjek(int argc, char** argv);
ExitStatus run_importer(int argc, char** argv);
ExitStatus run_eksporter(int argc, char** argv);
ExitStatus run_opdater(int argc, char** argv);
