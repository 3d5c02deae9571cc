// The workers of a search run: threads that take the data files in order, a
// batch at a time, scan each whole file into the nodes of their own arena, and
// hand the result to the main thread, which takes the files over in the group's
// order. Taking a batch is one atomic step; a thread sleeps only where it must
// wait (the main thread for the file it joins next, a worker for room ahead).
#include "core/workers.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

#include "platform/threads.h"

namespace {

constexpr std::size_t kMaxArbejdere = 64;
// The bytes of the files scanned and not yet taken over, per worker, that the
// workers may run ahead of the join: as many as 64 files of 1 MB.
constexpr long long kAheadBytes = 64ll << 20;
// A take: files up to about 1 MiB in all, at most 64 of them, at least one.
constexpr long long kTakeBytes = 1ll << 20;
constexpr std::size_t kTakeFiles = 64;
// The hit lines' text made and not yet taken over, of all workers together: the
// memory it takes comes on top of the list's, so that it is held to this.
constexpr long long kTextAheadBytes = 16ll << 20;

// A worker's events for one file: the hit lines into its arena, the line of
// each of the last hits, and the fields where they are wanted. The progress
// line is the main thread's.
struct ArbejderKrog : ScanHooks {
    FilFund& F;
    NodeArena& Arena;
    const long long& Linier; // the file's lines so far, the hit's line included
    const std::atomic<bool>& Stop;
    long long Antal = 0; // hit lines stored
    const SearchListener::LineText Text;
    std::string& Made; // the text made so far, in the worker's buffer
    ArbejderKrog(FilFund& f, NodeArena& a, const long long& l, const std::atomic<bool>& s, bool m,
                 SearchListener::LineText t, std::string& made)
        : F(f), Arena(a), Linier(l), Stop(s), Text(t), Made(made) {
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
        if (Text != nullptr) Text(Made, *p);
        p->Prev = F.Sidst;
        p->Next = nullptr;
        if (F.Sidst != nullptr)
            F.Sidst->Next = p;
        else
            F.Foerst = p;
        F.Sidst = p;
        if (F.Seneste.size() < static_cast<std::size_t>(FilFund::kSeneste))
            F.Seneste.push_back(Linier);
        else
            F.Seneste[static_cast<std::size_t>(Antal % FilFund::kSeneste)] = Linier;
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

std::size_t Arbejdere::Start(const char* const SogeOrd[4], bool Felter, std::size_t Antal,
                             NodeBudget& Budget, SearchListener::LineText Text) {
    MedFelter = Felter;
    line_text = Text;
    Graense = static_cast<long long>(Antal) * kAheadBytes;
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

void Arbejdere::give_files(const std::vector<std::string>& Navnene) {
    {
        std::lock_guard<std::mutex> l(Mx);
        Navne = &Navnene;
        Fundene.assign(Navnene.size(), FilFund{});
        Klar.reset(new std::atomic<unsigned char>[Navnene.size()]);
        for (std::size_t i = 0; i < Navnene.size(); ++i)
            Klar[i].store(0, std::memory_order_relaxed);
        files_given = true;
    }
    files_cv.notify_all();
}

// Until the files are given; false when the workers were stopped first.
bool Arbejdere::wait_for_files() {
    std::unique_lock<std::mutex> l(Mx);
    files_cv.wait(l, [this] { return files_given || Stoppet; });
    return !Stoppet;
}

// Until the bytes ahead of the join fall below the bound; false when stopped.
// The main thread looks for sleepers after each take-over, and a sleeper looks
// at the bytes after it has said it sleeps: one of them sees the other.
bool Arbejdere::wait_for_room() {
    const auto room = [this] {
        return bytes_ahead.load() < Graense && text_ahead.load() < kTextAheadBytes;
    };
    if (room()) return !StopFlag.load();
    std::unique_lock<std::mutex> l(Mx);
    ++room_waiters;
    PladsCv.wait(l, [this, &room] { return Stoppet || room(); });
    --room_waiters;
    return !Stoppet;
}

void* Arbejdere::Koer(void* a) {
    Arbejder& A = *static_cast<Arbejder*>(a);
    Arbejdere& H = *A.Hjem;
    if (!H.wait_for_files()) return nullptr;
    const std::size_t n = H.Fundene.size();
    std::size_t take = 1; // files per take, from the sizes of the files of the last one
    while (H.wait_for_room()) {
        const std::size_t b = H.Naeste.fetch_add(take);
        if (b >= n) break;
        const std::size_t e = b + take < n ? b + take : n;
        long long bytes = 0;
        for (std::size_t i = b; i < e && !H.StopFlag.load(std::memory_order_relaxed); ++i) {
            H.Scan(A, i);
            bytes += H.Fundene[i].Bytes;
            H.bytes_ahead.fetch_add(H.Fundene[i].Bytes);
            H.text_ahead.fetch_add(H.Fundene[i].TextBytes);
            H.Klar[i].store(1);
            if (H.join_waits_for.load() == i) {
                { std::lock_guard<std::mutex> l(H.Mx); }
                H.KlarCv.notify_one();
            }
        }
        const long long mean = bytes / static_cast<long long>(e - b); // 0 when stopped
        take = mean <= 0 || kTakeBytes / mean >= static_cast<long long>(kTakeFiles)
                  ? kTakeFiles
                  : static_cast<std::size_t>(kTakeBytes / mean > 1 ? kTakeBytes / mean : 1);
    }
    return nullptr;
}

void Arbejdere::Scan(Arbejder& A, std::size_t i) {
    FilFund& F = Fundene[i];
    // The text is made in the worker's own buffer and kept in a string of its
    // size, so that the text ahead of the join holds no more than it needs.
    A.Made.clear();
    ArbejderKrog Krog(F, A.Arena, F.Linier, StopFlag, MedFelter, line_text, A.Made);
    A.Scan.Bytes.last_size = -1;
    F.Udfald = ScanDataFil(A.Scan, (*Navne)[i].c_str(), F.Linier, F.Hits, Krog);
    F.Bytes = A.Scan.Bytes.last_size > 0 ? A.Scan.Bytes.last_size : 0;
    if (!A.Made.empty()) F.Text.assign(A.Made);
    F.TextBytes = static_cast<long long>(F.Text.size());
}

// The main thread says which file it waits for before it looks at it, and a
// worker looks whether that is the file it finished after it has marked it:
// one of them sees the other.
bool Arbejdere::Vent(std::size_t i, int Ms) {
    if (Klar[i].load()) return true;
    std::unique_lock<std::mutex> l(Mx);
    join_waits_for.store(i);
    const bool ready =
        KlarCv.wait_for(l, std::chrono::milliseconds(Ms), [&] { return Klar[i].load() != 0; });
    join_waits_for.store(SIZE_MAX);
    return ready;
}

void Arbejdere::Overtaget(std::size_t i) {
    bytes_ahead.fetch_sub(Fundene[i].Bytes);
    text_ahead.fetch_sub(Fundene[i].TextBytes);
    if (room_waiters.load() > 0) {
        { std::lock_guard<std::mutex> l(Mx); }
        PladsCv.notify_all();
    }
}

void Arbejdere::Stop() {
    if (Hold.empty()) return;
    {
        std::lock_guard<std::mutex> l(Mx);
        Stoppet = true;
        StopFlag = true;
    }
    PladsCv.notify_all();
    files_cv.notify_all();
    for (auto& A : Hold) {
        pthread_join(A->Traad, nullptr);
        ArenaSlut(A->Arena);
    }
    Hold.clear();
}
