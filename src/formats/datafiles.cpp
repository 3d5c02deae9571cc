// The folder's data files with their titles, and the sort of group creation.
#include "formats/datafiles.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "formats/groupfile.h"
#include "limits/limits.h"
#include "platform/platform.h"

namespace {

constexpr int kLine = kLineBuffer;
constexpr int kMaxTitle = kCreationTitle; // a title that leaves room for its backslash

// Strict "less" of two title texts in unsigned byte order (strcmp compares the
// bytes as unsigned char).
bool before(const char* a, const char* b) {
    return std::strcmp(a, b) < 0;
}

// Merges two sorted chains; on equal texts the left one comes first.
DataRec* merge(DataRec* left, DataRec* right) {
    DataRec* start = nullptr;
    DataRec** tail = &start;
    while (left != nullptr && right != nullptr) {
        DataRec*& least = before(right->data, left->data) ? right : left;
        *tail = least;
        tail = &least->next;
        least = least->next;
    }
    *tail = left != nullptr ? left : right;
    return start;
}

// The title of a data file: its first line with the newline turned into a
// backslash, or a backslash put after it; a line too long for that is cut so
// that the text and its backslash stay within 149 characters.
void read_title(const char* file, char* line) {
    TextFile* f = text_open(file);
    text_getline(line, kLine, f);
    text_close(f);
    std::size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == kNewline) --n;
    if (n > static_cast<std::size_t>(kMaxTitle)) n = kMaxTitle;
    line[n] = kSeparator;
    line[n + 1] = 0;
}

} // namespace

ListingOutcome read_data_files(LineList& list, NodeBudget& budget) {
    LineList read;
    DataRec* last = nullptr;
    for (const std::string& name : dir_search("*.DTA")) {
        // A name that would split or end its group line never goes into a group.
        if (!name_fits_group_line(name)) continue;
        DataRec* p = new_data_rec(budget);
        if (p == nullptr) {
            list.reset();
            return ListingOutcome::OutOfMemory;
        }
        (last == nullptr ? read.head_ref() : last->next) = p;
        last = p;
        read_title(name.c_str(), p->data);
        std::snprintf(p->file_name, sizeof p->file_name, "%s", name.c_str());
    }
    list = std::move(read);
    return ListingOutcome::Listed;
}

ListingOutcome all_data_files(LineList& list, NodeBudget& budget) {
    FolderListing listing; // one listing of the folder for every data file
    if (read_data_files(list, budget) != ListingOutcome::Listed) return ListingOutcome::OutOfMemory;
    sort_chain(list.head_ref());
    return ListingOutcome::Listed;
}

void sort_chain(DataRec*& start_ptr) {
    if (start_ptr == nullptr || start_ptr->next == nullptr) return;
    // Halve the chain: middle ends the first half.
    DataRec* middle = start_ptr;
    for (DataRec* fast = start_ptr->next; fast != nullptr && fast->next != nullptr;
         fast = fast->next->next)
        middle = middle->next;
    DataRec* second = middle->next;
    middle->next = nullptr;
    sort_chain(start_ptr);
    sort_chain(second);
    start_ptr = merge(start_ptr, second);
}
