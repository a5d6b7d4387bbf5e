// The running instance is found in the process list: the oldest process of this user whose
// executable has the program's file name.
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "platform/process_list.h"

using namespace tarnel;
namespace fs = std::filesystem;

class TestProcessList : public QObject {
    Q_OBJECT

    // A made-up /proc entry: its executable link and a stat line whose start time is `start`.
    static void addProcess(const fs::path& root, int pid, const std::string& exe,
                           unsigned long long start, const std::string& comm = "tarnel") {
        fs::path dir = root / std::to_string(pid);
        fs::create_directories(dir);
        fs::create_symlink(exe, dir / "exe");
        std::ofstream(dir / "stat") << pid << " (" << comm << ") S 1 2 3 4 5 6 7 8 9 10 11 12 13 "
                                    << "20 0 1 0 0 " << start << " 1000 100\n";
    }

private slots:
    void oldestOfTheSameNameWins() {
        QTemporaryDir tmp;
        const fs::path root = tmp.path().toStdString();
        addProcess(root, 300, "/usr/bin/tarnel", 900);
        addProcess(root, 200, "/opt/x/TARNEL", 500, "odd) name (x");  // oldest, other case
        addProcess(root, 100, "/usr/bin/tarnelctl", 10);              // another program
        addProcess(root, 400, "/usr/bin/tarnel (deleted)", 700);      // replaced on disk
        fs::create_directories(root / "self");                        // not a process
        fs::create_directories(root / "500");                         // ended: no exe link
        QCOMPARE(FindOldestProcess(root.string(), "tarnel", getuid()), int64_t(200));
        fs::remove_all(root / "200");
        QCOMPARE(FindOldestProcess(root.string(), "tarnel", getuid()), int64_t(400));
        // Only this user's processes count.
        QCOMPARE(FindOldestProcess(root.string(), "tarnel", getuid() + 1), int64_t(0));
    }

    void equalStartsTakeTheLowerIdAndBadStatsArePassedOver() {
        QTemporaryDir tmp;
        const fs::path root = tmp.path().toStdString();
        addProcess(root, 31, "/b/tarnel", 50);
        addProcess(root, 30, "/b/tarnel", 50);
        fs::create_directories(root / "20");
        fs::create_symlink("/b/tarnel", root / "20/exe");
        std::ofstream(root / "20/stat") << "20 (tarnel) S 1 2";  // cut short
        QCOMPARE(FindOldestProcess(root.string(), "tarnel", getuid()), int64_t(30));
    }

    void anUnreadableListFindsNothing() {
        QCOMPARE(FindOldestProcess("/nonexistent/proc", "tarnel", getuid()), int64_t(0));
    }

    void findsARealProcessOfThisProgram() {
        const std::string self = fs::read_symlink("/proc/self/exe").filename().string();
        int64_t pid = FindOldestProcess("/proc", self, getuid());
        QVERIFY(pid > 0);
        QVERIFY(pid <= getpid() || fs::exists("/proc/" + std::to_string(pid)));
    }
};

QTEST_GUILESS_MAIN(TestProcessList)
#include "tst_process_list.moc"
