// The platform's file operations, the only ones in the program: text-mode reading
// (CR dropped, 0x1A ends the file), fgets-style and delimited line reads, atomic
// text-mode writing (newline becomes CR LF), the printer device LPT1 (the system's
// lp), the directory search and remove. Every name handed in is a name in the
// index folder (the process's current folder until set_index_folder names
// another): a name holding '/' can never be opened. The path forms take paths
// from a command line instead. Nothing here changes the current folder.
//
// A name is code page 865 text, as every text of the program; on disk it is
// UTF-8, whatever the locale. A name on disk that is no UTF-8 is taken as code
// page bytes as it stands, and one that holds a character the code page lacks is
// never listed. Letter case counts for nothing in A-Z and the Danish letters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The folder that names are looked up in, opened as a handle: path relative to
// the current folder, or absolute. false when it cannot be opened as a folder
// (the index folder is then unchanged).
bool set_index_folder(const char* path);
// The index folder's handle; AT_FDCWD, the current folder, until it is set.
int index_folder();
// A folder below the index folder (path relative to it), opened as a handle for
// text_create_in; -1 when it is no folder that can be searched. Closed by
// close_folder.
int open_folder(const char* path);
void close_folder(int folder);

// A file open for reading in text mode.
struct TextFile;

// Opens an ordinary, readable file: the exact name, else the file that the
// directory search matches to it without regard to letter case. nullptr
// when it cannot be opened (missing, empty name, a '/', a directory...).
TextFile* text_open(const char* name);
// The file text_open would open, as a plain read-only descriptor (no text mode),
// for readers that handle the bytes themselves, with its size in *size when
// asked for; -1 when it cannot be opened.
int open_for_reading(const char* name, long long* size = nullptr);
// The path forms, for paths from a command line (relative to the current folder,
// or absolute, taken exactly as given): an ordinary file or a link to one, else
// -1 or nullptr.
int open_path_for_reading(const char* path);
TextFile* text_open_path(const char* path);
// fgets with the limit n: at most n-1 bytes, stopping after a newline, which is
// kept; a zero byte ends the text. false at the end of the file (nothing read)
// and on a read error. *len, when given, receives the bytes read (a zero byte
// read counts).
bool text_gets(char* buf, int n, TextFile* f, int* len = nullptr);
// The delimited line read: as text_gets, but a null file or the end of the file
// gives the empty string.
void text_getline(char* buf, int n, TextFile* f);
void text_close(TextFile* f);

// A file being written: a temporary file in the target's folder that takes the
// target's place only when every write succeeded, or the printer spooler.
struct TextWriter;

// Why a save failed (None: it did not): what text_commit returns, and what
// text_create and its kin give in *failure with nullptr. LeavesFolder: the
// name leads out of the index folder (or, where links cannot be kept inside
// it, through a link at all).
enum class SaveFailure { None, NoSpace, TooLarge, Denied, LeavesFolder, NotAFile, Other };

// "w": creates or replaces the named file on commit. LPT1 (any case) is the
// printer. nullptr when it cannot be opened, and why in *failure when asked.
TextWriter* text_create(const char* name, SaveFailure* failure = nullptr);
// text_create for a name in the folder of a handle from open_folder.
TextWriter* text_create_in(int folder, const char* name, SaveFailure* failure = nullptr);
// text_create for a path from a command line (as open_path_for_reading takes
// it), with the same guarantees; never the printer.
TextWriter* text_create_path(const char* path, SaveFailure* failure = nullptr);
// Like text_create, but the file must not exist yet and commit never replaces
// anything (a file of that name in any letter case that appeared meanwhile).
TextWriter* text_create_new(const char* name, SaveFailure* failure = nullptr);
// Writes a text; every newline becomes CR LF (LF and UTF-8 on the printer).
void text_write(TextWriter* w, const char* s);
// Writes bytes as they are, without turning newlines into CR LF (not to the
// printer): for a copy that is already in its final form.
void text_write_bytes(TextWriter* w, std::string_view s);
// Finishes the file: None when it is whole in its place, else why it failed
// (the old file, if any, is then untouched and no temporary file remains;
// Other for a null w). Frees w.
[[nodiscard]] SaveFailure text_commit(TextWriter* w);
// text_commit for a writer that read the file before: the file is put in place
// only while name still holds exactly the bytes read (expected; nullptr: while
// it still cannot be read, as when it was not there); Changed when it does not,
// and then the file is dropped and the target untouched, even where w is
// nullptr (no writer could be had). Failed: why in *failure when asked (a null
// w leaves it alone: text_create said why). Frees w.
enum class CommitOutcome { Committed, Failed, Changed };
[[nodiscard]] CommitOutcome text_commit_unchanged(TextWriter* w, const char* name,
                                                  const std::string* expected,
                                                  SaveFailure* failure = nullptr);
// Drops the file being written; the target is untouched. Frees w.
void text_discard(TextWriter* w);
// Removes every temporary file that a save has open right now. Only unlinks, so a
// signal handler may call it.
void cleanup_temp_on_signal();

// Directory search in the index folder: ordinary files (or links to them),
// no hidden dot-files, names of the 8.3 form (counted in characters), matched to
// the pattern (* and ?) without regard to letter case; names in byte order with
// digit runs compared as numbers (2.PRF before 10.PRF).
std::vector<std::string> dir_search(const char* pattern);
// Every ordinary file (or link to one) in the index folder by the program's
// name, whatever its form (longer than 8.3, hidden dot-files), in byte order;
// names the code page cannot hold are left out. Empty when the folder cannot be
// read. For checks of names that the directory search never lists.
std::vector<std::string> dir_all_names();

// Whether the index folder holds an entry of this name in any ASCII letter case,
// of any kind: a file, a folder, a FIFO, a symbolic link even where it leads
// nowhere, whatever the directory search shows. In a folder whose entries
// cannot be read, only an entry of the exact name is seen.
bool name_exists(const char* name);
// The program's name (code page 865) of a name on disk: its UTF-8 characters as
// code page bytes, a name that is not UTF-8 as the bytes it has. false when the
// code page cannot hold one of its characters.
bool name_from_disk(std::string_view disk, std::string& name);
// A name of the DOS 8.3 form: 1 to 8 characters, then optionally a point and 1
// to 3 characters (code page characters, one byte each).
bool name_is_8_3(std::string_view name);
// Two names alike without regard to letter case (A-Z and æ/Æ, ø/Ø, å/Å), as
// every lookup by name takes them.
bool names_match(std::string_view a, std::string_view b);
// A name folded as names_match folds it (upper case): two names match exactly
// when their keys are equal, so a table of keys finds a name in one step.
std::string name_key(std::string_view name);

// Whether the name (looked up as text_open looks it up) is a link that is
// refused: one that leads out of the index folder, or any, where links are.
bool name_leads_out(const char* name);
// What a name of the index folder is as a symbolic link (an exact name, else
// one in another letter case): no link at all; a link to a file the program
// opens; a link whose way stays inside the folder but leads to nothing there;
// or a link that is refused (it leads out, is absolute, or any link where links
// are not followed).
enum class LinkKind { None, ToFile, Nowhere, Refused };
LinkKind link_kind(const char* name);
// The symbolic links of the index folder that lead to no file (nothing there,
// a loop): the program's name of each, and the link's own text as it stands on
// disk. Where the folder cannot be read, none.
struct DanglingLink {
    std::string name;
    std::string target;
};
std::vector<DanglingLink> dir_dangling_links();
// The size in bytes of an ordinary file of the index folder, the entry itself
// (a link is not followed); false when there is none.
bool entry_size(const char* name, long long& size);
// Whether the index folder's entries can be read (a folder may be searchable
// and yet not listable).
bool index_folder_listable();
// The state of every entry of the index folder that a change of content shows
// in: its name on disk, size, modification time and inode, one line each in
// name order. false when the folder cannot be listed.
bool folder_state(std::string& state);
// A second name of one file: a raw code page name (\x92BLE.DTA) beside the
// UTF-8 name of the same characters (ÆBLE.DTA). The directory search lists
// the UTF-8 one only.
struct SecondName {
    std::string disk; // the entry's bytes on disk
    std::string name; // the program's name it shares
};
std::vector<SecondName> dir_second_names();

// One listing of the index folder for a run that opens many names (a search,
// group creation, a check): while one lives, the directory search and every
// lookup of a name in another letter case use it instead of reading the
// folder again, and take a name folded to upper case straight to its entry.
// An exact name is still looked up on disk. One made while another of the same
// folder lives shares it. A listing is its thread's: a search on another
// thread makes its own; a thread started with thread_start looks names up in
// the listing of the thread that started it, which must outlive it.
class FolderListing {
  public:
    FolderListing();
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;
    // false when the folder's entries could not be read.
    bool readable() const;

  private:
    const void* index_;
    const void* previous_;
};
// The listing names are looked up in on this thread (nullptr: none), and the
// adoption of another thread's, for a thread that works for the run holding it.
const void* thread_folder_listing();
void adopt_folder_listing(const void* listing);

// The whole bytes of a file of the index folder (opened as text_open opens
// it, no text mode); false when it cannot be read.
bool read_whole_file(const char* name, std::string& bytes);
// An advisory lock (flock) on a file of the index folder, for a writer that
// reads a file and then replaces it: held from its read until its save is in
// place, so that two such writers never interleave. Waits while another holds
// it. -1 when the file cannot be opened (one that is not there has no lock).
int lock_file(const char* name);
void unlock_file(int lock);
// lock_file for the life of the object.
class FileLock {
  public:
    explicit FileLock(const char* name) : lock_(lock_file(name)) {}
    ~FileLock() { unlock_file(lock_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int lock_;
};

// Deletes a file by name (matched as text_open matches). Its result is not needed.
int file_remove(const char* name);
