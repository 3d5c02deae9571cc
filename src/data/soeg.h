// The subcommand søg (also spelt sog): a search of a group from the command line.
#pragma once

int KommandoSoeg(int argc, char** argv);
