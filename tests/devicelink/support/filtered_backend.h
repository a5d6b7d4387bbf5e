// A backend that passes through to another one but can hide paths, refuse to open paths as a
// node without access does, fail its enumeration, count enumerations, and take away the device
// events or the open devices' removal watch (the paths of a platform without them).
#pragma once
#include <algorithm>
#include <atomic>
#include <functional>

#include "devicelink/hid_backend.h"

namespace tarnel::testing {

// An open device without a removal watch: its owner must check presence itself.
class UnwatchedDevice : public HidDevice {
public:
    explicit UnwatchedDevice(std::unique_ptr<HidDevice> inner) : m_inner(std::move(inner)) {}
    bool writeReport(const uint8_t* d, size_t n, int t) override { return m_inner->writeReport(d, n, t); }
    bool readReport(uint8_t* b, size_t n, int t) override { return m_inner->readReport(b, n, t); }
    void abort() override { m_inner->abort(); }
    HidAttributes attributes() const override { return m_inner->attributes(); }
    const HidCollectionCaps& caps() const override { return m_inner->caps(); }

private:
    std::unique_ptr<HidDevice> m_inner;
};

class FilteredBackend : public HidBackend {
public:
    explicit FilteredBackend(HidBackend& inner) : m_inner(inner) {}
    bool enumerate(std::vector<std::string>& paths) override {
        ++enumerations;
        if (failEnumeration) return false;
        if (!m_inner.enumerate(paths)) return false;
        if (hide) std::erase_if(paths, hide);
        return true;
    }
    std::unique_ptr<HidDevice> open(const std::string& path, const HidOpenOptions& options,
                                    HidOpenError* error) override {
        if (refuse && refuse(path)) {
            if (error) *error = HidOpenError::PermissionDenied;
            return nullptr;
        }
        std::unique_ptr<HidDevice> device = m_inner.open(path, options, error);
        if (device && !removalWatch) return std::make_unique<UnwatchedDevice>(std::move(device));
        return device;
    }
    bool isPresent(const std::string& path) override { return m_inner.isPresent(path); }
    std::unique_ptr<HidChangeWatch> watchChanges() override {
        return deviceEvents ? m_inner.watchChanges() : nullptr;
    }

    std::atomic<bool> failEnumeration{false};
    std::function<bool(const std::string&)> hide;  // set before use
    std::function<bool(const std::string&)> refuse;  // permission denied; set before use
    std::atomic<int> enumerations{0};
    std::atomic<bool> deviceEvents{false};  // set before the device threads start
    std::atomic<bool> removalWatch{true};   // for devices opened from now on

private:
    HidBackend& m_inner;
};

}  // namespace tarnel::testing
