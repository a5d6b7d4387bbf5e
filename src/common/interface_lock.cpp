#include "common/interface_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace tarnel {

InterfaceLock::~InterfaceLock() {
    if (m_fd >= 0) ::close(m_fd);
}

// The node stays open between holds, so a transaction costs two flock calls, not an open.
bool InterfaceLock::openNode(const std::string& devicePath) {
    if (m_fd >= 0 && m_path == devicePath) return true;
    if (m_fd >= 0) ::close(m_fd);
    m_path = devicePath;
    m_fd = ::open(devicePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    return m_fd >= 0;
}

bool InterfaceLock::acquire(const std::string& devicePath) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only a device path of the file system has a node to lock; a node that cannot be opened
    // for the lock cannot be used for the commands either: they fail with their own message.
    if (m_depth > 0 || devicePath.empty() || devicePath[0] != '/' || !openNode(devicePath)) {
        ++m_depth;
        return true;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_waitMs);
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) break;  // no lock to be had: go on without
        if (Clock::now() >= deadline) {
            m_busyPath = devicePath;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_locked = true;
    ++m_depth;
    return true;
}

void InterfaceLock::release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_depth == 0 || --m_depth > 0) return;
    if (m_locked) ::flock(m_fd, LOCK_UN);
    m_locked = false;
}

bool InterfaceLock::wasBusy() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_busyPath.empty();
}

std::string InterfaceLock::busyMessage() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return "the keyboard (" + m_busyPath + ") is in use by another process";
}

}  // namespace tarnel
