// What the build knows about the program: its version and where its data was put.
#pragma once
#include <string>
#include <vector>

namespace tarnel {

std::string BuildVersion();

// Folders that may hold the program's data (Skins/, the language files, Help/) when neither the
// executable's folder nor <exe dir>/../share/tarnel does: the build tree's data root (a program
// run from its build folder), then the configured install folder.
std::vector<std::string> ProgramDataFallbacks();

}  // namespace tarnel
