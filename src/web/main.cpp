// kveltaro-web: a read-only search page over an index folder.
//
// Exit status: 0 after SIGTERM or SIGINT (the searches in flight are stopped
// and answered with what they had), 2 for a bad argument, an address that
// cannot be bound, or a folder that cannot be read at start.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>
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
    "SIGTERM og SIGINT standser søgningerne, besvarer dem med det fundne og afslutter\n"
    "med status 0. Status 2: forkert brug, en adresse, der ikke kan bindes, eller en\n"
    "mappe, der ikke kan læses.\n";

void message(const std::string& text) {
    const std::string line = "kveltaro-web: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

int main(int argc, char** argv) {
    // SIGTERM and SIGINT are taken by one thread of their own; every other
    // thread starts with them blocked. Blocked from the start, a signal that
    // comes early waits for that thread.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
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

    web::Server server(options.settings);
    const int port = server.bind(options.host, options.port);
    if (port < 0) {
        message(options.host + ":" + std::to_string(options.port) + ": adressen kan ikke bindes");
        return kStatusError;
    }
    // The thread that stops the server on a signal. A signal that comes before
    // the server listens finds nothing to stop yet, so it stops again until
    // serve() has returned.
    std::atomic<bool> served{false};
    std::thread stopper([&server, &served, stopping] {
        int sig = 0;
        sigwait(&stopping, &sig);
        while (!served) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    const bool v6 = options.host.find(':') != std::string::npos;
    message("lytter på http://" + (v6 ? "[" + options.host + "]" : options.host) + ":" +
            std::to_string(port) + "/ over mappen " + options.folder);
    std::fflush(stderr);
    const bool stopped = server.serve();
    served = true;
    // Wakes the stopper where serve() ended without a signal.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    if (!stopped) {
        message("serveren holdt op med at lytte");
        return kStatusError;
    }
    message("standset");
    return 0;
}
