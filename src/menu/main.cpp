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

#include "codepage/cp865.h"
#include "menu/menu.h"
#include "screen/charset.h"
#include "screen/console.h"
#include "screen/terminal.h"

namespace {

// ---- The texts of --help and --version: the one place that holds them. ----

// UTF-8, since its quotes (» «) are not in code page 865.
const char* help_text() {
    return "KVELTARO - søgning i et register over jernbanelitteratur.\n"
           "\n"
           "Brug: kveltaro [--help | --version]\n"
           "\n"
           "Programmet arbejder kun i den aktuelle mappe og skal startes dér, hvor\n"
           "registrets filer ligger. Filerne er i kodetabel 865 (DOS nordisk) med\n"
           "CR LF:\n"
           "  *.DTA              datafiler, én pr. skrift (læses)\n"
           "  *.PRF              skriftgrupper (læses og skrives)\n"
           "  help1 til help6    hjælpetekster\n"
           "  baneforv, sogeord  listerne over baneforvaltninger og søgeord\n"
           "Et resultat gemmes under det navn, du skriver ved »Gem som«.\n"
           "\n"
           "Programmet betjenes med tastaturet i et vindue på mindst 80 x 25 tegn.\n"
           "Hovedmenu: 1 skriftgrupper, 2 søgning, H eller F1 hjælp, F7\n"
           "baneforvaltninger, F8 søgeord, Esc eller F3 afslut. Hvert skærmbillede\n"
           "viser sine taster nederst; F1 giver hjælp til skærmbilledet.\n"
           "\n"
           "Udskrift (F4) går gennem lp til printeren i LPDEST eller PRINTER,\n"
           "ellers til standardprinteren. ESCDELAY angiver ventetiden efter Esc i\n"
           "millisekunder.\n"
           "Afslutningsstatus: 0 i orden, 1 ingen brugbar terminal, 2 forkert\n"
           "argument.\n"
           "\n"
           "Ny registermappe: kopiér eksempelbiblioteket share/kveltaro/sample\n"
           "under installationsstedet (fx /usr/share/kveltaro/sample) til en ny\n"
           "mappe, og start kveltaro i den. Med kommandoen kveltaro-data lægges\n"
           "egne datafiler ind, og mappen kontrolleres.\n"
           "Se også: man kveltaro, man kveltaro-data\n"
           "\n"
           "  --help     vis denne tekst\n"
           "  --version  vis programmets version\n";
}

// The usage error: the argument named as given, then how the program is called.
// The quotation marks are not in the code page: this text is UTF-8.
std::string usage_text(const char* what, std::string_view arg) {
    return cp865::utf8_to_locale(std::string("kveltaro: ") + what + " »") + std::string(arg) +
           cp865::utf8_to_locale("«\nbrug: kveltaro [--help | --version]\n");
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

// A UTF-8 text in the locale's character set.
void put_utf8(std::FILE* f, std::string_view utf8_text) {
    std::string s = cp865::utf8_to_locale(utf8_text);
    std::fwrite(s.data(), 1, s.size(), f);
    std::fflush(f);
}

} // namespace

int main(int argc, char** argv) {
    use_program_locale();
    if (argc > 1) {
        std::string_view arg = argv[1];
        const bool known = arg == "--help" || arg == "--version";
        if (!known || argc > 2) {
            // The first argument that is wrong where it stands: an unknown one,
            // or the one after --help or --version.
            std::string s = known ? usage_text("overflødigt argument", argv[2])
                                  : usage_text("ukendt argument", arg);
            std::fwrite(s.data(), 1, s.size(), stderr);
            std::fflush(stderr);
            return 2;
        }
        if (arg == "--help")
            put_utf8(stdout, help_text());
        else
            put(stdout, version_text());
        return 0;
    }

    std::string why;
    if (terminal_start(why) != 0) {
        put(stderr, why + "\n");
        return 1;
    }
    set_backend(terminal_backend());
    console_reset();
    main_menu();
    terminal_finish();
    return 0;
}
