// The instance channel of the tray program on this platform: the instance lock (a lock file
// "PD62W15R-1" in the user's runtime folder), the running instance found in the process list,
// and the requests handed to its tagged main window over a user-only local socket in the same
// folder. A request is (message, tag, parameter), three little-endian 32-bit numbers; the
// instance answers with one number once its window has handled it.
#pragma once
#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/instance_rule.h"

class QSocketNotifier;

namespace tarnel {

// The socket of the tagged main window of process `pid`.
QString InstanceSocketPath(const QString& runtimeDir, int64_t pid);

// How long a second start waits for the running instance to handle its request; a running
// instance that never answers would otherwise hang every later start.
inline constexpr std::chrono::milliseconds kInstanceSendLimit{5000};

class QtInstancePlatform : public InstancePlatform {
public:
    // `runtimeDir`: the user's private runtime folder (it must exist).
    explicit QtInstancePlatform(QString runtimeDir, QString procRoot = QStringLiteral("/proc"));
    ~QtInstancePlatform() override;

    // The oldest process running this program whose main window listens in this runtime folder;
    // when none does, the oldest one running it.
    int64_t FindRunningInstance(const std::string& exeFileName) override;
    bool SendToMainWindow(int64_t pid, uint32_t message, uint32_t tag) override;
    InstanceLock TakeInstanceLock() override;
    void LaunchDetached(const std::string& path) override;

    // Lets the lock go (shutdown closes the instance lock).
    void ReleaseInstanceLock();
    void setSendLimit(std::chrono::milliseconds limit) { m_sendLimit = limit; }

private:
    QString m_runtimeDir, m_procRoot;
    std::unique_ptr<QLockFile> m_lock;
    std::chrono::milliseconds m_sendLimit = kInstanceSendLimit;
};

// The listening side, owned by the main window once it carries its tag: each request is handed
// to `dispatch` on the UI thread, and answered when `dispatch` has returned. A dispatch may run a
// modal loop (a message box); other requests are then served inside it, as the window's messages
// are. A client that has not sent its whole request within 2 s is dropped; the bytes of a client
// are never trusted and never more than one request of them is kept.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    using Dispatch = std::function<void(uint32_t message, uint32_t tag, uint32_t parameter)>;

    explicit InstanceServer(QString runtimeDir, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Listens on this process's socket (user-only). False, with errorString(), when it cannot.
    bool listen(Dispatch dispatch);
    // Stops listening and removes the socket; a request already taken is still answered once its
    // dispatch returns.
    void close();
    bool isListening() const { return m_listenFd >= 0; }
    QString errorString() const { return m_error; }
    QString socketPath() const;

private:
    class Client;

    void accept();
    void received(Client* client);
    void drop(Client* client);
    bool fail(const QString& path, const char* what, int error);

    QString m_runtimeDir;
    QString m_listenPath;
    QString m_error;
    int m_listenFd = -1;
    std::unique_ptr<QSocketNotifier> m_listenNotifier;
    std::vector<Client*> m_clients;
    Dispatch m_dispatch;
};

}  // namespace tarnel
