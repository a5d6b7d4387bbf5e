// The main window's life: dialog initialisation, the connection reactions, the tray icon, the
// window messages and the exit operation, against the simulated keyboard.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <thread>

#include "app/access_hint.h"
#include "app/connection_change.h"
#include "ui/main/about_dlg.h"
#include "ui/main/busy_indicator.h"
#include "model/key_table.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/profile_bar.h"
#include "ui/main/window_chrome.h"
#include "platform/qt_prompter.h"
#include "main_window_fixture.h"

using namespace tarnel;
using namespace tarnel::testing;

namespace {
constexpr uint8_t kReadKeyTable = 7;
const std::string kNoDevice = "MAIN_NO_DEVICE_PROMPT";
const std::string kNoAccess = "MAIN_NO_ACCESS_PROMPT";

// The first message box shown while `open` runs, grabbed to TARNEL_SHOT_DIR/`name`, then
// answered; its text ("" when none came).
QString grabMessageBox(const QString& name, const std::function<void()>& open) {
    QString text;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || !text.isEmpty()) continue;
            text = box->text();
            box->grab().save(QStringLiteral(TARNEL_SHOT_DIR "/") + name);
            box->accept();
        }
    });
    poll.start(20);
    open();
    return text;
}

// A data root of its own: the build's skin and language file, copied, for a test to damage.
void copyDataRoot(const QTemporaryDir& root) {
    const QDir source(QStringLiteral(TARNEL_DATA_ROOT));
    QDir(root.path()).mkpath(QStringLiteral("Skins"));
    for (const QString& name : QDir(source.filePath(QStringLiteral("Skins"))).entryList(QDir::Files))
        QFile::copy(source.filePath(QStringLiteral("Skins/") + name), root.filePath(QStringLiteral("Skins/") + name));
    QFile::copy(source.filePath(QStringLiteral("Lang0409.ini")), root.filePath(QStringLiteral("Lang0409.ini")));
}

bool overwrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startWithKeyboardOpensWindow();
    void startHiddenStaysInTray();
    void absentAtStartThenPlugged();
    void unplugWhileOpenHidesAndDoesNotReopen();
    void repeatedConnectionReportChangesNothing();
    void trayIconFollowsEventsAndConnection();
    void trayOpenWithoutKeyboardShowsNoDeviceMessage();
    void keyboardWithoutAccessShowsTheAccessHint();
    void messagesWithWrongTagAreIgnored();
    void killRunsExitOperation();
    void aboutIsOneModelessInstance();
    void nothingTicksWhileHidden();
    void everyControlIsNamedAndReachedByTab();
    void missingSkinPictureFailsNamingTheFile();
    void picturesWaitForTheirFirstShowing();
    void laterPictureFailsNamingTheFile_data();
    void laterPictureFailsNamingTheFile();
};

void TestMainWindow::startWithKeyboardOpensWindow() {
    MainWindowFixture f;
    QVERIFY(f.start());
    QVERIFY(f.platform.listening);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Tarnel keyboard settings"));
    QCOMPARE(f.window->keyEventNames().size(), size_t(212));
    QCOMPARE(f.window->keyEventNames()[8], std::string("Tarnel_Event_Main_09"));
    QCOMPARE(f.window->keyEventNames()[99], std::string("Tarnel_Event_Main_100"));
    QVERIFY(f.waitConnected());
    // The first connection opens the window; its firmware (0x0102) asks nothing.
    QTRY_VERIFY(f.window->isVisible());
    QVERIFY(f.platform.fixedAsked.empty());
    QCOMPARE(f.window->tray().iconHistory(), (std::vector<int>{128, 141}));
    QVERIFY(f.window->applyBlockedReason().empty());
    QVERIFY(!f.window->IsApplyPending());
    QCOMPARE(f.window->profileBar().checkedProfile(), 0);
    QCOMPARE(f.window->profileBar().Button(kProfile1Control)->text(), QStringLiteral("Profile 1"));
    QCOMPARE(f.prompter.count(kNoDevice), 0);
    f.shot(QStringLiteral("main_window.png"));
}

void TestMainWindow::startHiddenStaysInTray() {
    MainWindowFixture f(WindowOptions().hidden());
    QVERIFY(f.start());
    QVERIFY(f.waitConnected());
    QTest::qWait(200);  // an 'OPEN' would have been handled by now
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.window->tray().trayIconId(), 141);
    QCOMPARE(f.prompter.count(kNoDevice), 0);
}

void TestMainWindow::absentAtStartThenPlugged() {
    MainWindowFixture f(WindowOptions().unplugged());
    QVERIFY(f.start());
    // Started by the user, no keyboard and no tray here: told once that the program runs.
    QTRY_COMPARE(f.prompter.count(kNoDevice), 1);
    QCOMPARE(f.window->tray().trayIconId(), 128);
    f.mark();
    f.keyboard.plug();
    QVERIFY(f.waitConnected());
    QVERIFY(f.countCommand(f.sinceMark(), kReadKeyTable) > 0);  // the profile was loaded
    QCOMPARE(f.window->tray().iconHistory(), (std::vector<int>{128, 141}));
    QTest::qWait(200);
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.prompter.count(kNoDevice), 1);
}

void TestMainWindow::unplugWhileOpenHidesAndDoesNotReopen() {
    MainWindowFixture f;
    QVERIFY(f.start());
    QVERIFY(f.waitConnected());
    QTRY_VERIFY(f.window->isVisible());
    // The key editor is open when the keyboard goes: the removal closes it.
    bool closedBySafety = false;
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, [&] {
        closedBySafety = true;
        f.window->keyEditor().Close();
    });
    safety.start(8000);
    QTimer::singleShot(100, [&] { f.keyboard.unplug(); });
    f.window->keyEditor().OpenForKey(kGKeyControls[0]);
    safety.stop();
    QVERIFY(!closedBySafety);
    QVERIFY(!f.window->keyEditor().isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!f.context.uiConnected.load(), 5000);
    QTRY_VERIFY(!f.window->isVisible());
    QTRY_COMPARE(f.window->tray().trayIconId(), 128);
    QCOMPARE(f.context.link.activeProfileCache.load(), -1);
    f.keyboard.plug();
    QVERIFY(f.waitConnected());
    QTest::qWait(200);
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.window->tray().iconHistory(), (std::vector<int>{128, 141, 128, 141}));
}

void TestMainWindow::repeatedConnectionReportChangesNothing() {
    MainWindowFixture f(WindowOptions().hidden());
    QVERIFY(f.start());
    QVERIFY(f.waitConnected());
    QTest::qWait(100);
    f.mark();
    const auto icons = f.window->tray().iconHistory();
    ConnectionChange change(f.context, f.commands, f.window->windowPort());
    std::thread discovery([&] { change.onConnectionChanged(1); });
    discovery.join();
    QTest::qWait(100);
    QVERIFY(f.sinceMark().empty());
    QCOMPARE(f.window->tray().iconHistory(), icons);
    QVERIFY(f.context.uiConnected.load());
}

void TestMainWindow::trayIconFollowsEventsAndConnection() {
    MainWindowFixture f(WindowOptions().hidden());
    QVERIFY(f.start());
    QVERIFY(f.waitConnected());
    // The keyboard's own events, through the listener thread and its tray workers.
    f.keyboard.sendEvent(0x1811);
    f.keyboard.sendEvent(0);
    QTRY_COMPARE(f.window->tray().trayIconId(), 142);
    f.keyboard.sendEvent(0x1810);
    f.keyboard.sendEvent(0);
    QTRY_COMPARE(f.window->tray().trayIconId(), 141);
    // 142 again, then a removal in between: 128 is remembered, so the restore shows 128.
    f.keyboard.sendEvent(0x1811);
    f.keyboard.sendEvent(0);
    QTRY_COMPARE(f.window->tray().trayIconId(), 142);
    f.keyboard.unplug();
    QTRY_COMPARE(f.window->tray().trayIconId(), 128);
    std::thread worker([&] { f.window->eventObserver().restoreTrayIcon(); });
    worker.join();
    QTest::qWait(50);
    QCOMPARE(f.window->tray().trayIconId(), 128);
    QCOMPARE(f.window->tray().iconHistory(), (std::vector<int>{128, 141, 142, 141, 142, 128}));
    QVERIFY(f.window->tray().tip() == QStringLiteral("Tarnel keyboard"));
}

void TestMainWindow::trayOpenWithoutKeyboardShowsNoDeviceMessage() {
    MainWindowFixture f(WindowOptions().unplugged().hidden());
    QVERIFY(f.start());
    QTest::qWait(100);
    f.mark();
    f.window->tray().menu()->actions()[0]->trigger();  // "Open"
    QCOMPARE(f.prompter.count(kNoDevice), 1);
    QVERIFY(!f.window->isVisible());
    f.window->tray().Activated(QSystemTrayIcon::DoubleClick);
    QCOMPARE(f.prompter.count(kNoDevice), 2);
    QCOMPARE(f.prompter.count(kNoAccess), 0);
    QVERIFY(f.sinceMark().empty());  // no version check
    QCOMPARE(f.window->tray().menu()->actions()[0]->text(), QString::fromUtf8("\u6253\u5F00(&O)"));
    QCOMPARE(f.window->tray().menu()->actions()[2]->text(), QString::fromUtf8("\u9000\u51FA(&x)"));
}

// A keyboard is there but its node may not be opened (no udev rule yet): at start and at a
// request to open the window, the access hint naming the node takes the no-device text's place.
void TestMainWindow::keyboardWithoutAccessShowsTheAccessHint() {
    MainWindowFixture f(WindowOptions().refusing());
    QVERIFY(f.start());
    const std::vector<std::string> hint{KeyboardAccessHint(f.keyboard.commandPath(), "\n")};
    QTRY_COMPARE(f.prompter.count(kNoAccess), 1);
    QCOMPARE(f.prompter.lastArgs, hint);
    f.window->tray().menu()->actions()[0]->trigger();  // "Open"
    QCOMPARE(f.prompter.count(kNoAccess), 2);
    QCOMPARE(f.prompter.lastArgs, hint);
    QCOMPARE(f.prompter.count(kNoDevice), 0);
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.window->tray().trayIconId(), 128);

    // As the user sees it: the program's message box with the language file's text, for a hidraw
    // path, which is named by its node; the commands stand whole on the last line.
    QtPrompter boxes(f.lang, [] { return 0; });
    const std::string path = "/dev/hidraw3#vid_0c45&pid_5004&col_01&id_00000000a1b2c3d4";
    const QString shown = grabMessageBox(QStringLiteral("no_access_prompt.png"), [&] {
        boxes.ask(kNoAccess, PromptButtons::Ok, PromptIcon::Warning, {KeyboardAccessHint(path, "\n")});
    });
    QVERIFY2(shown.startsWith(QStringLiteral("/dev/hidraw3 is a supported keyboard")), qPrintable(shown));
    QVERIFY(shown.endsWith(QStringLiteral("\nsudo udevadm control --reload && sudo udevadm trigger")));
}

void TestMainWindow::messagesWithWrongTagAreIgnored() {
    MainWindowFixture f(WindowOptions().hidden());
    QVERIFY(f.start());
    QVERIFY(f.waitConnected());
    QVERIFY(!f.window->Dispatch(WindowMessage::Kill, kTagOpen));
    QVERIFY(!f.window->Dispatch(WindowMessage::Open, kTagKill));
    QVERIFY(!f.window->Dispatch(WindowMessage::Prof, kTagNone));
    QVERIFY(!f.window->Dispatch(WindowMessage::CloseEditors, kTagProf));
    QVERIFY(!f.window->exiting());
    QVERIFY(!f.window->isVisible());
    // The right tags are handled: 'OPEN' shows the window.
    QVERIFY(f.window->Dispatch(WindowMessage::Open, kTagOpen));
    QVERIFY(f.window->isVisible());
    QVERIFY(f.window->Dispatch(WindowMessage::Init, kTagInit));
    QVERIFY(!f.window->isVisible());
}

void TestMainWindow::killRunsExitOperation() {
    MainWindowFixture f;
    QVERIFY(f.start());
    QVERIFY(f.waitConnected());
    QTRY_VERIFY(f.window->isVisible());
    f.window->OpenAbout();
    QVERIFY(f.window->Dispatch(WindowMessage::Kill, kTagKill));
    QVERIFY(f.window->exiting());
    QVERIFY(!f.window->isVisible());
    QTRY_VERIFY(!f.window->aboutDialog());
    QVERIFY(f.platform.released);
    QCOMPARE(f.window->tray().trayIconId(), 0);
    QVERIFY(f.window->keyEventNames().empty());
    QVERIFY(f.context.profileImage.image == ProfileImage{}.image);
    // After the exit nothing is handled any more.
    QVERIFY(!f.window->Dispatch(WindowMessage::Open, kTagOpen));
    f.window->tray().SetTrayIcon(141, true);
    QCOMPARE(f.window->tray().trayIconId(), 0);
}

void TestMainWindow::aboutIsOneModelessInstance() {
    MainWindowFixture f(WindowOptions().hidden());
    QVERIFY(f.start());
    // The window's own menu (its right-click menu here) and the tray menu both open it.
    QCOMPARE(f.window->actions().size(), qsizetype(1));
    QCOMPARE(f.window->actions()[0]->text(), QStringLiteral("&About..."));
    f.window->actions()[0]->trigger();
    AboutDlg* about = f.window->aboutDialog();
    QVERIFY(about);
    QVERIFY(!about->isModal());
    f.window->tray().menu()->actions()[1]->trigger();
    QCOMPARE(f.window->aboutDialog(), about);
    QCOMPARE(about->windowTitle(), QStringLiteral("About Tarnel"));
    QVERIFY(about->linkLabel()->text().contains(QString::fromStdString(f.window->webLink())));
    about->grab().save(QStringLiteral(TARNEL_SHOT_DIR "/about.png"));
    about->okButton()->click();
    QTRY_VERIFY(!f.window->aboutDialog());
}

// Every timer of the window, its parts and the tray while it sits hidden in the tray.
static int runningTimers(const MainWindowFixture& f) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QList<QObject*> objects = f.window->findChildren<QObject*>();
    objects << f.window.get() << &f.window->tray() << f.window->tray().entry();
    for (QObject* part : {static_cast<QObject*>(&f.window->busy()), static_cast<QObject*>(&f.window->keyboardView()),
                          static_cast<QObject*>(&f.window->profileBar()), static_cast<QObject*>(&f.window->chrome())})
        objects << part;
    int count = 0;
    for (QObject* o : objects)
        if (o) count += int(dispatcher->registeredTimers(o).size());
    return count;
}

void TestMainWindow::nothingTicksWhileHidden() {
    MainWindowFixture f;
    QVERIFY(f.start());
    QVERIFY(f.waitConnected());
    QTRY_VERIFY(f.window->isVisible());
    f.window->Apply();
    QVERIFY(runningTimers(f) > 0);  // the busy picture's, while it shows
    QTRY_VERIFY(!f.window->busy().visible());
    f.window->profileBar().Button(kCancelControl)->click();
    QVERIFY(!f.window->isVisible());
    QTest::qWait(150);
    QCOMPARE(runningTimers(f), 0);
}

// A skinned image button says nothing to a screen reader by itself: every control the Tab key
// reaches has a name, and Tab walks the frame, the command column, the keyboard and ends on the
// actions.
void TestMainWindow::everyControlIsNamedAndReachedByTab() {
    MainWindowFixture f;
    QVERIFY(f.start());
    QVERIFY(f.waitConnected());
    QTRY_VERIFY(f.window->isVisible());
    std::vector<QWidget*> chain;
    QWidget* first = f.window->chrome().Button(kMenuControl);
    for (QWidget* w = first; w && chain.size() < 1000; w = w->nextInFocusChain()) {
        if (w == first && !chain.empty()) break;
        if (w->isWindow() || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(f.window.get())) continue;
        chain.push_back(w);
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    auto at = [&](QWidget* w) { return std::find(chain.begin(), chain.end(), w) - chain.begin(); };
    const auto profile1 = at(f.window->profileBar().Button(kProfile1Control));
    const auto escape = at(f.window->keyboardView().Button(keyButtons()[0].controlId));
    const auto apply = at(f.window->profileBar().Button(kApplyControl));
    const auto cancel = at(f.window->profileBar().Button(kCancelControl));
    QCOMPARE(at(first), 0);
    QVERIFY(profile1 < escape);
    QVERIFY(escape < apply);
    QCOMPARE(cancel, std::ptrdiff_t(chain.size()) - 1);
    QVERIFY(chain.size() > 130);  // 106 keys, 9 G keys, Fn, the column, the frame, the actions
    // A key also tells its assignment (its tooltip's text), set while the window was hidden.
    int described = 0;
    for (int control : f.window->keyboardView().keyControls()) {
        const CPngButton* key = f.window->keyboardView().KeyButton(control);
        QCOMPARE(key->accessibleDescription(), key->toolTip());
        described += !key->toolTip().isEmpty();
    }
    QVERIFY(described > 100);
}

void TestMainWindow::missingSkinPictureFailsNamingTheFile() {
    QTemporaryDir root;
    copyDataRoot(root);
    // A lighting picture with a sound file but junk inside is found at the first drawing: the
    // start only checks the panel's pictures, so a program in the tray never decodes them.
    {
        QFile junk(root.filePath(QStringLiteral("Skins/7.bmp")));
        QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write("not a picture");
    }
    {
        MainWindowFixture f(WindowOptions().unplugged().withDataRoot(root.path()));
        QVERIFY(f.start());
        QVERIFY(f.window->initError().isEmpty());
        f.window->grab();
        QVERIFY2(f.window->initError().contains(QStringLiteral("7.bmp")), qPrintable(f.window->initError()));
    }
    QVERIFY(QFile::remove(root.filePath(QStringLiteral("Skins/main_over.jpg"))));
    MainWindowFixture f(WindowOptions().unplugged().withDataRoot(root.path()));
    QVERIFY(!f.start());
    QVERIFY2(f.window->initError().contains(QStringLiteral("main_over.jpg")), qPrintable(f.window->initError()));
}

// A program in the tray decodes only the tray icon it shows: the busy picture waits for the
// window's first drawing, the event icon for the first event.
void TestMainWindow::picturesWaitForTheirFirstShowing() {
    MainWindowFixture f(WindowOptions().hidden());
    QVERIFY(f.start());
    QVERIFY(f.waitConnected());
    QVERIFY(f.window->background().isNull());
    QVERIFY(!f.window->busy().picturesDecoded());
    QVERIFY(!f.window->tray().iconDecoded(kTrayIconEvent));
    f.keyboard.sendEvent(0x1811);
    f.keyboard.sendEvent(0);
    QTRY_COMPARE(f.window->tray().trayIconId(), kTrayIconEvent);
    const QImage shown = f.window->tray().entry()->icon().pixmap(QSize(64, 64)).toImage();
    const QImage file(QStringLiteral(TARNEL_DATA_ROOT "/Skins/icon_142.png"));
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), file.convertToFormat(QImage::Format_ARGB32));
    f.window->grab();
    QVERIFY(f.window->busy().picturesDecoded());
    QVERIFY(f.window->initError().isEmpty());
}

enum class FoundAt { Start, FirstDrawing, FirstEvent };
Q_DECLARE_METATYPE(FoundAt)

void TestMainWindow::laterPictureFailsNamingTheFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FoundAt>("foundAt");
    // A sound header over data cut short: only decoding finds it.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(64, 64, QImage::Format_RGB32);  // varied, so most of the file is image data
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xFF));
        picture.save(&buffer, "PNG");
    }
    const QByteArray cut = png.left(png.size() / 2), junk("not a picture");
    QTest::newRow("busy picture, junk") << "jdt4.bmp" << junk << FoundAt::Start;
    QTest::newRow("busy picture, cut short") << "jdt5.bmp" << cut << FoundAt::FirstDrawing;
    QTest::newRow("event icon, junk") << "icon_142.png" << junk << FoundAt::Start;
    QTest::newRow("event icon, cut short") << "icon_142.png" << cut << FoundAt::FirstEvent;
    QTest::newRow("first icon, cut short") << "icon_128.png" << cut << FoundAt::Start;
}

// A picture checked at start and decoded when first needed still ends the program by name:
// at start when its header is broken, or when it is first decoded (the window's first drawing,
// the event icon's first showing), through the window's skin failure.
void TestMainWindow::laterPictureFailsNamingTheFile() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(FoundAt, foundAt);
    QTemporaryDir root;
    copyDataRoot(root);
    QVERIFY(overwrite(root.filePath(QStringLiteral("Skins/") + file), bytes));
    WindowOptions options = WindowOptions().hidden().withDataRoot(root.path());
    if (foundAt != FoundAt::FirstEvent) options.unplugged();
    MainWindowFixture f(options);
    QSignalSpy failed(f.window.get(), &CBaseDialog::skinFailed);
    const bool started = f.start();
    QCOMPARE(started, foundAt != FoundAt::Start);
    if (foundAt == FoundAt::FirstDrawing) {
        QVERIFY(f.window->initError().isEmpty());
        f.window->grab();
    } else if (foundAt == FoundAt::FirstEvent) {
        QVERIFY(f.waitConnected());
        QVERIFY(f.window->initError().isEmpty());
        f.keyboard.sendEvent(0x1811);
        f.keyboard.sendEvent(0);
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(f.window->tray().trayIconId(), kTrayIconConnected);  // the tray keeps its icon
    }
    QVERIFY2(f.window->initError().contains(file), qPrintable(f.window->initError()));
    if (foundAt != FoundAt::Start) QVERIFY2(failed.count() == 1 && failed.at(0).at(0).toString().contains(file), "no skin failure signalled");
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
