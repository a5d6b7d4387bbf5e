// The instance lock and the channel to the running instance's main window, within one process:
// the sender runs on its own thread (it blocks), the instance serves on the UI thread.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <future>
#include <thread>

#include "platform/instance_channel.h"

using namespace tarnel;

namespace {

// What the dispatch last received, and how many dispatches have happened so far.
struct Received {
    uint32_t message = 0, tag = 0, parameter = 0;
    int count = 0;
};

// Runs the send on another thread and serves the event loop until it returns.
bool sendFromAnotherThread(QtInstancePlatform& sender, int64_t pid, uint32_t message, uint32_t tag) {
    // SendToMainWindow blocks until it is answered, and the server answers from this thread's
    // event loop. Sending from this thread would therefore wait on itself, so the send runs on
    // another thread while this one keeps serving events in 10 ms slices.
    auto result = std::async(std::launch::async,
                             [&] { return sender.SendToMainWindow(pid, message, tag); });
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result.get();
}

// A client of the instance's socket written by hand, for what the sender never does.
struct RawClient {
    // -1 when the connection failed, because the constructor closes the socket in that case; tests
    // check fd >= 0 before using it.
    int fd = -1;
    explicit RawClient(const QString& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The name is copied without a terminator. The address was zero-filled, so the bytes after
        // the name end it, and the whole struct's size is passed to connect.
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) close();
    }
    ~RawClient() { close(); }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    bool send(const QByteArray& bytes) const {
        // MSG_NOSIGNAL makes a write to a connection the server has closed return an error instead
        // of raising SIGPIPE in the test process. Only a send that takes every byte at once counts
        // as success.
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // What the instance sent until it closed the connection (serving its events meanwhile).
    QByteArray receiveUntilClosed(int limitMs) const {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < limitMs) {
            // The server lives on this thread too, so its events must be served here or it would
            // never read or answer.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char buffer[64];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // recv returns 0 when the server closes the connection, and less than 0 on error;
            // either way, what arrived so far is the result.
            if (n <= 0) return got;
            got.append(buffer, n);
        }
        // The marker makes any comparison with expected bytes fail when the connection is still
        // open at the limit.
        return got + "(still open)";
    }
};

// Three 32-bit values, least significant byte first, 12 bytes in all; for example, a parameter of
// 7 is written as 07 00 00 00.
QByteArray request(uint32_t message, uint32_t tag, uint32_t parameter) {
    QByteArray bytes;
    for (uint32_t v : {message, tag, parameter})
        for (int i = 0; i < 4; ++i) bytes.append(char(v >> (8 * i)));
    return bytes;
}

// The value 1 in the same byte order, the whole answer a client gets after its dispatch.
const QByteArray kAnswer("\x01\x00\x00\x00", 4);

}  // namespace

class TestInstanceChannel : public QObject {
    Q_OBJECT
private slots:
    void theLockIsHeldByItsOwnerAndFreedAtRelease() {
        QTemporaryDir run;
        QtInstancePlatform first(run.path()), second(run.path());
        QCOMPARE(first.TakeInstanceLock(), InstanceLock::Taken);
        // Taking the lock creates a file of that name in the runtime folder.
        QVERIFY(QFileInfo::exists(run.filePath("PD62W15R-1")));
        // The lock belongs to the object that took it, not to the process: a second object in the
        // same process is refused until the first releases it.
        QCOMPARE(second.TakeInstanceLock(), InstanceLock::HeldByAnother);
        first.ReleaseInstanceLock();
        QCOMPARE(second.TakeInstanceLock(), InstanceLock::Taken);
    }

    void aLockLeftByAKilledProcessIsTakenOver() {
        QTemporaryDir run;
        // This program again, holding the lock until it is killed.
        QProcess holder;
        // Starts this test program again with --hold-lock (see main), which prints a line only
        // once it holds the lock; waiting for readable output waits for that line.
        holder.start(QCoreApplication::applicationFilePath(), {"--hold-lock", run.path()});
        QVERIFY(holder.waitForReadyRead(10000));
        QtInstancePlatform next(run.path());
        QCOMPARE(next.TakeInstanceLock(), InstanceLock::HeldByAnother);
        holder.kill();
        QVERIFY(holder.waitForFinished(5000));
        // Killing the holder leaves its file behind, so taking over cannot depend on the file
        // being gone.
        QVERIFY(QFileInfo::exists(run.filePath("PD62W15R-1")));  // left behind
        QCOMPARE(next.TakeInstanceLock(), InstanceLock::Taken);
    }

    void aLockInAMissingFolderIsUnavailable() {
        QtInstancePlatform platform("/nonexistent/run");
        QCOMPARE(platform.TakeInstanceLock(), InstanceLock::Unavailable);
    }

    void theInstanceListeningInThisRuntimeFolderComesFirst() {
        // Two processes of the program: the older one runs in another session (its window
        // listens in another runtime folder), the newer one in ours.
        QTemporaryDir proc, run;
        // Builds a fake /proc entry: an exe link, whose target need not exist, and a stat line
        // whose 22nd field, the start time, is `start`.
        auto addProcess = [&](int pid, int start) {
            const QString dir = proc.filePath(QString::number(pid));
            QDir().mkpath(dir);
            QFile::link("/usr/bin/tarnel", dir + "/exe");
            QFile stat(dir + "/stat");
            QVERIFY(stat.open(QIODevice::WriteOnly));
            stat.write(QByteArray::number(pid) + " (tarnel) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 " +
                       QByteArray::number(start) + " 100 10\n");
        };
        addProcess(100, 10);
        addProcess(200, 20);
        QtInstancePlatform platform(run.path(), proc.path());
        // With no socket for either process, the earlier start wins: pid 100, started at 10,
        // before pid 200, started at 20.
        QCOMPARE(platform.FindRunningInstance("tarnel"), int64_t(100));  // nobody listens: oldest
        // Once something exists at pid 200's socket path in this runtime folder (here a plain
        // file), 200 is chosen despite its later start.
        QFile socket(InstanceSocketPath(run.path(), 200));
        QVERIFY(socket.open(QIODevice::WriteOnly));
        QCOMPARE(platform.FindRunningInstance("tarnel"), int64_t(200));
        // No process of that name gives 0.
        QCOMPARE(platform.FindRunningInstance("other"), int64_t(0));
    }

    void aRequestReachesTheDispatchAndIsAnsweredOnceHandled() {
        QTemporaryDir run;
        InstanceServer server(run.path());
        Received got;
        bool handledBeforeAnswer = false;
        // The callback is the dispatch. It sets handledBeforeAnswer, which is checked right after
        // the send returns true, showing the answer came only after the dispatch ran.
        QVERIFY(server.listen([&](uint32_t m, uint32_t t, uint32_t p) {
            got = {m, t, p, got.count + 1};
            handledBeforeAnswer = true;
        }));
        // User-only: nobody else may reach the window.
        QFileInfo socket(server.socketPath());
        QVERIFY(socket.exists());
        // No group or other read/write bits may be set on the socket file.
        QCOMPARE(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup |
                                         QFile::WriteGroup),
                 QFileDevice::Permissions());

        QtInstancePlatform sender(run.path());
        // The instance is this very process, so the sender targets the socket for its own pid.
        QVERIFY(sendFromAnotherThread(sender, getpid(), kOpenMessage, kOpenTag));
        QVERIFY(handledBeforeAnswer);
        QCOMPARE(got.count, 1);
        QCOMPARE(got.message, kOpenMessage);
        QCOMPARE(got.tag, kOpenTag);
        // SendToMainWindow carries no parameter, so the dispatch sees 0.
        QCOMPARE(got.parameter, 0u);
        // The socket goes when the window stops listening: later starts reach nobody.
        server.close();
        QVERIFY(!QFileInfo::exists(server.socketPath()));
        // Called directly, since no server is left to answer and nothing can block.
        QVERIFY(!sender.SendToMainWindow(getpid(), kKillMessage, kKillTag));
    }

    void nobodyListeningMeansNotSent() {
        QTemporaryDir run;
        QtInstancePlatform sender(run.path());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!sender.SendToMainWindow(getpid(), kOpenMessage, kOpenTag));
        // With no socket to connect to, the send fails without waiting, well under 3 s.
        QVERIFY(clock.elapsed() < 3000);
    }

    void anInstanceThatNeverAnswersDoesNotHoldTheSenderBeyondItsLimit() {
        QTemporaryDir run;
        InstanceServer server(run.path());
        // qWait keeps processing events during its 1.5 s, so the dispatch holds the answer back
        // without freezing the loop.
        QVERIFY(server.listen([](uint32_t, uint32_t, uint32_t) { QTest::qWait(1500); }));
        QtInstancePlatform sender(run.path());
        // 300 ms, shorter than the dispatch's wait, so the sender gives up before any answer.
        sender.setSendLimit(std::chrono::milliseconds(300));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!sendFromAnotherThread(sender, getpid(), kOpenMessage, kOpenTag));
        // sendFromAnotherThread serves events until the sender returns, and the dispatch's 1.5 s
        // wait runs inside that serving. The bound therefore allows for that wait plus a margin,
        // not just the 300 ms limit.
        QVERIFY(clock.elapsed() < 1500 + 3000);  // the dispatch's own wait, and no more
    }

    void aClientThatSendsHalfARequestDoesNotBlockOthers() {
        QTemporaryDir run;
        InstanceServer server(run.path());
        int count = 0;
        QVERIFY(server.listen([&](uint32_t, uint32_t, uint32_t) { ++count; }));
        // Sends 3 of a request's 12 bytes and never sends the rest.
        RawClient stray(server.socketPath());
        QVERIFY(stray.fd >= 0);
        QVERIFY(stray.send("abc"));
        QtInstancePlatform sender(run.path());
        // A complete request from another client is dispatched while the stray one is still
        // pending.
        QVERIFY(sendFromAnotherThread(sender, getpid(), kKillMessage, kKillTag));
        QCOMPARE(count, 1);
        // The stray one is dropped after a while, without a dispatch.
        QCOMPARE(stray.receiveUntilClosed(5000), QByteArray());
        QCOMPARE(count, 1);
    }

    // The bytes of a client are its own: a request may come in pieces or be followed by more.
    void aRequestIsTakenWholeHoweverItArrives_data() {
        QTest::addColumn<QList<QByteArray>>("pieces");
        const QByteArray kill = request(kKillMessage, kKillTag, 7);
        QList<QByteArray> oneByOne;
        // The 12 bytes of the request, each sent separately.
        for (char c : kill) oneByOne << QByteArray(1, c);
        QTest::newRow("byte by byte") << oneByOne;
        // After the request come 4096 more bytes; they must not cause a second dispatch, and the
        // answer must still be exactly kAnswer.
        QTest::newRow("with bytes after it") << QList<QByteArray>{kill + QByteArray(4096, '\xff')};
    }
    void aRequestIsTakenWholeHoweverItArrives() {
        QFETCH(QList<QByteArray>, pieces);
        QTemporaryDir run;
        InstanceServer server(run.path());
        QList<Received> got;
        QVERIFY(server.listen([&](uint32_t m, uint32_t t, uint32_t p) {
            got << Received{m, t, p, 1};
        }));
        RawClient client(server.socketPath());
        for (const QByteArray& piece : pieces) {
            QVERIFY(client.send(piece));
            // The short wait lets the server read each piece on its own instead of all at once.
            QTest::qWait(5);
        }
        QCOMPARE(client.receiveUntilClosed(5000), kAnswer);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].message, kKillMessage);
        QCOMPARE(got[0].tag, kKillTag);
        QCOMPARE(got[0].parameter, 7u);
    }

    // A message box in a dispatch runs a loop of its own: a second start is served inside it,
    // and a sender that left before its answer costs the instance nothing.
    void requestsAreServedInsideAModalDispatch() {
        QTemporaryDir run;
        InstanceServer server(run.path());
        QList<uint32_t> handled;
        // The open dispatch runs a nested loop that ends once the kill has been handled, or after
        // 5 s at most. The message is appended only after that loop returns, so the expected order
        // is kill, then open.
        QVERIFY(server.listen([&](uint32_t message, uint32_t, uint32_t) {
            if (message == kOpenMessage) {
                QEventLoop modal;  // as a message box's
                QTimer poll;
                QObject::connect(&poll, &QTimer::timeout, &modal, [&] {
                    if (handled.contains(kKillMessage)) modal.quit();
                });
                poll.start(10);
                QTimer::singleShot(5000, &modal, &QEventLoop::quit);
                modal.exec();
            }
            handled << message;
        }));
        {
            // This client sends an open request and is destroyed at the end of the block, closing
            // its connection before it can be answered.
            RawClient gone(server.socketPath());
            QVERIFY(gone.send(request(kOpenMessage, kOpenTag, 0)));
        }
        QtInstancePlatform sender(run.path());
        // The second sender starts 200 ms later on another thread. It can only be served inside
        // the open dispatch's nested loop, which QTRY keeps running by processing events.
        auto second = std::async(std::launch::async, [&] {
            QThread::msleep(200);
            return sender.SendToMainWindow(getpid(), kKillMessage, kKillTag);
        });
        QTRY_COMPARE_WITH_TIMEOUT(handled, (QList<uint32_t>{kKillMessage, kOpenMessage}), 5000);
        QVERIFY(second.get());
        // Answering a client that had already gone left the server listening.
        QVERIFY(server.isListening());
        // A third request is still served normally afterwards.
        QVERIFY(sendFromAnotherThread(sender, getpid(), kKillMessage, kKillTag));
        QCOMPARE(handled.size(), 3);
    }

    // The exit operation stops listening from inside its dispatch: its sender is still answered.
    void aDispatchThatClosesTheServerIsStillAnswered() {
        QTemporaryDir run;
        InstanceServer server(run.path());
        // The dispatch closes the server it belongs to; the send below must still return true.
        QVERIFY(server.listen([&](uint32_t, uint32_t, uint32_t) { server.close(); }));
        QtInstancePlatform sender(run.path());
        QVERIFY(sendFromAnotherThread(sender, getpid(), kKillMessage, kKillTag));
        QVERIFY(!server.isListening());
        QVERIFY(!QFileInfo::exists(server.socketPath()));
    }

    void aSocketLeftByAnEndedProcessOfThisIdIsReplaced() {
        QTemporaryDir run;
        InstanceServer server(run.path());
        {  // bound and never closed by its path: what a killed process leaves
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(server.socketPath());
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        }
        QVERIFY(QFileInfo::exists(server.socketPath()));
        int count = 0;
        // listen must replace the leftover file; its error text is shown if it fails.
        QVERIFY2(server.listen([&](uint32_t, uint32_t, uint32_t) { ++count; }),
                 qPrintable(server.errorString()));
        QtInstancePlatform sender(run.path());
        QVERIFY(sendFromAnotherThread(sender, getpid(), kOpenMessage, kOpenTag));
        QCOMPARE(count, 1);
    }

    void aSocketThatCannotBeMadeIsReportedByItsPath_data() {
        QTest::addColumn<QString>("runtimeDir");
        QTest::newRow("missing folder") << QStringLiteral("/nonexistent/run");
        // 121 characters, longer than sun_path in sockaddr_un holds on Linux.
        QTest::newRow("name too long for a socket") << QString(120, 'r').prepend('/');
    }
    void aSocketThatCannotBeMadeIsReportedByItsPath() {
        QFETCH(QString, runtimeDir);
        InstanceServer server(runtimeDir);
        QVERIFY(!server.listen([](uint32_t, uint32_t, uint32_t) {}));
        QVERIFY(!server.isListening());
        // The error must name the socket path it could not make.
        QVERIFY2(server.errorString().contains(server.socketPath()),
                 qPrintable(server.errorString()));
        // A sender aimed at the same folder fails as well.
        QVERIFY(!QtInstancePlatform(runtimeDir).SendToMainWindow(getpid(), kOpenMessage, kOpenTag));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Launched with these arguments, the program acts as the lock holder for
    // aLockLeftByAKilledProcessIsTakenOver instead of running the tests.
    if (argc == 3 && QByteArray(argv[1]) == "--hold-lock") {
        QtInstancePlatform holder(QString::fromLocal8Bit(argv[2]));
        if (holder.TakeInstanceLock() != InstanceLock::Taken) return 1;
        std::printf("locked\n");
        // Flushed at once, since the parent waits for this output before it goes on.
        std::fflush(stdout);
        // Blocks forever; only the parent's kill ends it.
        for (;;) ::pause();
    }
    TestInstanceChannel test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_instance_channel.moc"
