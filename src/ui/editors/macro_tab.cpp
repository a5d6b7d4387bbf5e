/*
 * Runs the macro tab of the key-assignment editor. Fill copies the shared profile image's macros
 * into a working list under the data lock. The list is shown as a name combo box and a
 * three-column step table, edited through buttons, cell edits and a key recorder, and written back
 * by Store. Each edit goes to the working list first, and the widgets are then refreshed from it.
 * m_listUpdating marks those refreshes so the widgets' own signals do not feed back into the list.
 * After any edit that alters the list, changed calls the enable-Apply callback.
 */
#include "ui/editors/macro_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <chrono>
#include <mutex>

#include "app/app_context.h"
#include "app/profile_actions.h"
#include "model/key_button_port.h"
#include "storage/lang_text.h"
#include "storage/settings_store.h"
#include "ui/editors/macro_tab_steps.h"
#include "ui/skin/png_button.h"
#include "ui/skin/skin_place.h"
#include "ui/window_env.h"

namespace tarnel {
namespace {

constexpr std::string_view kSection = "BUTTONINFO";
constexpr std::string_view kSettingsSection = "PROFILES";

uint32_t steadyTick() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Copies the QString's UTF-16 code units unchanged; lengths are counted in the same units as the
// name field's limit.
std::u16string toU16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())); }
QString fromU16(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// StoreWorkingList's view of the main window: only the pending flag; the buttons are refreshed
// at the end of the editor's Apply.
class PendingPort : public KeyButtonPort {
public:
    explicit PendingPort(MainWindowPort& window) : m_window(window) {}
    // Drops each assignment update; only the pending count passes through.
    void SetKeyButtonAssignment(int, bool, const std::string&) override {}
    void SetApplyPending(int pending) override { m_window.SetApplyPending(pending); }

private:
    MainWindowPort& m_window;
};

}  // namespace

// The working list gets the prompter for its questions and the localized new-macro prefix in
// UTF-16. Time is read through m_tick, which holds steadyTick.
MacroTab::MacroTab(WindowEnv& env, MainWindowPort& window, QWidget& dialog, std::function<void()> enableApply)
    : m_env(env),
      m_window(window),
      m_enableApply(std::move(enableApply)),
      m_list(env.prompter, toU16(QString::fromStdString(env.lang.Text(kMacroNewPrefixKey, env.languageIndex)))),
      m_tick(steadyTick) {
    createControls(dialog);
}

MacroTab::~MacroTab() = default;

void MacroTab::createControls(QWidget& dialog) {
    // Created in Tab order: the macro, its repeat count and the recorder, then its steps.
    m_nameLabel = new QLabel(&dialog);
    m_names = new QComboBox(&dialog);
    // Editable with NoInsert: typing never adds a combo entry, and RenameCurrent renames the
    // current macro instead.
    m_names->setEditable(true);
    m_names->setInsertPolicy(QComboBox::NoInsert);
    m_names->lineEdit()->setMaxLength(int(kMaxMacroNameUnits));  // what a record holds
    m_add = new CPngButton(&dialog);
    m_delete = new CPngButton(&dialog);
    m_cyclesLabel = new QLabel(&dialog);
    m_cycles = new QLineEdit(&dialog);
    // Nine characters keep any typed number well within a long long; the count actually kept is
    // whatever SetRepeatCount returns.
    m_cycles->setMaxLength(9);
    m_recordDelay = new QCheckBox(&dialog);
    m_recordDelayLabel = new QLabel(&dialog);
    m_recordDelayLabel->setBuddy(m_recordDelay);
    m_record = new CPngButton(&dialog);
    m_actions = new QTableWidget(0, 3, &dialog);
    for (auto*& move : m_moves) move = new CPngButton(&dialog);
    m_deleteStep = new CPngButton(&dialog);
    m_clearSteps = new CPngButton(&dialog);
    SetUpStepList(*m_actions, *this);

    // activated fires only on a user pick, so fillNames' own index changes never select a macro.
    connect(m_names, &QComboBox::activated, this, &MacroTab::selectionChanged);
    connect(m_names->lineEdit(), &QLineEdit::textEdited, this, &MacroTab::RenameCurrent);
    connect(m_add, &QPushButton::clicked, this, &MacroTab::AddMacro);
    connect(m_delete, &QPushButton::clicked, this, &MacroTab::DeleteMacro);
    connect(m_cycles, &QLineEdit::textEdited, this, &MacroTab::CyclesEdited);
    // Leaving the field rewrites it with the count in effect, so a half-typed text such as "-" or
    // "abc" is replaced; with no macro the text is left as typed.
    connect(m_cycles, &QLineEdit::editingFinished, this, [this] {
        if (!empty()) m_cycles->setText(QString::number(repeatCount()));
    });
    connect(m_recordDelay, &QCheckBox::clicked, this, &MacroTab::ToggleRecordDelay);
    // One button toggles recording; its text and marking show which state is active.
    connect(m_record, &QPushButton::clicked, this, [this] { recording() ? StopRecording() : StartRecording(); });
    connect(m_deleteStep, &QPushButton::clicked, this, &MacroTab::DeleteStep);
    connect(m_clearSteps, &QPushButton::clicked, this, &MacroTab::ClearSteps);
    const StepMove moves[4] = {StepMove::Top, StepMove::Up, StepMove::Down, StepMove::Bottom};
    // The order matches m_moves, which button() indexes by an offset from IdTop.
    for (int i = 0; i < 4; ++i)
        connect(m_moves[i], &QPushButton::clicked, this, [this, move = moves[i]] { MoveStep(move); });
    // Only user selections reach the list, because programmatic selections set m_listUpdating; −1
    // means no step is selected.
    connect(m_actions, &QTableWidget::itemSelectionChanged, this, [this] {
        if (m_listUpdating) return;
        const auto rows = m_actions->selectionModel()->selectedRows();
        m_list.SelectStep(rows.isEmpty() ? -1 : rows.front().row());
    });
}

void MacroTab::Place(const std::string& skin, const QImage& normal, const QImage& over, const QImage& down,
                     const QImage& disabled) {
    const std::pair<QWidget*, const char*> plain[] = {
        {m_names, "FUNC_MACRO_LIST"},          {m_nameLabel, "MARCO_NAME_SETTING"},
        {m_cycles, "FUNC_MACRO_CYCLES"},       {m_cyclesLabel, "FUNC_MACRO_CYCLES_PROMPT"},
        {m_actions, "FUNC_MACRO_LIST2"},       {m_recordDelay, "FUNC_MACRO_RECORD_DELAY"},
        {m_recordDelayLabel, "FUNC_MACRO_RECORD_DELAY2"}};
    for (const auto& [widget, key] : plain) PlaceControl(*widget, skin, kSection, key);
    const std::pair<CPngButton*, const char*> buttons[] = {
        {m_add, "FUNC_MACRO_ADD"},        {m_delete, "FUNC_MACRO_DELETE"},     {m_record, "FUNC_MACRO_RECORD"},
        {m_deleteStep, "FUNC_MACRO_DELETE2"}, {m_clearSteps, "FUNC_MACRO_CLEAR"}, {m_moves[0], "FUNC_MACRO_UP_TOP"},
        {m_moves[1], "FUNC_MACRO_UP"},    {m_moves[2], "FUNC_MACRO_DOWN"},     {m_moves[3], "FUNC_MACRO_DOWN_BOTTOM"}};
    // All nine buttons share the tab's four pictures, and each is placed by its own skin entry.
    for (const auto& [button, key] : buttons) PlaceImageButton(*button, skin, kSection, key, normal, over, down, disabled, down);
    // The recorder's caption sits beside its red dot.
    m_record->SetCaptionStyle(true, 10, QStringLiteral("Arial Unicode MS"), 0xECE8E6, 0xFFFFFF, 0xFFFFFF, 0x8A847E,
                              0xFFFFFF, 0x25);
    m_record->SetCaptionOffsets(24, 0, 0, 0);
    m_clearSteps->SetCaptionStyle(true, 10, QStringLiteral("Arial Unicode MS"), 0xECE8E6, 0xFFFFFF, 0xFFFFFF,
                                  0x8A847E, 0xFFFFFF, 0x25);
    QFont list(QStringLiteral("Arial Unicode MS"));
    list.setPointSizeF(12);
    m_names->setFont(list);
    QFont steps(QStringLiteral("Arial Unicode MS"));
    steps.setPointSizeF(8);
    m_actions->setFont(steps);
}

QString MacroTab::text(const char* key) const { return QString::fromStdString(m_env.lang.Text(key, m_env.languageIndex)); }

// The lookup uses the current language on each call, so names follow a language change at the next
// refresh.
QString MacroTab::keyName(uint16_t keyId) const {
    return QString::fromStdString(
        keyDisplayName(keyId, [this](std::string_view k) { return m_env.lang.Text(k, m_env.languageIndex); }));
}

QString MacroTab::Code16Name(uint16_t code) const {
    return QString::fromStdString(
        code16DisplayName(code, [this](std::string_view k) { return m_env.lang.Text(k, m_env.languageIndex); }));
}

void MacroTab::SetTexts() {
    m_nameLabel->setText(text("MACRO_NAME_SETTING"));
    m_cyclesLabel->setText(text("MACRO_CYCLES"));
    m_recordDelayLabel->setText(text("RECORD_DELAY"));
    // The caption follows the recorder, so a language change while recording keeps the stop
    // caption.
    m_record->setText(text(recording() ? "MACRO_ACTION_STOP_RECORD" : "A_RECORD"));
    m_clearSteps->setText(text("A_CLEAR"));
    m_actions->setHorizontalHeaderLabels({text("MACRO_KEYS_TISHI"), text("MACRO_ACTION_TISHI"), text("MACRO_DELAY_MS")});
    const std::pair<CPngButton*, const char*> tips[] = {
        {m_deleteStep, "A_DELETE"}, {m_clearSteps, "A_CLEAR"}, {m_moves[0], "A_TOP"},
        {m_moves[1], "A_UP"},       {m_moves[2], "A_DOWN"},    {m_moves[3], "A_BOTTOM"}};
    for (const auto& [button, key] : tips) {
        button->SetTooltip(text(key), true);
        button->setAccessibleName(text(key));
    }
    m_names->setAccessibleName(text("MACRO_NAME_SETTING"));
    m_cycles->setAccessibleName(text("MACRO_CYCLES"));
    m_recordDelay->setAccessibleName(text("RECORD_DELAY"));
    m_actions->setAccessibleName(text("MACRO_SETTING"));
    m_record->setAccessibleName(m_record->text());
}

void MacroTab::SetVisible(bool visible) {
    // Each of these 16 ids has a widget in control(), so no null pointer is dereferenced.
    for (int id : {IdAdd, IdDelete, IdActions, IdRecord, IdDeleteStep, IdClearSteps, IdTop, IdUp, IdDown, IdBottom,
                   IdRecordDelay, IdCycles, IdMacroList, IdCyclesLabel, IdRecordDelayLabel, IdNameLabel})
        control(id)->setVisible(visible);
}

// Ids of non-button widgets come first; the rest fall through to button(), which gives nullptr for
// unknown ids.
QWidget* MacroTab::control(int id) const {
    switch (id) {
    case IdActions: return m_actions;
    case IdRecordDelay: return m_recordDelay;
    case IdCycles: return m_cycles;
    case IdMacroList: return m_names;
    case IdCyclesLabel: return m_cyclesLabel;
    case IdRecordDelayLabel: return m_recordDelayLabel;
    case IdNameLabel: return m_nameLabel;
    default: return button(id);
    }
}

CPngButton* MacroTab::button(int id) const {
    switch (id) {
    case IdAdd: return m_add;
    case IdDelete: return m_delete;
    case IdRecord: return m_record;
    case IdDeleteStep: return m_deleteStep;
    case IdClearSteps: return m_clearSteps;
    // Requires IdTop, IdUp, IdDown and IdBottom to be consecutive in that order, matching the four
    // entries of m_moves.
    case IdTop: case IdUp: case IdDown: case IdBottom: return m_moves[id - IdTop];
    default: return nullptr;
    }
}

// The setting's key is the localized text, so it depends on the current language.
std::string MacroTab::recordDelayName() const { return m_env.lang.Text("MACRO_ACTION_RECORD_DELAY", m_env.languageIndex); }

void MacroTab::Fill() {
    {
        // The profile image is read only under the shared lock; after this, edits touch only the
        // working copy until Store.
        std::lock_guard<std::recursive_mutex> lock(m_env.context.dataLock);
        const ProfileImage& image = m_env.context.profileImage;
        m_list.FillFrom(MacroListOfBlocks(image.macroBlocks, image.macroCount));
    }
    // The setting is read, shown and written back at once as 0 or 1.
    const bool on = m_env.settings.readText(kSettingsSection, recordDelayName()).value_or("0") == "1";
    m_env.settings.writeText(kSettingsSection, recordDelayName(), on ? "1" : "0");
    // The list, the check box and the stored setting all get the same 0-or-1 value.
    m_list.setRecordDelays(on);
    m_recordDelay->setChecked(on);
    // The check box's caption is its separate label.
    m_recordDelay->setText(QString());
    m_cycles->setText(QStringLiteral("1"));
    fillNames();
    // No macro's steps are shown yet; the table fills on ShowMacro or SelectMacroById.
    m_listUpdating = true;
    m_actions->setRowCount(0);
    m_listUpdating = false;
    enableStepButtons();
}

// Rebuilds the combo from the list's stored names and selects the list's current macro, with
// refreshes flagged throughout.
void MacroTab::fillNames() {
    m_listUpdating = true;
    m_names->clear();
    for (const MacroRecord& r : m_list.entries()) m_names->addItem(fromU16(StoredMacroName(r)));
    m_names->setCurrentIndex(m_list.currentMacro());
    m_listUpdating = false;
}

// Selects by macro id in the list, then refreshes the names and the steps.
void MacroTab::SelectMacroById(int id) {
    m_list.SelectMacroById(id);
    fillNames();
    ShowMacro();
}

void MacroTab::selectionChanged(int index) {
    // Re-picking the macro already shown does nothing, so its steps and step selection stay as
    // they are.
    if (m_listUpdating || index == m_list.currentMacro()) return;
    m_list.SelectMacro(index);
    ShowMacro();
    emit macroSelected();
}

// With no current macro, the table stays empty, the cycles field keeps its old text and the step
// buttons are disabled.
void MacroTab::ShowMacro() {
    m_listUpdating = true;
    m_actions->setRowCount(0);
    if (const MacroRecord* r = m_list.current()) {
        m_cycles->setText(QString::number(r->repeatCount));
        m_actions->setRowCount(int(r->actions.size()));
        for (int row = 0; row < int(r->actions.size()); ++row) updateRow(row);
    }
    m_listUpdating = false;
    enableStepButtons();
}

void MacroTab::updateRow(int row) {
    const MacroRecord* r = m_list.current();
    // Rows outside the current macro's steps are ignored.
    if (!r || row < 0 || size_t(row) >= r->actions.size()) return;
    const MacroAction& step = r->actions[size_t(row)];
    const QString cells[3] = {keyName(step.keyId), StepStateLabel(step.state), QString::number(step.delayMs)};
    // Existing items are reused; rows newly inserted by OnKeyMessage get their items created here.
    for (int column = 0; column < 3; ++column) {
        QTableWidgetItem* item = m_actions->item(row, column);
        if (!item) {
            item = new QTableWidgetItem();
            m_actions->setItem(row, column, item);
        }
        item->setText(cells[column]);
        if (column < 2) item->setForeground(QColor(0x9A, 0xA0, 0xAB));  // drawn in the grey-text colour
    }
}

// Out-of-range rows, including the −1 left when the last step is deleted, change nothing.
// Otherwise the table selects the row without feedback, and the list is told directly.
void MacroTab::selectRow(int row) {
    if (row < 0 || row >= m_actions->rowCount()) return;
    m_listUpdating = true;
    m_actions->selectRow(row);
    m_actions->scrollToItem(m_actions->item(row, 0));
    m_listUpdating = false;
    m_list.SelectStep(row);
}

void MacroTab::enableStepButtons() {
    const bool shown = m_list.current() != nullptr;
    // Covers every id from IdRecord to IdBottom, so all ids in that range must map to buttons.
    // Without a shown macro, recording and step editing are off.
    for (int id = IdRecord; id <= IdBottom; ++id) button(id)->setEnabled(shown);
}

void MacroTab::changed() {
    if (m_enableApply) m_enableApply();
}

void MacroTab::AddMacro() {
    // A negative result means no macro was added, and nothing is refreshed.
    if (m_list.AddMacro() < 0) return;
    fillNames();
    ShowMacro();
    changed();
}

void MacroTab::DeleteMacro() {
    if (!m_list.current()) return;
    // The key records are read under the lock; the question is asked without holding it.
    std::vector<uint8_t> keyArea;
    {
        std::lock_guard<std::recursive_mutex> lock(m_env.context.dataLock);
        const auto area = m_env.context.profileImage.keyArea();
        keyArea.assign(area.begin(), area.end());
    }
    // The list gets the copied key records and returns false when nothing was deleted.
    if (!m_list.DeleteMacro(keyArea)) return;
    fillNames();
    ShowMacro();
    changed();
}

void MacroTab::RenameCurrent(const QString& typed) {
    // With no macro yet, there is no combo entry, so the stored name is inserted at index 0 and
    // the steps are shown afresh.
    const bool wasEmpty = empty();
    QLineEdit* edit = m_names->lineEdit();
    // setText moves the cursor to the end, so the position is saved and restored.
    const int cursor = edit->cursorPosition();
    const QString stored = fromU16(m_list.RenameCurrent(toU16(typed)));
    m_listUpdating = true;
    if (wasEmpty) {
        m_names->insertItem(0, stored);
        m_names->setCurrentIndex(0);
    } else {
        m_names->setItemText(m_list.currentMacro(), stored);
    }
    // The field keeps what the user is typing; the list shows the name stored.
    edit->setText(typed.left(int(kMaxMacroNameUnits)));
    edit->setCursorPosition(cursor);
    m_listUpdating = false;
    if (wasEmpty) ShowMacro();
    changed();
}

// Example: typing 0012 parses as 12. If SetRepeatCount keeps 12, the field is rewritten to 12
// because the text differs. An empty field or a lone sign is not a number and is left for
// editingFinished.
void MacroTab::CyclesEdited(const QString& typed) {
    bool number = false;
    const long long n = typed.trimmed().toLongLong(&number);
    if (!number) return;  // not a number (yet): the count stays as it was
    const int count = m_list.SetRepeatCount(n);
    if (typed != QString::number(count)) m_cycles->setText(QString::number(count));
    changed();
}

void MacroTab::ToggleRecordDelay() {
    // Flips the list's flag rather than reading the box. The setting is written at once, not at
    // Apply.
    const bool on = !m_list.recordDelays();
    m_list.setRecordDelays(on);
    m_recordDelay->setChecked(on);
    m_env.settings.writeText(kSettingsSection, recordDelayName(), on ? "1" : "0");
}

void MacroTab::StartRecording() {
    // Recording needs a current macro. While it runs, the name list and the add and delete buttons
    // are disabled so the target macro cannot change.
    if (recording() || !m_list.current()) return;
    m_recorder.Start(m_tick());
    m_record->setText(text("MACRO_ACTION_STOP_RECORD"));
    m_record->SetMarked(true, true);
    for (QWidget* w : {static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_names)})
        w->setEnabled(false);
    emit recordingChanged(true);
}

void MacroTab::StopRecording() {
    if (!recording()) return;
    m_recorder.Stop();
    m_record->setText(text("MACRO_ACTION_RECORD"));
    m_record->SetMarked(false, true);
    for (QWidget* w : {static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_names)})
        w->setEnabled(true);
    emit recordingChanged(false);
}

RecordDecision MacroTab::OnKeyMessage(uint32_t virtualKey, uint32_t flags) {
    const MacroRecord* r = m_list.current();
    // The step count before the call gives how many steps the recorder added.
    const int before = r ? int(r->actions.size()) : 0;
    const RecordDecision d = m_recorder.OnKeyMessage(virtualKey, flags, m_tick(), m_list);
    if (d.action != RecordAction::Recorded) return d;
    // The new steps end at the selected one; the step before them took the measured gap.
    const int added = int(m_list.current()->actions.size()) - before;
    const int last = m_list.selectedStep();
    m_listUpdating = true;
    // Example: 5 steps with step 2 selected; two recorded keys make 7 steps with step 4 selected.
    // Rows 3 and 4 are inserted, then rows 2 to 4 are refreshed, row 2 for its changed delay.
    for (int row = last - added + 1; row <= last; ++row) m_actions->insertRow(row);
    for (int row = std::max(last - added, 0); row <= last; ++row) updateRow(row);
    m_listUpdating = false;
    selectRow(last);
    changed();
    return d;
}

void MacroTab::DeleteStep() {
    // The row is read before DeleteStep moves the selection.
    const int row = m_list.selectedStep();
    if (!m_list.DeleteStep()) return;
    m_listUpdating = true;
    m_actions->removeRow(row);
    m_listUpdating = false;
    // Selects the step the list now reports; −1 when none remains, and then nothing is selected.
    selectRow(m_list.selectedStep());
    changed();
}

void MacroTab::ClearSteps() {
    // The question takes the keyboard: the recorder stops first, or the answer's keys would be
    // recorded into the macro being cleared.
    StopRecording();
    // A false result leaves the table and Apply untouched.
    if (!m_list.ClearSteps()) return;
    ShowMacro();
    changed();
}

void MacroTab::MoveStep(StepMove move) {
    if (!m_list.MoveStep(move)) return;
    // The list has moved the selected step and reports its new index. The table is rebuilt, that
    // row is reselected and focus returns to the table.
    const int row = m_list.selectedStep();
    ShowMacro();
    selectRow(row);
    m_actions->setFocus();
    changed();
}

void MacroTab::SetStepKey(int row, uint16_t keyId) {
    const MacroRecord* r = m_list.current();
    // Unchanged values are skipped, so Apply is not enabled for nothing.
    if (!r || row < 0 || size_t(row) >= r->actions.size() || r->actions[size_t(row)].keyId == keyId) return;
    if (m_list.SetStepKey(row, keyId)) {
        updateRow(row);
        changed();
    }
}

void MacroTab::SetStepState(int row, uint16_t state) {
    const MacroRecord* r = m_list.current();
    if (!r || row < 0 || size_t(row) >= r->actions.size() || r->actions[size_t(row)].state == state) return;
    if (m_list.SetStepState(row, state)) {
        updateRow(row);
        changed();
    }
}

void MacroTab::SetStepDelay(int row, long long delayMs) {
    const MacroRecord* r = m_list.current();
    if (!r || row < 0 || size_t(row) >= r->actions.size()) return;
    // The list may reject the delay (negative result) or store another value, so changed runs only
    // when the stored delay differs from before.
    const uint32_t before = r->actions[size_t(row)].delayMs;
    if (m_list.SetStepDelay(row, delayMs) < 0) return;
    updateRow(row);
    if (m_list.current()->actions[size_t(row)].delayMs != before) changed();
}

void MacroTab::CommitEdits() {
    // Moving the current cell away hands an open cell editor's value over and closes it.
    m_listUpdating = true;
    m_actions->setCurrentItem(nullptr);
    m_listUpdating = false;
}

// Cell edits are committed and recording stopped before anything is written. The lock is held for
// the whole write into the shared image, and StoreWorkingList's result is returned.
int MacroTab::Store() {
    CommitEdits();
    StopRecording();
    PendingPort port(m_window);
    std::lock_guard<std::recursive_mutex> lock(m_env.context.dataLock);
    ProfileImage& image = m_env.context.profileImage;
    return StoreWorkingList(m_list, image.keyArea(), image.macroBlocks, image.macroCount, port);
}

void MacroTab::Clear() {
    // Recording stops before the list is emptied, so no recording continues into the cleared list.
    StopRecording();
    m_list.Clear();
    m_listUpdating = true;
    m_actions->setRowCount(0);
    m_names->clear();
    m_listUpdating = false;
}

// 0 when no macro is current, as repeatCount is.
int MacroTab::selectedMacroId() const {
    const MacroRecord* r = m_list.current();
    return r ? r->macroId : 0;
}

int MacroTab::repeatCount() const {
    const MacroRecord* r = m_list.current();
    return r ? r->repeatCount : 0;
}

}  // namespace tarnel
