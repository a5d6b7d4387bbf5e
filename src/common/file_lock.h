// An advisory lock that several processes take on one lock file (flock): a simulated keyboard's
// state file, or a keyboard's command interface, belongs to one process at a time. The holder
// writes "PID NAME" into the lock file, so a process that waits in vain can say who holds it.
// The lock goes with the holder: it is released when the object ends or the process dies. The
// lock file itself stays (removing it would let two processes lock two different files).
#pragma once
#include <string>

#include "common/file_io.h"

namespace tarnel {

class FileLock {
public:
    enum class Outcome { Taken, Busy, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        FileResult error;    // Failed: why the lock file could not be opened
        std::string holder;  // Busy: "process 1234 (tarnelctl)", or "another process"
    };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of `lockPath` (created when missing, mode 0666 less the umask), trying
    // again until `waitMs` have passed. A lock this object already holds is released first.
    Result acquire(const std::string& lockPath, int waitMs);
    // The same on a file that exists and stays as it is (a device node): opened read-only, not
    // created, nothing written into it; a Busy holder is "another process".
    Result acquireExisting(const std::string& path, int waitMs);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    Result waitFor(int fd, int waitMs, bool recordHolder);

    int m_fd = -1;
};

// The lock wait of the programs, in milliseconds: $TARNEL_LOCK_WAIT_MS when it is a number from
// 0 to 600000, else `fallbackMs`.
int LockWaitMs(int fallbackMs);

}  // namespace tarnel
