// backup, restore, show, assign and macro: the key assignments and macros of the three onboard
// profiles, through the profile store's actions (the same ones the windows call).
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>

#include "app/app_context.h"
#include "cli/cli_actions.h"
#include "cli/cli_command.h"
#include "cli/cli_keys.h"
#include "cli/cli_macro_file.h"
#include "cli/cli_restore_check.h"
#include "devicelink/result.h"
#include "model/key_writer.h"
#include "model/key_button_port.h"
#include "model/macro_area.h"
#include "model/macro_working_list.h"
#include "model/storable_key.h"
#include "storage/profile_file.h"
#include "storage/profile_slots.h"

namespace tarnel {
namespace {

constexpr int kLastGButtonSlot = kFirstSpecialSlot + kGButtonSlotCount - 1;

// A profile file argument that this tool reads: exit code 2 with the first thing wrong with it
// (not found, permission denied, a directory, the first rule of the format it breaks) otherwise.
int checkProfileFile(CommandContext& context, const std::string& path) {
    std::string problem = ProfileFileProblem(path);
    if (problem.empty()) return ExitOk;
    return context.inputError("'" + path + "' is not a profile file this tool reads: " + problem);
}

// The name of a record slot as the key buttons show it.
std::string slotName(int slot, const LangLookup& lang) {
    if (slot < kFirstSpecialSlot) return keyDisplayName(KeyOfSlot(slot), lang);
    if (slot <= kLastGButtonSlot) return "G" + std::to_string(slot - kFirstSpecialSlot + 1);
    return "special key " + std::to_string(slot - kFirstSpecialSlot + 1);
}

MacroNameLookup macroNames(const MacroList& list) {
    std::vector<std::pair<uint32_t, std::string>> names;
    for (const auto& m : list) names.emplace_back(m.macroId, Utf8Of(StoredMacroName(m)));
    return [names](uint32_t id) {
        for (const auto& [macroId, name] : names)
            if (macroId == id) return name;
        return std::string();
    };
}

// Steps a text line shows of one macro; the rest is summarised (--json lists every step).
constexpr size_t kStepsShown = 16;

nlohmann::json macroJson(const MacroRecord& m, const LangLookup& lang) {
    nlohmann::json steps = nlohmann::json::array();
    for (size_t i = 0; i < StoredActionCount(m); ++i) {
        const MacroAction& a = m.actions[i];
        steps.push_back({{"key", a.keyId ? nlohmann::json(keyDisplayName(a.keyId, lang)) : nlohmann::json()},
                         {"keyId", a.keyId},
                         {"state", a.state == MacroRelease ? "release" : "press"},
                         {"delayMs", a.delayMs}});
    }
    return {{"id", m.macroId}, {"name", Utf8Of(StoredMacroName(m))}, {"repeat", m.repeatCount},
            {"steps", steps}};
}

// "press A 50 ms, release A, pause 100 ms, ... and 3990 more steps"
std::string stepsText(const MacroRecord& m, const LangLookup& lang) {
    std::string text;
    const size_t count = StoredActionCount(m);
    for (size_t i = 0; i < count && i < kStepsShown; ++i) {
        const MacroAction& a = m.actions[i];
        std::string step = a.keyId == 0 ? std::string("pause (no key)")
                                        : std::string(a.state == MacroRelease ? "release " : "press ") +
                                              Printable(keyDisplayName(a.keyId, lang), 40);
        if (a.delayMs) step += " " + std::to_string(a.delayMs) + " ms";
        text += (text.empty() ? "" : ", ") + step;
    }
    if (count > kStepsShown)
        text += ", ... and " + std::to_string(count - kStepsShown) + " more steps (--json lists them all)";
    return text;
}

void printMacro(std::ostream& out, const MacroRecord& m, const LangLookup& lang) {
    out << "  " << m.macroId << "  " << Printable(Utf8Of(StoredMacroName(m)), 80) << " (repeat "
        << int(m.repeatCount) << ", " << StoredActionCount(m) << " steps)";
    if (StoredActionCount(m)) out << ": " << stepsText(m, lang);
    out << '\n';
}

// Every macro of the list with its steps.
void emitMacros(CommandContext& context, const MacroList& macros) {
    const LangLookup lang = context.lookup();
    if (context.json()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& m : macros) list.push_back(macroJson(m, lang));
        context.document()["macros"] = list;
        return;
    }
    context.out() << "Macros: " << macros.size() << '\n';
    for (const auto& m : macros) printMacro(context.out(), m, lang);
}

// One assignment as show and assign give it: JSON members, or the text of a table row.
nlohmann::json assignmentJson(const std::string& name, int slot, const KeyAction& action,
                              const ActionContext& actionContext) {
    nlohmann::json key = {{"key", name}, {"slot", slot}};
    if (slot < kFirstSpecialSlot) key["keyId"] = KeyOfSlot(slot);
    key["action"] = ActionJson(action, actionContext);
    key["text"] = name + ": " + ActionText(action, actionContext);
    return key;
}

// Every assigned record of banks 0..2 and every macro of the list.
void emitProfiles(CommandContext& context, const ProfileImage& image) {
    const LangLookup lang = context.lookup();
    const MacroList macros = MacroListOfBlocks(image.macroBlocks, image.macroCount);
    ActionContext actionContext{lang, macroNames(macros), {}};
    nlohmann::json profiles = nlohmann::json::array();
    for (int bank = 0; bank < kSlotCount; ++bank) {
        OutputTable keys{{{"key", "KEY"}, {"slot", "SLOT"}, {"kind", "KIND"}, {"text", "ASSIGNMENT"}}, {}};
        nlohmann::json list = nlohmann::json::array();
        for (int slot = 0; slot < kBankSlots; ++slot) {
            const int record = RecordOf(bank, slot);
            KeyAction action = ReadKeyAction(image.keyArea(), record);
            if (action.kind == KindDefault && !KeptCodeOf(action)) continue;
            std::string name = slotName(slot, lang);
            actionContext.string = Utf8Of(image.actionStrings.text(record));
            nlohmann::json entry = assignmentJson(name, slot, action, actionContext);
            keys.addRow({Printable(name, 40), slot, entry["action"]["kind"], ActionText(action, actionContext)});
            list.push_back(std::move(entry));
        }
        if (context.json()) {
            profiles.push_back({{"profile", bank}, {"keys", list}});
        } else {
            context.out() << "Profile " << bank << ": " << keys.rows.size() << " keys assigned\n";
            if (!keys.rows.empty()) PrintTable(context.out(), keys);
        }
    }
    if (context.json()) context.document()["profiles"] = profiles;
    emitMacros(context, macros);
}

// The keyboard's answer to an operation of the profile store that gave 0: a failed exchange,
// a macro list too long for the keyboard, or (otherwise) a file that could not be written.
int storeFailure(CommandContext& context, CliSession& keyboard, const std::string& file) {
    if (keyboard.interfaceBusy()) return context.deviceFailure(keyboard);
    if (keyboard.firstFailure().lastCommand >= 0) return context.deviceFailure(keyboard);
    if (context.prompter().shown(kMacroTooLongKey)) return ExitUsage;
    return context.inputError(file.empty() ? "the profiles could not be read or written"
                                           : "cannot write the file '" + file + "'");
}

// LoadFromKeyboard, and whether it read the keyboard: a read that failed leaves a default
// image, and applying that would wipe every assignment. The active profile, or -1 after a
// reported failure (`exitCode` then says how to end).
int loadFromKeyboard(CommandContext& context, CliSession& keyboard, ProfileEnv& env,
                     int& exitCode) {
    LoadFromKeyboard(env, true);
    int active = keyboard.commands().GetActiveProfile();
    if (active < 0 && keyboard.firstFailure().lastCommand < 0) {
        exitCode = context.activeProfileFailure(keyboard);
        return -1;
    }
    std::error_code ec;
    if (keyboard.firstFailure().lastCommand >= 0 || !IsSlot(active) ||
        !std::filesystem::exists(SlotCachePath(keyboard.context().paths.userDataDir, active), ec)) {
        exitCode = storeFailure(context, keyboard, "");
        return -1;
    }
    return active;
}


// The key buttons of the windows: tarnelctl has none, and applies at once anyway.
class NoKeyButtons : public KeyButtonPort {
public:
    void SetKeyButtonAssignment(int, bool, const std::string&) override {}
    void SetApplyPending(int) override {}
};

// The editor's questions as the command line answers them: removing a macro that keys use is
// what `macro remove` asked for (its output counts those keys), so that one is not shown.
class MacroPrompter : public Prompter {
public:
    explicit MacroPrompter(Prompter& shown) : m_shown(shown) {}
    PromptAnswer ask(std::string_view langKey, PromptButtons buttons, PromptIcon icon,
                     const std::vector<std::string>& args, bool topmost) override {
        if (langKey == kMacroDeleteConfirmKey) return PromptAnswer::Yes;
        return m_shown.ask(langKey, buttons, icon, args, topmost);
    }

private:
    Prompter& m_shown;
};

// The keyboard's macro list in the editor's working list, then whatever `edit` does to it,
// stored into the profile image and applied to all three profiles (a removed macro moves the
// later ones up, and keys of every profile name macros by their place in the list). `edit`
// returns ExitOk to go on. dataLock is held from the copy to the apply.
int editMacros(CommandContext& context,
               const std::function<int(MacroWorkingList&, ProfileImage&)>& edit) {
    int exitCode = ExitOk;
    CliSession* keyboard = context.keyboard(exitCode);
    if (!keyboard) return exitCode;
    ProfileEnv* env = context.profileEnv(*keyboard);
    if (!env) return ExitUsage;
    if (loadFromKeyboard(context, *keyboard, *env, exitCode) < 0) return exitCode;
    AppContext& app = keyboard->context();
    std::lock_guard<std::recursive_mutex> data(app.dataLock);
    ProfileImage& image = app.profileImage;
    MacroPrompter prompter(context.prompter());
    MacroWorkingList list(prompter, Utf16Of(context.text(kMacroNewPrefixKey)));
    list.FillFrom(MacroListOfBlocks(image.macroBlocks, image.macroCount));
    if (int rc = edit(list, image); rc != ExitOk) return rc;
    NoKeyButtons buttons;
    if (StoreWorkingList(list, image.keyArea(), image.macroBlocks, image.macroCount, buttons) != 1)
        return context.inputError("not enough memory for the macro list");
    SaveCache(*env, false);
    if (ApplyToKeyboard(*env, true) != 1) return storeFailure(context, *keyboard, "");
    return ExitOk;
}

int macroAdd(CommandContext& context, const std::string& file) {
    std::string error;
    std::optional<MacroFile> macro = ReadMacroFile(file, context.lookup(), error);
    if (!macro) return context.inputError(error);
    MacroRecord added;
    int rc = editMacros(context, [&](MacroWorkingList& list, ProfileImage&) {
        if (list.AddMacro() < 0) return int(ExitUsage);  // MACRO_ERR_MAX has said why
        if (!macro->name.empty()) list.RenameCurrent(macro->name);
        list.SetRepeatCount(macro->repeat);
        list.setRecordDelays(true);
        for (const MacroAction& step : macro->steps) list.AddRecordedStep(step.keyId, step.state, 0);
        for (size_t i = 0; i < macro->steps.size(); ++i)
            list.SetStepDelay(int(i), macro->steps[i].delayMs);
        added = *list.current();
        return int(ExitOk);
    });
    if (rc != ExitOk) return rc;
    const std::string name = Utf8Of(added.name);
    if (!macro->name.empty() && added.name != macro->name)
        context.warn("the name '" + Utf8Of(macro->name) +
                     "' is empty or begins another macro's name; the macro is named '" + name + "'");
    if (context.json()) {
        context.document()["macro"] = macroJson(added, context.lookup());
        return ExitOk;
    }
    context.out() << "Added macro:\n";
    printMacro(context.out(), added, context.lookup());
    return ExitOk;
}

int macroRemove(CommandContext& context, const std::string& idText) {
    std::optional<int> id = ParseIntInRange(idText, 1, kMaxMacroId);
    if (!id) return context.inputError("macro id '" + idText + "' is not 1..100");
    MacroRecord removed;
    int keysReset = 0;
    int rc = editMacros(context, [&](MacroWorkingList& list, ProfileImage& image) {
        if (list.indexOfId(*id) < 0) {
            context.inputError("the keyboard has no macro " + std::to_string(*id));
            return int(ExitUsage);
        }
        for (int r = 0; r < kKeyAreaRecords; ++r) {
            KeyAction a = ReadKeyAction(image.keyArea(), r);
            keysReset += a.kind == KindMacro && a.value == uint32_t(*id);
        }
        list.SelectMacroById(*id);
        removed = *list.current();
        return list.DeleteMacro(image.keyArea()) ? int(ExitOk) : int(ExitUsage);
    });
    if (rc != ExitOk) return rc;
    if (context.json()) {
        context.document()["removed"] = macroJson(removed, context.lookup());
        context.document()["keysReset"] = keysReset;
        return ExitOk;
    }
    context.out() << "Removed macro:\n";
    printMacro(context.out(), removed, context.lookup());
    context.out() << "Keys back to their factory function: " << keysReset << '\n';
    return ExitOk;
}
}  // namespace

int RunMacro(CommandContext& context) {
    const auto& args = context.args();
    const std::string sub = args.empty() ? std::string() : args[0];
    if (sub == "add" && args.size() == 2) return macroAdd(context, args[1]);
    if (sub == "remove" && args.size() == 2) return macroRemove(context, args[1]);
    if (sub != "list" || args.size() != 1)
        return context.usageError(sub.empty() ? "a subcommand is missing"
                                  : sub == "list" || sub == "add" || sub == "remove"
                                      ? "wrong arguments for '" + sub + "'"
                                      : "unknown subcommand '" + sub + "'");
    int exitCode = ExitOk;
    CliSession* keyboard = context.keyboard(exitCode);
    if (!keyboard) return exitCode;
    ProfileEnv* env = context.profileEnv(*keyboard);
    if (!env) return ExitUsage;
    if (loadFromKeyboard(context, *keyboard, *env, exitCode) < 0) return exitCode;
    std::lock_guard<std::recursive_mutex> data(keyboard->context().dataLock);
    const ProfileImage& image = keyboard->context().profileImage;
    emitMacros(context, MacroListOfBlocks(image.macroBlocks, image.macroCount));
    return ExitOk;
}

int RunBackup(CommandContext& context) {
    if (context.args().size() != 1) return context.usageError("FILE is missing");
    const std::string& file = context.args()[0];
    int exitCode = ExitOk;
    CliSession* keyboard = context.keyboard(exitCode);
    if (!keyboard) return exitCode;
    ProfileEnv* env = context.profileEnv(*keyboard);
    if (!env) return ExitUsage;
    if (BackupKeyboard(*env, file) != 1) return storeFailure(context, *keyboard, file);
    context.emit({{"file", "Backup written to", file, ""}});
    return ExitOk;
}

int RunRestore(CommandContext& context) {
    if (context.args().size() != 1) return context.usageError("FILE is missing");
    const std::string& file = context.args()[0];
    if (int rc = checkProfileFile(context, file); rc != ExitOk) return rc;
    // What the keyboard cannot hold as the file has it is said before anything is written.
    std::optional<ProfileImage> image = LoadFile(file);
    if (!image) return context.inputError("cannot read the profile file '" + file + "'");
    const std::vector<std::string> changes = RestoreChanges(*image, context.lookup());
    for (const auto& change : changes) context.warn(change);
    if (!changes.empty() && context.options().strict)
        return context.inputError("refused (--strict): the keyboard would not hold the file as it is (" +
                                  std::to_string(changes.size()) + " changes above); nothing was written");
    if (context.json()) context.document()["changes"] = changes;
    int exitCode = ExitOk;
    CliSession* keyboard = context.keyboard(exitCode);
    if (!keyboard) return exitCode;
    ProfileEnv* env = context.profileEnv(*keyboard);
    if (!env) return ExitUsage;
    context.prompter().setImportFile(file);
    int rc = ImportProfile(*env, file);
    if (rc == 0) return ExitUsage;  // refused: the messages name the file
    if (rc != 1) {
        if (keyboard->firstFailure().lastCommand >= 0) return context.deviceFailure(*keyboard);
        return context.prompter().shown(kMacroTooLongKey) ? ExitUsage : ExitRefused;
    }
    std::lock_guard<std::recursive_mutex> data(keyboard->context().dataLock);
    context.emit({{"file", "Restored from", file, ""},
                  {"macroCount", "Macros", keyboard->context().profileImage.macroCount, ""}});
    return ExitOk;
}

int RunShow(CommandContext& context) {
    if (context.args().size() != 1) return context.usageError("FILE is missing");
    const std::string& file = context.args()[0];
    if (int rc = checkProfileFile(context, file); rc != ExitOk) return rc;
    std::optional<ProfileImage> image;
    if (ValidateFile(file, &context.prompter()) == ValidateOk) image = LoadFile(file);
    if (!image) {
        if (!context.prompter().shown(kProfileFormatErrorKey))
            context.inputError("'" + file + "' is not a valid profile file");
        return ExitUsage;
    }
    if (context.json()) context.document()["file"] = file;
    emitProfiles(context, *image);
    return ExitOk;
}

int RunAssign(CommandContext& context) {
    if (context.args().size() != 2) return context.usageError("KEY and ACTION are needed");
    std::optional<KeyRef> key = ParseKey(context.args()[0], context.lookup());
    if (!key)
        return context.inputError("unknown key '" + Printable(context.args()[0], 40) + "' (see tarnelctl keys)");
    if (key->slot() <= 0) return context.inputError("the key '" + context.args()[0] + "' takes no assignment");
    std::string error;
    std::optional<KeyAction> action = ParseAction(context.args()[1], context.lookup(), error);
    if (!action) return context.inputError(error);
    // Refused before anything is sent: an action the keyboard would store as "no code" leaves
    // the key dead while the assignment reads as made.
    if (StorableProblem problem = assignmentProblem(*action); problem != StorableProblem::None)
        return context.inputError("cannot give " + key->name + " '" + context.args()[1] + "': " +
                                  std::string(storableProblemText(problem)) + "; nothing was changed");

    int exitCode = ExitOk;
    CliSession* keyboard = context.keyboard(exitCode);
    if (!keyboard) return exitCode;
    // A key the keyboard has no position for would take an assignment that changes nothing.
    const uint32_t positionKey = key->gKey ? kFirstSpecialKeyNumber - 1 + uint32_t(key->gKey)
                                           : key->keyId;
    const DefaultMatrix matrix = keyboard->context().defaultMatrix();
    if (positionOfKey(positionKey, matrix, keyboard->model().keyCount) < 0)
        return context.inputError("the key '" + key->name + "' has no position on this keyboard (model " +
                                  std::string(1, keyboard->model().name) + "); nothing was changed");
    ProfileEnv* env = context.profileEnv(*keyboard);
    if (!env) return ExitUsage;
    AppContext& app = keyboard->context();
    int active = loadFromKeyboard(context, *keyboard, *env, exitCode);
    if (active < 0) return exitCode;
    int bank = context.options().profile.value_or(active);

    std::lock_guard<std::recursive_mutex> data(app.dataLock);
    ProfileImage& image = app.profileImage;
    const int slot = key->slot();
    const int record = RecordOf(bank, slot);
    KeyAction written = ReadKeyAction(image.keyArea(), record);
    // The editor's rules: a special slot keeps its fixed code, a key given itself keeps its
    // factory function, a macro carries its repeat count.
    written.param = slot >= kFirstSpecialSlot ? written.param : 0;
    written.kind = action->kind;
    written.value = action->value;
    if (action->kind == KindKey && SlotOfKey(action->value) == slot) written.kind = KindDefault;
    if (action->kind == KindMacro) {
        MacroList macros = MacroListOfBlocks(image.macroBlocks, image.macroCount);
        int index = MacroIndexOfId(macros, int(action->value));
        if (macros.empty() || macros[size_t(index)].macroId != action->value)
            return context.inputError("the keyboard has no macro " + std::to_string(action->value));
        written.param = macros[size_t(index)].repeatCount;
    }
    image.actionStrings.clear(record);
    // The user's choice replaces a code kept from the keyboard, "default" included.
    WriteAssignment(image.keyArea(), record, written.kind, written.param, written.value);
    written = ReadKeyAction(image.keyArea(), record);
    SaveCache(*env, false);
    // A profile other than the active one is written with the other two, as they were read.
    if (ApplyToKeyboard(*env, bank != active) != 1) return storeFailure(context, *keyboard, "");
    const ActionContext actionContext{context.lookup(),
                                      macroNames(MacroListOfBlocks(image.macroBlocks, image.macroCount)), {}};
    if (context.json()) {
        nlohmann::json entry = assignmentJson(key->name, slot, written, actionContext);
        entry["profile"] = bank;
        context.document() = entry;
        return ExitOk;
    }
    context.emit({{"profile", "Profile", bank, ""},
                  {"key", "Key", key->name, ""},
                  {"text", "Assignment", ActionText(written, actionContext), ""}});
    return ExitOk;
}

}  // namespace tarnel
