#include "common/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

namespace tarnel {
namespace {

std::string processName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "unknown" : name;
}

// What the holder wrote, as "process PID (NAME)"; only digits and printable text are kept.
std::string holderOf(int fd) {
    char text[128] = {};
    ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid, name;
    size_t i = 0;
    for (; i < size_t(got > 0 ? got : 0) && text[i] >= '0' && text[i] <= '9'; ++i) pid += text[i];
    if (i < size_t(got) && text[i] == ' ') ++i;
    for (; i < size_t(got > 0 ? got : 0) && text[i] >= 0x20 && text[i] < 0x7F; ++i) name += text[i];
    if (pid.empty()) return "another process";
    return "process " + pid + (name.empty() ? "" : " (" + name + ")");
}

void recordHolder(int fd) {
    std::string line = std::to_string(::getpid()) + " " + processName() + "\n";
    if (::ftruncate(fd, 0) == 0) {
        ssize_t put = ::pwrite(fd, line.data(), line.size(), 0);
        (void)put;  // only a message depends on it
    }
}

}  // namespace

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

namespace {

FileResult openError(int err) {
    FileResult error{FileError::Io, err};
    if (err == EACCES || err == EPERM) error.error = FileError::PermissionDenied;
    if (err == EROFS) error.error = FileError::ReadOnly;
    if (err == ENOENT || err == ENOTDIR) error.error = FileError::NotFound;
    if (err == EISDIR) error.error = FileError::IsDirectory;
    return error;
}

}  // namespace

FileLock::Result FileLock::acquire(const std::string& lockPath, int waitMs) {
    release();
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return {Outcome::Failed, openError(errno), {}};
    return waitFor(fd, waitMs, true);
}

FileLock::Result FileLock::acquireExisting(const std::string& path, int waitMs) {
    release();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {Outcome::Failed, openError(errno), {}};
    return waitFor(fd, waitMs, false);
}

FileLock::Result FileLock::waitFor(int fd, int waitMs, bool writeHolder) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    // Waiters retry after a short random pause, so none of many is always the last to look.
    std::minstd_rand jitter(unsigned(::getpid()) ^ unsigned(Clock::now().time_since_epoch().count()));
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            if (writeHolder) recordHolder(fd);
            return {Outcome::Taken, {}, {}};
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            FileResult error{FileError::Io, errno};
            ::close(fd);
            return {Outcome::Failed, error, {}};
        }
        if (Clock::now() >= deadline) {
            std::string holder = writeHolder ? holderOf(fd) : "another process";
            ::close(fd);
            return {Outcome::Busy, {}, holder};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + jitter() % 20));
    }
}

void FileLock::release() {
    if (m_fd < 0) return;
    // A waiter that reads the file before the next holder writes its line sees no stale name
    // (a device node opened read-only is left as it is: the call fails and changes nothing).
    if (::ftruncate(m_fd, 0) != 0) {
        // only a message depends on it
    }
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

int LockWaitMs(int fallbackMs) {
    const char* text = std::getenv("TARNEL_LOCK_WAIT_MS");
    if (!text || !*text) return fallbackMs;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0 || value > 600000) return fallbackMs;
    return int(value);
}

}  // namespace tarnel
