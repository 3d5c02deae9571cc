// List files read into a list and a list written out.
#include "formats/listfile.h"

#include <cstring>

#include "limits/limits.h"
#include "platform/platform.h"

// Loading splits each piece at its first backslash into a node's text and second column and
// appends it to one chain that runs on across the files. Saving writes the chain to a new file,
// then commits it, either plainly or on condition that the file still holds the bytes the caller
// read earlier.
LoadOutcome load_list_files(DataRec*& head, FileList in_files, void (*out_of_memory)()) {
    DataRec* current_rec_ptr = nullptr;
    LoadOutcome result = LoadOutcome::Loaded;
    if (in_files == nullptr) return result;
    for (FileList name_text = in_files; *name_text != nullptr; ++name_text) {
        TextFile* f = text_open(*name_text);
        // Ends the loading without changing result: Loaded tells that memory sufficed, not that
        // every file was read.
        if (f == nullptr) break;
        char buf[kLineBuffer];
        while (text_gets(buf, kLineBuffer, f)) {
            if (char* nl = std::strchr(buf, kNewline)) *nl = 0;
            const char* fname = " ";
            if (char* separator = std::strchr(buf, kSeparator)) {
                *separator = 0;
                fname = separator + 1;
            }
            // After a failed append the loop reads on, so later lines may still be added and the
            // list can lack lines in its middle.
            if (append_line(buf, fname, head, current_rec_ptr) == AppendOutcome::Appended) continue;
            result = LoadOutcome::OutOfMemory;
            if (out_of_memory != nullptr) out_of_memory();
        }
        text_close(f);
    }
    return result;
}

ListSave save_list(int folder, const char* name, DataRec* head, const char* delimiter,
                   const UnchangedFile* unchanged) {
    ListSave save;
    TextWriter* w = text_create_in(folder, name, &save.failure);
    if (w == nullptr) {
        // Even with no writer the old bytes are compared, so that a file changed meanwhile is
        // reported as Changed rather than NotOpened.
        save.outcome =
            unchanged != nullptr &&
                    text_commit_unchanged(nullptr, name, unchanged->bytes) == CommitOutcome::Changed
                ? SaveOutcome::Changed
                : SaveOutcome::NotOpened;
        return save;
    }
    for (DataRec* p = head; p != nullptr; p = p->next) {
        text_write(w, p->data);
        text_write(w, delimiter);
        text_write(w, p->file_name);
        text_write(w, "\n");
    }
    if (unchanged != nullptr) {
        switch (text_commit_unchanged(w, name, unchanged->bytes, &save.failure)) {
        case CommitOutcome::Committed: save.outcome = SaveOutcome::Saved; break;
        case CommitOutcome::Changed: save.outcome = SaveOutcome::Changed; break;
        case CommitOutcome::Failed: save.outcome = SaveOutcome::Failed; break;
        }
        return save;
    }
    save.failure = text_commit(w);
    save.outcome = save.failure == SaveFailure::None ? SaveOutcome::Saved : SaveOutcome::Failed;
    return save;
}
