// tarnelctl: the command-line front end.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_paths.h"
#include "cli/cli.h"
#include "cli/cli_backend.h"
#include "storage/lang_text.h"

namespace {

namespace fs = std::filesystem;

// The folder of the language files: $TARNEL_DATA_DIR, else the data root that holds them (the
// executable's folder, <exe dir>/../share/tarnel, the installed data folder, the source tree's
// data folder of a build tree), found by the same rule as the tray program's.
std::string findDataDir(const char* argv0) {
    if (const char* dir = std::getenv("TARNEL_DATA_DIR"); dir && *dir) return dir;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    return tarnel::FindDataRoot(exe.parent_path().string(),
                                {TARNEL_INSTALL_DATADIR, TARNEL_SOURCE_DATADIR},
                                tarnel::LanguageFileName(tarnel::kFallbackLanguageId));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (args.empty()) args.push_back("tarnelctl");
    tarnel::CliEnvironment env;
    env.systemBackend = tarnel::SystemBackendFactory();
    env.dataDir = findDataDir(argv[0]);
    env.progressBar = ::isatty(STDERR_FILENO) == 1;
    // Nothing is meant to throw; should anything still do so, the user gets a message and exit 1
    // instead of an abort.
    try {
        return tarnel::RunCli(args, std::cout, std::cerr, env);
    } catch (const std::bad_alloc&) {
        std::cerr << "tarnelctl: not enough memory\n";
    } catch (const std::exception& e) {
        std::cerr << "tarnelctl: internal error: " << e.what() << '\n';
    }
    return 1;
}
