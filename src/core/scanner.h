// The fast search of one data file. It yields exactly what reading the file line
// by line does (text mode: CR dropped anywhere, 0x1A ends the file; pieces of at
// most 149 bytes, each counted as a line; a zero byte ends a piece's text; the
// first three backslashes split Side, BaneForv, Text and Aar), but it reads the
// file in large blocks, counts lines in bulk and takes apart only the lines that
// hold the rarest criterion. Lines that need care (a stray CR, a zero byte, a
// 0x1A, more than 148 bytes) go through an exact piece-by-piece path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/filebytes.h"
#include "core/criteria.h"
#include "formats/entry.h"

// A text searched for in a block: two of its bytes, chosen as rare ones, filter
// the places where it may start before the whole text is compared.
struct ScanNaal {
    std::string Tekst;
    std::size_t Pos1 = 0, Pos2 = 0;
};

// One search run over any number of data files: the criteria prepared once, the
// block buffer, and what the progress line shows.
struct ScanKoersel {
    std::string SogeOrd[AntSogeOrd]; // field 0 the administration, 1-3 the keywords
    bool Umulig = false;             // a criterion that no field can hold: no line is a hit
    ScanNaal Naal;                   // the candidates' text, chosen on the run's first block
    bool NaalValgt = false;
    // The progress line shown last: "  Læst VistLinier Linier - ..."; -1 while none.
    long long VistLinier = -1;
    FileBytes Bytes; // the data file reader: Bytes.map false reads every file block by block
};

// Prepares a run: an empty criterion is not given.
void ScanStart(ScanKoersel& K, const char* const SogeOrd[AntSogeOrd]);


// What the caller does with the run's events.
struct ScanHooks {
    virtual ~ScanHooks() = default;
    // The fields of the hit that Hit is called with next; valid until it returns.
    // Called only where MedFelter is set.
    virtual void Felter(const EntryFields& F) { (void)F; }
    bool MedFelter = false;
    // A hit line (the fields joined by single spaces, cut at the newline) of
    // Laengde bytes, closed by a zero, in a 150-byte buffer the callee may
    // change; AntHits has counted it already. false when the line could not be
    // stored: the scan stops at once.
    virtual bool Hit(char* Linie, std::size_t Laengde) = 0;
    // The progress line the line-by-line reading would show now: the count of
    // lines read when it was last printed (a multiple of 100) and the hits then.
    // Called whenever it changes before a hit, at every block and at the end.
    virtual void Fremdrift(long long AntLinierLast, long long AntHits) = 0;
    // The end of a block of the file (after its Fremdrift): a moment to bring
    // the progress line to the screen.
    virtual void BlokSlut() {}
    // Asked after BlokSlut: true ends the scan there, as a refused hit line does.
    virtual bool stop_requested() { return false; }
};

inline constexpr int ScanLaest = 0;         // read to its end
inline constexpr int ScanKanIkkeAabnes = 1; // nothing read
inline constexpr int ScanStoppet = 2;       // Hit refused a line, or stop_requested said so

// Searches the data file navn (a name in the index folder, found as text_open
// finds it: the exact name, else the same name in another letter case; only an
// ordinary file). The counts run on across the files of a run.
int ScanDataFil(ScanKoersel& K, const char* navn, long long& AntLinierLast, long long& AntHits,
                ScanHooks& H);

// The block kernel, exposed for its tests.
namespace scankernel {

// Where a scan of complete lines stopped: the start of the first line that holds
// a candidate or needs the exact path (n when none), and the newlines before it.
struct Stop {
    std::size_t LinieStart;
    std::size_t LfFoer;
};

// p[0] starts a piece and p[n-1] is a newline. A line needs the exact path when
// it holds a CR not followed by its newline, a zero byte or a 0x1A, or more than
// 148 bytes before its newline; it is a candidate when it holds the needle.
// naal may be null (only the count and the exact-path lines are wanted).
Stop Scan(const char* p, std::size_t n, const ScanNaal* naal);
// The same, byte by byte: the portable version and the reference of the fast one.
Stop ScanPortabel(const char* p, std::size_t n, const ScanNaal* naal);
// A line of fewer than 64 bytes before its newline that needs no exact path (no
// zero, no 0x1A, no CR but one right before its newline): the newline's place
// and the places of its backslashes before it, bit i for p[i].
struct KortLinie {
    std::uint64_t Skille;
    unsigned Lf;
};
// Whether the line at p, with at least 64 bytes readable, is such a line; false
// also where the processor lacks the vector version (the caller takes the line
// apart itself).
bool Kort(const char* p, KortLinie& L);
// Whether Scan uses the vector version on this processor.
bool Vektor();

// Whether a[0..n) and b[0..n) are the same bytes: inline, eight at a time, as
// the criteria are short and a library call costs more than the compare.
inline bool Lige(const char* a, const char* b, std::size_t n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        std::uint64_t x, y;
        __builtin_memcpy(&x, a, 8);
        __builtin_memcpy(&y, b, 8);
        if (x != y) return false;
    }
    for (; n > 0; ++a, ++b, --n)
        if (*a != *b) return false;
    return true;
}

} // namespace scankernel
