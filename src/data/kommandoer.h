// The subcommands of kveltaro-data. Each takes the arguments from its own name
// on (argv[0] is the subcommand's name) and returns the exit status.
#pragma once

int KommandoTjek(int argc, char** argv);
int KommandoImporter(int argc, char** argv);
int KommandoEksporter(int argc, char** argv);
int KommandoOpdater(int argc, char** argv);
