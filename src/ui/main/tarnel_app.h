// The tray program's application object: the start-up order (command line, paths, settings
// store, the single-instance rule, the keyboard behind the program, the main window), the run,
// and the shutdown. main() only hands it the command line.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace tarnel {

class CTarnelApp {
public:
    CTarnelApp(int& argc, char** argv);
    ~CTarnelApp();
    CTarnelApp(const CTarnelApp&) = delete;
    CTarnelApp& operator=(const CTarnelApp&) = delete;

    // The whole program; its exit code: 0 after the exit operation or a hand-over to the
    // running instance, 1 when it cannot start (no windowing system, the simulated keyboard's
    // state file in use), 2 for a bad command line or state file, kSkinFailureExitCode for a
    // missing skin picture.
    int Run();

    struct Program;  // what lives for the whole run, once the window is to be built

private:
    int& m_argc;
    char** m_argv;
    std::vector<std::string> m_args;
};

}  // namespace tarnel
