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

AppendOutcome append_line(char* Data, const char* FileName, DataRec*& DataPtr,
                          DataRec*& current_rec_ptr) {
    if (std::strlen(Data) > static_cast<std::size_t>(kMaxData)) Data[kMaxData] = 0;
    DataRec* node = nullptr;
    if (DataPtr == nullptr) {
        node = new_data_rec();
        if (node == nullptr) return AppendOutcome::OutOfMemory;
        DataPtr = node;
        node->Prev = nullptr;
    } else {
        assert(current_rec_ptr != nullptr); // a list's holder keeps a node of it
        while (current_rec_ptr->Next != nullptr)
            current_rec_ptr = current_rec_ptr->Next;
        node = new_data_rec();
        if (node == nullptr) return AppendOutcome::OutOfMemory;
        current_rec_ptr->Next = node;
        node->Prev = current_rec_ptr;
    }
    current_rec_ptr = node;
    node->Next = nullptr;
    copy_cut(node->Data, Data, kMaxData);
    copy_cut(node->FileName, FileName, kMaxFileName);
    return AppendOutcome::Appended;
}

void fill_data_rec(DataRec* p, const char* Data, std::size_t length) {
    if (length > static_cast<std::size_t>(kMaxData)) length = kMaxData;
    std::memcpy(p->Data, Data, length);
    p->Data[length] = 0;
    p->FileName[0] = ' ';
    p->FileName[1] = 0;
}

void free_list(DataRec* DataPtr) {
    while (DataPtr != nullptr) {
        DataRec* p = DataPtr;
        DataPtr = DataPtr->Next;
        free_data_rec(p);
    }
}
