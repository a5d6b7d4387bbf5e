/*
 * Builds the warnings that restore shows before writing a profile image. RestoreChanges decodes
 * the image's macro blocks into a list, then checks each macro's repeat count and its steps
 * through stepChanges. After that, keyChanges walks the key records of every bank and checks each
 * assignment and each macro it names against that same list. The messages come out in that order:
 * all macro lines first, then the key lines by bank and slot.
 */
#include "cli/cli_restore_check.h"

#include "cli/cli_keys.h"
#include "cli/cli_output.h"
#include "model/key_action.h"
#include "model/macro_area.h"
#include "model/macro_record.h"
#include "model/storable_key.h"

namespace tarnel {
namespace {

// This is the top of the 12-bit timing field, 4095 tens of milliseconds.
constexpr uint32_t kLargestAreaDelayMs = 40950;  // 4095 tens of milliseconds

std::string macroLabel(const MacroRecord& m) {
    // The name comes from the file, so it is escaped and cut at 60 characters.
    return "macro " + std::to_string(m.macroId) + " '" + Printable(Utf8Of(StoredMacroName(m)), 60) +
           "'";
}

void stepChanges(const MacroRecord& m, const LangLookup& lang, std::vector<std::string>& out) {
    // StoredActionCount rather than actions.size() bounds the loop, so only the steps the keyboard
    // will store are checked.
    for (size_t i = 0; i < StoredActionCount(m); ++i) {
        const MacroAction& a = m.actions[i];
        const std::string where = macroLabel(m) + " step " + std::to_string(i + 1) + ": ";
        // One step can give two lines, one for its key and one for its delay.
        if (StorableProblem p = macroStepProblem(a.keyId); p != StorableProblem::None)
            out.push_back(where + "key " + Printable(keyDisplayName(a.keyId, lang), 40) + " (" +
                          HexText(a.keyId, 3) + "): " + std::string(storableProblemText(p)) +
                          "; it becomes a pause (no key)");
        // An over-limit delay gets only the cap message. Otherwise it is rounded down to tens:
        // 1234 ms is reported as becoming 1230.
        if (a.delayMs > kLargestAreaDelayMs)
            out.push_back(where + "delay " + std::to_string(a.delayMs) + " ms is more than the keyboard holds; it becomes " +
                          std::to_string(kLargestAreaDelayMs) + " ms");
        else if (a.delayMs % 10 != 0)
            out.push_back(where + "delay " + std::to_string(a.delayMs) + " ms becomes " +
                          std::to_string(a.delayMs / 10 * 10) + " ms (the keyboard counts tens)");
    }
}

void keyChanges(const ProfileImage& image, const MacroList& macros, const LangLookup& lang,
                std::vector<std::string>& out) {
    for (int bank = 0; bank < kProfileBanks; ++bank)
        for (int slot = 1; slot < kBankSlots; ++slot) {
            KeyAction a = ReadKeyAction(image.keyArea(), RecordOf(bank, slot));
            if (a.kind == KindDefault) continue;
            // Slots from kFirstSpecialSlot on are named G1, G2 and so on, so kFirstSpecialSlot
            // itself is G1.
            const std::string name = slot < kFirstSpecialSlot
                                         ? keyDisplayName(KeyOfSlot(slot), lang)
                                         : "G" + std::to_string(slot - kFirstSpecialSlot + 1);
            const std::string where = "profile " + std::to_string(bank) + " key " + Printable(name, 40) + ": ";
            // A run-program assignment falls back to the factory function; any other unstorable
            // kind leaves the key doing nothing.
            if (StorableProblem p = assignmentProblem(a); p != StorableProblem::None)
                out.push_back(where + std::string(storableProblemText(p)) +
                              (a.kind == KindRunProgram ? "; the key keeps its factory function"
                                                        : "; the key does nothing"));
            if (a.kind == KindMacro) {
                bool held = false;
                // The macro is found by its id in the decoded list, not by its position.
                for (const auto& m : macros) held = held || m.macroId == a.value;
                // The outcome depends on whether the file holds any macros: if it does, the key
                // plays the first one; if not, it plays nothing.
                if (!held && !macros.empty())
                    out.push_back(where + "macro " + std::to_string(a.value) +
                                  " is not in the file; the key plays the first macro");
                else if (!held)
                    out.push_back(where + "macro " + std::to_string(a.value) +
                                  " is not in the file, which holds no macros; the key plays nothing");
            }
        }
}

}  // namespace

std::vector<std::string> RestoreChanges(const ProfileImage& image, const LangLookup& lang) {
    std::vector<std::string> out;
    const MacroList macros = MacroListOfBlocks(image.macroBlocks, image.macroCount);
    for (const auto& m : macros) {
        // Only a count of 0 is reported here.
        if (m.repeatCount == 0)
            out.push_back(macroLabel(m) + ": repeat count 0 is outside 1-255; it is written as 0, "
                          "which the keyboard may not play");
        stepChanges(m, lang, out);
    }
    // The key lines come after every macro line, and they use the same decoded list that the
    // macros were checked against.
    keyChanges(image, macros, lang, out);
    return out;
}

}  // namespace tarnel
