// The profile manager and the Magic-FN dialog as the main window reaches them
// (ProfileDialogsPort of ui/window_env.h), with what the program and its tests choose: the
// file dialogs and what happens when a dialog's skin picture cannot be loaded.
#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "ui/window_env.h"

namespace tarnel {

class CTarnel_DlgProfile;
class CTarnel_DlgUpdate;
class ProfileFileDialogs;

// A dialog's skin picture could not be loaded; `error` names the file. The program cannot show
// the window: by default it reports the error and ends with kSkinFailureExitCode.
using SkinFailureHandler = std::function<void(const QString& error)>;
void EndForSkinFailure(const QString& error);

struct ProfileDialogsOptions {
    ProfileFileDialogs* files = nullptr;  // nullptr: the platform's file dialogs
    SkinFailureHandler onSkinFailure;     // empty: EndForSkinFailure
};

class ProfileDialogs : public ProfileDialogsPort {
public:
    ProfileDialogs(WindowEnv& env, MainWindowPort& window, ProfileDialogsOptions options = {});
    ~ProfileDialogs() override;

    void OpenProfileManager() override;
    void OpenMagicFn() override;
    bool managerOpen() const override;
    void CheckManagerRow(int row) override;
    bool managerPending() const override;
    void CloseAll() override;

    CTarnel_DlgProfile& manager();
    CTarnel_DlgUpdate& magicFn();

private:
    WindowEnv& m_env;
    MainWindowPort& m_window;
    std::unique_ptr<ProfileFileDialogs> m_ownFiles;
    ProfileFileDialogs* m_files;
    SkinFailureHandler m_onSkinFailure;
    // Built with the main window's widget as parent at first use, kept for the run.
    std::unique_ptr<CTarnel_DlgProfile> m_manager;
    std::unique_ptr<CTarnel_DlgUpdate> m_magicFn;
};

}  // namespace tarnel
