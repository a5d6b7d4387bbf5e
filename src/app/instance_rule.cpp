#include "app/instance_rule.h"

namespace tarnel {

InstanceDecision ControlInstance(const ProgramOptions& options, const std::string& exeFileName,
                                 const std::string& daemonPath, InstancePlatform& platform) {
    InstanceDecision d;
    d.noAutoOpen = options.start;
    if (options.kill) {
        // With no other instance the search finds this process, which has no window yet: the
        // request reaches nobody and this process ends all the same. Only an unreadable process
        // list lets the start go on.
        if (int64_t pid = platform.FindRunningInstance(exeFileName)) {
            d.peer = pid;
            d.peerAnswered = platform.SendToMainWindow(pid, kKillMessage, kKillTag);
            d.goOn = false;
            return d;
        }
    }
    switch (platform.TakeInstanceLock()) {
    case InstanceLock::HeldByAnother:
        if (int64_t pid = platform.FindRunningInstance(exeFileName)) {
            d.peer = pid;
            d.peerAnswered = platform.SendToMainWindow(pid, kOpenMessage, kOpenTag);
            d.goOn = false;
            return d;
        }
        break;  // the list cannot be read: run as a further instance, without the lock
    case InstanceLock::Taken:
        d.ownsLock = true;
        break;
    case InstanceLock::Unavailable:
        break;  // neither taken nor found held: start as the first instance
    }
    platform.LaunchDetached(daemonPath);
    return d;
}

}  // namespace tarnel
