/*
 * Simulates the keyboard as a HID backend. All state lives in a shared Impl behind one mutex, and
 * each opened path becomes a SimDevice holding that Impl and its own Handle, so devices keep
 * working, as dead handles, after the SimKeyboard is gone. A write on the command interface goes
 * through takeRequest, which logs it, applies any fault planned for its frame number or lets the
 * memory answer, and queues the reply on the writing handle with a ready time. readReport then
 * waits on the shared condition variable until that time. Plugging, unplugging and replacing
 * change the plugged flag or the generation, which kills older handles, wakes every waiter and
 * raises a device event.
 */
#include "sim/sim_keyboard.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <functional>
#include <mutex>
#include <thread>

#include "common/le_bytes.h"
#include "sim/sim_interfaces.h"
#include "sim/sim_memory.h"
#include "sim/sim_state_file.h"

namespace tarnel::sim {
namespace {

using Clock = std::chrono::steady_clock;

// The log keeps the most recent frames; a long demo session must not grow without bound.
constexpr size_t kLogLimit = 1u << 18;

struct Pending {
    std::vector<uint8_t> bytes;
    // The earliest time readReport may hand the bytes out; it covers the reply delay plus the wire
    // latency.
    Clock::time_point readyAt;
};

// One open handle. Replies go to the handle that wrote the request; events go to every open
// consumer-control handle.
struct Handle {
    SimInterface which = SimInterface::Command;
    unsigned generation = 0;
    bool canRead = true;
    bool canWrite = true;
    bool aborted = false;
    std::deque<Pending> queue;
};

// The wire time of one report is about a millisecond, which a timed sleep or wait overshoots by
// the timer's slack (some 50 us, and more on a busy machine): the last stretch is spun instead.
constexpr std::chrono::microseconds kSpin{200};

// Yields rather than sleeps, so the deadline is met to within a scheduler turn.
void spinUntil(Clock::time_point until) {
    while (Clock::now() < until) std::this_thread::yield();
}

// Sleeps to within a few microseconds of the deadline.
void sleepPrecisely(std::chrono::microseconds duration) {
    if (duration.count() <= 0) return;
    Clock::time_point until = Clock::now() + duration;
    // For 1000 us this sleeps to 800 us and spins the last 200. For 150 us it only spins.
    if (duration > kSpin) std::this_thread::sleep_until(until - kSpin);
    spinUntil(until);
}

void appendLimited(std::vector<Frame>& log, const Frame& frame) {
    // At 262144 frames the oldest 131072 are dropped at once, so the log stays between half the
    // limit and the limit, and trimming happens rarely rather than on every frame.
    if (log.size() >= kLogLimit) log.erase(log.begin(), log.begin() + long(kLogLimit / 2));
    log.push_back(frame);
}

}  // namespace

struct SimKeyboard::Impl {
    mutable std::mutex mutex;
    std::condition_variable cv;
    SimMemory memory;
    bool plugged = true;
    // Starts at 1 and only grows. Paths and handles carry the generation they were made in, so a
    // bump kills all older ones at once.
    unsigned generation = 1;
    // Keyed by the 1-based request number. A map keeps at most one fault per frame.
    std::map<int, FaultKind> faults;
    int frameCount = 0;  // requests since construction or clearLog, for the faults
    int replyDelayMs = 0;
    int latencyUs = 0;
    std::vector<Frame> requests, replies;
    // Weak, so sendEvent can reach every open handle without keeping closed ones alive; the
    // SimDevice owns its Handle.
    std::vector<std::weak_ptr<Handle>> handles;
    std::shared_ptr<SimChangeFeed> feed = std::make_shared<SimChangeFeed>();
    // Copied out under the lock and called after it is released.
    std::function<void()> settledObserver;
    bool inWriteGroup = false;
    bool changedInGroup = false;

    // A handle is dead once the keyboard is unplugged, once a newer arrival has happened, or once
    // it is aborted. A re-plug sets plugged again but leaves old handles dead through the
    // generation check.
    bool alive(const Handle& h) const {
        return plugged && h.generation == generation && !h.aborted;
    }
    // A different keyboard in the same socket: every old handle and path goes dead.
    void newArrival() {
        ++generation;
        cv.notify_all();
        // Takes the feed's own mutex while the simulator's lock is held.
        feed->raise();
    }
    void setUnplugged() {
        // Raises only on the transition, so repeated unplugs, including the one in the destructor,
        // add no event.
        if (plugged) feed->raise();
        plugged = false;
        cv.notify_all();
    }
    void pushReply(Handle& h, const Frame& reply) {
        appendLimited(replies, reply);
        // With a 5 ms reply delay and 800 us latency, the reply becomes readable 5.8 ms after this
        // call.
        auto delay = std::chrono::milliseconds(replyDelayMs) + std::chrono::microseconds(latencyUs);
        h.queue.push_back({std::vector<uint8_t>(reply.begin(), reply.end()), Clock::now() + delay});
        cv.notify_all();
    }
    // One request on the command interface, with the fault planned for its frame number.
    void takeRequest(Handle& h, const Frame& request) {
        appendLimited(requests, request);
        // Incremented before the lookup, so the first request after construction or clearLog is
        // frame 1.
        ++frameCount;
        auto fault = faults.find(frameCount);
        if (fault == faults.end()) {
            Frame reply;
            memory.answer(request, reply);
            pushReply(h, reply);
            // Byte 3 of the request is taken as the command, and byte 7 of the reply as its
            // status.
            noteSettling(request[3], reply[7] == kSimStatusOk);
            return;
        }
        FaultKind kind = fault->second;
        // Faults are one-shot: the entry goes once it fires.
        faults.erase(fault);
        switch (kind) {
            // The request stays in the log but no reply is queued, so the caller's read times out.
            case FaultKind::NoReply: return;
            // The memory is not asked at all; the handle is dead before a reply could exist.
            case FaultKind::Unplug: setUnplugged(); return;
            case FaultKind::StatusFF:
            case FaultKind::StatusFE: {
                Frame reply{};
                // Echoes the first seven request bytes with only the status changed. The memory is
                // untouched and no settling is noted.
                std::memcpy(reply.data(), request.data(), 7);
                reply[7] = kind == FaultKind::StatusFF ? kSimStatusUnknownCommand
                                                       : kSimStatusOutOfRange;
                pushReply(h, reply);
                return;
            }
        }
    }
    // Whether a request leaves the memory settled after a change: the end of a write group that
    // changed something, or a write outside any group. The observer is told after the lock.
    bool settledPending = false;
    // Command 1 opens a group and 2 closes it; commands 4, 6, 8, 10 and 17 count as writes. Trace
    // 1, 4 (ok), 2: the flag is set at 2. A lone 4 (ok) sets it at once. A group whose writes all
    // failed sets nothing.
    void noteSettling(uint8_t command, bool ok) {
        const bool write = command == 4 || command == 6 || command == 8 || command == 10 ||
                           command == 17;
        if (command == 1) inWriteGroup = true;
        if (write && ok) changedInGroup = true;
        if (command == 2) {
            // Ored in, so a settle not yet collected by writeReport is never cleared here.
            settledPending = settledPending || changedInGroup;
            inWriteGroup = changedInGroup = false;
        } else if (write && ok && !inWriteGroup) {
            settledPending = true;
            changedInGroup = false;
        }
    }
    void pruneHandles() {
        std::erase_if(handles, [](const std::weak_ptr<Handle>& w) { return w.expired(); });
    }
};

namespace {

class SimDevice : public HidDevice {
public:
    SimDevice(std::shared_ptr<SimKeyboard::Impl> impl, std::shared_ptr<Handle> handle,
              HidAttributes attributes)
        : m_impl(std::move(impl)), m_handle(std::move(handle)), m_attributes(attributes) {}

    bool writeReport(const uint8_t* data, size_t length, int timeoutMs) override;
    bool readReport(uint8_t* buffer, size_t length, int timeoutMs) override;
    void abort() override {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_handle->aborted = true;
        m_impl->cv.notify_all();
    }
    HidAttributes attributes() const override { return m_attributes; }
    // The capabilities are computed once for all devices and shared.
    const HidCollectionCaps& caps() const override { return CapsOf(m_handle->which); }
    HidWait waitForRemoval(int timeoutMs) override;

private:
    std::shared_ptr<SimKeyboard::Impl> m_impl;
    std::shared_ptr<Handle> m_handle;
    HidAttributes m_attributes;
};

// Only the command interface takes output reports here, and only whole ones of report id 4.
bool SimDevice::writeReport(const uint8_t* data, size_t length, int) {
    // Up to 64 bytes starting with report id 4. Shorter reports are zero-padded into the 64-byte
    // frame.
    if (!data || length == 0 || length > kCommandReportSize || data[0] != kCommandReportId)
        return false;
    Frame request{};
    std::memcpy(request.data(), data, length);
    int latencyUs = 0;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (!m_impl->alive(*m_handle) || !m_handle->canWrite ||
            m_handle->which != SimInterface::Command)
            return false;
        // Only the latency is read here, so the sleep that follows runs without the lock and other
        // handles can proceed meanwhile.
        latencyUs = m_impl->latencyUs;
    }
    sleepPrecisely(std::chrono::microseconds(latencyUs));
    std::function<void()> observer;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        // Checked again because an unplug or abort may have happened during the sleep.
        if (!m_impl->alive(*m_handle)) return false;
        m_impl->takeRequest(*m_handle, request);
        if (m_impl->settledPending) observer = m_impl->settledObserver;
        // Cleared under the lock so each settle reaches the observer once.
        m_impl->settledPending = false;
    }
    // Outside the lock: the observer reads the memory (to save it) through the same lock.
    if (observer) observer();
    return true;
}

bool SimDevice::readReport(uint8_t* buffer, size_t length, int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    Handle& h = *m_handle;
    if (!h.canRead || !buffer) return false;
    // A negative timeout waits without limit; 0 makes one check and returns false at once if
    // nothing is ready.
    const bool limited = timeoutMs >= 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // Checked on every turn, so an unplug, a new arrival or an abort ends the wait with false
        // even when replies are still queued.
        if (!m_impl->alive(h)) return false;
        Clock::time_point now = Clock::now();
        if (!h.queue.empty() && h.queue.front().readyAt <= now) break;
        if (limited && now >= deadline) return false;
        if (!h.queue.empty()) {
            const Clock::time_point wake =
                limited ? std::min(h.queue.front().readyAt, deadline) : h.queue.front().readyAt;
            // Sleeps on the condition variable until kSpin before the wake time, then comes back
            // here to spin the rest. Any notify also brings it back to recheck.
            if (wake - now > kSpin) {
                m_impl->cv.wait_until(lock, wake - kSpin);
            } else {
                // Due within the spin: wait it out precisely, without holding the lock (an
                // unplug meanwhile is seen on the next turn of the loop).
                lock.unlock();
                spinUntil(wake);
                lock.lock();
            }
        } else if (limited) {
            // Nothing is queued; pushReply and sendEvent notify, so the wait ends as soon as
            // something arrives.
            m_impl->cv.wait_until(lock, deadline);
        } else {
            m_impl->cv.wait(lock);
        }
    }
    std::vector<uint8_t> report = std::move(h.queue.front().bytes);
    h.queue.pop_front();
    // The buffer is zeroed first. A reply longer than length is cut, and a shorter one leaves the
    // rest zero.
    std::memset(buffer, 0, length);
    std::memcpy(buffer, report.data(), std::min(length, report.size()));
    return true;
}

HidWait SimDevice::waitForRemoval(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    auto ended = [&] { return !m_impl->alive(*m_handle); };
    if (timeoutMs < 0)
        m_impl->cv.wait(lock, ended);
    else if (!m_impl->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended))
        return HidWait::TimedOut;
    // If the handle was both aborted and unplugged, Woken takes precedence.
    return m_handle->aborted ? HidWait::Woken : HidWait::Changed;
}

}  // namespace

SimKeyboard::SimKeyboard(const KeyboardModel& model, bool plugged)
    : m_impl(std::make_shared<Impl>()) {
    m_impl->plugged = plugged;
    // The generation stays at 1, so the first paths read gen1.
    m_impl->memory.reset(model);
}

// Open handles may outlive the keyboard object; they see an unplugged keyboard.
SimKeyboard::~SimKeyboard() { unplug(); }

bool SimKeyboard::enumerate(std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // An unplugged keyboard still succeeds but adds no paths. Paths are appended; the vector is
    // not cleared.
    if (!m_impl->plugged) return true;
    for (int i = 0; i < kSimInterfaceCount; ++i)
        paths.push_back(PathOf(m_impl->memory.model, m_impl->generation, SimInterface(i)));
    return true;
}

std::unique_ptr<HidDevice> SimKeyboard::open(const std::string& path, const HidOpenOptions& options,
                                             HidOpenError* error) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    unsigned generation = 0;
    SimInterface which = SimInterface::Command;
    const KeyboardModel& model = m_impl->memory.model;
    // A path from an older generation is NotFound even though its interface still exists.
    if (!m_impl->plugged || !ParsePath(path, model, generation, which) ||
        generation != m_impl->generation) {
        if (error) *error = HidOpenError::NotFound;
        return nullptr;
    }
    // Expired entries are pruned here and in sendEvent, so the list grows only with handles that
    // are still open.
    m_impl->pruneHandles();
    auto handle = std::make_shared<Handle>();
    handle->which = which;
    handle->generation = generation;
    handle->canRead = options.read;
    handle->canWrite = options.write;
    m_impl->handles.push_back(handle);
    if (error) *error = HidOpenError::None;
    // The version field is fixed at 0x0100 for every interface.
    HidAttributes attributes{model.vendorId, model.productId, 0x0100};
    return std::make_unique<SimDevice>(m_impl, std::move(handle), attributes);
}

bool SimKeyboard::isPresent(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    unsigned generation = 0;
    SimInterface which = SimInterface::Command;
    return m_impl->plugged && ParsePath(path, m_impl->memory.model, generation, which) &&
           generation == m_impl->generation;
}

std::unique_ptr<HidChangeWatch> SimKeyboard::watchChanges() { return m_impl->feed->watch(); }

void SimKeyboard::failDeviceEvents() { m_impl->feed->fail(); }

void SimKeyboard::plug() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Plugging an already plugged keyboard raises no event and keeps the generation.
    if (m_impl->plugged) return;
    m_impl->plugged = true;
    m_impl->newArrival();
}

void SimKeyboard::unplug() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->setUnplugged();
}

bool SimKeyboard::isPlugged() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->plugged;
}

void SimKeyboard::replaceWith(const KeyboardModel& model) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->memory.reset(model);
    // When unplugged, only the memory changes; the generation is bumped by the next plug.
    if (m_impl->plugged) m_impl->newArrival();
}

const KeyboardModel& SimKeyboard::model() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->memory.model;
}

std::string SimKeyboard::commandPath() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return PathOf(m_impl->memory.model, m_impl->generation, SimInterface::Command);
}

std::string SimKeyboard::consumerPath() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return PathOf(m_impl->memory.model, m_impl->generation, SimInterface::Consumer);
}

std::string SimKeyboard::keyboardPath() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return PathOf(m_impl->memory.model, m_impl->generation, SimInterface::Keyboard);
}

std::vector<uint8_t> SimKeyboard::area(SimArea which) const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->memory.areaOf(which);
}

void SimKeyboard::setArea(SimArea which, size_t offset, std::span<const uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<uint8_t>& area = m_impl->memory.areaOf(which);
    // An offset past the end is ignored. The copy is clipped to the area: for 256 bytes, offset
    // 250 and 10 bytes, 6 are copied.
    if (offset >= area.size()) return;
    size_t n = std::min(bytes.size(), area.size() - offset);
    std::copy_n(bytes.begin(), n, area.begin() + long(offset));
}

void SimKeyboard::setFirmware(uint16_t version) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Little-endian in info bytes 8 and 9.
    putLe16(&m_impl->memory.info[8], version);
}

void SimKeyboard::setActiveProfile(int profile) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Truncated to a byte; it is not checked against the number of profiles.
    m_impl->memory.info[10] = uint8_t(profile);
}

void SimKeyboard::setMacroCapacityByte(uint8_t units) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->memory.setMacroCapacityByte(units);
}

void SimKeyboard::setEffects(const std::vector<uint8_t>& effects) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<uint8_t>& info = m_impl->memory.info;
    // Everything from byte 12 onward is cleared first, so a shorter list leaves no old entries. At
    // most 32 effects fit into bytes 12..43.
    std::fill(info.begin() + 12, info.end(), uint8_t(0));
    size_t n = std::min(effects.size(), size_t(32));
    std::copy_n(effects.begin(), n, info.begin() + 12);
}

void SimKeyboard::injectFault(int frameNumber, FaultKind kind) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // A second fault for the same frame replaces the first.
    m_impl->faults[frameNumber] = kind;
}

void SimKeyboard::clearFaults() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->faults.clear();
}

void SimKeyboard::setReplyDelayMs(int ms) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Negative values become 0; the delay applies to replies queued from now on.
    m_impl->replyDelayMs = std::max(ms, 0);
}

void SimKeyboard::setLatencyUs(int us) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->latencyUs = std::max(us, 0);
}

std::vector<Frame> SimKeyboard::requests() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->requests;
}

std::vector<Frame> SimKeyboard::replies() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->replies;
}

size_t SimKeyboard::requestCount() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->requests.size();
}

void SimKeyboard::clearLog() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->requests.clear();
    m_impl->replies.clear();
    // Planned faults stay keyed to their numbers and now count from the next request.
    m_impl->frameCount = 0;
}

void SimKeyboard::sendEvent(uint16_t usage) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // The usage goes out little-endian: 0x1234 becomes {3, 0x34, 0x12}.
    std::vector<uint8_t> report{kConsumerReportId, uint8_t(usage), uint8_t(usage >> 8)};
    m_impl->pruneHandles();
    for (auto& weak : m_impl->handles)
        if (auto h = weak.lock(); h && h->which == SimInterface::Consumer && m_impl->alive(*h))
            h->queue.push_back({report, Clock::now()});
    m_impl->cv.notify_all();
}

void SimKeyboard::setSettledObserver(std::function<void()> observer) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->settledObserver = std::move(observer);
}

SimMemory SimKeyboard::memory() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Returns a copy, so the caller can read it without holding the lock.
    return m_impl->memory;
}

void SimKeyboard::setMemory(const SimMemory& memory) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    bool otherModel = memory.model.vendorId != m_impl->memory.model.vendorId ||
                      memory.model.productId != m_impl->memory.model.productId;
    m_impl->memory = memory;
    // Only a different vendor or product id counts as another keyboard. Same-model memory changes
    // in place and open handles keep working.
    if (otherModel && m_impl->plugged) m_impl->newArrival();
}

bool SimKeyboard::saveState(const std::string& path, std::string* reason) const {
    // memory() copies under the lock, so the file is written without holding it.
    return WriteStateFile(path, memory(), reason);
}

bool SimKeyboard::loadState(const std::string& path, std::string* reason) {
    SimMemory loaded;
    if (!ReadStateFile(path, loaded, reason)) return false;
    // Reached only after a full read, so a failed load leaves the state as it was.
    setMemory(loaded);
    return true;
}

// Forwarded to the same static tables the devices' capabilities are parsed from.
std::span<const uint8_t> SimKeyboard::commandDescriptor() { return DescriptorOf(SimInterface::Command); }
std::span<const uint8_t> SimKeyboard::consumerDescriptor() { return DescriptorOf(SimInterface::Consumer); }
std::span<const uint8_t> SimKeyboard::keyboardDescriptor() { return DescriptorOf(SimInterface::Keyboard); }

}  // namespace tarnel::sim
