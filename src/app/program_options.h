// The words on the command line of the tray program. "/Start" and "/Kill" are compared whole and
// ignoring case (also spelled --start and --kill); any other word that does not begin with '-'
// is ignored, as a launcher may pass one. The options for the demo and for tests select and shape
// the simulated keyboard. No Qt here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devicelink/keyboard_model.h"

namespace tarnel {

struct ProgramOptions {
    bool start = false;  // "/Start": the first connection does not open the window
    bool kill = false;   // "/Kill": close the running instance and end
    bool help = false;
    bool version = false;
    bool simulate = false;
    std::string statePath;                   // --simulate=STATE; empty: a fresh keyboard, not kept
    const KeyboardModel* model = &kModelA;   // --model a|b, for a new simulated keyboard
    bool modelGiven = false;
    std::optional<uint16_t> firmware;        // --firmware 0xNNNN, for a new simulated keyboard
};

struct ParsedProgramArguments {
    ProgramOptions options;
    std::string error;  // empty when the words are well-formed; else names the bad word
};

// The exit code of a bad command line.
inline constexpr int kUsageExitCode = 2;

// `args` without the program name.
ParsedProgramArguments ParseProgramArguments(const std::vector<std::string>& args);

// The text of --help (signals and exit codes included) and of --version.
std::string ProgramUsage(const std::string& programName);
std::string ProgramVersion(const std::string& programName, const std::string& version);

}  // namespace tarnel
