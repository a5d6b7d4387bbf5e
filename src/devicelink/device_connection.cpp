/*
 * Wraps one HID interface opened through the backend, keeping the device in a shared_ptr under a
 * small mutex together with its path, attributes, caps and decoded input items. Report calls copy
 * that pointer and work without the mutex, so Close or a new Open on another thread can swap the
 * device out and abort it while a call waits; the waiting call keeps its copy alive until it
 * returns. Counters mark reads and writes in flight, and a shared trace sink sees each moved
 * report padded to 64 bytes. Enumerate fills a path list that NextPath walks and FreePaths drops.
 */
#include "devicelink/device_connection.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tarnel {
namespace {

// Sets a pending flag for the duration of one call.
class PendingScope {
public:
    // A counter rather than a flag: concurrent calls each add one, so readPending or writePending
    // stays true until the last of them has returned.
    explicit PendingScope(std::atomic<int>& flag) : m_flag(flag) { ++m_flag; }
    ~PendingScope() { --m_flag; }
    PendingScope(const PendingScope&) = delete;
    PendingScope& operator=(const PendingScope&) = delete;

private:
    std::atomic<int>& m_flag;
};

}  // namespace

DeviceConnection::DeviceConnection(HidBackend& backend) : m_backend(backend) {}

DeviceConnection::~DeviceConnection() { Close(); }

bool DeviceConnection::Enumerate() {
    m_paths.clear();
    // The cursor is reset with the list, so NextPath starts at the first path of the new
    // enumeration.
    m_cursor = 0;
    return m_backend.enumerate(m_paths);
}

bool DeviceConnection::NextPath(std::string& path) {
    if (m_cursor >= m_paths.size()) return false;
    path = m_paths[m_cursor++];
    return true;
}

void DeviceConnection::FreePaths() {
    m_paths.clear();
    // shrink_to_fit gives back the list's storage as well as its contents.
    m_paths.shrink_to_fit();
    m_cursor = 0;
}

bool DeviceConnection::Open(const std::string& path, bool read, bool write, bool overlapped,
                            bool exclusive, HidOpenError* error) {
    // Closing first means a failed open leaves the connection closed rather than still on the old
    // device.
    Close();
    HidOpenOptions options;
    options.read = read;
    options.write = write;
    options.overlapped = overlapped;
    options.exclusive = exclusive;
    std::shared_ptr<HidDevice> opened = m_backend.open(path, options, error);
    if (!opened) return false;
    // Attributes, caps and input items are read before the mutex is taken, so the mutex stays a
    // leaf held only for the swap.
    HidAttributes attributes = opened->attributes();
    HidCollectionCaps caps = opened->caps();
    std::vector<InputItem> items = BuildInputItems(caps);

    std::shared_ptr<HidDevice> previous;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        previous = std::move(m_device);  // another thread may have opened meanwhile
        m_device = std::move(opened);
        m_path = path;
        m_attributes = attributes;
        m_caps = std::move(caps);
        m_inputItems = std::move(items);
    }
    // Aborted outside the mutex; a call still waiting on the previous device fails and keeps it
    // alive until it returns.
    if (previous) previous->abort();
    return true;
}

void DeviceConnection::Close() {
    std::shared_ptr<HidDevice> closing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        closing = std::move(m_device);
        m_device.reset();
        m_path.clear();
        m_attributes = {};
        m_caps = {};
        m_inputItems.clear();
    }
    // A read or write waiting on this device fails at once; it still holds its own reference,
    // so the device is destroyed only after that call has returned.
    if (closing) closing->abort();
}

bool DeviceConnection::isOpen() const { return device() != nullptr; }

std::shared_ptr<HidDevice> DeviceConnection::device() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_device;
}

bool DeviceConnection::WriteReport(const uint8_t* data, size_t length, int timeoutMs) {
    std::shared_ptr<HidDevice> dev = device();
    if (!dev) return false;
    bool ok;
    {
        PendingScope pending(m_writePending);
        ok = dev->writeReport(data, length, timeoutMs);
    }
    // Only reports that actually moved are traced, and only after the pending count has dropped.
    if (ok) trace(true, data, length);
    return ok;
}

bool DeviceConnection::ReadReport(uint8_t* buffer, size_t length, int timeoutMs) {
    std::shared_ptr<HidDevice> dev = device();
    if (!dev) return false;
    bool ok;
    {
        PendingScope pending(m_readPending);
        ok = dev->readReport(buffer, length, timeoutMs);
    }
    if (ok) trace(false, buffer, length);
    return ok;
}

void DeviceConnection::DiscardPendingInput() {
    // Bounded, so a device that keeps sending cannot hold the caller here.
    constexpr int kMaxDiscarded = 16;
    std::shared_ptr<HidDevice> dev = device();
    if (!dev) return;
    std::array<uint8_t, 64> scratch{};
    // A zero timeout makes each read return at once; the loop ends at the first read that finds
    // nothing, or after 16 reports.
    for (int i = 0; i < kMaxDiscarded && dev->readReport(scratch.data(), scratch.size(), 0); ++i) {
    }
}

void DeviceConnection::ParseInputReport(const uint8_t* report, size_t length) {
    std::lock_guard<std::mutex> lock(m_mutex);
    tarnel::ParseInputReport(m_inputItems, report, length);
}

bool DeviceConnection::IsPresent(const std::string& path) { return m_backend.isPresent(path); }

HidWait DeviceConnection::WaitForRemoval(int timeoutMs) {
    std::shared_ptr<HidDevice> dev = device();
    // Woken without an open device, so a caller waiting for removal returns instead of blocking.
    return dev ? dev->waitForRemoval(timeoutMs) : HidWait::Woken;
}

std::string DeviceConnection::path() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

HidAttributes DeviceConnection::attributes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_attributes;
}

HidCollectionCaps DeviceConnection::caps() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_caps;
}

std::vector<InputItem> DeviceConnection::inputItems() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inputItems;
}

uint16_t DeviceConnection::firstButtonUsage() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first button item counts: when it has no usages the result is 0, and later button
    // items are not looked at.
    for (const InputItem& item : m_inputItems)
        if (item.isButton) return item.usages.empty() ? 0 : item.usages.front();
    return 0;
}

void DeviceConnection::setTraceSink(TraceSink sink) {
    // An empty sink is stored as null so trace returns early; a shared const copy lets trace run
    // the sink without the mutex while another thread replaces it.
    auto shared = sink ? std::make_shared<const TraceSink>(std::move(sink)) : nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_trace = std::move(shared);
}

void DeviceConnection::trace(bool outgoing, const uint8_t* report, size_t length) const {
    std::shared_ptr<const TraceSink> sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sink = m_trace;
    }
    if (!sink) return;
    std::array<uint8_t, 64> padded{};
    // A report longer than 64 bytes is cut to its first 64; a shorter one is padded with zeros.
    std::memcpy(padded.data(), report, std::min(length, padded.size()));
    (*sink)(outgoing, padded.data());
}

}  // namespace tarnel
