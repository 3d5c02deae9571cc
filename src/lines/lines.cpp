// The line list: appending and freeing. Nodes come from
// the node allocator, whose budget makes a search that would eat the machine's
// memory stop instead.
#include "lines/lines.h"

#include <cassert>
#include <cstring>

#include "lines/nodes.h"

namespace {

constexpr int kMaxData = 80;
constexpr int kMaxFileName = 12;

// Copies at most max characters of src and ends the text.
void copy_cut(char* dst, const char* src, int max) {
    std::size_t n = std::strlen(src);
    if (n > static_cast<std::size_t>(max)) n = static_cast<std::size_t>(max);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

} // namespace

AppendOutcome append_line(char* data, const char* file_name, DataRec*& head,
                          DataRec*& current_rec_ptr) {
    if (std::strlen(data) > static_cast<std::size_t>(kMaxData)) data[kMaxData] = 0;
    DataRec* node = nullptr;
    if (head == nullptr) {
        node = new_data_rec();
        if (node == nullptr) return AppendOutcome::OutOfMemory;
        head = node;
        node->prev = nullptr;
    } else {
        assert(current_rec_ptr != nullptr); // a list's holder keeps a node of it
        while (current_rec_ptr->next != nullptr)
            current_rec_ptr = current_rec_ptr->next;
        node = new_data_rec();
        if (node == nullptr) return AppendOutcome::OutOfMemory;
        current_rec_ptr->next = node;
        node->prev = current_rec_ptr;
    }
    current_rec_ptr = node;
    node->next = nullptr;
    copy_cut(node->data, data, kMaxData);
    copy_cut(node->file_name, file_name, kMaxFileName);
    return AppendOutcome::Appended;
}

void fill_data_rec(DataRec* p, const char* data, std::size_t length) {
    if (length > static_cast<std::size_t>(kMaxData)) length = kMaxData;
    std::memcpy(p->data, data, length);
    p->data[length] = 0;
    p->file_name[0] = ' ';
    p->file_name[1] = 0;
}

void free_list(DataRec* head) {
    while (head != nullptr) {
        DataRec* p = head;
        head = head->next;
        free_data_rec(p);
    }
}
