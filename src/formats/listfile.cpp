// List files read into a list and a list written out.
#include "formats/listfile.h"

#include <cstring>

#include "formats/limits.h"
#include "platform/platform.h"

LoadOutcome load_list_files(DataRec*& DataPtr, FilListe IndFiler, void (*out_of_memory)()) {
    DataRec* AktuelRecPtr = nullptr;
    LoadOutcome result = LoadOutcome::Loaded;
    if (IndFiler == nullptr) return result;
    for (FilListe navn = IndFiler; *navn != nullptr; ++navn) {
        TextFile* f = text_open(*navn);
        if (f == nullptr) break;
        char buf[kLineBuffer];
        while (text_gets(buf, kLineBuffer, f)) {
            if (char* nl = std::strchr(buf, NyLinie)) *nl = 0;
            const char* fil = " ";
            if (char* skille = std::strchr(buf, SkilleTegn)) {
                *skille = 0;
                fil = skille + 1;
            }
            if (append_line(buf, fil, DataPtr, AktuelRecPtr) == AppendOutcome::Appended) continue;
            result = LoadOutcome::OutOfMemory;
            if (out_of_memory != nullptr) out_of_memory();
        }
        text_close(f);
    }
    return result;
}

SaveOutcome write_list(TextWriter* w, DataRec* DataPtr, const char* Delimiter) {
    if (w == nullptr) return SaveOutcome::Failed;
    for (DataRec* p = DataPtr; p != nullptr; p = p->Next) {
        text_write(w, p->Data);
        text_write(w, Delimiter);
        text_write(w, p->FilNavn);
        text_write(w, "\n");
    }
    return text_commit(w) == 0 ? SaveOutcome::Saved : SaveOutcome::Failed;
}
