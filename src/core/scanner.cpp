// The fast search of one data file: the blocks that the data file reader hands
// over, lines counted by the kernel, the candidate lines and the lines that need
// care taken apart exactly as the piece-by-piece reading would take them, and the
// progress line kept to what that reading shows.
#include "core/scanner.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unistd.h>

#include "formats/limits.h"
#include "platform/filebytes.h"
#include "platform/platform.h"

namespace {

constexpr int kStykke = kPiece; // a piece of the line reads
constexpr std::size_t kProeve = 1024 * 1024; // the bytes that choose the needle

// ------------------------------------------------------------------- needle

// How common a byte is in index text: the filter bytes are the rarest ones.
int Hyppighed(unsigned char c) {
    if (c == ' ') return 10;
    if (std::strchr("aeinorst", c) != nullptr && c != 0) return 9;
    if (c >= 'a' && c <= 'z') return 8;
    if (c >= '0' && c <= '9') return 7;
    if (c >= 'A' && c <= 'Z') return 5;
    if (c >= 0x80) return 3;
    return 4;
}

void VaelgFilter(ScanNaal& N) {
    const std::string& t = N.Tekst;
    std::size_t a = 0;
    for (std::size_t i = 1; i < t.size(); ++i)
        if (Hyppighed(static_cast<unsigned char>(t[i])) <
            Hyppighed(static_cast<unsigned char>(t[a])))
            a = i;
    std::size_t b = a;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i == a || t[i] == t[a]) continue;
        if (b == a || Hyppighed(static_cast<unsigned char>(t[i])) <
                          Hyppighed(static_cast<unsigned char>(t[b])))
            b = i;
    }
    N.Pos1 = a < b ? a : b;
    N.Pos2 = a < b ? b : a;
}

std::size_t Forekomster(const char* p, std::size_t n, const std::string& t) {
    std::size_t antal = 0;
    for (const char* q = p; n > 0;) {
        const void* f = memmem(q, n, t.data(), t.size());
        if (f == nullptr) break;
        ++antal;
        std::size_t hop = static_cast<std::size_t>(static_cast<const char*>(f) - q) + 1;
        q += hop;
        n -= hop;
    }
    return antal;
}

// The criterion that the first block holds least often (the longer on a tie) is
// the one searched for; with no criterion every index line is a candidate, and
// every one holds a backslash.
void VaelgNaal(ScanKoersel& K, const char* p, std::size_t n) {
    K.NaalValgt = true;
    if (K.Umulig) return;
    if (n > kProeve) n = kProeve;
    int bedst = -1;
    std::size_t bedstAntal = 0;
    for (int i = 0; i < AntSogeOrd; ++i) {
        const std::string& t = K.SogeOrd[i];
        if (t.empty()) continue;
        std::size_t a = Forekomster(p, n, t);
        if (bedst < 0 || a < bedstAntal ||
            (a == bedstAntal && t.size() > K.SogeOrd[bedst].size())) {
            bedst = i;
            bedstAntal = a;
        }
    }
    K.Naal.Tekst = bedst < 0 ? std::string(1, '\\') : K.SogeOrd[bedst];
    VaelgFilter(K.Naal);
}

// ------------------------------------------------------------ one data file

struct Fil {
    ScanKoersel& K;
    ScanHooks& H;
    long long& Linier;
    long long& Hits;
    char Stk[kStykke + 1]; // the exact path's piece so far
    int StkLaengde = 0;
    bool Slut = false; // a 0x1A ended the file
    bool Stop = false; // a hit line could not be stored
};

// The progress line that the piece-by-piece reading shows after Linier lines: it
// printed it on reading the line after the last multiple of 100. Every hit first
// brings the line up to date, so a change found here comes before any hit of the
// new hundred, and the hits so far are the hits the line shows.
void Fremdrift(Fil& f) {
    if (f.Linier == 0) return;
    const long long m = (f.Linier - 1) / 100 * 100;
    if (m == f.K.VistLinier) return;
    f.K.VistLinier = m;
    f.H.Fremdrift(m, f.Hits);
}

// Whether t stands in [p, slut). The fields are short, so a plain loop over the
// places of t's first byte beats a general substring search's setup.
bool Indeholder(const char* p, const char* slut, const std::string& t) {
    const std::size_t L = t.size();
    if (static_cast<std::size_t>(slut - p) < L) return false;
    const char Foerste = t[0];
    const char* Rest = t.data() + 1;
    for (const char* sidste = slut - L; p <= sidste; ++p)
        if (*p == Foerste && scankernel::Lige(p + 1, Rest, L - 1)) return true;
    return false;
}

// A counted piece with its first three backslashes b, whose text ends at slut
// (its newline or, without one, its end): tested against the criteria in their
// order, and on a hit handed on with the fields joined by single spaces.
void Proev(Fil& f, const char* s, const char* slut, const char* const b[3]) {
    const std::string* o = f.K.SogeOrd;
    if (!o[0].empty() && !Indeholder(b[0] + 1, b[1], o[0])) return;
    for (int i = 1; i < AntSogeOrd; ++i)
        if (!o[i].empty() && !Indeholder(b[1] + 1, b[2], o[i])) return;

    Fremdrift(f);
    ++f.Hits;
    char Hit[kStykke + 1];
    const std::size_t n = static_cast<std::size_t>(slut - s);
    assert(n <= static_cast<std::size_t>(kStykke)); // a piece is at most 149 bytes
    std::memcpy(Hit, s, n);
    Hit[n] = 0;
    for (int i = 0; i < 3; ++i)
        Hit[b[i] - s] = ' ';
    if (f.H.MedFelter) {
        auto Mellem = [](const char* a, const char* e) {
            return std::string_view(a, static_cast<std::size_t>(e - a));
        };
        f.H.Felter({Mellem(s, b[0]), Mellem(b[0] + 1, b[1]), Mellem(b[1] + 1, b[2]),
                    Mellem(b[2] + 1, slut)});
    }
    if (!f.H.Hit(Hit, n)) f.Stop = true;
}

// One piece as fgets leaves it: len bytes, a zero after them.
void Stykke(Fil& f, const char* s, int len) {
    ++f.Linier;
    if (f.K.Umulig) return;
    const char* slut = s + strnlen(s, static_cast<std::size_t>(len)); // a zero ends the text
    EntryFields e;
    if (!split_entry(std::string_view(s, static_cast<std::size_t>(slut - s)), e))
        return; // fewer than three backslashes: never a hit
    auto end = [](std::string_view v) { return v.data() + v.size(); };
    const char* const b[3] = {end(e.page), end(e.administration), end(e.text)};
    // A newline can only end a piece.
    if (slut > s && slut[-1] == '\n') --slut;
    Proev(f, s, slut, b);
}

// A short clean line (scankernel::Kort) in place: one piece, itself without the
// CR before its newline.
void KortStykke(Fil& f, const char* s, const scankernel::KortLinie& L) {
    ++f.Linier;
    if (f.K.Umulig) return;
    std::uint64_t m = L.Skille;
    const char* b[3];
    for (int i = 0; i < 3; ++i, m &= m - 1) {
        if (m == 0) return;
        b[i] = s + __builtin_ctzll(m);
    }
    const char* slut = s + L.Lf;
    if (L.Lf > 0 && slut[-1] == '\r') --slut;
    Proev(f, s, slut, b);
}

// The exact path: raw bytes into pieces, CR dropped, a 0x1A ends the file.
void Foed(Fil& f, const char* p, std::size_t n) {
    for (std::size_t i = 0; i < n && !f.Slut && !f.Stop; ++i) {
        const char c = p[i];
        if (c == '\r') continue;
        if (c == 0x1A) {
            f.Slut = true;
            break;
        }
        f.Stk[f.StkLaengde++] = c;
        if (c == '\n' || f.StkLaengde == kStykke) {
            f.Stk[f.StkLaengde] = 0;
            int len = f.StkLaengde;
            f.StkLaengde = 0;
            Stykke(f, f.Stk, len);
        }
    }
}

// The last piece, when the file ends without a newline.
void Afslut(Fil& f) {
    if (f.StkLaengde == 0 || f.Stop) return;
    f.Stk[f.StkLaengde] = 0;
    int len = f.StkLaengde;
    f.StkLaengde = 0;
    Stykke(f, f.Stk, len);
}

// A line of at most 148 bytes whose only CR stands before its newline and that
// holds no zero and no 0x1A is one piece: itself without the CR.
bool EnkeltStykke(const char* p, std::size_t n) {
    if (n > static_cast<std::size_t>(kWholeLine)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == 0 || c == 0x1A || (c == '\r' && i + 1 != n)) return false;
    }
    return true;
}

// Complete lines p[0..n): p starts a piece, p[n-1] is a newline.
void Linier(Fil& f, const char* p, std::size_t n) {
    const ScanNaal* naal = f.K.Umulig ? nullptr : &f.K.Naal;
    std::size_t pos = 0;
    while (pos < n && !f.Stop && !f.Slut) {
        const scankernel::Stop st = scankernel::Scan(p + pos, n - pos, naal);
        f.Linier += static_cast<long long>(st.LfFoer);
        if (st.LinieStart >= n - pos) break;
        const char* ls = p + pos + st.LinieStart;
        scankernel::KortLinie kl;
        if (static_cast<std::size_t>(p + n - ls) >= 64 && scankernel::Kort(ls, kl)) {
            KortStykke(f, ls, kl);
            pos = static_cast<std::size_t>(ls - p) + kl.Lf + 1;
            continue;
        }
        const char* le =
            static_cast<const char*>(std::memchr(ls, '\n', static_cast<std::size_t>(p + n - ls)));
        std::size_t len = static_cast<std::size_t>(le - ls);
        if (EnkeltStykke(ls, len)) {
            char s[kStykke + 1];
            if (len > 0 && ls[len - 1] == '\r') --len;
            std::memcpy(s, ls, len);
            s[len] = '\n';
            s[len + 1] = 0;
            Stykke(f, s, static_cast<int>(len + 1));
        } else {
            Foed(f, ls, static_cast<std::size_t>(le - ls) + 1);
        }
        pos = static_cast<std::size_t>(le - p) + 1;
    }
}

const char* SidsteLf(const char* p, std::size_t n) {
    return static_cast<const char*>(memrchr(p, '\n', n));
}

// One block buf[0..len): a piece begun before it finished, its complete lines
// searched, and its unfinished last line taken apart too when the file ends
// there (eof) or when it is longer than plads, the room kept for it before the
// next block. The bytes done; the rest starts the next block.
std::size_t Blok(Fil& f, const char* buf, std::size_t len, bool eof, std::size_t plads) {
    if (!f.K.NaalValgt) VaelgNaal(f.K, buf, len);
    std::size_t pos = 0;
    if (f.StkLaengde > 0) { // a piece begun in the last block: the exact path to its line's end
        const char* lf = static_cast<const char*>(std::memchr(buf, '\n', len));
        pos = lf ? static_cast<std::size_t>(lf - buf) + 1 : len;
        Foed(f, buf, pos);
    }
    const char* lf = SidsteLf(buf + pos, len - pos);
    const std::size_t hel = lf ? static_cast<std::size_t>(lf - buf) + 1 : pos;
    Linier(f, buf + pos, hel - pos);
    std::size_t gjort = hel;
    if (eof || len - hel > plads) {
        Foed(f, buf + hel, len - hel);
        gjort = len;
    }
    if (!f.Stop) {
        Fremdrift(f);
        f.H.BlokSlut();
        if (f.H.stop_requested()) f.Stop = true;
    }
    return gjort;
}

} // namespace

void ScanStart(ScanKoersel& K, const char* const SogeOrd[AntSogeOrd]) {
    K.Umulig = false;
    for (int i = 0; i < AntSogeOrd; ++i) {
        K.SogeOrd[i] = SogeOrd[i] ? SogeOrd[i] : "";
        // No field holds a backslash, a newline, a CR or a 0x1A.
        if (K.SogeOrd[i].find_first_of(std::string_view("\\\n\r\x1a", 4)) != std::string::npos)
            K.Umulig = true;
    }
    K.Naal = {};
    K.NaalValgt = false;
    K.VistLinier = -1;
}

int ScanDataFil(ScanKoersel& K, const char* navn, long long& AntLinierLast, long long& AntHits,
                ScanHooks& H) {
    long long size = -1;
    int fd = open_for_reading(navn, &size);
    if (fd < 0) return ScanKanIkkeAabnes;
    Fil f{K, H, AntLinierLast, AntHits, {}, 0, false, false};
    // A file shortened under the search ends where it stood: its last piece is
    // taken as the end of the file's.
    read_file_bytes(fd, K.Bytes, [&f](const char* p, std::size_t n, bool eof, std::size_t plads) {
        const std::size_t gjort = Blok(f, p, n, eof, plads);
        return f.Slut || f.Stop ? kStopReading : gjort;
    }, size);
    close(fd);
    Afslut(f);
    if (!f.Stop) Fremdrift(f);
    return f.Stop ? ScanStoppet : ScanLaest;
}
