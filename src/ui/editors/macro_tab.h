// The key-assignment editor's macro tab: the working copy of the macro list (add, rename, delete,
// repeat count), the steps of the current macro in the action list with in-place editing, the
// recorder with its record-delay setting, and the store of the working list on Apply.
//
// The tab works on a MacroWorkingList; nothing reaches the profile image until Store. Key
// messages reach the recorder through the dialog, which grabs the keyboard while recording runs.
//
// UI thread only.
#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "model/macro_recorder.h"
#include "model/macro_working_list.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;
class QImage;

namespace tarnel {

struct WindowEnv;
class CPngButton;
class MainWindowPort;

class MacroTab : public QObject {
    Q_OBJECT
public:
    enum ControlId {
        IdAdd = 1017,
        IdDelete = 1018,
        IdActions = 1019,
        IdRecord = 1020,
        IdDeleteStep = 1021,
        IdClearSteps = 1022,
        IdTop = 1023,
        IdUp = 1024,
        IdDown = 1025,
        IdBottom = 1026,
        IdRecordDelay = 1027,
        IdCycles = 1125,
        IdMacroList = 1126,
        IdCyclesLabel = 1130,
        IdRecordDelayLabel = 1133,
        IdNameLabel = 1200,
    };
    using Tick = std::function<uint32_t()>;

    // `enableApply` is the dialog's: a change on the tab enables its Apply.
    MacroTab(WindowEnv& env, MainWindowPort& window, QWidget& dialog, std::function<void()> enableApply);
    ~MacroTab() override;

    // Places the controls from the skin and gives the buttons the macro image set.
    void Place(const std::string& skinIni, const QImage& normal, const QImage& over, const QImage& down,
               const QImage& disabled);
    void SetTexts();
    void SetVisible(bool visible);

    // FillMacroTab: the working list from the profile image's macro list; the record-delay
    // setting from the settings store; the step buttons by whether a macro is shown.
    void Fill();
    // The initial showing: the macro with `id`, else the first; a later first showing: the first.
    void SelectMacroById(int id);
    void ShowMacro();
    // Ends any cell edit and keeps the shown macro's repeat count (before Apply).
    void CommitEdits();
    // StoreWorkingList under dataLock: 1 when stored.
    int Store();
    // ClearMacroTab on closing: nothing is stored.
    void Clear();

    void StartRecording();
    void StopRecording();
    bool recording() const { return m_recorder.recording(); }
    // A key message while recording (see MacroRecorder).
    RecordDecision OnKeyMessage(uint32_t virtualKey, uint32_t flags);
    // The recorder's clock (milliseconds); the steady clock unless a test sets one.
    void setTick(Tick tick) { m_tick = std::move(tick); }

    // The selected macro's id and repeat count, 0 when the list is empty.
    int selectedMacroId() const;
    int repeatCount() const;
    bool empty() const { return m_list.entries().empty(); }

    MacroWorkingList& list() { return m_list; }
    QWidget* control(int id) const;
    CPngButton* button(int id) const;
    QTableWidget* actions() const { return m_actions; }
    QComboBox* macroList() const { return m_names; }
    QLineEdit* cycles() const { return m_cycles; }
    QCheckBox* recordDelay() const { return m_recordDelay; }
    // The name of the key whose keyCode16 is `code` (entry `code` of the step editor's key list).
    QString Code16Name(uint16_t code) const;

    // The user's actions, as the controls run them.
    void AddMacro();
    void DeleteMacro();
    void RenameCurrent(const QString& text);
    void CyclesEdited(const QString& text);
    void ToggleRecordDelay();
    void DeleteStep();
    void ClearSteps();
    void MoveStep(StepMove move);
    void SetStepKey(int row, uint16_t keyId);
    void SetStepState(int row, uint16_t state);
    void SetStepDelay(int row, long long delayMs);

signals:
    void recordingChanged(bool recording);
    void macroSelected();  // the user chose another macro in the list

private:
    void createControls(QWidget& dialog);
    void fillNames();
    void selectionChanged(int index);
    void appendRow(const MacroAction& step);
    void updateRow(int row);
    void selectRow(int row);
    void enableStepButtons();
    void changed();
    QString text(const char* key) const;
    std::string recordDelayName() const;
    QString keyName(uint16_t keyId) const;

    WindowEnv& m_env;
    MainWindowPort& m_window;
    std::function<void()> m_enableApply;
    MacroWorkingList m_list;
    MacroRecorder m_recorder;
    Tick m_tick;

    QComboBox* m_names = nullptr;
    QLabel* m_nameLabel = nullptr;
    CPngButton* m_add = nullptr;
    CPngButton* m_delete = nullptr;
    QLineEdit* m_cycles = nullptr;
    QLabel* m_cyclesLabel = nullptr;
    QTableWidget* m_actions = nullptr;
    CPngButton* m_record = nullptr;
    CPngButton* m_deleteStep = nullptr;
    CPngButton* m_clearSteps = nullptr;
    CPngButton* m_moves[4] = {};
    QCheckBox* m_recordDelay = nullptr;
    QLabel* m_recordDelayLabel = nullptr;
    bool m_listUpdating = false;
};

}  // namespace tarnel
