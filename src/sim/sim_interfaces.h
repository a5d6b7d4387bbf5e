// The simulated keyboard's three HID interfaces: their report descriptors, their capabilities,
// the device paths that name them, and the device events their arrival and removal raise.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "devicelink/hid_backend.h"
#include "devicelink/hid_caps.h"
#include "devicelink/keyboard_model.h"

namespace tarnel::sim {

// In enumeration order: the standard keyboard comes first, as on the real device.
enum class SimInterface { Keyboard = 0, Consumer = 1, Command = 2 };
inline constexpr int kSimInterfaceCount = 3;

inline constexpr uint8_t kCommandReportId = 4;
inline constexpr uint8_t kConsumerReportId = 3;
inline constexpr size_t kCommandReportSize = 64;
inline constexpr size_t kConsumerReportSize = 3;

std::span<const uint8_t> DescriptorOf(SimInterface which);
// The capabilities the report-descriptor parser computes from the interface's descriptor.
const HidCollectionCaps& CapsOf(SimInterface which);

// "sim:gen<generation>/vid_xxxx&pid_xxxx&mi_.." ; a re-plug is a new generation, so new paths.
std::string PathOf(const KeyboardModel& model, unsigned generation, SimInterface which);
// The generation and interface a path names for this model; false for any other path.
bool ParsePath(const std::string& path, const KeyboardModel& model, unsigned& generation,
               SimInterface& which);

// The device events of the simulated keyboard, as the system raises them for a real one: every
// arrival and every removal is an event, and each subscription waits for the next one it has not
// yet seen. Subscriptions keep the feed alive, so they may outlive the keyboard.
class SimChangeFeed : public std::enable_shared_from_this<SimChangeFeed> {
public:
    void raise();
    // The events stop for good, as when the system's event source breaks: every wait of every
    // subscription, now and later, returns Unavailable.
    void fail();
    std::unique_ptr<HidChangeWatch> watch();

private:
    friend class SimChangeWatch;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    uint64_t m_count = 0;
    bool m_failed = false;
};

}  // namespace tarnel::sim
