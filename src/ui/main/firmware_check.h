// The firmware check when the window is opened on request: a model-A keyboard whose firmware is
// older than the version the update program installs asks the user to update, and the update
// program that ships with the tool is started; refusing ends the program.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tarnel {

struct AppContext;
class CommandSet;
class DeviceConnection;
class Prompter;
class WindowPlatform;

inline constexpr std::uint16_t kUpdatedFirmware = 0x0102;
// The update program in the help folder (with the platform's executable suffix) and its
// parameter; the texts of the question.
inline constexpr const char* kUpdateProgramName =
    "\u5347\u7EA7\u5305-62W15R-1-Lunmar-Q270-D-US UK BR-\u673A\u68B0\u5E7B\u5F6961\u952E-RM58TJ-V0102-20210331";
inline constexpr const char* kUpdateParameter = "In the upgrade";
inline constexpr const char* kVersionTooLowText = "The current version is too low!";
inline constexpr const char* kVersionUpdateCaption = "Version update";
inline constexpr const char* kNoDevicePromptKey = "MAIN_NO_DEVICE_PROMPT";
// A supported keyboard is there but may not be opened: one placeholder, the access hint
// (app/access_hint.h: the node, the udev rule and the commands that make it take effect).
inline constexpr const char* kNoAccessPromptKey = "MAIN_NO_ACCESS_PROMPT";
inline constexpr int kUpdatePauseMs = 10;

// Whether a keyboard with these ids and this firmware version is to be asked: model A only,
// and versions 1..0x0101 (0 means the version could not be read).
bool FirmwareNeedsUpdate(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t version);
// helpDir + the update program's name + the executable suffix.
std::string UpdateProgramPath(const std::string& helpDir);

class FirmwareCheck {
public:
    // `openMainWindow` is the window-opening step (OpenMainWindow).
    FirmwareCheck(AppContext& context, CommandSet& commands, DeviceConnection& connection, Prompter& prompter,
                  WindowPlatform& platform, std::function<void()> openMainWindow);

    // 'OPEN': open the window, then the check; the program may end here (update refused).
    void OnOpenRequest();
    // The check alone: reads the version (0 when the read fails) and asks when it is old.
    void CheckVersion();
    std::uint16_t lastVersion() const { return m_lastVersion; }

private:
    AppContext& m_context;
    CommandSet& m_commands;
    DeviceConnection& m_connection;
    Prompter& m_prompter;
    WindowPlatform& m_platform;
    std::function<void()> m_openMainWindow;
    std::uint16_t m_lastVersion = 0;
};

}  // namespace tarnel
