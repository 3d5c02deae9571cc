// The line list: the doubly linked list of DataRec nodes that every list screen
// shows: appending, filling a node, freeing (free_list). List files are read and
// written by src/formats/listfile.h; what the user is told when memory runs out
// or a save fails is the screens' (src/ui/notices.h).
#pragma once

#include <cstddef>
#include <utility>

#include "limits/limits.h"

inline constexpr char kSeparator = '\\';
inline constexpr char kNewline = '\n';

struct DataRec {
    char data[kLineBuffer];          // the line's text, at most 80 characters in a list node
    char file_name[kFileNameBuffer]; // the second column, at most 12 characters
    DataRec* next;
    DataRec* prev;
};

// The node's layout is the list's format in memory: no rename or reorder may
// change it.
static_assert(sizeof(DataRec) == 184);
static_assert(offsetof(DataRec, data) == 0);
static_assert(offsetof(DataRec, file_name) == kLineBuffer);
static_assert(offsetof(DataRec, next) == 168);
static_assert(offsetof(DataRec, prev) == 176);

// A file-name list: names closed by the empty name "".
using FileList = const char* const*;

// Appends a line (data is cut to 80 characters in place, file_name to 12). No
// notice is shown: the screens' add_to_list (src/ui/notices.h) shows it.
enum class AppendOutcome { Appended, OutOfMemory };
AppendOutcome append_line(char* data, const char* file_name, DataRec*& head,
                          DataRec*& current_rec_ptr);
// Fills a node as append_line fills the one it appends, with the first length
// bytes of Data (no zero among them; cut to 80) and the second column " ", as
// the search's lines have it. The caller links the node in.
void fill_data_rec(DataRec* p, const char* data, std::size_t length);
// Frees the chain from head to its end.
void free_list(DataRec* head);

// The owner of a line list: frees its chain when it goes away, so that no
// caller frees by hand. Move-only; the nodes inside are plain DataRec, linked
// as ever. A list counted against a budget of its own must go before the budget.
class LineList {
  public:
    LineList() = default;
    explicit LineList(DataRec* head) : head_(head) {}
    ~LineList() { free_list(head_); }
    LineList(LineList&& other) noexcept : head_(std::exchange(other.head_, nullptr)) {}
    LineList& operator=(LineList&& other) noexcept {
        if (this != &other) reset(std::exchange(other.head_, nullptr));
        return *this;
    }
    LineList(const LineList&) = delete;
    LineList& operator=(const LineList&) = delete;

    DataRec* head() const { return head_; }
    // The head itself, for the functions that build or take apart the chain
    // (append_line, the list readers, the line deletion of a list window).
    DataRec*& head_ref() { return head_; }
    bool empty() const { return head_ == nullptr; }
    // Frees the chain held and holds head's instead.
    void reset(DataRec* head = nullptr) {
        free_list(head_);
        head_ = head;
    }

  private:
    DataRec* head_ = nullptr;
};
