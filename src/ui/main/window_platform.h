// What the main window asks of the platform beyond Qt's widgets: opening web addresses and
// files, starting programs, file dialogs, ending the process at once, and the single-instance
// channel. The program's platform layer implements it; tests script it. Called on the UI thread.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/prompter.h"

namespace tarnel {

// A file dialog: a filter such as "(*.zkp)|*.zkp|(*.*)|*.*||" (pairs of a label and its
// patterns, '|'-separated), the initial name and, for saving, the suffix added to a name given
// without one. Saving asks before replacing an existing file.
struct FileDialogRequest {
    std::string filter;
    std::string initialName;
    std::string defaultSuffix;
};

class WindowPlatform {
public:
    virtual ~WindowPlatform() = default;
    // Opens a web address, or a local file in its default program ("open", shown normally).
    virtual bool openUrl(const std::string& urlOrPath) = 0;
    // Starts `program` detached with `arguments` (never through a shell) in `workingDir`.
    // False when it could not be started.
    virtual bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingDir) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> chooseOpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> chooseSaveFile(const FileDialogRequest& request) = 0;
    // A message box with a fixed text of the program (not a language key), without owner.
    // The default shows a Qt message box.
    virtual PromptAnswer askFixedText(const std::string& text, const std::string& caption, PromptButtons buttons);
    // Ends the process at once with `code`, without the shutdown (the user refused an update).
    virtual void exitNow(int code) = 0;
    // The window is tagged as the main window (dialog initialisation): from now on requests of
    // later starts reach CTarnelDlg::Dispatch.
    virtual void listenForRequests() {}
    // Shutdown: the instance lock is given up and requests are no longer taken.
    virtual void releaseInstance() {}
};

// The executable suffix of the platform ("" on Linux, ".exe" on Windows).
#ifdef _WIN32
inline constexpr const char* kExecutableSuffix = ".exe";
#else
inline constexpr const char* kExecutableSuffix = "";
#endif

}  // namespace tarnel
