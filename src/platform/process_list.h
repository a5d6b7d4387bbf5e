// The process list of this system, from /proc: which process runs an executable of a given file
// name, oldest first. Used to find the running instance of the program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarnel {

// The oldest process (earliest start; the lower id on a tie) owned by `uid` whose executable's
// file name (without folder) equals `exeFileName`, ignoring case. A process whose executable was
// replaced on disk after it started still counts. 0 when none is found or `procRoot` cannot be
// read. Processes whose executable link cannot be read (other users', ended ones) are passed over.
int64_t FindOldestProcess(const std::string& procRoot, const std::string& exeFileName,
                          unsigned uid);

// Every such process, oldest first. Empty when none is found or `procRoot` cannot be read.
std::vector<int64_t> FindProcessesOldestFirst(const std::string& procRoot,
                                              const std::string& exeFileName, unsigned uid);

}  // namespace tarnel
