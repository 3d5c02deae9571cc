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

constexpr std::size_t kMaxWorkers = 64;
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
struct WorkerHooks : ScanHooks {
    FileHits& F;
    NodeArena& Arena;
    const long long& lines; // the file's lines so far, the hit's line included
    const std::atomic<bool>& stop_flag;
    long long count = 0; // hit lines stored
    const SearchListener::LineText Text;
    std::string& Made; // the text made so far, in the worker's buffer
    WorkerHooks(FileHits& f, NodeArena& a, const long long& l, const std::atomic<bool>& s, bool m,
                SearchListener::LineText t, std::string& made)
        : F(f), Arena(a), lines(l), stop_flag(s), Text(t), Made(made) {
        with_fields = m;
    }

    void take_fields(const EntryFields& hit_fields) override {
        for (const std::string_view& v :
             {hit_fields.page, hit_fields.administration, hit_fields.text, hit_fields.year}) {
            F.fields += static_cast<char>(v.size()); // a field is at most 148 bytes
            F.fields.append(v);
        }
    }
    bool Hit(char* line, std::size_t length) override {
        if (stop_flag.load(std::memory_order_relaxed)) return false;
        DataRec* p = ArenaDataRec(Arena);
        if (p == nullptr) return false;
        fill_data_rec(p, line, length);
        if (Text != nullptr) Text(Made, *p);
        p->Prev = F.last;
        p->Next = nullptr;
        if (F.last != nullptr)
            F.last->Next = p;
        else
            F.first = p;
        F.last = p;
        if (F.latest.size() < static_cast<std::size_t>(FileHits::kLatest))
            F.latest.push_back(lines);
        else
            F.latest[static_cast<std::size_t>(count % FileHits::kLatest)] = lines;
        ++count;
        return true;
    }
    void report_progress(long long, long long) override {}
};

} // namespace

// Whether the process's address space is limited (ulimit -v, or a data limit).
// There the workers' stacks and heaps would take room that the one-thread run
// gives to result nodes, and a search would run out of memory elsewhere than it
// does on one thread: so it runs on one.
bool address_space_limited() {
    for (int res : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit rl;
        if (getrlimit(res, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}

std::size_t worker_count() {
    if (address_space_limited()) return 1;
    if (const char* t = std::getenv("KVELTARO_THREADS")) {
        char* end_of = nullptr;
        const long n = std::strtol(t, &end_of, 10);
        if (*t >= '0' && *t <= '9' && end_of != t && *end_of == 0 && n >= 1 &&
            n <= static_cast<long>(kMaxWorkers))
            return static_cast<std::size_t>(n);
    }
    const std::size_t n = usable_cpus();
    return n < kMaxWorkers ? n : kMaxWorkers;
}

EntryFields FieldReader::next() {
    std::string_view f[4];
    for (std::string_view& v : f) {
        const auto n = static_cast<unsigned char>(fields[Pos]);
        v = std::string_view(fields).substr(Pos + 1, n);
        Pos += 1 + n;
    }
    return {f[0], f[1], f[2], f[3]};
}

std::size_t Workers::Start(const char* const criteria[4], bool fields, std::size_t count,
                           NodeBudget& Budget, SearchListener::LineText Text,
                           const CriteriaRules& rules) {
    with_fields = fields;
    line_text = Text;
    limit = static_cast<long long>(count) * kAheadBytes;
    for (std::size_t i = 0; i < count; ++i) {
        auto A = std::make_unique<Worker>();
        A->home = this;
        A->Arena.budget = &Budget;
        ScanStart(A->Scan, criteria, rules);
        // Workers read their files: mapping and unmapping on many threads at once
        // serialise on the process's address space and cost each thread its
        // processor's translations, three times the time of the copy.
        A->Scan.Bytes.map = false;
        if (thread_start(A->thread, run, A.get()) != 0) break;
        started.push_back(std::move(A));
    }
    return started.size();
}

void Workers::give_files(const std::vector<std::string>& names_given) {
    {
        std::lock_guard<std::mutex> l(Mx);
        names = &names_given;
        hits.assign(names_given.size(), FileHits{});
        file_done.reset(new std::atomic<unsigned char>[names_given.size()]);
        for (std::size_t i = 0; i < names_given.size(); ++i)
            file_done[i].store(0, std::memory_order_relaxed);
        files_given = true;
    }
    files_cv.notify_all();
}

// Until the files are given; false when the workers were stopped first.
bool Workers::wait_for_files() {
    std::unique_lock<std::mutex> l(Mx);
    files_cv.wait(l, [this] { return files_given || stopped; });
    return !stopped;
}

// Until the bytes ahead of the join fall below the bound; false when stopped.
// The main thread looks for sleepers after each take-over, and a sleeper looks
// at the bytes after it has said it sleeps: one of them sees the other.
bool Workers::wait_for_room() {
    const auto room = [this] {
        return bytes_ahead.load() < limit && text_ahead.load() < kTextAheadBytes;
    };
    if (room()) return !StopFlag.load();
    std::unique_lock<std::mutex> l(Mx);
    ++room_waiters;
    room_cv.wait(l, [this, &room] { return stopped || room(); });
    --room_waiters;
    return !stopped;
}

void* Workers::run(void* a) {
    Worker& A = *static_cast<Worker*>(a);
    Workers& H = *A.home;
    if (!H.wait_for_files()) return nullptr;
    const std::size_t n = H.hits.size();
    std::size_t take = 1; // files per take, from the sizes of the files of the last one
    while (H.wait_for_room()) {
        const std::size_t b = H.next.fetch_add(take);
        if (b >= n) break;
        const std::size_t e = b + take < n ? b + take : n;
        long long bytes = 0;
        for (std::size_t i = b; i < e && !H.StopFlag.load(std::memory_order_relaxed); ++i) {
            H.Scan(A, i);
            bytes += H.hits[i].Bytes;
            H.bytes_ahead.fetch_add(H.hits[i].Bytes);
            H.text_ahead.fetch_add(H.hits[i].TextBytes);
            H.file_done[i].store(1);
            if (H.join_waits_for.load() == i) {
                { std::lock_guard<std::mutex> l(H.Mx); }
                H.file_done_cv.notify_one();
            }
        }
        const long long mean = bytes / static_cast<long long>(e - b); // 0 when stopped
        take = mean <= 0 || kTakeBytes / mean >= static_cast<long long>(kTakeFiles)
                   ? kTakeFiles
                   : static_cast<std::size_t>(kTakeBytes / mean > 1 ? kTakeBytes / mean : 1);
    }
    return nullptr;
}

void Workers::Scan(Worker& A, std::size_t i) {
    FileHits& F = hits[i];
    // The text is made in the worker's own buffer and kept in a string of its
    // size, so that the text ahead of the join holds no more than it needs.
    A.Made.clear();
    WorkerHooks Hooks(F, A.Arena, F.lines, StopFlag, with_fields, line_text, A.Made);
    A.Scan.Bytes.last_size = -1;
    F.outcome = scan_data_file(A.Scan, (*names)[i].c_str(), F.lines, F.Hits, Hooks);
    F.Bytes = A.Scan.Bytes.last_size > 0 ? A.Scan.Bytes.last_size : 0;
    if (!A.Made.empty()) F.Text.assign(A.Made);
    F.TextBytes = static_cast<long long>(F.Text.size());
}

// The main thread says which file it waits for before it looks at it, and a
// worker looks whether that is the file it finished after it has marked it:
// one of them sees the other.
bool Workers::wait_file(std::size_t i, int Ms) {
    if (file_done[i].load()) return true;
    std::unique_lock<std::mutex> l(Mx);
    join_waits_for.store(i);
    const bool ready = file_done_cv.wait_for(l, std::chrono::milliseconds(Ms),
                                             [&] { return file_done[i].load() != 0; });
    join_waits_for.store(SIZE_MAX);
    return ready;
}

void Workers::taken_over(std::size_t i) {
    bytes_ahead.fetch_sub(hits[i].Bytes);
    text_ahead.fetch_sub(hits[i].TextBytes);
    if (room_waiters.load() > 0) {
        { std::lock_guard<std::mutex> l(Mx); }
        room_cv.notify_all();
    }
}

void Workers::stop() {
    if (started.empty()) return;
    {
        std::lock_guard<std::mutex> l(Mx);
        stopped = true;
        StopFlag = true;
    }
    room_cv.notify_all();
    files_cv.notify_all();
    for (auto& A : started) {
        pthread_join(A->thread, nullptr);
        arena_close(A->Arena);
    }
    started.clear();
}
