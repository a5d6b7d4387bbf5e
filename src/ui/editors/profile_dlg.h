// The profile manager (CTarnel_DlgProfile): the keyboard's three onboard profiles with the names
// of their cache files, one of them ticked as the active profile, and further profile files the
// user adds or picks. Apply makes the ticked row the keyboard's active profile, reloads the
// profile image from the keyboard and stores the list of rows in the settings ("PROFILES").
//
// Rows 0..2 are always the three onboard profiles: only they can be ticked and they cannot be
// deleted, so a ticked row's index is always the slot it names.
//
// UI thread only.
#pragma once
#include <QImage>
#include <string>
#include <vector>

#include "ui/skin/base_dialog.h"

class QTableWidget;
class QTableWidgetItem;

namespace tarnel {

struct WindowEnv;
class CPngButton;
class MainWindowPort;
class ProfileFileDialogs;

// Texts of the profile manager's messages and accessible names (language keys).
inline constexpr const char* kProfileNewKey = "PROFILE_NEW";
inline constexpr const char* kProfileTickNoSlotKey = "PROFILE_TICK_NO_SLOT";
inline constexpr const char* kProfileDeleteSlotKey = "PROFILE_DELETE_SLOT";
inline constexpr const char* kProfileAddFailedKey = "PROFILE_ADD_FAILED";
inline constexpr const char* kProfileActivateFailedKey = "PROFILE_ACTIVATE_FAILED";

// The filter of the profile files' dialogs.
inline constexpr const char* kProfileFileFilter = "(*.zkp)|*.zkp|(*.*)|*.*||";

// One row: its file's base name without extension and its folder with the trailing separator.
struct ProfileRowText {
    std::string name;
    std::string folder;
};
ProfileRowText RowTextOf(const std::string& path);

class CTarnel_DlgProfile : public CBaseDialog {
    Q_OBJECT
public:
    enum ControlId { IdOk = 1, IdCancel = 2, IdList = 1007, IdLoad = 1008, IdAdd = 1010, IdDelete = 1011, IdApply = 1012 };

    CTarnel_DlgProfile(WindowEnv& env, MainWindowPort& window, ProfileFileDialogs& files, QWidget* parent);
    ~CTarnel_DlgProfile() override;

    // 1 while the dialog is open, else 0.
    int openCount() const { return m_openCount; }
    // The list changed since it was filled or applied; Apply is enabled then.
    bool pendingChanges() const { return m_pendingChanges; }
    // Ticks row n (the switch of the main window's profile buttons, while the dialog is open)
    // and clears the pending state. A row that names no slot is not ticked.
    void CheckRow(int row);
    // Closes the dialog as Cancel does, when it is open (disconnection, shutdown).
    void CloseIfOpen();

    // The row that carries the tick, -1 for none.
    int tickedRow() const { return m_ticked; }
    // What kept the last opening from showing (it names the file), empty after a good one.
    QString initError() const;
    // The full path of each row's file, in order.
    const std::vector<std::string>& rowPaths() const { return m_rowPaths; }
    QTableWidget* list() const { return m_list; }
    CPngButton* button(int id) const;

    void done(int result) override;

protected:
    bool OnInitDialog() override;

private:
    bool loadStatePictures();
    void placeControls();
    void setTexts();
    void fillList();
    void appendRow(const std::string& path);
    void setTicked(int row);
    void setPending(bool pending);
    void ensureUserFolder();
    QString text(const char* key) const;

    void onItemChanged(QTableWidgetItem* item);
    void onAdd();
    void onLoad();
    void onDelete();
    // False when nothing was applied (the main window's own changes could not be applied first).
    bool onApply();
    void onOk();

    WindowEnv& m_env;
    MainWindowPort& m_window;
    ProfileFileDialogs& m_files;

    QTableWidget* m_list;
    CPngButton* m_add;
    CPngButton* m_load;
    CPngButton* m_delete;
    CPngButton* m_apply;
    CPngButton* m_ok;
    CPngButton* m_cancel;

    // The buttons' state pictures, loaded at the first opening and kept for the run.
    QImage m_normal, m_over, m_down;
    bool m_picturesLoaded = false;

    QString m_initError;
    std::vector<std::string> m_rowPaths;
    int m_ticked = -1;
    int m_openCount = 0;
    bool m_pendingChanges = false;
    bool m_filling = false;  // ticks changed by the dialog itself are not the user's
};

}  // namespace tarnel
