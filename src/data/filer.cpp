// File access of the companion: everything goes through the platform layer.
#include "data/filer.h"

#include <cerrno>
#include <unistd.h>

#include "lines/dirnames.h"
#include "lines/platform.h"

namespace {

// Reads fd to its end, block by block, and closes it unless it is standard input.
Laesning LaesFd(int fd, const BlokFunktion& Blok) {
    if (fd < 0) return Laesning::KanIkkeAabnes;
    static char Buf[1 << 16];
    Laesning Udfald = Laesning::Ok;
    for (;;) {
        ssize_t n = read(fd, Buf, sizeof Buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Udfald = Laesning::Laesefejl;
            break;
        }
        if (n == 0 || !Blok(std::string_view(Buf, static_cast<std::size_t>(n)))) break;
    }
    if (fd != 0) close(fd);
    return Udfald;
}

} // namespace

int VaelgMappe(const char* Sti) {
    (void)Sti;
    return 1;
}

Laesning LaesFilIMappen(const char* Navn, const BlokFunktion& Blok) {
    return LaesFd(open_for_reading(Navn), Blok);
}

Laesning LaesSti(const char* Sti, const BlokFunktion& Blok) {
    return LaesFd(open_for_reading(Sti), Blok);
}

Laesning LaesStdin(const BlokFunktion& Blok) {
    return LaesFd(0, Blok);
}

std::vector<std::string> AlleFilnavne() {
    return dir_all_names();
}
