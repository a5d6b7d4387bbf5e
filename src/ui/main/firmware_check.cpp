/*
 * Asks about firmware after the window opens. It reads the keyboard's info block and takes the
 * version from it. When FirmwareNeedsUpdate says yes, it asks with OK/Cancel: Cancel ends the
 * program with code 0, OK starts the update program from the help folder with its fixed parameter.
 */
#include "ui/main/firmware_check.h"

#include <chrono>
#include <thread>

#include "app/app_context.h"
#include "common/le_bytes.h"
#include "devicelink/command_set.h"
#include "devicelink/device_connection.h"
#include "ui/main/window_platform.h"

namespace tarnel {

bool FirmwareNeedsUpdate(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t version) {
    if (vendorId != kModelA.vendorId || productId != kModelA.productId) return false;
    // 0x0101 asks; 0x0102 and the unread 0 do not.
    return version != 0 && version < kUpdatedFirmware;
}

std::string UpdateProgramPath(const std::string& helpDir) {
    // No separator is added, so helpDir must end with one.
    return helpDir + kUpdateProgramName + kExecutableSuffix;
}

FirmwareCheck::FirmwareCheck(AppContext& context, CommandSet& commands, DeviceConnection& connection,
                             Prompter& prompter, WindowPlatform& platform, std::function<void()> openMainWindow)
    : m_context(context),
      m_commands(commands),
      m_connection(connection),
      m_prompter(prompter),
      m_platform(platform),
      m_openMainWindow(std::move(openMainWindow)) {}

void FirmwareCheck::OnOpenRequest() {
    m_openMainWindow();
    CheckVersion();
}

void FirmwareCheck::CheckVersion() {
    // Bytes 8-9 start at 0, so a read that fails (or no keyboard) leaves version 0: no question.
    std::uint8_t info[kInfoBlockSize] = {};
    m_commands.CmdReadInfo(info);
    // The version is the little-endian 16-bit value at kInfoFirmwareOffset.
    m_lastVersion = getLe16(info + kInfoFirmwareOffset);
    const HidAttributes ids = m_connection.attributes();
    if (!FirmwareNeedsUpdate(ids.vendorId, ids.productId, m_lastVersion)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kUpdatePauseMs));
    if (m_platform.askFixedText(kVersionTooLowText, kVersionUpdateCaption, PromptButtons::OkCancel) !=
        PromptAnswer::Ok) {
        // The return stops the update from starting if exitNow comes back.
        m_platform.exitNow(0);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kUpdatePauseMs));
    m_platform.startProgram(UpdateProgramPath(m_context.paths.helpDir), {kUpdateParameter}, m_context.paths.helpDir);
}

}  // namespace tarnel
