// The workers of a search run: threads that take the data files in order, scan
// each whole file into the nodes of their own arena, and hand the result to the
// main thread, which takes the files over in the group's order.
#include "core/workers.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

#include "platform/threads.h"

namespace {

constexpr std::size_t kMaxArbejdere = 64;
constexpr std::size_t kForan = 64; // files a worker may be ahead of the join, per worker

// A worker's events for one file: the hit lines into its arena, the line of
// each of the last hits, and the fields where they are wanted. The progress
// line is the main thread's.
struct ArbejderKrog : ScanHooks {
    FilFund& F;
    NodeArena& Arena;
    const long long& Linier; // the file's lines so far, the hit's line included
    const std::atomic<bool>& Stop;
    long long Antal = 0; // hit lines stored
    ArbejderKrog(FilFund& f, NodeArena& a, const long long& l, const std::atomic<bool>& s, bool m)
        : F(f), Arena(a), Linier(l), Stop(s) {
        MedFelter = m;
    }

    void Felter(const EntryFields& Fe) override {
        for (const std::string_view& v : {Fe.page, Fe.administration, Fe.text, Fe.year}) {
            F.Felter += static_cast<char>(v.size()); // a field is at most 148 bytes
            F.Felter.append(v);
        }
    }
    bool Hit(char* Linie, std::size_t Laengde) override {
        if (Stop.load(std::memory_order_relaxed)) return false;
        DataRec* p = ArenaDataRec(Arena);
        if (p == nullptr) return false;
        FyldDataRec(p, Linie, Laengde);
        p->Prev = F.Sidst;
        p->Next = nullptr;
        if (F.Sidst != nullptr)
            F.Sidst->Next = p;
        else
            F.Foerst = p;
        F.Sidst = p;
        F.Seneste[Antal % FilFund::kSeneste] = Linier;
        ++Antal;
        return true;
    }
    void Fremdrift(long long, long long) override {}
};

} // namespace

// Whether the process's address space is limited (ulimit -v, or a data limit).
// There the workers' stacks and heaps would take room that the one-thread run
// gives to result nodes, and a search would run out of memory elsewhere than it
// does on one thread: so it runs on one.
bool AdresseRumBegraenset() {
    for (int res : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit rl;
        if (getrlimit(res, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}

std::size_t AntalArbejdere() {
    if (AdresseRumBegraenset()) return 1;
    if (const char* t = std::getenv("KVELTARO_THREADS")) {
        char* slut = nullptr;
        const long n = std::strtol(t, &slut, 10);
        if (*t >= '0' && *t <= '9' && slut != t && *slut == 0 && n >= 1 &&
            n <= static_cast<long>(kMaxArbejdere))
            return static_cast<std::size_t>(n);
    }
    const std::size_t n = usable_cpus();
    return n < kMaxArbejdere ? n : kMaxArbejdere;
}

EntryFields FeltLaeser::Naeste() {
    std::string_view f[4];
    for (std::string_view& v : f) {
        const auto n = static_cast<unsigned char>(Felter[Pos]);
        v = std::string_view(Felter).substr(Pos + 1, n);
        Pos += 1 + n;
    }
    return {f[0], f[1], f[2], f[3]};
}

std::size_t Arbejdere::Start(const std::vector<std::string>& Navnene, const char* const SogeOrd[4],
                             bool Felter, std::size_t Antal, NodeBudget& Budget) {
    Navne = &Navnene;
    Fundene.assign(Navnene.size(), FilFund{});
    Klar.assign(Navnene.size(), 0);
    MedFelter = Felter;
    Naeste = 0;
    Graense = Antal * kForan;
    Stoppet = false;
    StopFlag = false;
    for (std::size_t i = 0; i < Antal; ++i) {
        auto A = std::make_unique<Arbejder>();
        A->Hjem = this;
        A->Arena.budget = &Budget;
        ScanStart(A->Scan, SogeOrd);
        // Workers read their files: mapping and unmapping on many threads at once
        // serialise on the process's address space and cost each thread its
        // processor's translations, three times the time of the copy.
        A->Scan.Bytes.map = false;
        if (thread_start(A->Traad, Koer, A.get()) != 0) break;
        Hold.push_back(std::move(A));
    }
    return Hold.size();
}

void* Arbejdere::Koer(void* a) {
    Arbejder& A = *static_cast<Arbejder*>(a);
    Arbejdere& H = *A.Hjem;
    for (;;) {
        std::size_t i;
        {
            std::unique_lock<std::mutex> l(H.Mx);
            H.PladsCv.wait(l, [&H] {
                return H.Stoppet || H.Naeste >= H.Fundene.size() || H.Naeste < H.Graense;
            });
            if (H.Stoppet || H.Naeste >= H.Fundene.size()) break;
            i = H.Naeste++;
        }
        H.Scan(A, i);
        {
            std::lock_guard<std::mutex> l(H.Mx);
            H.Klar[i] = 1;
        }
        H.KlarCv.notify_all();
    }
    return nullptr;
}

void Arbejdere::Scan(Arbejder& A, std::size_t i) {
    FilFund& F = Fundene[i];
    ArbejderKrog Krog(F, A.Arena, F.Linier, StopFlag, MedFelter);
    F.Udfald = ScanDataFil(A.Scan, (*Navne)[i].c_str(), F.Linier, F.Hits, Krog);
}

bool Arbejdere::Vent(std::size_t i, int Ms) {
    std::unique_lock<std::mutex> l(Mx);
    return KlarCv.wait_for(l, std::chrono::milliseconds(Ms), [&] { return Klar[i] != 0; });
}

void Arbejdere::Overtaget(std::size_t) {
    {
        std::lock_guard<std::mutex> l(Mx);
        ++Graense;
    }
    PladsCv.notify_one();
}

void Arbejdere::Stop() {
    if (Hold.empty()) return;
    {
        std::lock_guard<std::mutex> l(Mx);
        Stoppet = true;
        StopFlag = true;
    }
    PladsCv.notify_all();
    for (auto& A : Hold) {
        pthread_join(A->Traad, nullptr);
        ArenaSlut(A->Arena);
    }
    Hold.clear();
}
