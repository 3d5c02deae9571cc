// The subcommands of kveltaro-data. Each takes the arguments from its own name
// on (argv[0] is the subcommand's name) and returns the exit status.
#pragma once

int run_tjek(int argc, char** argv);
int run_importer(int argc, char** argv);
int run_eksporter(int argc, char** argv);
int run_opdater(int argc, char** argv);
