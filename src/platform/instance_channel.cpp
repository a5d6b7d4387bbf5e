#include "platform/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/le_bytes.h"
#include "platform/process_list.h"

namespace tarnel {
namespace {

constexpr size_t kRequestSize = 12;
constexpr size_t kAnswerSize = 4;
constexpr uint32_t kHandled = 1;
// A client that does not finish its request in this time is dropped.
constexpr int kRequestReadLimitMs = 2000;
// Clients open at once (each waiting for its request or its answer); a further one is closed at
// once, so a flood of connections cannot use up this process's files.
constexpr size_t kMaxClients = 64;
// After running out of files for a new connection, the listening socket rests this long.
constexpr int kAcceptRestMs = 100;

using Clock = std::chrono::steady_clock;

// The address of `path`; false when the name does not fit a socket address.
bool socketAddress(const QString& path, sockaddr_un& address) {
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Closes a descriptor once. A close interrupted by a signal has released the descriptor all the
// same on this system, so it is never retried (a retry could close another thread's new file).
void closeFd(int fd) {
    if (fd >= 0) ::close(fd);
}

struct FdGuard {
    int fd;
    ~FdGuard() { closeFd(fd); }
};

// Waits until `fd` is ready for `events` or `deadline` has passed; false on timeout or error.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, int(std::min<long long>(left, 60000)));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) continue;  // the time left is measured again
        return (p.revents & (POLLERR | POLLNVAL)) == 0 || (p.revents & events) != 0;
    }
}

bool connectBy(int fd, const sockaddr_un& address, Clock::time_point deadline) {
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return true;
        if (errno == EISCONN) return true;
        if (errno == EAGAIN) {
            // The instance's queue of connections is full: try again shortly, within the limit.
            if (Clock::now() + std::chrono::milliseconds(10) >= deadline) return false;
            ::poll(nullptr, 0, 10);
            continue;
        }
        if (errno != EINPROGRESS && errno != EINTR) return false;
        // The connection completes on its own; its result is the socket's error.
        if (!waitFor(fd, POLLOUT, deadline)) return false;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return false;
        return error == 0;
    }
}

// Moves `size` bytes, `step(done)` sending or receiving from byte `done` on, waiting for `event`
// while the socket has no room or nothing yet, until `deadline`.
template <typename Step>
bool transferAllBy(int fd, short event, size_t size, Clock::time_point deadline, Step step) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, event, deadline)) return false;
        } else {
            return false;  // closed before the whole of it, or broken
        }
    }
    return true;
}

bool sendAllBy(int fd, const uint8_t* data, size_t size, Clock::time_point deadline) {
    return transferAllBy(fd, POLLOUT, size, deadline,
                         [&](size_t done) { return ::send(fd, data + done, size - done, MSG_NOSIGNAL); });
}

bool receiveAllBy(int fd, uint8_t* data, size_t size, Clock::time_point deadline) {
    return transferAllBy(fd, POLLIN, size, deadline, [&](size_t done) { return ::recv(fd, data + done, size - done, 0); });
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
    const Clock::time_point deadline = Clock::now() + m_sendLimit;
    sockaddr_un address;
    if (!socketAddress(path, address)) return false;
    const FdGuard socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0 || !connectBy(socket.fd, address, deadline)) return false;
    uint8_t request[kRequestSize];
    putLe32(request, message);
    putLe32(request + 4, tag);
    putLe32(request + 8, 0);
    if (!sendAllBy(socket.fd, request, kRequestSize, deadline)) return false;
    uint8_t answer[kAnswerSize];
    if (!receiveAllBy(socket.fd, answer, kAnswerSize, deadline)) return false;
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

// One connection: its request as far as it has come, and its time limit.
class InstanceServer::Client : public QObject {
public:
    Client(int fd, QObject* parent)
        : QObject(parent), fd(fd), notifier(fd, QSocketNotifier::Read, this), deadline(this) {
        deadline.setSingleShot(true);
    }
    ~Client() override { release(); }
    void release() {
        notifier.setEnabled(false);
        deadline.stop();
        closeFd(fd);
        fd = -1;
    }

    int fd;
    QSocketNotifier notifier;
    QTimer deadline;
    uint8_t request[kRequestSize] = {};
    size_t received = 0;
};

InstanceServer::InstanceServer(QString runtimeDir, QObject* parent)
    : QObject(parent), m_runtimeDir(std::move(runtimeDir)) {}

// Clients still open are the server's children and go with it.
InstanceServer::~InstanceServer() { close(); }

QString InstanceServer::socketPath() const {
    return InstanceSocketPath(m_runtimeDir, QCoreApplication::applicationPid());
}

bool InstanceServer::fail(const QString& path, const char* what, int error) {
    m_error = QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, qt_error_string(error));
    return false;
}

bool InstanceServer::listen(Dispatch dispatch) {
    const QString path = socketPath();
    if (isListening()) return fail(path, "already listening on", EBUSY);
    m_dispatch = std::move(dispatch);
    sockaddr_un address;
    if (!socketAddress(path, address)) return fail(path, "cannot name a socket", ENAMETOOLONG);
    // A socket of this process id can only be left by an ended process that had the same id.
    if (::unlink(address.sun_path) != 0 && errno != ENOENT)
        return fail(path, "cannot remove the old socket", errno);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return fail(path, "cannot make a socket for", errno);
    FdGuard guard{fd};
#ifdef __linux__
    // User-only from its creation: here the socket file takes the socket's own mode. The mode is
    // set on the file again once it exists, for the systems where it does not.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) return fail(path, "cannot restrict", errno);
#endif
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return fail(path, "cannot bind", errno);
    if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        ::unlink(address.sun_path);
        return fail(path, "cannot listen on", error);
    }
    guard.fd = -1;
    m_listenFd = fd;
    m_listenPath = path;
    m_error.clear();
    m_listenNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_listenNotifier.get(), &QSocketNotifier::activated, this, &InstanceServer::accept);
    return true;
}

void InstanceServer::close() {
    if (!isListening()) return;
    m_listenNotifier.reset();
    closeFd(m_listenFd);
    m_listenFd = -1;
    ::unlink(QFile::encodeName(m_listenPath).constData());
    m_listenPath.clear();
}

void InstanceServer::accept() {
    while (isListening()) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The waiting connection stays queued; rest instead of being woken for it at once.
                m_listenNotifier->setEnabled(false);
                QTimer::singleShot(kAcceptRestMs, this, [this] {
                    if (m_listenNotifier) m_listenNotifier->setEnabled(true);
                });
            }
            return;  // none left (or none to be had now)
        }
        if (m_clients.size() >= kMaxClients) {
            closeFd(fd);
            continue;
        }
        auto* client = new Client(fd, this);
        m_clients.push_back(client);
        connect(&client->notifier, &QSocketNotifier::activated, this,
                [this, client] { received(client); });
        // A client that never finishes its request is dropped.
        connect(&client->deadline, &QTimer::timeout, this, [this, client] { drop(client); });
        client->deadline.start(kRequestReadLimitMs);
    }
}

void InstanceServer::received(Client* client) {
    while (client->received < kRequestSize) {
        const ssize_t n = ::recv(client->fd, client->request + client->received,
                                 kRequestSize - client->received, 0);
        if (n > 0) {
            client->received += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;  // the rest comes later
        } else {
            drop(client);  // gone (or broken) before its whole request
            return;
        }
    }
    // Whatever the client sends after its request is never read.
    client->notifier.setEnabled(false);
    client->deadline.stop();
    const uint8_t* r = client->request;
    const Dispatch dispatch = m_dispatch;  // listen() may replace it during a modal loop
    QPointer<Client> alive(client);
    if (dispatch) dispatch(getLe32(r), getLe32(r + 4), getLe32(r + 8));
    if (!alive) return;  // the server itself went during the dispatch
    // The sender may have given up meanwhile (its limit passed during a long dispatch): the
    // answer then fails without a signal and is forgotten. The socket's buffer is empty, so the
    // four bytes are out before anything that follows (the exit operation's end of the process).
    uint8_t answer[kAnswerSize];
    putLe32(answer, kHandled);
    ssize_t n;
    do {
        n = ::send(client->fd, answer, kAnswerSize, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    drop(client);
}

void InstanceServer::drop(Client* client) {
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
    client->release();
    client->deleteLater();
}

}  // namespace tarnel
