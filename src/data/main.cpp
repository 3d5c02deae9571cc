// kveltaro-data: the companion command for one's own data. It checks an index
// folder, makes data files from UTF-8 text, CSV or TSV, writes the folder's
// files out as UTF-8, brings groups up to date with their folder, and runs
// the screens' search from the command line.
//
//   kveltaro-data [-C MAPPE] UNDERKOMMANDO [ARGUMENTER]
//
// Exit status: 0 all well, 1 problems found, 2 a usage error or a file that
// cannot be read or written, 3 (søg) memory ran out.
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "data/cli.h"
#include "data/commands.h"
#include "data/files.h"
#include "data/soeg.h"
#include "platform/platform.h"
#include "platform/signals.h"

namespace {

const char* k_help =
    "kveltaro-data - egne data til KVELTARO: kontrol, import og eksport af\n"
    "registrets filer, opdatering af skriftgrupper og søgning fra kommandolinien.\n"
    "\n"
    "Brug: kveltaro-data [-C MAPPE] UNDERKOMMANDO [ARGUMENTER]\n"
    "      kveltaro-data --help | --version\n"
    "\n"
    "Underkommandoer:\n"
    "  tjek                      kontrollér registermappens filer, og meld problemer\n"
    "  importer FIL [NAVN.DTA]   lav en datafil af en UTF-8-tekst, CSV eller TSV\n"
    "  eksporter FIL             skriv en fil fra registret ud som UTF-8\n"
    "  opdater GRUPPE            bring en skriftgruppe ajour med mappens datafiler\n"
    "  søg (eller sog)           søg i en skriftgruppe fra kommandolinien\n"
    "\n"
    "  -C MAPPE    registermappen: datafiler, grupper, hjælpe- og opslagsfiler\n"
    "              (standard: den aktuelle mappe)\n"
    "  --help      vis denne tekst; UNDERKOMMANDO --help beskriver en af dem\n"
    "  --version   vis versionen\n"
    "\n"
    "Den fil, der importeres, er en sti fra den mappe, kommandoen startes i;\n"
    "andre filnavne er navne i registermappen (til eksporter: et navn med / er\n"
    "en sti). Alt skrives som UTF-8; registrets filer er i kodetabel 865 (DOS\n"
    "nordisk) med CR LF.\n"
    "Afslutningsstatus: 0 i orden, 1 problemer fundet, 2 forkert brug eller\n"
    "en fil, der ikke kan læses eller skrives, 3 (søg) hukommelsen slap op.\n"
    "Se også: man kveltaro-data\n";

struct Subcommand {
    const char* name;
    ExitStatus (*run)(int, char**);
};

constexpr Subcommand kSubcommands[] = {
    {"tjek", run_tjek},       {"importer", run_importer}, {"eksporter", run_eksporter},
    {"opdater", run_opdater}, {"søg", run_soeg},          {"sog", run_soeg},
};

// The command: its options, then the subcommand's run.
ExitStatus run_command(int argc, char** argv) {
    int i = 1;
    const char* folder = nullptr;
    while (i < argc) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            return print_help(k_help);
        }
        if (a == "--version") {
            out_utf8(std::string("kveltaro-data ") + KVELTARO_VERSION + "\n");
            return exit_status(ExitStatus::Ok);
        }
        if (a == "-C") {
            if (i + 1 >= argc) return usage_error("-C mangler en mappe", "");
            if (folder != nullptr) return usage_error("-C må kun angives én gang", "");
            folder = argv[i + 1];
            i += 2;
            continue;
        }
        if (!a.empty() && a[0] == '-') return usage_error("ukendt tilvalg »" + shown(a) + "«", "");
        break;
    }
    if (i >= argc) return usage_error("der mangler en underkommando", "");
    std::string_view name = argv[i];
    for (const Subcommand& u : kSubcommands) {
        if (name != u.name) continue;
        errno = 0;
        if (folder != nullptr && choose_folder(folder) != 0) {
            folder_error_message(folder, errno);
            return ExitStatus::Error;
        }
        if (asks_for_help(argc - i, argv + i)) return u.run(argc - i, argv + i);
        // A save that a signal cuts short leaves no temporary file behind.
        install_cleanup_on_ending_signals();
        // One listing of the folder serves the whole run; a folder that can be
        // searched but not listed would look empty, and is an error.
        FolderListing listing;
        if (!listing.readable()) {
            error_message("mappen kan ikke læses: " + shown(folder != nullptr ? folder : "."));
            return ExitStatus::Error;
        }
        try {
            return u.run(argc - i, argv + i);
        } catch (const std::bad_alloc&) {
            // A save under way is dropped; søg says so with its own status, as
            // when its list runs out.
            cleanup_temp_on_signal();
            error_message("hukommelsen slap op");
            return u.run == run_soeg ? ExitStatus::OutOfMemory : ExitStatus::Error;
        }
    }
    return usage_error("ukendt underkommando »" + shown(name) + "«", "");
}

} // namespace

int main(int argc, char** argv) {
    return exit_code(run_command(argc, argv));
}
