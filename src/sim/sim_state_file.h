// The simulated keyboard's state as a file: the model and every memory area, so a demo keeps its
// keyboard between runs.
//
// Layout (little-endian): "TSIM", u16 version 1, u16 vendor id, u16 product id, then the six
// areas in SimArea order, each as u32 length and its bytes. Nothing may follow.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/sim_memory.h"

namespace tarnel::sim {

// No state file of either model comes near this size; a larger file is refused unread.
inline constexpr size_t kMaxStateFileSize = 1u << 20;

// The file's bytes for a memory, and back. DecodeState is false for a short, over-long or
// inconsistent file (then `memory` is untouched) and says why in `reason` when given.
std::vector<uint8_t> EncodeState(const SimMemory& memory);
bool DecodeState(std::span<const uint8_t> bytes, SimMemory& memory, std::string* reason = nullptr);

// Writes a temporary file of a unique name beside `path` and renames it over `path`, so a crash
// never leaves a half-written state behind; the replaced file's permissions are kept. `reason`
// gets why it failed.
bool WriteStateFile(const std::string& path, const SimMemory& memory, std::string* reason = nullptr);
// False for a file that cannot be read (missing, a directory, a device, unreadable, too large)
// or is no state file; `memory` is then untouched and `reason` says which.
bool ReadStateFile(const std::string& path, SimMemory& memory, std::string* reason = nullptr);

}  // namespace tarnel::sim
