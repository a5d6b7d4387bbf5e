// The small adapters: settings over QSettings, message boxes with language texts, the file
// dialogs' filters and initial names, and signals delivered on the UI thread.
#include <signal.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "platform/qt_prompter.h"
#include "platform/qt_settings_store.h"
#include "platform/qt_file_dialogs.h"
#include "platform/signal_notifier.h"
#include "storage/lang_text.h"

using namespace tarnel;

class TestPlatformAdapters : public QObject {
    Q_OBJECT
private slots:
    void settingsAreKeptInTheirTwoFiles() {
        QTemporaryDir config;
        {
            // The block ends this store's life before the files are checked and a fresh store
            // reads them back.
            QtSettingsStore store(config.path());
            QVERIFY(store.writeNumber("", "dwLanguageId", 0x0409));
            QVERIFY(store.writeText("PROFILES", "Flip", "1"));
        }
        // One write to the unnamed section and one to PROFILES leave two files.
        QVERIFY(QFileInfo::exists(config.filePath("Vornak_TX48RGB.conf")));
        QVERIFY(QFileInfo::exists(
            config.filePath("Tarnel_Ostrel/Vornak TX48-RGB gaming Keyboard.conf")));
        QtSettingsStore again(config.path());
        QCOMPARE(again.readNumber("", "dwLanguageId"), std::optional<uint32_t>(0x0409));
        QCOMPARE(again.readText("PROFILES", "Flip"), std::optional<std::string>("1"));
        // A key is found only in the section it was written to.
        QVERIFY(!again.readText("PROFILES", "dwLanguageId"));
        QVERIFY(!again.readText("", "Flip"));
    }

    void aStoreThatCannotBeWrittenRefusesWrites() {
        QTemporaryDir config;
        // A file where the settings folder should be: nothing can be created below it.
        QFile blocker(config.filePath("home"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QtSettingsStore store(config.filePath("home"));
        QVERIFY(!store.writeText("PROFILES", "Flip", "1"));
        QVERIFY(!store.writeNumber("", "dwLanguageId", 0x0409));
    }

    void messageBoxesShowTheLanguageTextAndGiveTheAnswer() {
        QTemporaryDir data;
        QFile lang(data.filePath("Lang0409.ini"));
        QVERIFY(lang.open(QIODevice::WriteOnly));
        lang.write("[TEXT]\nFILE_BAD=The file %s is damaged.\n");
        lang.close();
        // The folder path is passed with a trailing slash.
        LangText text(data.path().toStdString() + "/");
        QtPrompter prompter(text, [] { return 0; });
        // The %s in the language text is filled from the arguments.
        QCOMPARE(prompter.textOf("FILE_BAD", {"/x.zkp"}), QString("The file /x.zkp is damaged."));
        // A fixed text is shown as it stands, never as a format.
        QCOMPARE(prompter.textOf("The current version is too low!", {}),
                 QString("The current version is too low!"));
        // Not a known key, so it is shown as given, and its %s stays even with no arguments.
        QCOMPARE(prompter.textOf("50% %s done", {}), QString("50% %s done"));

        struct Case {
            PromptButtons buttons;
            QMessageBox::StandardButton click;  // NoButton: closed with Escape
            PromptAnswer answer;
        } cases[] = {
            {PromptButtons::Ok, QMessageBox::Ok, PromptAnswer::Ok},
            {PromptButtons::OkCancel, QMessageBox::Cancel, PromptAnswer::Cancel},
            {PromptButtons::YesNo, QMessageBox::Yes, PromptAnswer::Yes},
            {PromptButtons::YesNo, QMessageBox::NoButton, PromptAnswer::No},
            {PromptButtons::YesNoCancel, QMessageBox::NoButton, PromptAnswer::Cancel},
        };
        for (const auto& c : cases) {
            QString shown;
            // A zero-delay timer fires inside the box's own event loop once ask() opens the box.
            // It records the text shown, then clicks the button or presses Escape.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                shown = box->text();
                // Escape gives No where the choices are Yes/No, and Cancel where Cancel is
                // offered.
                if (c.click == QMessageBox::NoButton)
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    box->button(c.click)->click();
            });
            QCOMPARE(prompter.ask("FILE_BAD", c.buttons, PromptIcon::Warning, {"a"}), c.answer);
            QCOMPARE(shown, QString("The file a is damaged."));
        }
    }

    void fileDialogFiltersAndInitialNames() {
        // Filters come as label|pattern pairs and end with ||. From these cases, a label already
        // in parentheses is kept alone, while otherwise the patterns, with ';' turned into spaces,
        // are appended to the label in parentheses.
        QCOMPARE(QtNameFilters("(*.zkp)|*.zkp|(*.*)|*.*||"), QStringList({"(*.zkp)", "(*.*)"}));
        QCOMPARE(QtNameFilters("Profiles|*.zkp;*.ZKP||"), QStringList({"Profiles (*.zkp *.ZKP)"}));
        QCOMPARE(QtNameFilters(""), QStringList());

        struct Case {
            const char* name;
            const char* folder;
            const char* file;
        } cases[] = {
            {"*.zkp", "", ""},
            {"/home/u/data/*.zkp", "/home/u/data", ""},
            {"/home/u/data/New profile", "/home/u/data", "New profile"},
            {"backup.zkp", "", "backup.zkp"},
        };
        for (const auto& c : cases) {
            // From these cases: a last part with a wildcard gives no file name, a path gives its
            // folder, and a bare name gives only a file.
            InitialChoice choice = SplitInitialName(c.name);
            QCOMPARE(choice.folder, QString(c.folder));
            QCOMPARE(choice.file, QString(c.file));
        }
    }

    void signalsArriveOnTheUiThread() {
        SignalNotifier notifier({SIGUSR1, SIGUSR2});
        QVERIFY(notifier.isActive());
        // Set up before raising, so neither emission is missed.
        QSignalSpy spy(&notifier, &SignalNotifier::raised);
        ::raise(SIGUSR1);
        ::raise(SIGUSR2);
        // Delivery comes through the event loop, so QTRY waits while processing events; the spy
        // checks that order is kept.
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy[0][0].toInt(), SIGUSR1);
        QCOMPARE(spy[1][0].toInt(), SIGUSR2);
    }
};

QTEST_MAIN(TestPlatformAdapters)
#include "tst_platform_adapters.moc"
