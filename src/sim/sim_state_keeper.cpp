/*
 * Binds a SimKeyboard to one state file for a run. open takes the lock file, loads any existing
 * state and, for writing runs, checks the file can be replaced; only a fully successful open
 * records the path and keyboard. Saves compare the fresh encoding with the bytes last read or
 * written and skip identical ones. m_saveLock serializes explicit saves with those fired by the
 * keyboard's settled observer.
 */
#include "sim/sim_state_keeper.h"

#include "common/file_io.h"
#include "sim/sim_keyboard.h"
#include "sim/sim_memory.h"
#include "sim/sim_state_file.h"

namespace tarnel::sim {

// The observer captures `this`, so it is cleared before the keeper goes away.
SimStateKeeper::~SimStateKeeper() {
    if (m_keyboard) m_keyboard->setSettledObserver({});
}

SimStateKeeper::Status SimStateKeeper::open(const std::string& path, SimKeyboard& keyboard,
                                            bool willWrite, std::string& message, int waitMs) {
    const std::string quoted = "'" + path + "'";
    // The lock is taken before reading, so the bytes loaded stay what the file holds until this
    // run saves.
    FileLock::Result locked = m_lock.acquire(path + ".lock", waitMs);
    if (locked.outcome == FileLock::Outcome::Busy) {
        message = "the state file " + quoted + " is in use by " + locked.holder +
                  "; nothing was changed";
        return Status::Busy;
    }
    if (locked.outcome == FileLock::Outcome::Failed && locked.error.error == FileError::NotFound) {
        message = "cannot use the state file " + quoted + ": its folder does not exist";
        return Status::Unusable;
    }
    // A lock file that cannot be made (a read-only folder) leaves the file unlocked: then no
    // process can replace the state either, and only a reading run may go on.
    if (locked.outcome == FileLock::Outcome::Failed && willWrite) {
        message = "cannot lock the state file " + quoted + ": " + path + ".lock: " +
                  fileErrorText(locked.error);
        return Status::Unusable;
    }
    std::vector<uint8_t> bytes;
    FileResult read = ReadFileCapped(path, kMaxStateFileSize, bytes);
    // A missing file is no error: the keyboard keeps its memory and m_fileBytes stays empty, so
    // the first save writes.
    if (!read && read.error != FileError::NotFound) {
        message = "cannot read the state file " + quoted + ": " +
                  fileErrorText(read, kMaxStateFileSize);
        return Status::Unusable;
    }
    if (read) {
        SimMemory memory;
        std::string why;
        if (!DecodeState(bytes, memory, &why)) {
            message = "the state file " + quoted + " is no simulated keyboard's state (" + why + ")";
            return Status::Unusable;
        }
        // The keyboard changes only after decoding succeeded. The kept bytes let a save skip an
        // unchanged state.
        keyboard.setMemory(memory);
        m_fileBytes = std::move(bytes);
    }
    if (willWrite) {
        FileResult writable = CheckReplaceable(path);
        if (!writable) {
            message = "cannot write the state file " + quoted + ": " + fileErrorText(writable) +
                      "; nothing was changed";
            return Status::Unusable;
        }
    }
    // Set only on Ok, so after a failed open isOpen is false and save does nothing.
    m_path = path;
    m_keyboard = &keyboard;
    return Status::Ok;
}

bool SimStateKeeper::save(std::string& message) {
    std::lock_guard<std::mutex> lock(m_saveLock);
    return saveLocked(message);
}

bool SimStateKeeper::saveLocked(std::string& message) {
    if (!m_keyboard) return true;
    std::vector<uint8_t> bytes = EncodeState(m_keyboard->memory());
    // Encoding the same memory yields the same bytes, so equality means nothing changed since the
    // last read or write.
    if (bytes == m_fileBytes) return true;
    FileResult written = ReplaceFile(m_path, bytes);
    if (!written) {
        message = "cannot write the state file '" + m_path + "': " + fileErrorText(written);
        // Kept under m_saveLock so lastSaveError can report a failure from the observer's save.
        m_lastError = message;
        return false;
    }
    m_fileBytes = std::move(bytes);
    return true;
}

void SimStateKeeper::saveAfterEveryWriteGroup() {
    if (!m_keyboard) return;
    // The message is dropped here, but a failure stays readable through lastSaveError.
    m_keyboard->setSettledObserver([this] {
        std::string message;
        save(message);
    });
}

std::string SimStateKeeper::lastSaveError() const {
    std::lock_guard<std::mutex> lock(m_saveLock);
    return m_lastError;
}

}  // namespace tarnel::sim
