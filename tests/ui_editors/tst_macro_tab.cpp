// The editor's macro tab: recording from key events with and without delays, the list of macros
// (generated names, renaming, deleting, the repair on Apply), the repeat count and the step
// cells, and a recorded macro through Apply into the simulated keyboard.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include "editor_test_host.h"
#include "ui/editors/composite_dlg.h"
#include "ui/editors/macro_tab.h"

namespace tarnel::testing {
namespace {

constexpr uint32_t kEvdevA = 30, kEvdevLeftWin = 125, kEvdevPrintScreen = 99, kEvdevVolumeUp = 115, kEvdevF13 = 183;
constexpr int kControlA = 1058;

MacroRecord macro(const char16_t* name, uint16_t id, std::vector<MacroAction> steps = {}) {
    MacroRecord r;
    r.name = name;
    r.macroId = id;
    r.actions = std::move(steps);
    return r;
}

}  // namespace

class TstMacroTab : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Host> host;
    std::unique_ptr<Tarnel_DlgComposite> dlg;
    uint32_t now = 0;

    MacroTab& open(int controlId = Tarnel_DlgComposite::kMacroOnlyControl) {
        dlg = std::make_unique<Tarnel_DlgComposite>(host->env, host->window, &host->window.widget);
        if (!dlg->Begin(controlId)) qFatal("the editor did not open: %s", qPrintable(dlg->initError()));
        dlg->show();
        dlg->macroTab().setTick([this] { return now; });
        return dlg->macroTab();
    }
    MacroTab& tab() { return dlg->macroTab(); }
    void key(QEvent::Type type, uint32_t evdev, uint32_t at, bool repeat = false) {
        now = at;
        SendKey(dlg.get(), type, evdev, repeat);
    }
    QStringList rows() {
        QStringList out;
        QTableWidget* list = tab().actions();
        for (int r = 0; r < list->rowCount(); ++r)
            out << list->item(r, 0)->text() + QLatin1Char('|') + list->item(r, 1)->text().trimmed() + QLatin1Char('|') +
                       list->item(r, 2)->text();
        return out;
    }
    QStringList names() {
        QStringList out;
        for (int i = 0; i < tab().macroList()->count(); ++i) out << tab().macroList()->itemText(i);
        return out;
    }
    void click(int id) { QTest::mouseClick(tab().button(id), Qt::LeftButton); }

private slots:
    void init() {
        host = std::make_unique<Host>();
        QVERIFY(host->connected);
        now = 0;
    }
    void cleanup() {
        dlg.reset();
        host.reset();
    }

    void recordsWithoutDelays() {
        open();
        click(MacroTab::IdAdd);
        click(MacroTab::IdRecord);
        QVERIFY(tab().recording());
        QVERIFY(!tab().control(MacroTab::IdMacroList)->isEnabled());
        key(QEvent::KeyPress, kEvdevA, 100);
        key(QEvent::KeyPress, kEvdevA, 600, /*repeat=*/true);
        key(QEvent::KeyRelease, kEvdevA, 650);
        key(QEvent::KeyPress, kEvdevVolumeUp, 700);  // media keys act normally
        key(QEvent::KeyRelease, kEvdevVolumeUp, 710);
        key(QEvent::KeyPress, kEvdevLeftWin, 800);
        key(QEvent::KeyPress, kEvdevLeftWin, 900);  // the Win key repeating without saying so
        key(QEvent::KeyRelease, kEvdevLeftWin, 950);
        key(QEvent::KeyPress, kEvdevPrintScreen, 1000);
        key(QEvent::KeyRelease, kEvdevPrintScreen, 1010);
        QCOMPARE(rows(), (QStringList{"A|↓|50", "A|↑|50", "Win|↓|50", "Win|↑|50", "Print Screen|↓|50",
                                      "Print Screen|↑|0"}));
        QVERIFY(dlg->button(Tarnel_DlgComposite::IdApply)->isEnabled());
        QVERIFY(dlg->grab().save(ShotPath(QStringLiteral("composite_macro_tab_recorded.png"))));
        click(MacroTab::IdRecord);
        QVERIFY(!tab().recording());
        key(QEvent::KeyPress, kEvdevA, 1100);  // not recording: nothing is added
        QCOMPARE(rows().size(), 6);

        // Clearing the steps asks first, and stops a running recorder before it does.
        click(MacroTab::IdRecord);
        host->prompter.answers = {PromptAnswer::Yes};
        click(MacroTab::IdClearSteps);
        QVERIFY(!tab().recording());
        QCOMPARE(host->prompter.asked, std::vector<std::string>{"MACRO_ACTION_CLEAR_CONFIRM"});
        QVERIFY(rows().isEmpty());
    }

    // The setting is stored under the language text of MACRO_ACTION_RECORD_DELAY.
    void recordsWithDelays() {
        open();
        QCOMPARE(host->settings.readText("PROFILES", "RecordDelays"), std::optional<std::string>("0"));
        QTest::mouseClick(tab().recordDelay(), Qt::LeftButton, {}, QPoint(7, 7));
        QVERIFY(tab().recordDelay()->isChecked());
        QCOMPARE(host->settings.readText("PROFILES", "RecordDelays"), std::optional<std::string>("1"));
        click(MacroTab::IdAdd);
        now = 0;
        click(MacroTab::IdRecord);
        key(QEvent::KeyPress, kEvdevA, 100);
        key(QEvent::KeyRelease, kEvdevA, 250);
        QCOMPARE(rows(), (QStringList{"A|↓|150", "A|↑|0"}));

        // A key the keyboard cannot play as a step is refused with a hint.
        key(QEvent::KeyPress, kEvdevF13, 300);
        QCOMPARE(rows().size(), 2);
        QVERIFY(static_cast<QLabel*>(dlg->control(Tarnel_DlgComposite::IdHeading))->text().contains("macro step"));
    }

    void generatedNamesAndRenaming() {
        host->setMacros({macro(u"Macro 10", 1)});
        open();
        click(MacroTab::IdAdd);
        QCOMPARE(names(), (QStringList{"Macro 10", "Macro 2"}));
        // Typing a text that begins another macro's name gives a generated name instead.
        QLineEdit* field = tab().macroList()->lineEdit();
        field->clear();
        QTest::keyClicks(field, QStringLiteral("Mac"));
        // Each of the three texts begins "Macro 10": each took the next generated name.
        QCOMPARE(names().at(1), QStringLiteral("Macro 5"));
        QCOMPARE(field->text(), QStringLiteral("Mac"));
        QTest::keyClicks(field, QStringLiteral("hine"));
        QCOMPARE(names(), (QStringList{"Macro 10", "Machine"}));
        // Names are cut to what a record holds.
        field->clear();
        QTest::keyClicks(field, QString(300, QLatin1Char('x')));
        QCOMPARE(names().at(1).size(), 249);
    }

    void repeatCount() {
        open();
        click(MacroTab::IdAdd);
        QLineEdit* cycles = tab().cycles();
        cycles->clear();
        QTest::keyClicks(cycles, QStringLiteral("300"));
        QCOMPARE(cycles->text(), QStringLiteral("255"));
        QCOMPARE(tab().repeatCount(), 255);
        cycles->clear();
        QTest::keyClicks(cycles, QStringLiteral("x"));  // not a number: the count stays
        QCOMPARE(tab().repeatCount(), 255);
        cycles->clear();
        QTest::keyClicks(cycles, QStringLiteral("0"));
        QCOMPARE(cycles->text(), QStringLiteral("1"));
    }

    void deletingAsksOnlyForMacrosKeysUse() {
        host->setMacros({macro(u"Stored", 1)});
        host->setRecord(1, 0x1E, {KindMacro, 1, 1, {}});
        open();
        click(MacroTab::IdAdd);
        click(MacroTab::IdDelete);  // made in this opening: no question
        QVERIFY(host->prompter.asked.empty());
        QCOMPARE(names(), QStringList{"Stored"});
        click(MacroTab::IdDelete);  // used by a key: No keeps it
        QCOMPARE(host->prompter.asked, std::vector<std::string>{"MACRO_DELETE_CONFIRM_OF_KEYS"});
        QCOMPARE(names(), QStringList{"Stored"});
    }

    // Macro 3 deleted and a new macro given id 3: the key that played the old one returns to its
    // factory function on Apply; a key of a macro that stays keeps it.
    void applyRepairsKeysOfDeletedMacros() {
        host->setMacros({macro(u"One", 1), macro(u"Two", 2), macro(u"Three", 3)});
        host->setRecord(2, 0x1E, {KindMacro, 1, 3, {}});
        host->setRecord(2, 0x1F, {KindMacro, 1, 1, {}});
        open();
        tab().list().SelectMacro(2);
        tab().ShowMacro();
        host->prompter.answers = {PromptAnswer::Yes};
        click(MacroTab::IdDelete);
        click(MacroTab::IdAdd);
        QCOMPARE(tab().selectedMacroId(), 3);
        dlg->ApplyChanges();
        QCOMPARE(host->record(2, 0x1E).kind, uint16_t(KindDefault));
        QCOMPARE(host->record(2, 0x1F), (KeyAction{KindMacro, 1, 1, {}}));
        QCOMPARE(host->macros().size(), size_t(3));
        QCOMPARE(host->macros()[2].isNew, uint16_t(0));
    }

    void stepCells() {
        host->setMacros({macro(u"Steps", 1, {{50, 0x1E, MacroPress}, {0, 0x1E, MacroRelease}})});
        open(kControlA);
        dlg->ShowTabButton(Tarnel_DlgComposite::IdMacroTab);
        QTableWidget* list = tab().actions();
        QCOMPARE(list->rowCount(), 2);
        list->setCurrentCell(0, 2);
        list->editItem(list->item(0, 2));
        auto* edit = list->viewport()->findChild<QLineEdit*>();
        QVERIFY(edit);
        edit->setText(QStringLiteral("12345"));
        tab().CommitEdits();
        QCOMPARE(list->item(0, 2)->text(), QStringLiteral("12340"));
        QCOMPARE(tab().list().current()->actions[0].delayMs, 12340u);

        list->setCurrentCell(1, 0);
        list->editItem(list->item(1, 0));
        auto* keys = list->viewport()->findChild<QComboBox*>();
        QVERIFY(keys);
        QCOMPARE(keys->count(), 111);
        QCOMPARE(keys->currentIndex(), 0);  // A is entry 0 of the list
        keys->setCurrentIndex(1);           // B
        tab().CommitEdits();
        QCOMPARE(tab().list().current()->actions[1].keyId, uint16_t(0x30));
        QCOMPARE(list->item(1, 0)->text(), QStringLiteral("B"));

        list->selectRow(1);
        click(MacroTab::IdTop);
        QCOMPARE(rows(), (QStringList{"B|↑|0", "A|↓|12340"}));
        QVERIFY(dlg->button(Tarnel_DlgComposite::IdApply)->isEnabled());
    }

    // Recorded in the editor opened from the macro button, then OK and the window's Apply: the
    // keyboard holds the macro area and G9 plays the macro.
    void recordedMacroReachesTheKeyboard() {
        open();
        click(MacroTab::IdAdd);
        click(MacroTab::IdRecord);
        key(QEvent::KeyPress, kEvdevA, 10);
        key(QEvent::KeyRelease, kEvdevA, 20);
        QTest::mouseClick(dlg->button(Tarnel_DlgComposite::IdOk), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
        QVERIFY(host->window.pending);
        QCOMPARE(host->record(0, Tarnel_DlgComposite::kG9Slot).kind, uint16_t(KindMacro));
        QCOMPARE(ApplyChanges(host->profiles), 0);  // no cache file yet: written, not marked clean

        const MacroList stored = host->macros();
        QCOMPARE(stored.size(), size_t(1));
        const std::vector<uint8_t> area = BuildMacroArea(stored, MacroAreaSizes(stored).full, true);
        const std::vector<uint8_t> memory = host->keyboard.area(sim::SimArea::Macros);
        QVERIFY(std::equal(area.begin(), area.end(), memory.begin()));
        const int g9 = positionOfKey(0x208, host->keyboard.area(sim::SimArea::FactoryKeyTable), host->keyboard.model().keyCount);
        QVERIFY(g9 >= 0);
        QCOMPARE(DeviceKeyCode::at(host->keyboardTable(0), g9), (DeviceKeyCode{0x05, 0x01, 0x00}));
    }
};

}  // namespace tarnel::testing

QTEST_MAIN(tarnel::testing::TstMacroTab)
#include "tst_macro_tab.moc"
