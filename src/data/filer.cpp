// File access of the companion: everything goes through the platform layer.
#include "data/filer.h"

#include <cerrno>
#include <unistd.h>

#include "platform/filebytes.h"
#include "platform/platform.h"

namespace {

// Hands every byte of the open file fd to Blok, through the platform's reader,
// and closes fd. The reader and its block are kept for the thread's next file
// (a small file is read into the block: one allocation for all of them), and a
// file read from inside Blok has one of its own.
Laesning LaesAaben(int fd, const BlokFunktion& Blok) {
    if (fd < 0) return Laesning::KanIkkeAabnes;
    thread_local FileBytes kept;
    thread_local bool in_use = false;
    FileBytes own;
    const bool nested = in_use;
    FileBytes& Laeser = nested ? own : kept;
    in_use = true;
    int r = read_file_bytes(fd, Laeser, [&Blok](const char* p, std::size_t n, bool, std::size_t) {
        return Blok(std::string_view(p, n)) ? n : kStopReading;
    });
    if (!nested) in_use = false;
    close(fd);
    return r == FileBytesCut ? Laesning::Laesefejl : Laesning::Ok;
}

} // namespace

int VaelgMappe(const char* Sti) {
    return set_index_folder(Sti) ? 0 : 1;
}

Laesning LaesFilIMappen(const char* Navn, const BlokFunktion& Blok) {
    return LaesAaben(open_for_reading(Navn), Blok);
}

Laesning LaesSti(const char* Sti, const BlokFunktion& Blok) {
    return LaesAaben(open_path_for_reading(Sti), Blok);
}

bool path_opens(const char* Sti) {
    int fd = open_path_for_reading(Sti);
    if (fd < 0) return false;
    close(fd);
    return true;
}

Laesning LaesStdin(const BlokFunktion& Blok) {
    char Buf[1 << 16];
    for (;;) {
        ssize_t n = read(0, Buf, sizeof Buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Laesning::Laesefejl;
        if (n == 0 || !Blok(std::string_view(Buf, static_cast<std::size_t>(n))))
            return Laesning::Ok;
    }
}

std::vector<std::string> AlleFilnavne() {
    return dir_all_names();
}
