// The workers of a search run: threads that take the data files in order, a
// batch at a time, scan each whole file into the nodes of their own arena, and
// hand the result to the main thread, which takes the files over in the group's
// order. Taking a batch is one atomic step; a thread sleeps only where it must
// wait (the main thread for the file it joins next, a worker for room ahead).
#include "core/workers.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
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
// The memory that the hits' text, fields and lines hold, made and not yet taken
// over, of all workers together: it comes on top of the list's (and is all a run
// without a list holds for its hits), so that it is held to this.
constexpr long long kTextAheadBytes = 8ll << 20;

// A worker's events for one file: the hit lines into its arena, the line of
// each of the last hits, and the fields where they are wanted. The progress
// line is the main thread's.
struct WorkerHooks : ScanHooks {
    FileHits& file_hits;
    NodeArena& arena;
    const long long& lines; // the file's lines so far, the hit's line included
    const std::atomic<bool>& stop_flag;
    long long count = 0; // hit lines stored
    const WorkerKeeps& keeps;
    std::string& made;  // the text made so far, in the worker's buffer
    DataRec& line_node; // without nodes: the line at hand
    WorkerHooks(FileHits& f, NodeArena& a, const long long& l, const std::atomic<bool>& s,
                const WorkerKeeps& k, std::string& made, DataRec& node)
        : file_hits(f), arena(a), lines(l), stop_flag(s), keeps(k), made(made), line_node(node) {
        with_fields = k.fields;
    }

    // Memory ran out for the fields or the text: the scan stops as it stops for
    // the budget, its file closed, and the file is left to the main thread.
    bool out_of_memory = false;

    void take_fields(const EntryFields& hit_fields) override {
        try {
            for (const std::string_view& v :
                 {hit_fields.page, hit_fields.administration, hit_fields.text, hit_fields.year}) {
                std::string& fields = file_hits.hit_data().fields;
                fields += static_cast<char>(v.size()); // a field is at most 148 bytes
                fields.append(v);
            }
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
        }
    }
    bool hit(char* line, std::size_t length) override {
        if (out_of_memory) return false;
        try {
            return keep_hit(line, length);
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
            return false;
        }
    }
    bool stop_requested() override { return out_of_memory; }
    bool keep_hit(char* line, std::size_t length) {
        if (stop_flag.load(std::memory_order_relaxed)) return false;
        if (keeps.nodes) {
            DataRec* p = arena_data_rec(arena);
            if (p == nullptr) return false;
            fill_data_rec(p, line, length);
            if (keeps.text != nullptr) keeps.text(made, *p);
            p->prev = file_hits.last;
            p->next = nullptr;
            if (file_hits.last != nullptr)
                file_hits.last->next = p;
            else
                file_hits.first = p;
            file_hits.last = p;
        } else {
            fill_data_rec(&line_node, line, length);
            if (keeps.text != nullptr) {
                keeps.text(made, line_node);
            } else if (keeps.lines) {
                const std::size_t n = std::strlen(line_node.data); // at most 80
                std::string& line_data = file_hits.hit_data().line_data;
                line_data += static_cast<char>(n);
                line_data.append(line_node.data, n);
            }
        }
        std::vector<long long>& latest = file_hits.hit_data().latest;
        if (latest.size() < static_cast<std::size_t>(FileHits::kLatest))
            latest.push_back(lines);
        else
            latest[static_cast<std::size_t>(count % FileHits::kLatest)] = lines;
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
        const auto n = static_cast<unsigned char>(fields[pos]);
        v = std::string_view(fields).substr(pos + 1, n);
        pos += 1 + n;
    }
    return {f[0], f[1], f[2], f[3]};
}

std::size_t Workers::start(const char* const criteria[kCriteriaCount],
                           const WorkerKeeps& keeps_given, std::size_t count, NodeBudget& budget,
                           const std::atomic<std::size_t>* share_given,
                           const CriteriaRules& rules) {
    keeps_ = keeps_given;
    share_ = share_given;
    limit_ = static_cast<long long>(count) * kAheadBytes;
    for (std::size_t i = 0; i < count; ++i) {
        auto worker = std::make_unique<Worker>();
        worker->home = this;
        worker->index = i;
        worker->arena.budget = &budget;
        start_scan(worker->scan_file, criteria, rules);
        // Workers read their files: mapping and unmapping on many threads at once
        // serialise on the process's address space and cost each thread its
        // processor's translations, three times the time of the copy.
        worker->scan_file.bytes.map = false;
        if (thread_start(worker->thread, run, worker.get()) != 0) break;
        started_.push_back(std::move(worker));
    }
    return started_.size();
}

void Workers::give_files(const std::vector<const char*>& names_given) {
    {
        std::lock_guard<std::mutex> l(mutex_);
        names_ = &names_given;
        hits_ = std::vector<FileHits>(names_given.size());
        file_done_.reset(new std::atomic<unsigned char>[names_given.size()]);
        for (std::size_t i = 0; i < names_given.size(); ++i)
            file_done_[i].store(0, std::memory_order_relaxed);
        files_given_ = true;
    }
    files_cv_.notify_all();
}

// Until the files are given; false when the workers were stopped first.
bool Workers::wait_for_files() {
    std::unique_lock<std::mutex> l(mutex_);
    files_cv_.wait(l, [this] { return files_given_ || stopped_; });
    return !stopped_;
}

// Until the bytes ahead of the join fall below the bound, and the worker is
// among those the share lets take files; false when stopped. The main thread
// looks for sleepers after each take-over, and a sleeper looks at the bytes
// after it has said it sleeps: one of them sees the other. A worker beyond the
// share looks again every few milliseconds (the share is changed by a thread
// that knows nothing of the workers).
bool Workers::wait_for_room(std::size_t index) {
    const auto room = [this] {
        return bytes_ahead_.load() < limit_ && text_ahead_.load() < kTextAheadBytes;
    };
    const auto allowed = [this, index] {
        if (share_ == nullptr || index == 0) return true;
        return index < share_->load(std::memory_order_relaxed);
    };
    if (allowed() && room()) return !stop_flag_.load();
    std::unique_lock<std::mutex> l(mutex_);
    while (!stopped_) {
        if (!allowed()) {
            room_cv_.wait_for(l, std::chrono::milliseconds(2));
            continue;
        }
        if (room()) return true;
        ++room_waiters_;
        room_cv_.wait(l, [this, &room, &allowed] { return stopped_ || room() || !allowed(); });
        --room_waiters_;
    }
    return false;
}

void* Workers::run(void* a) {
    Worker& worker = *static_cast<Worker*>(a);
    Workers& home = *worker.home;
    // Workers open and close a file each for every data file: in a table of
    // their own they do not queue on the process's (where it cannot be had, they
    // share it).
    own_file_table();
    if (!home.wait_for_files()) return nullptr;
    const std::size_t n = home.hits_.size();
    std::size_t take = 1; // files per take, from the sizes of the files of the last one
    while (home.wait_for_room(worker.index)) {
        const std::size_t b = home.next_.fetch_add(take);
        if (b >= n) break;
        const std::size_t e = b + take < n ? b + take : n;
        long long bytes = 0;
        for (std::size_t i = b; i < e && !home.stop_flag_.load(std::memory_order_relaxed); ++i) {
            home.scan_file(worker, i);
            bytes += home.hits_[i].bytes;
            home.bytes_ahead_.fetch_add(home.hits_[i].bytes);
            home.text_ahead_.fetch_add(home.hits_[i].text_bytes);
            home.file_done_[i].store(1);
            if (home.join_waits_for_.load() == i) {
                { std::lock_guard<std::mutex> l(home.mutex_); }
                home.file_done_cv_.notify_one();
            }
        }
        const long long mean = bytes / static_cast<long long>(e - b); // 0 when stopped
        take = mean <= 0 || kTakeBytes / mean >= static_cast<long long>(kTakeFiles)
                   ? kTakeFiles
                   : static_cast<std::size_t>(kTakeBytes / mean > 1 ? kTakeBytes / mean : 1);
    }
    return nullptr;
}

void Workers::scan_file(Worker& worker, std::size_t i) {
    FileHits& file_hits = hits_[i];
    // The text is made in the worker's own buffer and kept in a string of its
    // size, so that the text ahead of the join holds no more than it needs.
    worker.made.clear();
    WorkerHooks hooks(file_hits, worker.arena, file_hits.lines, stop_flag_, keeps_, worker.made,
                      worker.line_node);
    worker.scan_file.bytes.last_size = -1;
    try {
        file_hits.outcome =
            scan_data_file(worker.scan_file, (*names_)[i], file_hits.lines, file_hits.hits, hooks);
    } catch (const std::bad_alloc&) {
        // The fields or the text found no memory: the file is not taken over,
        // and the main thread, which scans it again, meets the shortage itself.
        file_hits.outcome = ScanEnd::Stopped;
        file_hits.data.reset();
        std::string().swap(worker.made);
        worker.scan_file.bytes.last_size = -1;
    }
    file_hits.bytes = worker.scan_file.bytes.last_size > 0 ? worker.scan_file.bytes.last_size : 0;
    if (!worker.made.empty()) file_hits.hit_data().text.assign(worker.made);
    // The memory it holds, each allocation with the allocator's header.
    if (file_hits.data != nullptr)
        file_hits.text_bytes = static_cast<long long>(
            sizeof(FileHits::HitData) + file_hits.data->latest.capacity() * sizeof(long long) +
            file_hits.data->text.capacity() + file_hits.data->fields.capacity() +
            file_hits.data->line_data.capacity() + 4 * 16);
}

// The main thread says which file it waits for before it looks at it, and a
// worker looks whether that is the file it finished after it has marked it:
// one of them sees the other.
bool Workers::wait_file(std::size_t i, int ms) {
    if (file_done_[i].load()) return true;
    std::unique_lock<std::mutex> l(mutex_);
    join_waits_for_.store(i);
    const bool ready = file_done_cv_.wait_for(l, std::chrono::milliseconds(ms),
                                              [&] { return file_done_[i].load() != 0; });
    join_waits_for_.store(SIZE_MAX);
    return ready;
}

void Workers::taken_over(std::size_t i) {
    const long long bytes = bytes_ahead_.fetch_sub(hits_[i].bytes) - hits_[i].bytes;
    const long long text = text_ahead_.fetch_sub(hits_[i].text_bytes) - hits_[i].text_bytes;
    // The sleepers are woken once the bytes and the text ahead have fallen to
    // half their bounds, not after every file: woken at the bound, each would
    // take a file, find the bound reached again and sleep, and the join would
    // spend its time waking them.
    if (bytes <= limit_ / 2 && text <= kTextAheadBytes / 2 && room_waiters_.load() > 0) {
        { std::lock_guard<std::mutex> l(mutex_); }
        room_cv_.notify_all();
    }
}

void Workers::stop() {
    if (started_.empty()) return;
    {
        std::lock_guard<std::mutex> l(mutex_);
        stopped_ = true;
        stop_flag_ = true;
    }
    room_cv_.notify_all();
    files_cv_.notify_all();
    for (auto& worker : started_) {
        pthread_join(worker->thread, nullptr);
        arena_close(worker->arena);
    }
    started_.clear();
}
