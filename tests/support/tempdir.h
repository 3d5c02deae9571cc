// A fresh temporary folder for a test that touches files: the constructor creates
// it and makes it the current folder, the destructor goes back to the folder the
// test started in and removes it with everything inside. With it go helpers to
// write a file as exact bytes and read one back, so a fixture shows its CR, its
// 0x1A and its backslashes in the test itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's absolute path.
    const std::string& path() const { return path_; }
    // The absolute path of a name inside the folder.
    std::string file(std::string_view name) const;
    // false when the folder could not be made or entered (the test should fail).
    bool ok() const { return ok_; }

  private:
    std::string path_;
    std::string old_cwd_;
    bool ok_ = false;
};

// Writes the bytes exactly (no conversion), replacing the file. false on failure.
bool write_bytes(const std::string& name, std::string_view bytes);
// The whole file's bytes; empty when it cannot be read (see file_exists).
std::string read_bytes(const std::string& name);
bool file_exists(const std::string& name);
// The names in a folder (without "." and ".."), sorted in byte order.
std::vector<std::string> list_dir(const std::string& dir = ".");
// Removes a file or a folder with everything inside; a missing one is no error.
void remove_tree(const std::string& path);

} // namespace testsupport
