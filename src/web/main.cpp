// kveltaro-web: a read-only search page over an index folder.
//
// Exit status: 0 after SIGTERM, SIGINT or SIGHUP (the searches in flight are
// stopped and answered with what they had), 2 for a bad argument, an address
// in use or that cannot be bound, threads that cannot be made, or a folder
// that cannot be read at start.
#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>

#include "platform/platform.h"
#include "platform/threads.h"
#include "web/folder.h"
#include "web/options.h"
#include "web/server.h"

#ifndef KVELTARO_VERSION
#define KVELTARO_VERSION "0"
#endif

namespace {

constexpr int kStatusError = 2;

constexpr const char* kHelp =
    "Brug: kveltaro-web [-C MAPPE] [--lyt ADRESSE:PORT] [--soegninger N] [--koe N]\n"
    "                   [--hukommelse MB] [--tidsgraense S]\n"
    "       kveltaro-web --help | --version\n"
    "\n"
    "Viser en søgeside over registret i MAPPE (som standard den aktuelle mappe) på\n"
    "http://ADRESSE:PORT/. Siden læser kun: intet i mappen skrives eller ændres.\n"
    "\n"
    "  -C MAPPE          registrets mappe\n"
    "  --lyt A:P         adressen og porten (standard 127.0.0.1:8865; 0.0.0.0:8865\n"
    "                    åbner siden for hele netværket)\n"
    "  --soegninger N    højst N søgninger på én gang (standard: antal processorer)\n"
    "  --koe N           højst N søgninger venter (standard: 4 x N); flere får 503\n"
    "  --hukommelse MB   hver søgnings hukommelse (standard 256)\n"
    "  --tidsgraense S   hver søgnings tid i sekunder (standard 30)\n"
    "  --help            vis denne tekst\n"
    "  --version         vis versionen\n"
    "\n"
    "SIGTERM, SIGINT og SIGHUP standser søgningerne, besvarer dem med det fundne og\n"
    "afslutter med status 0. Status 2: forkert brug, en adresse, der er i brug eller\n"
    "ikke kan bindes, tråde, der ikke kan startes, eller en mappe, der ikke kan læses.\n";

void message(const std::string& text) {
    const std::string line = "kveltaro-web: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

int main(int argc, char** argv) {
    // SIGTERM, SIGINT and SIGHUP are taken by one thread of their own; every
    // other thread starts with them blocked. Blocked from the start, a signal
    // that comes early waits for that thread.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const std::size_t cpus = usable_cpus();
    web::Options options = web::default_options(cpus);
    std::string error;
    if (!web::parse_options(argc, argv, cpus, options, error)) {
        message(error + " (se: kveltaro-web --help)");
        return kStatusError;
    }
    if (options.help) {
        std::fputs(kHelp, stdout);
        return std::fflush(stdout) == 0 ? 0 : kStatusError;
    }
    if (options.version) {
        std::puts("kveltaro-web " KVELTARO_VERSION);
        return std::fflush(stdout) == 0 ? 0 : kStatusError;
    }
    if (!set_index_folder(options.folder.c_str())) {
        message(options.folder + ": mappen kan ikke åbnes");
        return kStatusError;
    }
    if (!web::folder_readable()) {
        message(options.folder + ": mappen kan ikke læses, eller den har ingen filer");
        return kStatusError;
    }

    // The server's own threads (the searches' watchdog) start with it.
    std::unique_ptr<web::Server> made;
    try {
        made = std::make_unique<web::Server>(options.settings);
    } catch (const std::system_error& e) {
        message(std::string("serveren kan ikke starte sine tråde (") + e.what() + ")");
        return kStatusError;
    }
    web::Server& server = *made;
    const int port = server.bind(options.host, options.port);
    const bool v6 = options.host.find(':') != std::string::npos;
    const std::string address =
        (v6 ? "[" + options.host + "]" : options.host) + ":" + std::to_string(options.port);
    if (port < 0) {
        switch (server.failure()) {
        case web::BindFailure::InUse: message("adressen " + address + " er i brug"); break;
        case web::BindFailure::Threads:
            message("serveren kan ikke starte sine tråde (" + server.detail() + ")");
            break;
        default: message("adressen " + address + " kan ikke bindes (" + server.detail() + ")");
        }
        return kStatusError;
    }
    // The thread that stops the server on a signal; woken by SIGTERM of our own
    // where serve() ends without one.
    std::thread stopper;
    try {
        stopper = std::thread([&server, stopping] {
            int sig = 0;
            sigwait(&stopping, &sig);
            server.stop();
        });
    } catch (const std::system_error& e) {
        message(std::string("serveren kan ikke starte sine tråde (") + e.what() + ")");
        return kStatusError;
    }

    message("lytter på http://" + (v6 ? "[" + options.host + "]" : options.host) + ":" +
            std::to_string(port) + "/ over mappen " + options.folder);
    std::fflush(stderr);
    const bool stopped = server.serve();
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    if (!stopped) {
        message("serveren holdt op med at lytte");
        return kStatusError;
    }
    message("standset");
    return 0;
}
