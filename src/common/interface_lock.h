// A keyboard's command interface belongs to one process at a time for the length of a write
// group (command 1 ... command 2) or of a transfer of several frames: another process (the tray
// program beside tarnelctl, or two tarnelctl runs) would otherwise read this one's replies or cut
// its group in two. The lock is an advisory flock on the interface's device node itself, so every
// user that can open the keyboard takes part. A path that is no file (the simulated keyboard,
// whose state file is locked for the whole run instead) takes no lock.
//
// Holds nest: the group's opening takes it, each command inside it only counts, the closing
// lets it go. One object per process and interface; any thread may use it.
#pragma once
#include <mutex>
#include <string>

#include "common/file_lock.h"

namespace tarnel {

// How long a transaction waits for the interface ($TARNEL_LOCK_WAIT_MS overrides).
inline constexpr int kInterfaceLockWaitMs = 5000;

class InterfaceLock {
public:
    explicit InterfaceLock(int waitMs = LockWaitMs(kInterfaceLockWaitMs)) : m_waitMs(waitMs) {}
    ~InterfaceLock();
    InterfaceLock(const InterfaceLock&) = delete;
    InterfaceLock& operator=(const InterfaceLock&) = delete;

    // Takes (or counts) the lock of `devicePath`. False, nothing held, when another process held
    // it for the whole wait; busyMessage() then says so.
    bool acquire(const std::string& devicePath);
    // Lets one hold go; the last one releases the interface.
    void release();
    std::string busyMessage() const;
    // Whether any hold was refused since the object was made.
    bool wasBusy() const;

private:
    bool openNode(const std::string& devicePath);

    mutable std::mutex m_mutex;
    const int m_waitMs;
    int m_depth = 0;
    int m_fd = -1;          // the node, open from the first hold on
    bool m_locked = false;  // the flock is taken (a node without one is used unlocked)
    std::string m_path;
    std::string m_busyPath;
};

}  // namespace tarnel
