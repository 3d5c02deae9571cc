// The line list: appending and freeing. Nodes come from
// the node allocator, whose budget makes a search that would eat the machine's
// memory stop instead.
#include "lines/lines.h"

#include <cassert>
#include <cstring>

#include "lines/nodes.h"

namespace {

constexpr int kMaxData = 80;
constexpr int kMaxFilNavn = 12;

// Copies at most max characters of src and ends the text.
void copy_cut(char* dst, const char* src, int max) {
    std::size_t n = std::strlen(src);
    if (n > static_cast<std::size_t>(max)) n = static_cast<std::size_t>(max);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

} // namespace

AppendOutcome append_line(char* Data, const char* FilNavn, DataRec*& DataPtr,
                          DataRec*& AktuelRecPtr) {
    if (std::strlen(Data) > static_cast<std::size_t>(kMaxData)) Data[kMaxData] = 0;
    DataRec* ny = nullptr;
    if (DataPtr == nullptr) {
        ny = NyDataRec();
        if (ny == nullptr) return AppendOutcome::OutOfMemory;
        DataPtr = ny;
        ny->Prev = nullptr;
    } else {
        assert(AktuelRecPtr != nullptr); // a list's holder keeps a node of it
        while (AktuelRecPtr->Next != nullptr)
            AktuelRecPtr = AktuelRecPtr->Next;
        ny = NyDataRec();
        if (ny == nullptr) return AppendOutcome::OutOfMemory;
        AktuelRecPtr->Next = ny;
        ny->Prev = AktuelRecPtr;
    }
    AktuelRecPtr = ny;
    ny->Next = nullptr;
    copy_cut(ny->Data, Data, kMaxData);
    copy_cut(ny->FilNavn, FilNavn, kMaxFilNavn);
    return AppendOutcome::Appended;
}

void FyldDataRec(DataRec* p, const char* Data, std::size_t Laengde) {
    if (Laengde > static_cast<std::size_t>(kMaxData)) Laengde = kMaxData;
    std::memcpy(p->Data, Data, Laengde);
    p->Data[Laengde] = 0;
    p->FilNavn[0] = ' ';
    p->FilNavn[1] = 0;
}

void SletData(DataRec* DataPtr) {
    while (DataPtr != nullptr) {
        DataRec* p = DataPtr;
        DataPtr = DataPtr->Next;
        FriDataRec(p);
    }
}
