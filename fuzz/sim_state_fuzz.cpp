// The simulated keyboard's state file as a disk or another program could leave it: the fuzzer's
// bytes are the file. A file that is accepted holds exactly one memory: written back it gives
// the same bytes.
#include <vector>

#include "fuzz_target.h"
#include "sim/sim_memory.h"
#include "sim/sim_state_file.h"

using namespace tarnel;

TARNEL_FUZZ_TARGET(sim_state) {
    sim::SimMemory memory;
    std::string reason;
    if (!sim::DecodeState(std::span<const uint8_t>(data, size), memory, &reason)) {
        FUZZ_CHECK(!reason.empty());
        return 0;
    }
    const std::vector<uint8_t> again = sim::EncodeState(memory);
    FUZZ_CHECK(again.size() == size);
    FUZZ_CHECK(std::equal(again.begin(), again.end(), data));
    FUZZ_CHECK(memory.macros.size() == size_t(memory.info[11]) * 128);
    return 0;
}
