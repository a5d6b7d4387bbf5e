#include "platform/instance_channel.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include "common/le_bytes.h"
#include "platform/process_list.h"

namespace tarnel {
namespace {

constexpr qint64 kRequestSize = 12;
constexpr qint64 kAnswerSize = 4;
constexpr int kHandled = 1;
// A client that does not finish its request in this time is dropped.
constexpr int kRequestReadLimitMs = 2000;

int remainingMs(const QElapsedTimer& clock, std::chrono::milliseconds limit) {
    return int(std::max<qint64>(0, limit.count() - clock.elapsed()));
}

}  // namespace

QString InstanceSocketPath(const QString& runtimeDir, int64_t pid) {
    return QDir(runtimeDir).filePath(QStringLiteral("tarnel-%1.socket").arg(pid));
}

QtInstancePlatform::QtInstancePlatform(QString runtimeDir, QString procRoot)
    : m_runtimeDir(std::move(runtimeDir)), m_procRoot(std::move(procRoot)) {}

QtInstancePlatform::~QtInstancePlatform() = default;

int64_t QtInstancePlatform::FindRunningInstance(const std::string& exeFileName) {
    // The same user may run the program in another session (another runtime folder: a second
    // login, a test's private home); such an instance can neither be reached nor is it ours.
    // So the oldest process whose main window listens in this runtime folder comes first; when
    // none does, the oldest of all, which nobody then hears.
    const auto pids = FindProcessesOldestFirst(m_procRoot.toStdString(), exeFileName, getuid());
    for (int64_t pid : pids)
        if (QFileInfo::exists(InstanceSocketPath(m_runtimeDir, pid))) return pid;
    return pids.empty() ? 0 : pids.front();
}

bool QtInstancePlatform::SendToMainWindow(int64_t pid, uint32_t message, uint32_t tag) {
    const QString path = InstanceSocketPath(m_runtimeDir, pid);
    if (!QFileInfo::exists(path)) return false;  // no tagged window (yet): nobody gets it
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(remainingMs(clock, m_sendLimit))) return false;
    uint8_t request[kRequestSize];
    putLe32(request, message);
    putLe32(request + 4, tag);
    putLe32(request + 8, 0);
    if (socket.write(reinterpret_cast<const char*>(request), kRequestSize) != kRequestSize)
        return false;
    if (!socket.waitForBytesWritten(remainingMs(clock, m_sendLimit))) return false;
    while (socket.bytesAvailable() < kAnswerSize) {
        int left = remainingMs(clock, m_sendLimit);
        if (left == 0 || !socket.waitForReadyRead(left)) return false;
    }
    uint8_t answer[kAnswerSize];
    if (socket.read(reinterpret_cast<char*>(answer), kAnswerSize) != kAnswerSize) return false;
    return getLe32(answer) == kHandled;
}

InstanceLock QtInstancePlatform::TakeInstanceLock() {
    m_lock = std::make_unique<QLockFile>(QDir(m_runtimeDir).filePath(QString(kInstanceLockName)));
    // A lock whose owner has died is taken over at once; a live owner keeps its lock however
    // old it is (the lock file stays locked while the owner has it open).
    if (m_lock->tryLock(0)) return InstanceLock::Taken;
    const bool held = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    return held ? InstanceLock::HeldByAnother : InstanceLock::Unavailable;
}

void QtInstancePlatform::ReleaseInstanceLock() { m_lock.reset(); }

void QtInstancePlatform::LaunchDetached(const std::string& path) {
    // Not waited for; a missing or failing program is no error of ours.
    QProcess::startDetached(QString::fromStdString(path), {});
}

InstanceServer::InstanceServer(QString runtimeDir, QObject* parent)
    : QObject(parent), m_runtimeDir(std::move(runtimeDir)) {
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() { close(); }

QString InstanceServer::socketPath() const {
    return InstanceSocketPath(m_runtimeDir, QCoreApplication::applicationPid());
}

bool InstanceServer::listen(Dispatch dispatch) {
    m_dispatch = std::move(dispatch);
    const QString path = socketPath();
    // A socket of this process id can only be left by an ended process that had the same id.
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    return m_server.listen(path);
}

void InstanceServer::close() {
    if (m_server.isListening()) m_server.close();
}

void InstanceServer::accept() {
    while (QLocalSocket* raw = m_server.nextPendingConnection()) {
        QPointer<QLocalSocket> socket(raw);
        connect(raw, &QLocalSocket::disconnected, raw, &QObject::deleteLater);
        // A client that never finishes its request is dropped.
        QTimer::singleShot(kRequestReadLimitMs, raw, [socket] {
            if (socket && socket->property("tarnelServed").isNull()) socket->abort();
        });
        connect(raw, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
        // The request may have arrived before the connection was taken.
        QMetaObject::invokeMethod(this, [this, socket] { serve(socket); }, Qt::QueuedConnection);
    }
}

void InstanceServer::serve(QPointer<QLocalSocket> socket) {
    if (!socket || !socket->property("tarnelServed").isNull() ||
        socket->bytesAvailable() < kRequestSize)
        return;
    socket->setProperty("tarnelServed", true);
    uint8_t request[kRequestSize];
    socket->read(reinterpret_cast<char*>(request), kRequestSize);
    if (m_dispatch) m_dispatch(getLe32(request), getLe32(request + 4), getLe32(request + 8));
    // The sender may have given up meanwhile (its limit passed during a long dispatch).
    if (!socket || socket->state() != QLocalSocket::ConnectedState) return;
    uint8_t answer[kAnswerSize];
    putLe32(answer, kHandled);
    socket->write(reinterpret_cast<const char*>(answer), kAnswerSize);
    // Out before the dispatch's exit operation can end this process.
    socket->waitForBytesWritten(200);
    socket->disconnectFromServer();
}

}  // namespace tarnel
