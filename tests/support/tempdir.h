// A fresh temporary folder for a test that touches files: the constructor creates
// it and makes it the current folder, the destructor goes back to the folder the
// test started in and removes it with everything inside. With it go helpers to
// write a file as exact bytes and read one back, so a fixture shows its CR, its
// 0x1A and its backslashes in the test itself.
#pragma once

#include <functional>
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

// Runs body in a forked child and gives its exit code (body's result), or -1 when
// the child could not be started or died of a signal. For checks that change the
// process for good: another user, another mount namespace, resource limits. The
// child must report through its result, not through test assertions.
int run_in_child(const std::function<int()>& body);
// The address space the process maps now, in bytes (VmSize); 0 where unknown.
// A limit set in a child counts what the parent had mapped already.
unsigned long long address_space_bytes();
// In a child: become the unprivileged user and group 65534. false when refused.
bool become_nobody();
// In a child: a private mount namespace with a tmpfs of the given size mounted
// on the folder. false where mounting is not permitted.
bool mount_small_tmpfs(const std::string& folder, std::size_t bytes);
// The exit code a child uses to say that its check cannot run here.
inline constexpr int kChildSkip = 77;
// body in a child that has a tmpfs of the given size on folder as its current
// folder: a disk that fills up. kChildSkip where mounting is not permitted.
int run_on_small_tmpfs(const std::string& folder, std::size_t bytes,
                       const std::function<int()>& body);
// body in a child running as user and group 65534; kChildSkip when refused.
int run_as_nobody(const std::function<int()>& body);

} // namespace testsupport
