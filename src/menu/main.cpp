// The program's entry: the command line, the terminal, the main menu.
//
// The program takes no arguments; --help and --version print a short text and
// end. It needs a terminal on standard input and output; without one it says so
// in one line on standard error and ends with status 1, writing no escape codes.
// Exit status: 0 after the main menu has ended, 1 when the terminal cannot be
// used or the keyboard's input ended, 2 for a wrong command line.
#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

#include "menu/menu.h"
#include "screen/console.h"
#include "screen/cp865.h"
#include "screen/terminal.h"

namespace {

// ---- The texts of --help and --version: the one place that holds them. ----

const char* help_text() {
    return DK("KVELTARO - søgning i et register over jernbanelitteratur.\n"
              "\n"
              "Brug: kveltaro\n"
              "\n"
              "Start programmet i den mappe, hvor registerets filer ligger (*.DTA,\n"
              "*.PRF, help1 til help6, baneforv og sogeord). Det betjenes med\n"
              "tastaturet i et vindue på mindst 80 x 25 tegn: F1 giver hjælp, Esc og\n"
              "F3 afslutter.\n"
              "\n"
              "  --help     vis denne tekst\n"
              "  --version  vis programmets version\n");
}

const char* usage_text() {
    return DK(
        "kveltaro: programmet tager ingen argumenter (brug: kveltaro [--help | --version])\n");
}

std::string version_text() {
    return std::string("kveltaro ") + KVELTARO_VERSION + "\n";
}

// ----------------------------------------------------------------------------

void put(std::FILE* f, std::string_view cp865_text) {
    std::string s = cp865::to_locale(cp865_text);
    std::fwrite(s.data(), 1, s.size(), f);
    std::fflush(f);
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (argc > 1) {
        std::string_view arg = argv[1];
        if (argc == 2 && arg == "--help") {
            put(stdout, help_text());
            return 0;
        }
        if (argc == 2 && arg == "--version") {
            put(stdout, version_text());
            return 0;
        }
        put(stderr, usage_text());
        return 2;
    }

    std::string why;
    if (terminal_start(why) != 0) {
        put(stderr, why + "\n");
        return 1;
    }
    set_backend(terminal_backend());
    console_reset();
    Hovedmenu();
    terminal_finish();
    return 0;
}
