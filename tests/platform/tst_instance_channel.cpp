// The instance lock and the channel to the running instance's main window, within one process:
// the sender runs on its own thread (it blocks), the instance serves on the UI thread.
#include <unistd.h>

#include <QElapsedTimer>
#include <QHostInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <future>
#include <thread>

#include "platform/instance_channel.h"

using namespace tarnel;

namespace {

struct Received {
    uint32_t message = 0, tag = 0, parameter = 0;
    int count = 0;
};

// Runs the send on another thread and serves the event loop until it returns.
bool sendFromAnotherThread(QtInstancePlatform& sender, int64_t pid, uint32_t message, uint32_t tag) {
    auto result = std::async(std::launch::async,
                             [&] { return sender.SendToMainWindow(pid, message, tag); });
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result.get();
}

}  // namespace

class TestInstanceChannel : public QObject {
    Q_OBJECT
private slots:
    void theLockIsHeldByItsOwnerAndFreedAtRelease() {
        QTemporaryDir run;
        QtInstancePlatform first(run.path()), second(run.path());
        QCOMPARE(first.TakeInstanceLock(), InstanceLock::Taken);
        QVERIFY(QFileInfo::exists(run.filePath("PD62W15R-1")));
        QCOMPARE(second.TakeInstanceLock(), InstanceLock::HeldByAnother);
        first.ReleaseInstanceLock();
        QCOMPARE(second.TakeInstanceLock(), InstanceLock::Taken);
    }

    void aLockLeftByAKilledProcessIsTakenOver() {
        QTemporaryDir run;
        // This program again, holding the lock until it is killed.
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {"--hold-lock", run.path()});
        QVERIFY(holder.waitForReadyRead(10000));
        QtInstancePlatform next(run.path());
        QCOMPARE(next.TakeInstanceLock(), InstanceLock::HeldByAnother);
        holder.kill();
        QVERIFY(holder.waitForFinished(5000));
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
        QCOMPARE(platform.FindRunningInstance("tarnel"), int64_t(100));  // nobody listens: oldest
        QFile socket(InstanceSocketPath(run.path(), 200));
        QVERIFY(socket.open(QIODevice::WriteOnly));
        QCOMPARE(platform.FindRunningInstance("tarnel"), int64_t(200));
        QCOMPARE(platform.FindRunningInstance("other"), int64_t(0));
    }

    void aRequestReachesTheDispatchAndIsAnsweredOnceHandled() {
        QTemporaryDir run;
        InstanceServer server(run.path());
        Received got;
        bool handledBeforeAnswer = false;
        QVERIFY(server.listen([&](uint32_t m, uint32_t t, uint32_t p) {
            got = {m, t, p, got.count + 1};
            handledBeforeAnswer = true;
        }));
        // User-only: nobody else may reach the window.
        QFileInfo socket(server.socketPath());
        QVERIFY(socket.exists());
        QCOMPARE(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup |
                                         QFile::WriteGroup),
                 QFileDevice::Permissions());

        QtInstancePlatform sender(run.path());
        QVERIFY(sendFromAnotherThread(sender, getpid(), kOpenMessage, kOpenTag));
        QVERIFY(handledBeforeAnswer);
        QCOMPARE(got.count, 1);
        QCOMPARE(got.message, kOpenMessage);
        QCOMPARE(got.tag, kOpenTag);
        QCOMPARE(got.parameter, 0u);
        // The socket goes when the window stops listening: later starts reach nobody.
        server.close();
        QVERIFY(!QFileInfo::exists(server.socketPath()));
        QVERIFY(!sender.SendToMainWindow(getpid(), kKillMessage, kKillTag));
    }

    void nobodyListeningMeansNotSent() {
        QTemporaryDir run;
        QtInstancePlatform sender(run.path());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!sender.SendToMainWindow(getpid(), kOpenMessage, kOpenTag));
        QVERIFY(clock.elapsed() < 3000);
    }

    void anInstanceThatNeverAnswersDoesNotHoldTheSenderBeyondItsLimit() {
        QTemporaryDir run;
        InstanceServer server(run.path());
        QVERIFY(server.listen([](uint32_t, uint32_t, uint32_t) { QTest::qWait(1500); }));
        QtInstancePlatform sender(run.path());
        sender.setSendLimit(std::chrono::milliseconds(300));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!sendFromAnotherThread(sender, getpid(), kOpenMessage, kOpenTag));
        QVERIFY(clock.elapsed() < 1500 + 3000);  // the dispatch's own wait, and no more
    }

    void aClientThatSendsHalfARequestDoesNotBlockOthers() {
        QTemporaryDir run;
        InstanceServer server(run.path());
        int count = 0;
        QVERIFY(server.listen([&](uint32_t, uint32_t, uint32_t) { ++count; }));
        QLocalSocket stray;
        stray.connectToServer(server.socketPath());
        QVERIFY(stray.waitForConnected(2000));
        stray.write("abc");
        stray.flush();
        QtInstancePlatform sender(run.path());
        QVERIFY(sendFromAnotherThread(sender, getpid(), kKillMessage, kKillTag));
        QCOMPARE(count, 1);
        // The stray one is dropped after a while, without a dispatch.
        QTRY_VERIFY_WITH_TIMEOUT(stray.state() == QLocalSocket::UnconnectedState, 5000);
        QCOMPARE(count, 1);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--hold-lock") {
        QtInstancePlatform holder(QString::fromLocal8Bit(argv[2]));
        if (holder.TakeInstanceLock() != InstanceLock::Taken) return 1;
        std::printf("locked\n");
        std::fflush(stdout);
        for (;;) ::pause();
    }
    TestInstanceChannel test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_instance_channel.moc"
