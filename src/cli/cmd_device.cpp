// list, info and profile: the keyboard itself.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "common/le_bytes.h"
#include "devicelink/command_set.h"
#include "devicelink/device_match.h"
#include "devicelink/hid_backend.h"
#include "devicelink/result.h"
#include "model/lighting_state.h"

namespace tarnel {
namespace {

// Decides the ROLE column from the opened interface's collection capabilities. The command check
// runs first, so an interface matching both checks counts as "command". Anything else shows its
// usage page and usage, four hex digits each.
std::string roleOf(const HidCollectionCaps& caps) {
    if (IsCommandCollection(caps)) return "command";
    if (IsConsumerCollection(caps)) return "consumer control";
    return "other (" + HexText(caps.usagePage, 4) + "/" + HexText(caps.usage, 4) + ")";
}

// Any error besides PermissionDenied and NotFound, None included, reads "cannot be opened".
std::string openErrorText(HidOpenError error) {
    switch (error) {
        case HidOpenError::PermissionDenied: return "no access (permission denied)";
        case HidOpenError::NotFound: return "gone";
        default: return "cannot be opened";
    }
}

// The model's name is a single character, turned into a one-character string.
std::string modelName(const KeyboardModel& model) { return std::string(1, model.name); }

// The effect numbers of the information block, in list order, empty slots left out.
std::vector<int> effectsOf(const uint8_t* info) {
    std::vector<int> effects;
    for (int i = kInfoEffectsOffset; i < kInfoBlockSize; ++i)
        if (info[i]) effects.push_back(info[i]);
    return effects;
}

}  // namespace

// Needs only the backend, not a connection. Each path CandidateModel accepts is opened just to
// read its capabilities, and gets a row. The command succeeds only if at least one opened
// interface is the command collection.
int RunList(CommandContext& context) {
    if (!context.args().empty()) return context.usageError("takes no arguments");
    int exitCode = ExitOk;
    CliSession* session = context.backendOnly(exitCode);
    if (!session) return exitCode;
    HidBackend& backend = *session->backend();
    std::vector<std::string> paths;
    // A failed enumeration ends as "no keyboard", not as a usage error.
    if (!backend.enumerate(paths)) {
        context.warn("the system's HID enumeration failed");
        return ExitNoKeyboard;
    }
    OutputTable table{{{"model", "MODEL"}, {"vendorId", "VENDOR"}, {"productId", "PRODUCT"},
                       {"interface", "INTERFACE"}, {"path", "PATH"}},
                      {}};
    bool found = false;
    for (const auto& path : paths) {
        const KeyboardModel* model = CandidateModel(backend, path);
        if (!model) continue;
        HidOpenError error = HidOpenError::None;
        // The device lives only for this iteration; unique_ptr closes it before the next path is
        // opened.
        std::unique_ptr<HidDevice> device = backend.open(path, HidOpenOptions{}, &error);
        std::string role = device ? roleOf(device->caps()) : openErrorText(error);
        // An interface that cannot be opened, or is not the command collection, still gets a row
        // but does not count as found.
        found = found || (device && IsCommandCollection(device->caps()));
        // Numbers as numbers in JSON; hexadecimal, as the ids are written, in text.
        const auto id = [&](uint16_t v) {
            return context.json() ? nlohmann::json(v) : nlohmann::json(HexText(v, 4));
        };
        table.addRow({modelName(*model), id(model->vendorId), id(model->productId), role, path});
    }
    // Text output skips an empty table, while JSON always carries "interfaces", even as an empty
    // list.
    if (!table.rows.empty() || context.json()) context.emit(table, "interfaces");
    if (found) return ExitOk;
    // Nothing usable was found. The simulator gets fixed wording; the platform backend gets
    // NoKeyboardHint, which can point at access rights.
    context.err() << "tarnelctl: "
                  << (context.options().simulate
                          ? std::string("no supported keyboard found (the simulated keyboard is "
                                        "unplugged)")
                          : NoKeyboardHint(backend))
                  << '\n';
    return ExitNoKeyboard;
}

int RunInfo(CommandContext& context) {
    if (!context.args().empty()) return context.usageError("takes no arguments");
    int exitCode = ExitOk;
    CliSession* keyboard = context.keyboard(exitCode);
    if (!keyboard) return exitCode;
    uint8_t info[kInfoBlockSize] = {};
    // Any result other than ResultOk goes to deviceFailure, which picks the exit code, and nothing
    // is emitted.
    if (int rc = keyboard->commands().CmdReadInfo(info); rc != ResultOk)
        return context.deviceFailure(*keyboard, rc);
    const KeyboardModel& model = keyboard->model();
    std::vector<int> effects = effectsOf(info);
    // User colour mode is judged from the whole fixed-size effect list, empty slots included.
    bool userMode = IsUserModeSupported(std::span<const uint8_t, kEffectListSize>(
        info + kInfoEffectsOffset, kEffectListSize));
    std::string effectText;
    for (int effect : effects) {
        // A number gets its name only when the language table has a non-empty one. If only effect
        // 3 is named among effects 3 and 7, the text is "3 Name, 7".
        std::string name = context.lang().Mode(effect, 0);
        effectText += (effectText.empty() ? "" : ", ") + std::to_string(effect);
        if (name != kLangMissingText && !name.empty()) effectText += " " + name;
    }
    int firmware = getLe16(info + kInfoFirmwareOffset);
    // Firmware is a little-endian 16-bit word. Macro capacity is the units byte times
    // kMacroCapacityUnit, so 4 units give 4 × kMacroCapacityUnit bytes.
    context.emit({
        {"model", "Model", modelName(model), ""},
        {"vendorId", "Vendor id", model.vendorId, HexText(model.vendorId, 4)},
        {"productId", "Product id", model.productId, HexText(model.productId, 4)},
        {"firmware", "Firmware", firmware, HexText(unsigned(firmware), 4)},
        {"activeProfile", "Active profile", info[kInfoActiveProfileOffset], ""},
        {"macroCapacity", "Macro capacity", info[kInfoMacroUnitsOffset] * kMacroCapacityUnit,
         std::to_string(info[kInfoMacroUnitsOffset] * kMacroCapacityUnit) + " bytes"},
        {"effects", "Effects", effects, effectText.empty() ? "none" : effectText},
        {"userModeSupported", "User colour mode", userMode, userMode ? "supported" : "not supported"},
        {"path", "Path", keyboard->connection().path(), ""},
    });
    return ExitOk;
}

int RunProfile(CommandContext& context) {
    // The profile argument is checked before connecting, so a bad one never opens the keyboard.
    if (context.args().size() > 1) return context.usageError("takes at most one argument");
    std::optional<int> wanted;
    if (!context.args().empty()) {
        wanted = ParseIntInRange(context.args()[0], 0, 2);
        if (!wanted)
            return context.inputError("'" + context.args()[0] + "' is no profile (0, 1 or 2)");
    }
    int exitCode = ExitOk;
    CliSession* keyboard = context.keyboard(exitCode);
    if (!keyboard) return exitCode;
    CommandSet& commands = keyboard->commands();
    int active = -1;
    if (wanted) {
        // The call's own result is not used. Success is judged by the cached active profile
        // afterwards, and a mismatch counts as a device failure.
        commands.SetActiveProfile(*wanted);
        active = keyboard->context().link.activeProfileCache.load();
        if (active != *wanted) return context.deviceFailure(*keyboard);
    } else {
        // With no argument, the keyboard is asked; a negative answer means the read failed.
        active = commands.GetActiveProfile();
        if (active < 0) return context.activeProfileFailure(*keyboard);
    }
    context.emit({{"activeProfile", "Active profile", active, ""}});
    return ExitOk;
}

}  // namespace tarnel
