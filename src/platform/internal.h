// What the platform's files share, for them alone (nothing outside
// src/platform/ includes it): the index folder's handle, the names and their
// forms, the lookups beneath a folder, the folder's entries, the writer of a
// save and of the printer. Each is defined in the file of its section.
#pragma once

#include <dirent.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

struct TextWriter {
    ~TextWriter() {
        if (dir >= 0) close(dir);
    }
    bool printer = false;
    bool failed = false;
    int err = 0;             // errno of the first failure
    bool no_replace = false; // put in place only when nothing of that name exists
    int fd = -1;             // the temporary file, or the pipe into lp
    pid_t pid = -1;          // lp
    int slot = -1;           // the temporary file's entry for the signal cleanup
    int dir = AT_FDCWD;      // the writer's own handle of the folder the paths are in
    std::string temp;        // the temporary file's path
    std::string target;      // the path it takes the place of
    std::string name;        // the name as asked for (the case check of a new file)
    std::string out;         // bytes not yet written
};

namespace platform_detail {

// ---- names.cpp: names and their forms

// Two names alike without regard to letter case (A-Z and the Danish letters).
bool same_but_case(std::string_view a, std::string_view b);
// A name the program may use: not empty, and in the folder it is looked up in.
bool usable_name(const char* name);
// 1 to 8 characters, then optionally a point and 1 to 3 characters.
bool is_8_3(std::string_view n);
// * matches any run of characters, ? exactly one; letters without regard to case.
bool wild_match(std::string_view pat, std::string_view name);
// Byte order, except that runs of digits compare by their value.
bool natural_less(const std::string& a, const std::string& b);
// A name of the program (code page 865) as it stands on disk.
std::string disk_name(std::string_view name);
// The program's name for an entry on disk; false when the code page lacks one
// of its characters.
bool program_name(std::string_view disk, std::string& name);
// A name folded to upper case, as same_but_case folds it.
std::string folded(std::string_view name);

// ---- beneath.cpp: the index folder's handle and the lookups beneath a folder

extern int g_index_folder; // the folder that names are looked up in
// Whether links inside a folder may be followed (openat2 keeps them inside).
bool links_followed();
// openat that never leaves dir.
int open_beneath(int dir, const char* path, int flags, mode_t mode = 0);
// An ordinary file, or a link that leads to one.
bool is_regular(int dir, const char* path);
bool exists_nofollow(int dir, const char* path);
// Follows symbolic links to the path that is finally written; "" on a loop.
std::string follow_links(int dir, std::string path);
std::string folder_of(const std::string& path);
// Where a save of path (relative to dir) lands, never outside dir; false with
// errno set.
bool save_place(int dir, std::string path, int& folder, std::string& leaf);

// ---- listing.cpp: a folder's entries

// An entry of a folder: the program's name and the name on disk; listed when
// the directory search may list it (no hidden dot-file, of the 8.3 form).
struct Entry {
    std::string name;
    std::string disk;
    bool listed = false;
    bool own_form = false; // disk is the UTF-8 form of name, as the program writes it
};
// The index folder's listing that a FolderListing keeps for its run: its
// entries, and for every name folded to upper case the listed entries that
// hold it, the first of each name only.
struct NameIndex {
    int dir;
    bool readable;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::vector<std::size_t>> by_folded;
};
extern thread_local const NameIndex* g_listing; // this thread's, see FolderListing
// The folder's entries, or nullptr when it cannot be read (counted for the seam).
DIR* open_entries(int dir);
// Every entry of the folder by a name the code page holds, sorted; false when
// the folder cannot be read.
bool folder_entries(int dir, std::vector<Entry>& found);
// The listing for the folder dir: the run's own where one lives, else a new one.
std::vector<Entry> entries_of(int dir);
// A listed entry whose program name the entry before it holds already.
bool second_name(const std::vector<Entry>& all, std::size_t i);
// The directory search: the matching ordinary files, one entry a program name.
std::vector<Entry> search_entries(int dir, const char* pattern);

// ---- lookup.cpp: the lookup that forgives letter case

// The disk name of the directory search's first match for name without regard
// to case, "" when none.
std::string case_match(int dir, const char* name);
// Any entry of any kind whose name equals name without regard to case;
// if_unreadable when the folder's entries cannot be read.
bool any_case_exists(int dir, const char* name, bool if_unreadable = true);
// The entry on disk that holds the name exactly, of any kind; "" when none.
std::string exact_entry(int dir, const char* name);
// The disk name to work on: the exact entry, else the case match, else the
// name's UTF-8 form (a file yet to be made).
std::string resolve(int dir, const char* name);

// ---- save.cpp: atomic saves

SaveFailure failure_of(int err);
// Notes why a save failed (errno), for the public functions to report.
void failed_with(int err);
// Writes what the writer holds; a failure is kept in the writer.
void flush_out(TextWriter* w);

// ---- printer.cpp: LPT1

bool is_printer(const char* name);
// lp's exit: true when it ran and exited with success.
bool reap(pid_t pid);
TextWriter* open_printer();
SaveFailure commit_printer(TextWriter* w);

} // namespace platform_detail
