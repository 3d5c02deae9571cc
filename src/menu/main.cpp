// The program's entry: the command line, the terminal, the main menu.
//
// The program takes no arguments; --help and --version print a short text and
// end. It needs a terminal on standard input and output; without one it says so
// in one line on standard error and ends with status 1, writing no escape codes.
// Exit status: 0 after the main menu has ended, 1 when the terminal cannot be
// used or the keyboard's input ended, 2 for a wrong command line.
#include <cstdio>
#include <string>
#include <string_view>

#include "menu/menu.h"
#include "screen/charset.h"
#include "screen/console.h"
#include "screen/cp865.h"
#include "screen/terminal.h"

namespace {

// ---- The texts of --help and --version: the one place that holds them. ----

const char* help_text() {
    return DK("KVELTARO - søgning i et register over jernbanelitteratur.\n"
              "\n"
              "Brug: kveltaro [--help | --version]\n"
              "\n"
              "Programmet arbejder kun i den aktuelle mappe og skal startes dér, hvor\n"
              "registerets filer ligger, i kodetabel 865 med CR LF:\n"
              "  *.DTA              datafiler, én pr. skrift (læses)\n"
              "  *.PRF              skriftgrupper (læses og skrives)\n"
              "  help1 til help6    hjælpetekster\n"
              "  baneforv, sogeord  listerne over baneforvaltninger og søgeord\n"
              "Gemte resultater skrives under det navn, der skrives ved \"Gem som\".\n"
              "\n"
              "Det betjenes med tastaturet i et vindue på mindst 80 x 25 tegn.\n"
              "Hovedmenu: 1 skriftgrupper, 2 søgning, H eller F1 hjælp, F7\n"
              "baneforvaltninger, F8 søgeord, Esc eller F3 afslut. Hver skærm viser\n"
              "sine taster nederst; F1 giver hjælp til skærmen.\n"
              "\n"
              "Udskrift (F4) går til lp, til printeren i LPDEST eller PRINTER.\n"
              "ESCDELAY: ventetiden efter Esc i millisekunder.\n"
              "Afslutningsstatus: 0 i orden, 1 ingen brugbar terminal, 2 forkert\n"
              "argument.\n"
              "\n"
              "Ny registermappe: kopiér eksempelbiblioteket share/kveltaro/sample\n"
              "under installationsstedet (fx /usr/share/kveltaro/sample) til en ny\n"
              "mappe, og start kveltaro i den. Se også: man kveltaro\n"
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
    use_program_locale();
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
