/*
 * Turns each keyboard command into frames over the command connection, checks the reply's status
 * and copies out its payload. Single-frame commands go through singleFrame; the chunked key-table
 * and macro areas go through ReadArea/WriteArea with the chunk progress callback. When an
 * InterfaceLock is set, CmdBegin takes it for a whole write group and CmdEnd lets it go, while
 * each other command holds it only for its own frames through InterfaceHold; the lock's nesting
 * makes a command inside a group only count. The active profile is cached in the LinkState and
 * refreshed from the info block.
 */
#include "devicelink/command_set.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "common/interface_lock.h"
#include "devicelink/device_connection.h"
#include "devicelink/link_state.h"

namespace tarnel {
namespace {

// The command interface held for one command (nothing to hold when no lock is set).
class InterfaceHold {
public:
    // With no lock set, m_held starts true and the command runs unlocked; a refused acquire leaves
    // it false, so the destructor releases nothing it never took.
    InterfaceHold(InterfaceLock* lock, DeviceConnection& connection)
        : m_lock(lock), m_held(!lock || lock->acquire(connection.path())) {}
    ~InterfaceHold() {
        if (m_lock && m_held) m_lock->release();
    }
    InterfaceHold(const InterfaceHold&) = delete;
    InterfaceHold& operator=(const InterfaceHold&) = delete;
    bool held() const { return m_held; }

private:
    InterfaceLock* m_lock;
    bool m_held;
};

}  // namespace

CommandSet::CommandSet(DeviceConnection& connection, LinkState& link)
    : m_connection(connection), m_link(link) {}

int CommandSet::singleFrame(uint8_t command, int length, int address, const uint8_t* payload,
                            uint8_t* dest, int copyOut) {
    InterfaceHold hold(m_interfaceLock, m_connection);
    if (!hold.held()) return ResultInterfaceBusy;
    CommandReport frame = BuildFrame(command, length, uint16_t(address), payload);
    CommandReport reply;
    int result = Transact(m_connection, m_link, frame.data(), kReportSize, reply.data());
    if (result != ResultOk) return result;
    result = CheckStatus(reply);
    if (result != ResultOk) return result;
    // Exactly copyOut bytes come from the reply payload, whatever `length` was sent:
    // CmdReadSettings always copies kSettingsReadSize (56) bytes into dest56.
    if (dest && copyOut > 0) std::memcpy(dest, reply.payload(), size_t(copyOut));
    return ResultOk;
}

int CommandSet::profileBase(int profile, int stride) const {
    // -1 marks a profile outside 0..kProfileCount-1; otherwise the area starts at profile times
    // stride, e.g. profile 2 with a stride of 256 gives 512.
    if (profile < 0 || profile >= kProfileCount) return -1;
    return profile * stride;
}

// The group's opening takes the interface for the whole group; its closing lets it go.
int CommandSet::CmdBegin() {
    // The group's own hold is taken here, so the InterfaceHold inside singleFrame only adds and
    // drops a nested count and this hold outlives the frame. A failed opening frame gives it back,
    // so nothing stays held.
    if (m_interfaceLock && !m_interfaceLock->acquire(m_connection.path())) return ResultInterfaceBusy;
    int result = singleFrame(CmdCodeBegin, 0, 0, nullptr, nullptr, 0);
    if (result != ResultOk && m_interfaceLock) m_interfaceLock->release();
    return result;
}

int CommandSet::CmdEnd() {
    // Unlike the other commands, CmdEnd takes no InterfaceHold. The release comes after the
    // transaction but before CheckStatus, so a failed transaction or a bad status still gives back
    // the group's hold.
    CommandReport frame = BuildFrame(CmdCodeEnd, 0, 0, nullptr);
    // The keyboard needs this pause before the closing frame; no lock is held across it.
    std::this_thread::sleep_for(std::chrono::milliseconds(kCmdEndPauseMs));
    CommandReport reply;
    int result = Transact(m_connection, m_link, frame.data(), kReportSize, reply.data());
    if (m_interfaceLock) m_interfaceLock->release();
    return result != ResultOk ? result : CheckStatus(reply);
}

int CommandSet::CmdReadInfo(uint8_t* dest44) {
    return singleFrame(CmdCodeReadInfo, kInfoBlockSize, 0, nullptr, dest44, kInfoBlockSize);
}

int CommandSet::CmdWriteInfo(const uint8_t* src44) {
    return singleFrame(CmdCodeWriteInfo, kInfoBlockSize, 0, src44, nullptr, 0);
}

int CommandSet::CmdReadSettings(uint8_t* dest56, int length, int address) {
    return singleFrame(CmdCodeReadSettings, length, address, nullptr, dest56, kSettingsReadSize);
}

int CommandSet::CmdWriteSettings(const uint8_t* data, int length, int address) {
    return singleFrame(CmdCodeWriteSettings, length, address, data, nullptr, 0);
}

int CommandSet::CmdReadKeyTable(uint8_t* dest, int profile) {
    const KeyboardModel& model = m_link.keyboardModel();
    int base = profileBase(profile, model.keyTableStride);
    if (base < 0) return ResultBadProfile;
    InterfaceHold hold(m_interfaceLock, m_connection);
    if (!hold.held()) return ResultInterfaceBusy;
    return ReadArea(m_connection, m_link, CmdCodeReadKeyTable, base, model.keyTableSize, dest,
                    m_progress);
}

int CommandSet::CmdWriteKeyTable(const uint8_t* src, int profile) {
    const KeyboardModel& model = m_link.keyboardModel();
    int base = profileBase(profile, model.keyTableStride);
    if (base < 0) return ResultBadProfile;
    InterfaceHold hold(m_interfaceLock, m_connection);
    if (!hold.held()) return ResultInterfaceBusy;
    return WriteArea(m_connection, m_link, CmdCodeWriteKeyTable, base, model.keyTableSize, src,
                     m_progress);
}

int CommandSet::CmdReadMacros(uint8_t* dest, int count) {
    InterfaceHold hold(m_interfaceLock, m_connection);
    if (!hold.held()) return ResultInterfaceBusy;
    return ReadArea(m_connection, m_link, CmdCodeReadMacros, 0, count, dest, m_progress);
}

int CommandSet::CmdWriteMacros(const uint8_t* src, int count) {
    InterfaceHold hold(m_interfaceLock, m_connection);
    if (!hold.held()) return ResultInterfaceBusy;
    return WriteArea(m_connection, m_link, CmdCodeWriteMacros, 0, count, src, m_progress);
}

int CommandSet::CmdTest() { return singleFrame(CmdCodeTest, 0, 0, nullptr, nullptr, 0); }

int CommandSet::CmdReadDefaultKeyTable(uint8_t* dest) {
    InterfaceHold hold(m_interfaceLock, m_connection);
    if (!hold.held()) return ResultInterfaceBusy;
    return ReadArea(m_connection, m_link, CmdCodeReadDefaultKeyTable, 0,
                    m_link.keyboardModel().keyTableSize, dest, m_progress);
}

int CommandSet::CmdReadKeyColors(uint8_t* dest56, int length, int firstKey, int profile) {
    // Three bytes per key inside a 512-byte table per profile: profile 1, firstKey 10 gives 512 +
    // 30 = 542.
    int address = profile * kKeyColorTableStride + firstKey * 3;
    return singleFrame(CmdCodeReadKeyColors, length, address, nullptr, dest56, kPayloadSize);
}

int CommandSet::CmdWriteKeyColors(const uint8_t* data, int length, int firstKey) {
    // The profile comes from LinkState's currentProfile, not from a parameter, unlike
    // CmdReadKeyColors.
    int address = m_link.currentProfile.load() * kKeyColorTableStride + firstKey * 3;
    return singleFrame(CmdCodeWriteKeyColors, length, address, data, nullptr, 0);
}

int CommandSet::GetActiveProfile() {
    // -1 in the cache means unknown; any other value skips the info-block read.
    int cached = m_link.activeProfileCache.load();
    if (cached != -1) return cached;
    uint8_t info[kInfoBlockSize] = {};
    if (CmdReadInfo(info) != ResultOk) return -1;
    // A byte of 3 or more at this offset names no profile and is not cached.
    int profile = info[kInfoActiveProfileOffset];
    if (profile >= kProfileCount) return -1;  // not a profile: leave the cache unknown
    m_link.activeProfileCache.store(profile);
    return profile;
}

void CommandSet::SetActiveProfile(int profile) {
    // Only 0..2 name a profile: a larger number would be written into the keyboard's block.
    if (profile < 0 || profile >= kProfileCount) return;
    uint8_t info[kInfoBlockSize] = {};
    if (CmdReadInfo(info) != ResultOk) return;
    info[kInfoActiveProfileOffset] = uint8_t(profile);
    bool ok = CmdWriteInfo(info) == ResultOk;
    // A failed write stores -1 rather than the old value, so the next GetActiveProfile reads the
    // keyboard again instead of trusting a profile that may not have been stored.
    m_link.activeProfileCache.store(ok ? profile : -1);
}

}  // namespace tarnel
