// The single-instance rule of the tray program (`ControlInstance`): the command-line words, the
// instance lock "PD62W15R-1" with its hand-over to a running instance, and the daemon's launch.
// The platform's side (lock file, process list, the running instance's channel, launching) sits
// behind InstancePlatform, so the decisions are tested here without processes.
#pragma once
#include <cstdint>
#include <string>

#include "app/program_options.h"

namespace tarnel {

// Window messages that another start sends to the running instance, and their tags. The tag
// values are fixed numbers that other instances (of any version) compare with.
inline constexpr uint32_t kOpenMessage = 0x5350;
inline constexpr uint32_t kKillMessage = 0x4D4B;
inline constexpr uint32_t kOpenTag = 0x4F50454E;  // 'OPEN'
inline constexpr uint32_t kKillTag = 0x4C4C494B;  // 'KILL'
inline constexpr uint32_t kMainTag = 0x4D41494E;  // 'MAIN', the main window's mark

inline constexpr const char* kInstanceLockName = "PD62W15R-1";

enum class InstanceLock { Taken, HeldByAnother, Unavailable };

class InstancePlatform {
public:
    virtual ~InstancePlatform() = default;
    // The oldest process of this user running an executable of this file name (this process
    // included); 0 when the process list cannot be read.
    virtual int64_t FindRunningInstance(const std::string& exeFileName) = 0;
    // Hands (message, tag, 0) to the tagged main window of process `pid` and waits until it has
    // been handled, within a time limit. False when it reached nobody or was not answered.
    virtual bool SendToMainWindow(int64_t pid, uint32_t message, uint32_t tag) = 0;
    // Takes the instance lock; a lock left by a process that has died is taken over.
    virtual InstanceLock TakeInstanceLock() = 0;
    // Starts the program detached with no arguments; the outcome is not examined.
    virtual void LaunchDetached(const std::string& path) = 0;
};

struct InstanceDecision {
    bool goOn = true;         // false: this process ends now with exit code 0
    bool noAutoOpen = false;  // "/Start" was given
    bool ownsLock = false;    // this is the first instance, holding the lock
    int64_t peer = 0;         // the process a request was sent to (0: none was sent)
    bool peerAnswered = false;  // it handled the request in time
};

// Runs the rule. A process that is to end has taken no lock and launched nothing.
InstanceDecision ControlInstance(const ProgramOptions& options, const std::string& exeFileName,
                                 const std::string& daemonPath, InstancePlatform& platform);

}  // namespace tarnel
