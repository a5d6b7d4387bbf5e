/*
 * Carries calls from other threads onto the thread of the receiver object. Sends queue the work
 * and block the caller on m_cv until the work has run or Cancel() is called; posts queue it and
 * return at once. A send made on the receiver's own thread runs the work directly. One mutex
 * guards m_cancelled and every send's done flag, while tray-icon calls go straight to the tray.
 */
#include "ui/main/window_bridge.h"

#include <QThread>
#include <memory>

#include "ui/main/tray_icon.h"

namespace tarnel {

WindowBridge::WindowBridge(QObject& receiver, CTrayIcon& tray, WindowBridgeTargets targets)
    : m_receiver(&receiver), m_tray(tray), m_targets(std::move(targets)) {}

// Wakes any thread still blocked in sendAndWait, so it returns instead of waiting on a window that
// is going away.
WindowBridge::~WindowBridge() { Cancel(); }

bool WindowBridge::onUiThread() const { return QThread::currentThread() == m_receiver->thread(); }

void WindowBridge::Cancel() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
    }
    // Notified after the lock is released; each waiter re-checks its predicate under m_mutex, so
    // no wake-up is lost.
    m_cv.notify_all();
}

bool WindowBridge::cancelled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

bool WindowBridge::sendAndWait(std::function<void()> work) {
    // m_receiver is a QPointer, which becomes null once the receiver is destroyed.
    if (cancelled() || !m_receiver) return false;
    // Blocking the receiver's thread here would stop it from ever running the queued call, so the
    // work runs inline.
    if (onUiThread()) {
        work();
        return true;
    }
    // Shared between the waiter and the queued call, so the flag stays valid whichever of them
    // finishes last.
    auto done = std::make_shared<bool>(false);  // guarded by m_mutex
    QMetaObject::invokeMethod(
        m_receiver.data(),
        [this, work = std::move(work), done] {
            // A Cancel that lands between queueing and running skips the work; done stays false
            // and the waiter is freed by m_cancelled.
            if (cancelled()) return;
            work();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                *done = true;
            }
            m_cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [&] { return *done || m_cancelled; });
    // True only if the work finished; cancelled first, then false.
    return *done;
}

void WindowBridge::post(std::function<void()> work) {
    if (cancelled() || !m_receiver) return;
    QMetaObject::invokeMethod(
        m_receiver.data(),
        [this, work = std::move(work)] {
            if (!cancelled()) work();
        },
        Qt::QueuedConnection);
}

bool WindowBridge::sendReloadProfile() { return sendAndWait(m_targets.reloadProfile); }

bool WindowBridge::sendCloseEditors() { return sendAndWait(m_targets.closeEditors); }

void WindowBridge::hideWindow() { post(m_targets.hideWindow); }

void WindowBridge::postOpen() { post(m_targets.open); }

void WindowBridge::setTrayIcon(int id, bool remember) { m_tray.SetTrayIcon(id, remember); }

void WindowBridge::restoreTrayIcon() { m_tray.RestoreTrayIcon(); }

void WindowBridge::showMessage(std::string_view langKey) {
    // The key is copied into the closure, so the queued call owns its characters instead of
    // pointing at the caller's.
    sendAndWait([this, key = std::string(langKey)] { m_targets.message(key); });
}

void WindowBridge::startTimer(int id) {
    post([this, id] { m_targets.startTimer(id); });
}

}  // namespace tarnel
