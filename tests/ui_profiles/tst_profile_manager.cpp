// The profile manager against the simulated keyboard: the rows and the tick at opening, Add,
// Load and Delete, Apply and OK (settings, the keyboard's active profile, the reload), Cancel,
// the refusals, closing from outside and a skin picture that cannot be loaded.
#include <QHeaderView>
#include <QProcess>
#include <QTableWidget>
#include <QtTest>
#include <filesystem>

#include "profile_test_host.h"
#include "storage/profile_file.h"
#include "storage/profile_list.h"
#include "ui/editors/profile_dlg.h"
#include "ui/skin/png_button.h"
#include "ui/skin/skin_failure.h"

using namespace tarnel;
using namespace tarnel::testing;

namespace {

using Dlg = CTarnel_DlgProfile;

void tick(Dlg& dialog, int row, bool on = true) {
    dialog.list()->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void click(Dlg& dialog, int id) {
    QTest::mouseClick(dialog.button(id), Qt::LeftButton);
}

std::vector<int> tickedRows(const Dlg& dialog) {
    std::vector<int> rows;
    for (int r = 0; r < dialog.list()->rowCount(); ++r)
        if (dialog.list()->item(r, 0)->checkState() == Qt::Checked) rows.push_back(r);
    return rows;
}

// A file the user picks with Load (its contents do not matter: Load does not open it).
std::string loadedFile(Host& host, const char* name) {
    const std::string path = QDir(host.tmp.path()).filePath(QString::fromLatin1(name)).toStdString();
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    return path;
}

}  // namespace

class ProfileManagerTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheKeyboardsProfileTicked_data() {
        QTest::addColumn<int>("active");
        QTest::newRow("profile 0") << 0;
        QTest::newRow("profile 1") << 1;
        QTest::newRow("profile 2") << 2;
    }
    void opensWithTheKeyboardsProfileTicked() {
        QFETCH(int, active);
        Host host;
        QVERIFY(host.connected);
        host.keyboard.setActiveProfile(active);
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            QVERIFY(host.dialogs().managerOpen());
                            QCOMPARE(tickedRows(dialog), std::vector<int>{active});
                            QVERIFY(!dialog.pendingChanges());
                            QVERIFY(!dialog.button(Dlg::IdApply)->isEnabled());
                            if (active == 1) {
                                QVERIFY(dialog.grab().save(ShotPath("profile_manager.png")));
                            }
                            dialog.reject();
                        });
        QVERIFY(!host.dialogs().managerOpen());
        // The rows are the cache files of the three slots.
        QCOMPARE(dialog.list()->rowCount(), 3);
        const QString folder = QString::fromStdString(host.context.paths.userDataDir) + "/";
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(dialog.list()->item(r, 1)->text(), QStringLiteral("$Profile%1").arg(r));
            QCOMPARE(dialog.list()->item(r, 2)->text(), folder);
        }
        QCOMPARE(dialog.list()->horizontalHeaderItem(0)->text(), QStringLiteral("激活"));
        QCOMPARE(dialog.list()->horizontalHeaderItem(1)->text(), QStringLiteral("名称"));
        QCOMPARE(dialog.list()->horizontalHeaderItem(2)->text(), QStringLiteral("路径"));
        QCOMPARE(dialog.list()->columnWidth(0), 60);
        QCOMPARE(dialog.list()->columnWidth(1), 120);
    }

    // The buttons' captions are pictures: each gets a name from the language file, for the
    // keyboard and screen-reader user.
    void everyControlIsNamed() {
        Host host;
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            QVERIFY(!dialog.list()->accessibleName().isEmpty());
                            for (int id : {Dlg::IdAdd, Dlg::IdLoad, Dlg::IdDelete, Dlg::IdApply, Dlg::IdOk, Dlg::IdCancel}) {
                                const QString name = dialog.button(id)->accessibleName();
                                QVERIFY2(!name.isEmpty() && name != "#Error", qPrintable(QString::number(id)));
                            }
                        });
    }

    void aKeyboardThatCannotBeAskedTicksNothing() {
        Host host;
        host.keyboard.unplug();
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            QVERIFY(tickedRows(dialog).empty());
                            dialog.reject();
                        });
    }

    void deleteWithoutSelectionDoesNothing() {
        Host host;
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            dialog.list()->clearSelection();
                            click(dialog, Dlg::IdDelete);
                            QCOMPARE(dialog.list()->rowCount(), 3);
                            QVERIFY(!dialog.pendingChanges());
                            QVERIFY(!dialog.button(Dlg::IdApply)->isEnabled());
                            dialog.reject();
                        });
        QVERIFY(host.prompter.asked.empty());
    }

    // Only added files can be removed; an onboard row stays (with a word why) so that every
    // row keeps the index of its slot.
    void deleteRemovesOnlyAddedRows() {
        Host host;
        const std::string extra = loadedFile(host, "extra.zkp");
        host.files.answers = {extra};
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            click(dialog, Dlg::IdLoad);
                            QCOMPARE(dialog.list()->rowCount(), 4);
                            dialog.list()->selectRow(0);
                            click(dialog, Dlg::IdDelete);
                            QCOMPARE(dialog.list()->rowCount(), 4);
                            QCOMPARE(host.prompter.asked, std::vector<std::string>{kProfileDeleteSlotKey});
                            dialog.list()->selectRow(3);
                            click(dialog, Dlg::IdDelete);
                            QCOMPARE(dialog.list()->rowCount(), 3);
                            QCOMPARE(dialog.rowPaths().size(), size_t(3));
                            QVERIFY(dialog.button(Dlg::IdApply)->isEnabled());
                            dialog.reject();
                        });
    }

    // Four rows: their paths under PROFILE01..04, the count under PROFILE00; the ticked row's
    // slot becomes the keyboard's active profile and the image is loaded from it.
    void applyStoresTheRowsAndSwitches() {
        Host host;
        const std::string extra = loadedFile(host, "games.bin");
        host.files.answers = {extra};
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            click(dialog, Dlg::IdLoad);
                            tick(dialog, 2);
                            QCOMPARE(tickedRows(dialog), std::vector<int>{2});
                            QVERIFY(dialog.pendingChanges());
                            click(dialog, Dlg::IdApply);
                            QVERIFY(!dialog.pendingChanges());
                            QVERIFY(!dialog.button(Dlg::IdApply)->isEnabled());
                            QVERIFY(dialog.isVisible());
                            dialog.reject();
                        });
        const std::string user = host.context.paths.userDataDir;
        QCOMPARE(ReadProfileList(host.settings),
                 (std::vector<std::string>{user + "/$Profile0", user + "/$Profile1", user + "/$Profile2", extra}));
        QCOMPARE(host.settings.readText("PROFILES", "PROFILE00"), std::optional<std::string>("4"));
        QCOMPARE(host.keyboardActiveProfile(), 2);
        // Loaded from the keyboard: the new slot's cache file was written from its key tables.
        QVERIFY(std::filesystem::exists(user + "/$Profile2"));
        QVERIFY(!host.requestsOf(CmdCodeReadKeyTable).empty());
        for (const char* call : {"refresh", "clean", "SyncProfileButtons", "ShowActiveProfileName", "SetApplyPending 0"})
            QVERIFY2(host.window.called(call), call);
        QVERIFY(host.prompter.asked.empty());
    }

    void okAppliesAndCloses() {
        Host host;
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            tick(dialog, 1);
                            click(dialog, Dlg::IdOk);
                        });
        QVERIFY(!host.dialogs().managerOpen());
        QCOMPARE(host.keyboardActiveProfile(), 1);
        QCOMPARE(host.settings.readText("PROFILES", "PROFILE00"), std::optional<std::string>("3"));
    }

    // The main window reloads as on connection (its reload also refuses Apply after a failed
    // read and reads the lighting); the dialog then loads nothing itself.
    void applyUsesTheWindowsReload() {
        Host host;
        host.window.reloadsItself = true;
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            tick(dialog, 1);
                            host.keyboard.clearLog();
                            click(dialog, Dlg::IdOk);
                        });
        QCOMPARE(host.keyboardActiveProfile(), 1);
        QVERIFY(host.window.called("ReloadProfile"));
        QVERIFY(host.requestsOf(CmdCodeReadKeyTable).empty());
        QVERIFY(!host.window.called("SyncProfileButtons"));
        QVERIFY(host.window.called("SetApplyPending 0"));
    }

    // Enter is OK (the tick is applied), Escape is Cancel (nothing stored).
    void enterIsOkAndEscapeIsCancel_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("active");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 1;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
    }
    void enterIsOkAndEscapeIsCancel() {
        QFETCH(int, key);
        QFETCH(int, active);
        Host host;
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            tick(dialog, 1);
                            dialog.list()->setFocus();
                            QTest::keyClick(dialog.list(), Qt::Key(key));
                            QVERIFY(!dialog.isVisible());
                        });
        QCOMPARE(host.keyboardActiveProfile(), active);
        QCOMPARE(host.settings.writeCount() > 0, active == 1);
    }

    // No row ticked: the keyboard keeps its profile, the image is still loaded from it.
    void applyWithoutTickKeepsTheProfileButReloads() {
        Host host;
        host.keyboard.setActiveProfile(1);
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            tick(dialog, 1, false);
                            QVERIFY(tickedRows(dialog).empty());
                            QVERIFY(dialog.button(Dlg::IdApply)->isEnabled());
                            host.keyboard.clearLog();
                            click(dialog, Dlg::IdApply);
                            dialog.reject();
                        });
        QCOMPARE(host.keyboardActiveProfile(), 1);
        QVERIFY(host.requestsOf(CmdCodeWriteInfo).empty());
        QCOMPARE(int(host.requestsOf(CmdCodeReadKeyTable).size()) > 0, true);
        QVERIFY(std::filesystem::exists(host.context.paths.userDataDir + "/$Profile1"));
    }

    // A tick on a row beyond the keyboard's three slots is refused with a word why; the tick
    // stays where it was and Apply leaves the keyboard's active profile alone.
    void aTickOnAFourthRowIsRefused() {
        Host host;
        host.files.answers = {loadedFile(host, "fourth.zkp")};
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            click(dialog, Dlg::IdLoad);
                            host.keyboard.clearLog();
                            tick(dialog, 3);
                            QCOMPARE(tickedRows(dialog), std::vector<int>{0});
                            QCOMPARE(dialog.tickedRow(), 0);
                            QCOMPARE(host.prompter.asked, std::vector<std::string>{kProfileTickNoSlotKey});
                            QVERIFY(host.keyboard.requests().empty());
                            click(dialog, Dlg::IdOk);
                        });
        // Apply keeps row 0's tick: profile 0 is written again, never a fourth profile.
        for (const sim::Frame& write : host.requestsOf(CmdCodeWriteInfo))
            QCOMPARE(int(write[8 + kInfoActiveProfileOffset]), 0);
        QCOMPARE(host.keyboardActiveProfile(), 0);
    }

    // Add writes a default profile file where the user chose; Cancel keeps the file and stores
    // nothing.
    void cancelAfterAddKeepsTheFileAndStoresNothing() {
        Host host;
        const std::string chosen = host.context.paths.userDataDir + "/Racing.zkp";
        host.files.answers = {chosen};
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            click(dialog, Dlg::IdAdd);
                            QCOMPARE(dialog.list()->rowCount(), 4);
                            QCOMPARE(dialog.list()->item(3, 1)->text(), QStringLiteral("Racing"));
                            QVERIFY(dialog.button(Dlg::IdApply)->isEnabled());
                            QVERIFY(dialog.grab().save(ShotPath("profile_manager_added.png")));
                            click(dialog, Dlg::IdCancel);
                        });
        QVERIFY(!host.dialogs().managerOpen());
        QCOMPARE(ValidateFile(chosen, nullptr), int(ValidateOk));
        QCOMPARE(std::filesystem::file_size(chosen), std::uintmax_t(0x8040));
        QCOMPARE(host.settings.writeCount(), 0);
        QVERIFY(host.requestsOf(CmdCodeWriteInfo).empty());
        // What the save dialog was asked.
        QCOMPARE(host.files.saves.size(), size_t(1));
        const ProfileFileRequest& asked = host.files.saves.front();
        QCOMPARE(asked.initialPath, host.context.paths.userDataDir + "/New profile");
        QCOMPARE(asked.defaultExtension, std::string("zkp"));
        QCOMPARE(asked.filter, std::string(kProfileFileFilter));
        QVERIFY(std::filesystem::is_directory(host.context.paths.userDataDir));
    }

    // File dialogs that are cancelled change nothing; a file Add cannot write adds no row.
    void addAndLoadThatDoNotHappenChangeNothing() {
        Host host;
        host.files.answers = {std::nullopt, std::nullopt, host.tmp.path().toStdString() + "/no/such/folder/x.zkp"};
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            click(dialog, Dlg::IdAdd);
                            click(dialog, Dlg::IdLoad);
                            QCOMPARE(dialog.list()->rowCount(), 3);
                            QVERIFY(!dialog.pendingChanges());
                            click(dialog, Dlg::IdAdd);
                            QCOMPARE(dialog.list()->rowCount(), 3);
                            QVERIFY(!dialog.pendingChanges());
                            dialog.reject();
                        });
        QCOMPARE(host.prompter.asked, std::vector<std::string>{kProfileAddFailedKey});
        QCOMPARE(host.prompter.lastArgs.size(), size_t(1));
        QVERIFY(QString::fromStdString(host.prompter.lastArgs[0]).endsWith("x.zkp"));
        QCOMPARE(host.files.opens.front().initialPath, host.context.paths.userDataDir + "/*.zkp");
    }

    // The reload replaces the image: the main window's unapplied key changes are applied first
    // (Yes) or dropped (No), as the user answers.
    void applyAsksAboutTheWindowsUnappliedChanges_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("apply them") << true;
        QTest::newRow("drop them") << false;
    }
    void applyAsksAboutTheWindowsUnappliedChanges() {
        QFETCH(bool, yes);
        Host host;
        host.window.pending = true;
        host.prompter.answers = {yes ? PromptAnswer::Yes : PromptAnswer::No};
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            tick(dialog, 2);
                            click(dialog, Dlg::IdOk);
                        });
        QCOMPARE(host.prompter.asked, std::vector<std::string>{kSwitchPendingKey});
        QCOMPARE(host.window.called("apply"), yes);
        QVERIFY(!host.window.pending);
        QCOMPARE(host.keyboardActiveProfile(), 2);
    }

    // When the window's changes cannot be applied, they are kept: nothing is switched, stored
    // or reloaded, and the manager stays open with its changes.
    void aFailedApplyOfTheWindowsChangesKeepsThem() {
        Host host;
        host.window.pending = true;
        host.window.applyFails = true;
        host.prompter.answers = {PromptAnswer::Yes};
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            tick(dialog, 2);
                            host.keyboard.clearLog();
                            click(dialog, Dlg::IdOk);
                            QVERIFY(dialog.isVisible());
                            QVERIFY(dialog.pendingChanges());
                        });
        QVERIFY(host.window.pending);
        QVERIFY(host.keyboard.requests().empty());
        QCOMPARE(host.settings.writeCount(), 0);
        QVERIFY(!host.window.called("refresh"));
    }

    // A switch the keyboard does not take is said, and the tick goes back to the profile the
    // keyboard uses.
    void aSwitchTheKeyboardRefusesIsShown() {
        Host host;
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            tick(dialog, 2);
                            host.keyboard.clearLog();
                            host.keyboard.injectFault(2, sim::FaultKind::StatusFF);  // the write of the block
                            click(dialog, Dlg::IdApply);
                            QCOMPARE(tickedRows(dialog), std::vector<int>{0});
                            dialog.reject();
                        });
        QCOMPARE(host.keyboardActiveProfile(), 0);
        QCOMPARE(host.prompter.asked, std::vector<std::string>{kProfileActivateFailedKey});
    }

    // The switch of the main window's profile buttons ticks the row and clears the pending state.
    void checkRowTicksAndClearsPending() {
        Host host;
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            tick(dialog, 1);
                            QVERIFY(host.dialogs().managerPending());
                            host.dialogs().CheckManagerRow(2);
                            QCOMPARE(tickedRows(dialog), std::vector<int>{2});
                            QVERIFY(!host.dialogs().managerPending());
                            QVERIFY(!dialog.button(Dlg::IdApply)->isEnabled());
                            dialog.reject();
                        });
    }

    // Unplugging (0x4753) and shutdown close the manager as Cancel does.
    void closeAllClosesItAsCancel() {
        Host host;
        Dlg& dialog = host.dialogs().manager();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            tick(dialog, 2);
                            host.dialogs().CloseAll();
                        });
        QVERIFY(!host.dialogs().managerOpen());
        QCOMPARE(dialog.openCount(), 0);
        QCOMPARE(host.settings.writeCount(), 0);
        QCOMPARE(host.keyboardActiveProfile(), 0);
        host.dialogs().CloseAll();  // nothing open: nothing happens
        // It opens again with fresh rows.
        Host::whileOpen(dialog, [&] { host.dialogs().OpenProfileManager(); },
                        [&] {
                            QCOMPARE(tickedRows(dialog), std::vector<int>{0});
                            QCOMPARE(dialog.list()->rowCount(), 3);
                            dialog.reject();
                        });
    }

    void aMissingButtonPictureIsReportedByName() {
        QTemporaryDir dir;
        Host host(SpoiltSkin(dir, "Profile_over.jpg"));
        host.dialogs().OpenProfileManager();
        QCOMPARE(host.skinFailures.size(), 1);
        QVERIFY2(host.skinFailures[0].contains("Profile_over.jpg"), qPrintable(host.skinFailures[0]));
        QVERIFY(!host.dialogs().managerOpen());
    }

    // In the program a missing picture ends it with a message naming the file and a non-zero
    // exit code (this test runs itself as the program).
    void theProgramEndsForAMissingPicture() {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TARNEL_PROFILES_END_FOR_SKIN", "1");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), kSkinFailureExitCode);
        QVERIFY2(child.readAllStandardError().contains("Profile_down.jpg"), "stderr names the file");
    }
};

// The child run of theProgramEndsForAMissingPicture: the manager opened with the program's own
// handling of a skin failure.
static int endForSkinChild() {
    QTemporaryDir dir;
    Host host(SpoiltSkin(dir, "Profile_down.jpg"));
    ProfileDialogs dialogs(host.env, host.window, ProfileDialogsOptions{&host.files, {}});
    dialogs.OpenProfileManager();
    return 0;  // not reached
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TARNEL_PROFILES_END_FOR_SKIN")) return endForSkinChild();
    ProfileManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profile_manager.moc"
