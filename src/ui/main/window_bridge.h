// The window as the device threads see it: the connection change's WindowPort and the event
// listener's EventObserver. Every call is carried onto the UI thread; the sends wait until the
// window has handled them, and Cancel() (shutdown) makes every pending and later send return
// false at once, so the device threads can always be joined.
#pragma once
#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "app/window_port.h"
#include "devicelink/event_observer.h"

namespace tarnel {

class CTrayIcon;

// What the bridge runs on the UI thread.
struct WindowBridgeTargets {
    std::function<void()> reloadProfile;               // 'PROF'
    std::function<void()> closeEditors;                // 0x4753
    std::function<void()> hideWindow;
    std::function<void()> open;                        // 'OPEN'
    std::function<void(const std::string&)> message;   // a language text with OK
    std::function<void(int)> startTimer;               // timers 1051 and 1053
};

class WindowBridge : public WindowPort, public EventObserver {
public:
    // `receiver` lives on the UI thread; the work runs in its thread. `tray` changes its icon
    // on the UI thread itself.
    WindowBridge(QObject& receiver, CTrayIcon& tray, WindowBridgeTargets targets);
    ~WindowBridge() override;

    // WindowPort
    bool sendReloadProfile() override;
    bool sendCloseEditors() override;
    void hideWindow() override;
    void postOpen() override;
    void setTrayIcon(int id, bool remember) override;
    void showMessage(std::string_view langKey) override;

    // EventObserver
    void startTimer(int id) override;
    void restoreTrayIcon() override;

    // Every pending and later send returns false; posts are dropped.
    void Cancel();
    bool cancelled() const;

private:
    bool sendAndWait(std::function<void()> work);
    void post(std::function<void()> work);
    bool onUiThread() const;

    QPointer<QObject> m_receiver;
    CTrayIcon& m_tray;
    WindowBridgeTargets m_targets;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_cancelled = false;
};

}  // namespace tarnel
