// A simulated keyboard kept in its state file for the length of a run. The file belongs to one
// process at a time: the keeper holds an advisory lock (on the lock file STATE.lock beside it)
// from open to its end, so two runs never read the same state and each save a different change,
// and a run that waits in vain says which process holds the file. Saving goes through a temporary
// file of a unique name and keeps the file's permissions; a run that changed nothing never
// rewrites the file.
//
// tarnelctl keeps one for each command; the program's demo mode (tarnel --simulate=STATE) keeps
// one for its whole run and saves after every write group (saveAfterEveryWriteGroup) and at exit.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/file_lock.h"

namespace tarnel::sim {

class SimKeyboard;

// How long a run waits for a state file another process holds ($TARNEL_LOCK_WAIT_MS overrides).
inline constexpr int kStateLockWaitMs = 5000;

class SimStateKeeper {
public:
    enum class Status {
        Ok,
        Busy,      // another process holds the file: the run must end without touching it
        Unusable,  // the file cannot be read, is no state, or (for a writing run) cannot be written
    };

    SimStateKeeper() = default;
    // Releases the lock. Does not save: call save() (or rely on saveAfterEveryWriteGroup).
    ~SimStateKeeper();
    SimStateKeeper(const SimStateKeeper&) = delete;
    SimStateKeeper& operator=(const SimStateKeeper&) = delete;

    // Locks `path` (waiting up to `waitMs`), then loads its state into `keyboard`; a file that
    // does not exist leaves the keyboard as it is (a new keyboard, saved on the first change).
    // With `willWrite`, also checks that the file can be replaced before anything is sent.
    // `message` says what went wrong in one line naming the file (and the holder when Busy).
    Status open(const std::string& path, SimKeyboard& keyboard, bool willWrite,
                std::string& message, int waitMs = LockWaitMs(kStateLockWaitMs));

    // Saves the keyboard's memory when it differs from what the file holds. True when there was
    // nothing to save, or it was saved; false with a message naming the file otherwise. Not
    // called for an unplugged keyboard by tarnelctl (an unplugged keyboard keeps its state).
    bool save(std::string& message);
    // Saves after every write group that changed the keyboard (and after any lone write), on the
    // thread that ended the group. A failed save is remembered: lastSaveError() says it.
    void saveAfterEveryWriteGroup();
    std::string lastSaveError() const;

    bool isOpen() const { return m_keyboard != nullptr; }
    const std::string& path() const { return m_path; }

private:
    bool saveLocked(std::string& message);

    FileLock m_lock;
    std::string m_path;
    SimKeyboard* m_keyboard = nullptr;
    std::vector<uint8_t> m_fileBytes;  // what the file holds (empty: no file yet)
    mutable std::mutex m_saveLock;     // one save at a time, whichever thread calls it
    std::string m_lastError;
};

}  // namespace tarnel::sim
