// kveltaro-data søg: the screens' search run from the command line, its result
// list printed on standard output as text, as the bytes F3 saves, or as rows.
#pragma once

#include "data/cli.h" // ExitStatus

// søg [-g GRUPPE] [-b BANEFORV] [ORD ...] [--cp865 | --csv | --tsv]; argv[0] is
// the subcommand's name. Exit status: 0 at least one hit, 1 none, 2 a usage
// error or a group file that cannot be opened, 3 memory ran out.
ExitStatus run_soeg(int argc, char** argv);
