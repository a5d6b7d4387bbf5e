/*
 * Reads and atomically replaces user-named files on POSIX. Reads stat the path, refuse non-regular
 * or oversized files, open without blocking, check the type again on the open descriptor, then
 * read in 64 KiB chunks until end of file or until the cap is passed. Writes go through a
 * TemporaryFile: OpenTemporaryBeside creates a 0600 file with a unique name, the caller writes to
 * its fd, and then CommitTemporary or DiscardTemporary runs. ReplaceFile chains these steps for a
 * buffer already in memory. Each error is reported as a FileResult whose errno is folded into a
 * few categories.
 */
#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tarnel {
namespace {

// ENOTDIR is grouped with ENOENT because a path component that is not a folder also means the file
// cannot be found.
FileResult fromErrno(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR: return {FileError::NotFound, err};
        case EACCES:
        case EPERM: return {FileError::PermissionDenied, err};
        case EISDIR: return {FileError::IsDirectory, err};
        case EROFS: return {FileError::ReadOnly, err};
        default: return {FileError::Io, err};
    }
}

// Returns a None result for a regular file, so `!type` is true only for a folder or any other
// non-regular type.
FileResult typeOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return {FileError::IsDirectory, 0};
    if (!S_ISREG(st.st_mode)) return {FileError::NotRegular, 0};
    return {};
}

// Closes a descriptor at the end of a scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Works for both std::string and std::vector<uint8_t> through clear, size and insert. On every
// failure `out` is left empty.
template <typename Bytes>
FileResult readCapped(const std::string& path, size_t maxBytes, Bytes& out) {
    out.clear();
    struct stat st {};
    // Refuse what is no regular file before opening it: opening a pipe would wait for a writer.
    if (::stat(path.c_str(), &st) != 0) return fromErrno(errno);
    if (FileResult type = typeOf(st); !type) return type;
    if (size_t(st.st_size) > maxBytes) return {FileError::TooLarge, 0};
    // O_NONBLOCK keeps the open from waiting if the file is swapped for a FIFO after the stat.
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) return fromErrno(errno);
    if (::fstat(file.fd, &st) != 0) return fromErrno(errno);
    if (FileResult type = typeOf(st); !type) return type;  // swapped since the first look
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fromErrno(errno);
        if (got == 0) break;
        // This check catches a file that grows after the size check. For example, with maxBytes 10
        // and a first read of 12 bytes, 0+12 > 10 gives TooLarge.
        if (out.size() + size_t(got) > maxBytes) {
            out.clear();
            return {FileError::TooLarge, 0};
        }
        out.insert(out.end(), buffer, buffer + got);
    }
    return {};
}

std::string folderOf(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name like "a.ini" has an empty parent, so the current folder "." is used.
    return parent.empty() ? "." : parent.string();
}

// The process's umask, read without changing it (umask() would race with other threads).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
    // A fallback of 077 makes a new file's mode 0666 & ~077 = 0600.
    return 077;  // unknown: the private side
}

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        // A write of 0 bytes is treated as failure so the loop cannot spin forever.
        if (put <= 0) return false;
        done += size_t(put);
    }
    return true;
}

// A name beside `path` that no other process and no other call of this one uses.
std::string temporaryName(const std::string& path) {
    // The counter is atomic so two threads never get the same suffix within one process. The pid
    // separates processes.
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// A link is followed, so the file it points to is replaced and the link stays.
std::string targetOf(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    // If the link cannot be resolved, the link path itself is used, and the rename will then
    // replace the link.
    return ec ? path : target.string();
}

}  // namespace

std::string fileErrorText(const FileResult& result, size_t cap) {
    switch (result.error) {
        case FileError::None: return "no error";
        case FileError::NotFound: return "not found";
        case FileError::PermissionDenied: return "permission denied";
        case FileError::IsDirectory: return "is a directory";
        case FileError::NotRegular: return "is not a regular file";
        case FileError::TooLarge:
            // With a cap of 1048576, this gives "larger than 1048576 bytes".
            return cap ? "larger than " + std::to_string(cap) + " bytes" : "too large";
        case FileError::ReadOnly: return "read-only";
        case FileError::Io: return std::strerror(result.sysError);
    }
    return "unknown error";
}

std::string fileMessage(const std::string& path, const FileResult& result, size_t cap) {
    return "'" + path + "': " + fileErrorText(result, cap);
}

FileResult ReadFileCapped(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
    return readCapped(path, maxBytes, bytes);
}

FileResult ReadFileCapped(const std::string& path, size_t maxBytes, std::string& text) {
    return readCapped(path, maxBytes, text);
}

FileResult CheckReadable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fromErrno(errno);
    if (FileResult type = typeOf(st); !type) return type;
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) return fromErrno(errno);
    return {};
}

FileResult CheckReplaceable(const std::string& path) {
    const std::string target = targetOf(path);
    const std::string folder = folderOf(target);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return fromErrno(errno);
    if (!S_ISDIR(st.st_mode)) return {FileError::NotFound, ENOTDIR};
    // Creating an entry needs both write and search permission on the folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return errno == EACCES || errno == EROFS ? FileResult{FileError::ReadOnly, errno}
                                                 : fromErrno(errno);
    // A target that does not exist yet is replaceable, since only the folder matters.
    if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? FileResult{} : fromErrno(errno);
    if (FileResult type = typeOf(st); !type) return type;
    // A file nobody may write is kept as it is even by a user the system would let write it.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        return {FileError::ReadOnly, errno};
    return {};
}

FileResult OpenTemporaryBeside(const std::string& path, TemporaryFile& temp) {
    temp = TemporaryFile{};
    temp.target = targetOf(path);
    struct stat old {};
    bool replacing = ::stat(temp.target.c_str(), &old) == 0;
    if (replacing) {
        if (FileResult type = typeOf(old); !type) return type;
    }
    // An existing file keeps its permission bits, including setuid, setgid and sticky. With a
    // umask of 022, a new file gets 0644.
    temp.mode = replacing ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    // Only EEXIST leads to a retry with a fresh counter value. Any other open error ends the
    // attempt at once.
    for (int attempt = 0; attempt < 100 && temp.fd < 0; ++attempt) {
        temp.path = temporaryName(temp.target);
        // Private while it is written: nobody can open it and read on after the mode changes.
        temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (temp.fd < 0 && errno != EEXIST) return fromErrno(errno);
    }
    if (temp.fd < 0) return {FileError::Io, EEXIST};
    return {};
}

void DiscardTemporary(TemporaryFile& temp) {
    if (temp.fd >= 0) ::close(temp.fd);
    temp.fd = -1;
    if (!temp.path.empty()) ::unlink(temp.path.c_str());
    temp.path.clear();
}

FileResult CommitTemporary(TemporaryFile& temp) {
    if (temp.fd < 0) return {FileError::Io, EBADF};
    // The mode is set only at commit, so the file stays 0600 while it is being written.
    bool ok = ::fchmod(temp.fd, mode_t(temp.mode)) == 0 && ::fsync(temp.fd) == 0;
    int err = errno;
    ok = (::close(temp.fd) == 0) && ok;
    // If fchmod and fsync both succeeded, the error reported comes from close.
    if (!ok && err == 0) err = errno;
    temp.fd = -1;
    if (ok && ::rename(temp.path.c_str(), temp.target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        DiscardTemporary(temp);
        return fromErrno(err);
    }
    // The path is cleared so a later DiscardTemporary cannot unlink what is now the target.
    temp.path.clear();
    // The rename itself reaches the disk with the folder's entry.
    Fd folder{::open(folderOf(temp.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0) ::fsync(folder.fd);
    return {};
}

FileResult ReplaceFile(const std::string& path, std::span<const uint8_t> bytes) {
    TemporaryFile temp;
    if (FileResult opened = OpenTemporaryBeside(path, temp); !opened) return opened;
    if (!writeAll(temp.fd, bytes)) {
        // A failed write may leave errno at 0, for example on a zero-byte write, so EIO stands in
        // for it.
        FileResult failed = fromErrno(errno ? errno : EIO);
        DiscardTemporary(temp);
        return failed;
    }
    return CommitTemporary(temp);
}

}  // namespace tarnel
