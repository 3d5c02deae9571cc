// Workers that scan whole data files side by side, each into result nodes of its
// own, so that a search uses every processor the process may run on. They take
// the files in the group's order and run at most a few files ahead of the main
// thread, which takes the files over in that order (the search run's join); what
// the user sees is drawn by the main thread alone.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

#include "lines/lines.h"
#include "lines/nodes.h"
#include "core/scanner.h"

// The workers a search uses: one where the address space is limited; else
// KVELTARO_THREADS when it is a number from 1 to 64, else the processors the
// process may run on, at most 64.
std::size_t AntalArbejdere();

// What a worker found in one data file.
struct FilFund {
    static constexpr int kSeneste = 100;
    // ScanLaest, ScanKanIkkeAabnes, or ScanStoppet: no node could be had, or the
    // workers were stopped; such a file is not taken over.
    int Udfald = ScanLaest;
    long long Linier = 0, Hits = 0;   // the file's own counts
    DataRec* Foerst = nullptr;        // its hit lines, linked along Next and Prev,
    DataRec* Sidst = nullptr;         // not yet counted against the budget
    long long Seneste[kSeneste] = {}; // hit j's line in the file at [j % kSeneste]
    std::string Felter;               // each hit's four fields, each after its length
};

// The four fields of the hits in FilFund::Felter, one hit after the other.
struct FeltLaeser {
    const std::string& Felter;
    std::size_t Pos = 0;
    EntryFields Naeste();
};

class Arbejdere {
  public:
    ~Arbejdere() { Stop(); }
    // Starts up to Antal workers over the data files Navne with the criteria
    // SogeOrd; Felter: they keep each hit's fields. Their nodes will be counted
    // against Budget. The workers that started.
    std::size_t Start(const std::vector<std::string>& Navne, const char* const SogeOrd[4],
                      bool Felter, std::size_t Antal, NodeBudget& Budget);
    // Whether file i is done, waiting for it at most about Ms milliseconds.
    bool Vent(std::size_t i, int Ms);
    FilFund& Fund(std::size_t i) { return Fundene[i]; }
    // File i is taken over: the workers may go one file further ahead.
    void Overtaget(std::size_t i);
    // Stops the workers and waits for them; their nodes become the allocator's
    // (still uncounted). Safe to call more than once.
    void Stop();

  private:
    struct Arbejder {
        Arbejdere* Hjem = nullptr;
        pthread_t Traad{};
        NodeArena Arena;
        ScanKoersel Scan;
    };
    static void* Koer(void* a);
    void Scan(Arbejder& A, std::size_t i);

    const std::vector<std::string>* Navne = nullptr;
    std::vector<FilFund> Fundene;
    std::vector<char> Klar;
    std::vector<std::unique_ptr<Arbejder>> Hold;
    bool MedFelter = false;
    std::size_t Naeste = 0, Graense = 0; // the next file to take; files may be taken below Graense
    bool Stoppet = false;
    std::mutex Mx;
    std::condition_variable KlarCv, PladsCv;
    std::atomic<bool> StopFlag{false}; // read by the workers' hit hooks without the lock
};
