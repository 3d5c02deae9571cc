// Workers that scan whole data files side by side, each into result nodes of its
// own, so that a search uses every processor the process may run on. They start
// before the group's files are known, take the files in the group's order, a
// batch at a time from a shared cursor, and run at most so many bytes ahead of
// the main thread, which takes the files over in that order (the search run's
// join); what the user sees is drawn by the main thread alone.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

#include "core/scanner.h"
#include "core/search.h"
#include "lines/lines.h"
#include "lines/nodes.h"

// The workers a search uses: one where the address space is limited; else
// KVELTARO_THREADS when it is a number from 1 to 64, else the processors the
// process may run on, at most 64.
std::size_t worker_count();

// What a worker found in one data file.
struct FileHits {
    static constexpr int kLatest = 100;
    // ScanEnd::Read, ScanEnd::CannotOpen, or ScanEnd::Stopped: no node could be had, or the
    // workers were stopped; such a file is not taken over.
    ScanEnd outcome = ScanEnd::Read;
    long long lines = 0, hits = 0; // the file's own counts
    DataRec* first = nullptr;      // its hit lines, linked along Next and Prev,
    DataRec* last = nullptr;       // not yet counted against the budget
    long long bytes = 0;           // the file's size as it was read
    long long text_bytes = 0;      // the memory data holds, when it was made
    // What the hits left besides their nodes: none for a file without hits, and
    // given back once the file is taken over, so that a run of many files holds
    // little for each.
    struct HitData {
        std::vector<long long> latest; // hit j's line in the file at [j % kLatest]
        std::string fields;            // each hit's four fields, each after its length
        std::string text;              // the hit lines' text, where the listener makes it
        std::string line_data;         // without nodes: each hit line's Data after its length
    };
    std::unique_ptr<HitData> data;
    HitData& hit_data() {
        if (data == nullptr) data = std::make_unique<HitData>();
        return *data;
    }
};

// What the workers keep of each hit for the join.
struct WorkerKeeps {
    bool nodes = true;  // its list node (linked from FileHits::first)
    bool lines = false; // without nodes: its line's Data, in FileHits::line_data
    bool fields = false;
    SearchListener::LineText text = nullptr; // the listener's text of the line, or none
};

// The four fields of the hits in FileHits::fields, one hit after the other.
struct FieldReader {
    const std::string& fields;
    std::size_t pos = 0;
    EntryFields next();
};

class Workers {
  public:
    ~Workers() { stop(); }
    // Starts up to count workers with the criteria criteria, keeping keeps of
    // each hit. Their nodes will be counted against budget. They wait for the
    // files. The workers that started.
    // share: where given, the workers that may take files at each moment (the
    // first ones; the others wait), changed by another thread. rules: how the
    // criteria are compared, and the years.
    std::size_t start(const char* const criteria[kCriteriaCount], const WorkerKeeps& keeps,
                      std::size_t count, NodeBudget& budget,
                      const std::atomic<std::size_t>* share = nullptr,
                      const CriteriaRules& rules = {});
    // The data files names, to be scanned in that order; workers beyond the
    // files end at once. Called once, after start.
    void give_files(const std::vector<const char*>& names); // they outlive the workers
    // Whether file i is done, waiting for it at most about Ms milliseconds.
    bool wait_file(std::size_t i, int ms);
    FileHits& file_hits(std::size_t i) { return hits_[i]; }
    // File i is taken over: its bytes no longer count against the look-ahead.
    void taken_over(std::size_t i);
    // Stops the workers and waits for them; their nodes become the allocator's
    // (still uncounted). Safe to call more than once.
    void stop();

  private:
    struct Worker {
        Workers* home = nullptr;
        std::size_t index = 0; // its place among the workers, from 0
        pthread_t thread{};
        NodeArena arena;
        ScanRun scan_file;
        std::string made;    // the hit lines' text of the file at hand
        DataRec line_node{}; // without nodes: the hit line at hand
    };
    static void* run(void* a);
    void scan_file(Worker& worker, std::size_t i);
    bool wait_for_files();
    bool wait_for_room(std::size_t index);

    const std::vector<const char*>* names_ = nullptr;
    std::vector<FileHits> hits_;
    std::unique_ptr<std::atomic<unsigned char>[]> file_done_; // file i done
    std::vector<std::unique_ptr<Worker>> started_;
    WorkerKeeps keeps_;
    const std::atomic<std::size_t>* share_ = nullptr;
    bool files_given_ = false, stopped_ = false; // under Mx
    std::atomic<std::size_t> next_{0};           // the next file not yet taken by a worker
    std::atomic<long long> bytes_ahead_{0};      // bytes scanned and not yet taken over
    std::atomic<long long> text_ahead_{0};       // text made and not yet taken over
    long long limit_ = 0;                        // workers take files while bytes_ahead is below it
    std::atomic<std::size_t> join_waits_for_{SIZE_MAX}; // the file the main thread waits for
    std::atomic<int> room_waiters_{0};                  // workers waiting for bytes_ahead to fall
    std::mutex mutex_;
    std::condition_variable file_done_cv_, room_cv_, files_cv_;
    std::atomic<bool> stop_flag_{false}; // read by the workers' hit hooks without the lock
};
