// A file's bytes taken into whole lines as text mode reads them: every CR is
// dropped, a 0x1A ends the text, a line ends at LF and the last one may lack
// it. Fed block by block, so a large file never needs to be held whole; what
// the checks need besides the text (bare LF, bytes after 0x1A) is kept too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A line is held up to kHoldtLinje bytes, whatever its length: no line a
// reader can use is longer, and a file of one endless line costs no memory.
inline constexpr std::size_t kHoldtLinje = 4096;

struct TekstLinje {
    std::string_view Tekst;   // the line without CRs and line end, its first kHoldtLinje bytes
    std::uint64_t Laengde = 0; // the whole line's length in bytes, without CRs
    long Nr = 0;            // counted from 1
    bool BarLF = false;     // ended by an LF with no CR just before it
};

// Called with each line; returns false to stop.
using LinjeFunktion = std::function<bool(const TekstLinje& Linje)>;

struct LinjeDeler {
    std::string Linje;
    std::uint64_t Laengde = 0;
    long Nr = 0;
    bool ForrigeCR = false;
    bool Stoppet = false;        // the callee asked to stop
    bool Slut = false;           // a 0x1A was met
    long SlutLinje = 0;          // the line the 0x1A stood in
    std::uint64_t EfterSlut = 0; // bytes after the 0x1A
};

// Takes a block of bytes; calls Paa for each line it completes.
void DelBlok(LinjeDeler& D, std::string_view Blok, const LinjeFunktion& Paa);
// The end of the bytes: the last line, if it lacked its line end.
void DelSlut(LinjeDeler& D, const LinjeFunktion& Paa);
// All the lines of a text held in memory.
void DelTekst(std::string_view Bytes, const LinjeFunktion& Paa);
