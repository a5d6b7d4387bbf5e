// Reading and replacing the files a user names (profile files, state files, macro files, ini
// files): a read checks the file's type and size before it reads a byte, so a directory, a device
// or a huge file is refused with its reason instead of read without limit; a write goes to a
// temporary file of a name no other process uses and replaces the file in one step, keeping the
// replaced file's permissions (a private file stays private).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarnel {

enum class FileError {
    None,
    NotFound,
    PermissionDenied,
    IsDirectory,
    NotRegular,  // a device, a pipe, a socket
    TooLarge,    // larger than the caller's cap
    ReadOnly,    // the file or its folder cannot be written
    Io,          // any other failure of the system (errno kept in FileResult)
};

struct FileResult {
    FileError error = FileError::None;
    int sysError = 0;  // errno of an Io failure
    explicit operator bool() const { return error == FileError::None; }
};

// The reason in a few words: "not found", "permission denied", "is a directory",
// "is not a regular file", "larger than 1048576 bytes", "read-only", or the system's text.
std::string fileErrorText(const FileResult& result, size_t cap = 0);
// "cannot read 'PATH': reason" style helper: the path, then ": ", then the reason.
std::string fileMessage(const std::string& path, const FileResult& result, size_t cap = 0);

// The whole content of a regular file of at most `maxBytes` bytes. The type and size are checked
// on the open file (no race with a file swapped in between), and the read stops one byte past
// the cap, so a file that grows while it is read is refused too.
FileResult ReadFileCapped(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes);
FileResult ReadFileCapped(const std::string& path, size_t maxBytes, std::string& text);

// Whether `path` names a regular file this process may read (opened and closed again; a pipe is
// not opened). The reasons are ReadFileCapped's.
FileResult CheckReadable(const std::string& path);

// Whether `path` can be replaced: its folder takes a new file and an existing file is a regular
// file that may be written (a file without any write permission counts as read-only even for
// root). Nothing is created.
FileResult CheckReplaceable(const std::string& path);

// Writes `bytes` to a temporary file beside `path` (a name unique to this process and call),
// flushes it to the disk and renames it over `path`. An existing file's permission bits are
// given to the new one; a new file gets the usual 0666 less the umask. On failure the temporary
// file is removed and `path` is untouched. A symbolic link is followed: the file it names is
// replaced and the link stays.
FileResult ReplaceFile(const std::string& path, std::span<const uint8_t> bytes);

// The same in steps, for writers that fill the file themselves: open a temporary file beside
// `path` (private while it is written), write to `fd`, then commit (permissions, flush to the
// disk, rename) or discard. Both close `fd`; the object may then be dropped.
struct TemporaryFile {
    int fd = -1;
    std::string path;    // the temporary file
    std::string target;  // the file it replaces (a link's target)
    unsigned mode = 0;   // the permission bits it gets
};
FileResult OpenTemporaryBeside(const std::string& path, TemporaryFile& temp);
FileResult CommitTemporary(TemporaryFile& temp);
void DiscardTemporary(TemporaryFile& temp);

}  // namespace tarnel
