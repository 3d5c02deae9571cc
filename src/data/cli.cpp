// Output, messages, arguments and group lookup shared by the subcommands.
#include "data/cli.h"

#include <cstdio>
#include <cstring>

#include "data/navne.h"
#include "codepage/unicode.h"
#include "core/query.h"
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
                return Brugsfejl("ukendt tilvalg »" + std::string(a) + "«", Kommando);
            if (s != kStatusOk) return s;
        } else if (Argumenter.size() < MaxArgumenter) {
            Argumenter.push_back(argv[i]);
        } else {
            return Brugsfejl("overflødigt argument »" + std::string(a) + "«", Kommando);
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
    Fejlbesked(Besked);
    return kStatusFejl;
}
