// Output, messages, arguments and group lookup shared by the subcommands.
#include "data/cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "data/filer.h"
#include "data/navne.h"
#include "codepage/unicode.h"
#include "core/query.h"
#include "lines/save_failure.h"
#include "platform/platform.h"
#include "codepage/cp865.h"

namespace {

void Skriv(std::FILE* f, std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), f);
    std::fflush(f);
}

} // namespace

void UdUtf8(std::string_view s) {
    Skriv(stdout, s);
}
void FejlUtf8(std::string_view s) {
    Skriv(stderr, s);
}
std::string Utf8(std::string_view Tekst) {
    return cp865::to_utf8(Tekst);
}
void Ud865(std::string_view Tekst) {
    Skriv(stdout, Utf8(Tekst));
}
void Fejl865(std::string_view Tekst) {
    Skriv(stderr, Utf8(Tekst));
}

std::string shown(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        int used = cp865::decode_utf8(bytes.data() + i, bytes.size() - i, c);
        bool control = used > 0 && (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0));
        if (used > 0 && !control) {
            out.append(bytes.data() + i, static_cast<std::size_t>(used));
            i += static_cast<std::size_t>(used);
            continue;
        }
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (used == 1 && (b == '\n' || b == '\r' || b == '\t')) {
            out += b == '\n' ? "\\n" : b == '\r' ? "\\r" : "\\t";
            ++i;
            continue;
        }
        // A control character of two bytes (C1) is escaped byte by byte, as
        // bytes that are no UTF-8 are.
        std::size_t n = used > 0 ? static_cast<std::size_t>(used) : 1;
        for (std::size_t k = 0; k < n; ++k) {
            char oct[5];
            std::snprintf(oct, sizeof oct, "\\%03o", static_cast<unsigned char>(bytes[i + k]));
            out += oct;
        }
        i += n;
    }
    return out;
}

std::string save_reason() {
    std::string reason = save_failure_reason(last_save_failure());
    return reason.empty() ? reason : ": " + reason;
}

std::string shown_name(std::string_view name) {
    // The code page shows its control bytes as pictures (0x1A as an arrow):
    // in a message they are escaped instead, as control characters are.
    std::string out;
    for (char c : name) {
        unsigned char b = static_cast<unsigned char>(c);
        out += b < 0x20 || b == 0x7F ? shown(std::string_view(&c, 1)) : Utf8(std::string_view(&c, 1));
    }
    return out;
}

int Slutstatus(int Status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return Status;
    Fejlbesked("standarduddata kan ikke skrives");
    return kStatusFejl;
}

void Fejlbesked(std::string_view Besked) {
    std::string s = "kveltaro-data: ";
    s += Besked;
    s += '\n';
    FejlUtf8(s);
}

int Brugsfejl(std::string_view Besked, std::string_view Kommando) {
    std::string s(Besked);
    s += " (se: kveltaro-data ";
    if (!Kommando.empty()) {
        s += Kommando;
        s += ' ';
    }
    s += "--help)";
    Fejlbesked(s);
    return kStatusFejl;
}

bool BederOmHjaelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    }
    return false;
}

int VisHjaelp(const char* Tekst) {
    UdUtf8(Tekst);
    return Slutstatus(kStatusOk);
}

void IkkeLaestBesked(std::string_view Vist, bool Findes) {
    Fejlbesked(std::string(Vist) + (Findes ? " kan ikke læses" : " findes ikke"));
}

bool StiFindes(const char* Sti) {
    struct stat st;
    return stat(Sti, &st) == 0 || lstat(Sti, &st) == 0;
}

void MappeFejlBesked(const char* Mappe, int Fejlnr) {
    const std::string Vist = "»" + shown(Mappe) + "«";
    if (Fejlnr == ENOENT)
        Fejlbesked(Vist + " findes ikke");
    else if (Fejlnr == ENOTDIR)
        Fejlbesked(Vist + " er ikke en mappe");
    else
        Fejlbesked("mappen " + Vist + " kan ikke læses");
}

int LaesArgumenter(int argc, char** argv, std::size_t MaxArgumenter,
                   const std::function<int(std::string_view Tilvalg, int& i)>& PaaTilvalg,
                   std::vector<const char*>& Argumenter) {
    const std::string Kommando = argv[0];
    bool KunArgumenter = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (!KunArgumenter && a == "--") {
            KunArgumenter = true;
        } else if (!KunArgumenter && a.size() > 1 && a[0] == '-') {
            int s = PaaTilvalg(a, i);
            if (s == kUkendtTilvalg)
                return Brugsfejl("ukendt tilvalg »" + shown(a) + "«", Kommando);
            if (s != kStatusOk) return s;
        } else if (Argumenter.size() < MaxArgumenter) {
            Argumenter.push_back(argv[i]);
        } else {
            return Brugsfejl("overflødigt argument »" + shown(a) + "«", Kommando);
        }
    }
    return kStatusOk;
}

int ArgumentTil865(std::string_view Utf8Arg, std::string_view Hvad, std::string& Ud) {
    Omsaetning O = Til865(Utf8Arg, false);
    if (O.Fejl.empty()) {
        Ud = std::move(O.Tekst);
        return 0;
    }
    std::string s(Hvad);
    s += ": ";
    s += O.Fejl;
    Fejlbesked(s);
    return 1;
}

int FindGruppe(std::string_view Gruppe, std::string& PrfFilNavn) {
    std::string Besked;
    if (find_group(Gruppe, PrfFilNavn, Besked)) return 0;
    Fejlbesked(shown(Besked)); // the argument in it, its control characters escaped
    return kStatusFejl;
}
