// How the main window is wired inside: the profile store's view of the window
// (ProfileWindowPort), the connection report of the first discovery pass, and the helpers of the
// window's constructor and dialog initialisation. Used by tarnel_dlg.cpp only.
#pragma once
#include <memory>

#include "app/profile_window_port.h"
#include "devicelink/connection_observer.h"
#include "ui/main/window_bridge.h"

namespace tarnel {

class CTarnelDlg;
struct AppPaths;
struct ProfileEnv;

// The profile store asks the window through this port.
class DlgProfilePort : public ProfileWindowPort {
public:
    explicit DlgProfilePort(CTarnelDlg& window) : m_window(window) {}
    bool keyEditorOpen() const override;
    bool hasUnappliedChanges() const override;
    bool runApplyCommand() override;
    void markClean() override;
    void markPending() override;
    void refreshKeyButtons() override;
    bool managerOpen() const override;
    void checkManagerRow(int row) override;
    void setProfileButton(const std::string& caption, const std::string& tooltip) override;

private:
    CTarnelDlg& m_window;
};

// Passes every connection report on to the connection change. When the first report says no
// keyboard, the program was started by the user (not hidden with "/Start") and there is no tray
// to show that it runs, the user is told once that no keyboard was found.
class FirstPassWatch : public ConnectionObserver {
public:
    FirstPassWatch(ConnectionObserver& next, CTarnelDlg& window, bool startedByUser)
        : m_next(next), m_window(window), m_startedByUser(startedByUser) {}
    void onConnectionChanged(int state) override;

private:
    ConnectionObserver& m_next;
    CTarnelDlg& m_window;
    bool m_startedByUser;
    bool m_seenFirst = false;  // discovery thread only
};

struct DlgWiring {
    static std::unique_ptr<ProfileEnv> MakeProfileEnv(CTarnelDlg& window, ProfileWindowPort& port);
    static WindowBridgeTargets BridgeTargets(CTarnelDlg& window);
    static void ConnectParts(CTarnelDlg& window);
    // The user data folder and its lighting files (dialog initialisation step 13).
    static void EnsureUserData(AppPaths& paths);
    // Tab order: the frame, the command column, the keyboard, the lighting panel, the actions.
    static void SetTabOrder(CTarnelDlg& window);
    static void NoDeviceAtStart(CTarnelDlg& window);
};

}  // namespace tarnel
