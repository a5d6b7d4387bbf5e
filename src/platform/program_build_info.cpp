/*
 * Passes on the version and the data folders that the build defines as macros.
 */
#include "platform/program_build_info.h"

namespace tarnel {

std::string BuildVersion() { return TARNEL_VERSION; }

std::vector<std::string> ProgramDataFallbacks() {
    return {TARNEL_BUILD_DATADIR, TARNEL_INSTALL_DATADIR};
}

}  // namespace tarnel
