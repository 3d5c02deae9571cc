// kveltaro-web's command line: -C MAPPE, --lyt ADRESSE:PORT, --soegninger N,
// --koe N, --hukommelse MB, --tidsgraense S, --help, --version.
#pragma once

#include <cstddef>
#include <string>

#include "web/server.h"

namespace web {

struct Options {
    std::string folder = ".";
    std::string host = "127.0.0.1";
    int port = 8865;
    Settings settings;
    bool help = false;
    bool version = false;
};

// The defaults for a machine of cpus processors: as many searches at once, four
// times as many waiting, the workers shared out among the searches.
Options default_options(std::size_t cpus);

// Takes the arguments after the program's name into options (which holds the
// defaults on entry). false with the message (UTF-8) on a bad argument.
bool parse_options(int argc, char** argv, std::size_t cpus, Options& options, std::string& message);

// ADRESSE:PORT, the address an IPv4 address or a name or an IPv6 address in
// brackets, the port 0 to 65535 (0: any free port).
bool parse_listen(const std::string& text, std::string& host, int& port);

} // namespace web
