/*
 * Implements the profile manager dialog: a three-column table of profile files (active tick, name,
 * folder), buttons that add, load and delete rows, and Apply, OK and Cancel. An opening loads the
 * button pictures once, places the controls from the skin, and fills one row per keyboard slot,
 * ticking the slot the keyboard reports as active. m_rowPaths holds each row's file in table
 * order. Edits only mark the dialog pending, which enables Apply. Apply stores the path list, asks
 * the keyboard to switch to the ticked slot, reloads the profile and then ticks what the keyboard
 * reports. m_filling makes onItemChanged ignore changes the code itself makes, and m_openCount
 * counts openings that are not yet closed.
 */
#include "ui/editors/profile_dlg.h"

#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <filesystem>
#include <system_error>

#include "app/app_context.h"
#include "app/profile_actions.h"
#include "app/profile_window_port.h"
#include "common/prompter.h"
#include "devicelink/command_set.h"
#include "storage/lang_text.h"
#include "storage/profile_file.h"
#include "storage/profile_list.h"
#include "storage/profile_slots.h"
#include "ui/editors/profile_dlg_files.h"
#include "ui/skin/png_button.h"
#include "ui/skin/skin_place.h"
#include "ui/window_env.h"

namespace tarnel {
namespace {

constexpr std::string_view kButtonSection = "BUTTONINFO";
constexpr int kColumnActive = 0;
constexpr int kColumnName = 1;
constexpr int kColumnFolder = 2;

// What the file dialogs of Add and Load ask for: profile files, starting at `initialPath`.
ProfileFileRequest ProfileFileAt(std::string initialPath) {
    // The fields are the profile filter, the starting path, and "zkp", in the order of
    // ProfileFileRequest's members.
    return {kProfileFileFilter, std::move(initialPath), "zkp"};
}

// The list's check boxes, drawn to be seen on the skin's dark list: an empty box with a light
// frame, a ticked one filled in the accent colour with a white check mark.
class ListCheckStyle : public QProxyStyle {
public:
    // Built on Fusion, so only the item check indicator looks different; the proxy passes every
    // other element to Fusion.
    ListCheckStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorItemViewItemCheck) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const bool on = option->state & State_On;
        // The box is inset by 1.5 px on each side, so the antialiased frame stays inside the
        // indicator's rectangle.
        const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(on ? kAccent : QColor(0x9a, 0xa1, 0xac), 1.2));
        painter->setBrush(on ? kAccent : QColor(0x1c, 0x1f, 0x25));
        painter->drawRoundedRect(box, 2.5, 2.5);
        if (on) {
            painter->setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // The check mark is three points at fixed fractions of the box. A 14×14 box, for
            // example, gives (3.08, 7.28), (5.88, 10.08) and (10.92, 4.2) from its top-left
            // corner.
            const QPointF mark[] = {{box.left() + box.width() * 0.22, box.top() + box.height() * 0.52},
                                    {box.left() + box.width() * 0.42, box.top() + box.height() * 0.72},
                                    {box.left() + box.width() * 0.78, box.top() + box.height() * 0.30}};
            painter->drawPolyline(mark, 3);
        }
        // Restoring the painter keeps this pen, brush and antialiasing from carrying into later
        // drawing.
        painter->restore();
    }

    static inline const QColor kAccent{0x2b, 0x6f, 0xc2};
};

// The list on the skin's dark well: light text, quiet grid lines, the selection in the skin's
// accent colour.
QPalette ListPalette(QPalette palette) {
    const std::pair<QPalette::ColorRole, QColor> colours[] = {
        {QPalette::Base, QColor(0x16, 0x18, 0x1d)},   {QPalette::AlternateBase, QColor(0x1a, 0x1c, 0x22)},
        {QPalette::Window, QColor(0x20, 0x23, 0x2a)}, {QPalette::Button, QColor(0x20, 0x23, 0x2a)},
        {QPalette::Text, QColor(0xe6, 0xe8, 0xec)},   {QPalette::WindowText, QColor(0xe6, 0xe8, 0xec)},
        {QPalette::ButtonText, QColor(0xae, 0xb4, 0xbf)}, {QPalette::Highlight, QColor(0x2b, 0x6f, 0xc2)},
        {QPalette::HighlightedText, Qt::white},        {QPalette::Mid, QColor(0x2c, 0x30, 0x39)},
        {QPalette::Dark, QColor(0x2c, 0x30, 0x39)},    {QPalette::Light, QColor(0x2c, 0x30, 0x39)},
        {QPalette::Midlight, QColor(0x2c, 0x30, 0x39)}};
    // Only the listed roles change; every other role keeps the list's current colour.
    for (const auto& [role, colour] : colours) palette.setColor(role, colour);
    return palette;
}

}  // namespace

// The name is the file's stem and the folder is its parent with a trailing slash added when
// missing. For example, "/data/user/Game.zkp" gives "Game" and "/data/user/", and a bare
// "Game.zkp" gives the folder "/".
ProfileRowText RowTextOf(const std::string& path) {
    const std::filesystem::path file(path);
    std::string folder = file.parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return {file.stem().string(), folder};
}

CTarnel_DlgProfile::CTarnel_DlgProfile(WindowEnv& env, MainWindowPort& window, ProfileFileDialogs& files,
                                       QWidget* parent)
    : CBaseDialog(parent, QString::fromStdString(env.context.paths.profileSkinIni),
                  QString::fromStdString(env.context.paths.profileSkinDir)),
      m_env(env),
      m_window(window),
      m_files(files) {
    // Created in Tab order: the list, the list's commands, then the dialog's.
    m_list = new QTableWidget(0, 3, this);
    m_add = new CPngButton(this);
    m_load = new CPngButton(this);
    m_delete = new CPngButton(this);
    m_apply = new CPngButton(this);
    m_ok = new CPngButton(this);
    m_cancel = new CPngButton(this);

    // The header captions are fixed strings and are not taken from the language texts, unlike the
    // dialog's other texts.
    m_list->setHorizontalHeaderLabels({QStringLiteral("激活"), QStringLiteral("名称"), QStringLiteral("路径")});
    m_list->setColumnWidth(kColumnActive, 60);
    m_list->setColumnWidth(kColumnName, 120);
    m_list->setColumnWidth(kColumnFolder, 230);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell opens an editor. The tick column still toggles because its items are user-checkable.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // QWidget::setStyle does not take ownership, so parenting the style to the list makes it go
    // away with the list.
    auto* listStyle = new ListCheckStyle();
    listStyle->setParent(m_list);
    m_list->setStyle(listStyle);
    m_list->setPalette(ListPalette(m_list->palette()));
    m_list->setFrameShape(QFrame::NoFrame);

    // Enter is OK and Escape is Cancel, as in every dialog of the platform.
    m_ok->setDefault(true);

    connect(m_list, &QTableWidget::itemChanged, this, &CTarnel_DlgProfile::onItemChanged);
    connect(m_add, &QPushButton::clicked, this, &CTarnel_DlgProfile::onAdd);
    connect(m_load, &QPushButton::clicked, this, &CTarnel_DlgProfile::onLoad);
    connect(m_delete, &QPushButton::clicked, this, &CTarnel_DlgProfile::onDelete);
    // Apply ignores onApply's result; only OK uses it.
    connect(m_apply, &QPushButton::clicked, this, [this] { onApply(); });
    connect(m_ok, &QPushButton::clicked, this, &CTarnel_DlgProfile::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CTarnel_DlgProfile::~CTarnel_DlgProfile() = default;

CPngButton* CTarnel_DlgProfile::button(int id) const {
    switch (id) {
    case IdOk: return m_ok;
    case IdCancel: return m_cancel;
    case IdLoad: return m_load;
    case IdAdd: return m_add;
    case IdDelete: return m_delete;
    case IdApply: return m_apply;
    default: return nullptr;
    }
}

// The lookup uses the language index current at the time of the call.
QString CTarnel_DlgProfile::text(const char* key) const {
    return QString::fromStdString(m_env.lang.Text(key, m_env.languageIndex));
}

QString CTarnel_DlgProfile::initError() const {
    return m_initError.isEmpty() ? skinError() : m_initError;
}

bool CTarnel_DlgProfile::OnInitDialog() {
    m_initError.clear();
    if (!CBaseDialog::OnInitDialog()) return false;
    // An opening is counted only after the skin and pictures load. Because done only decrements
    // above zero, a failed opening leaves the count unchanged.
    if (!loadStatePictures()) return false;
    ++m_openCount;
    placeControls();
    setTexts();
    fillList();
    return true;
}

bool CTarnel_DlgProfile::loadStatePictures() {
    // The pictures are loaded once per dialog. A failure leaves m_picturesLoaded false, and the
    // next opening loads all three again.
    if (m_picturesLoaded) return true;
    const QString dir = QString::fromStdString(m_env.context.paths.profileSkinDir);
    const std::pair<const char*, QImage*> pictures[] = {
        {"Profile_normal.jpg", &m_normal}, {"Profile_over.jpg", &m_over}, {"Profile_down.jpg", &m_down}};
    for (const auto& [name, image] : pictures) {
        // The first picture that fails stops the loop, and its error is kept for initError.
        const SkinStatus status = LoadPicture(dir + QLatin1Char('/') + QLatin1String(name), *image);
        if (!status.ok) {
            m_initError = status.error;
            return false;
        }
    }
    m_picturesLoaded = true;
    return true;
}

void CTarnel_DlgProfile::placeControls() {
    const std::string skin = m_env.context.paths.profileSkinIni;
    PlaceControl(*m_list, skin, kButtonSection, "PROGRAM_LIST");
    const std::pair<CPngButton*, const char*> buttons[] = {
        {m_add, "FUNC_ADD"},  {m_load, "FUNC_LOAD"},         {m_delete, "FUNC_DELETE"},
        {m_ok, "CONTROL_OK"}, {m_cancel, "CONTROL_CANCEL"}, {m_apply, "CONTROL2_APPLY"}};
    // The pressed picture also gives the disabled look.
    for (const auto& [button, key] : buttons)
        PlaceImageButton(*button, skin, kButtonSection, key, m_normal, m_over, m_down, m_down, m_normal);
}

void CTarnel_DlgProfile::setTexts() {
    // The buttons' captions are part of the skin's pictures; the texts name them for the
    // keyboard and screen-reader user.
    const std::pair<CPngButton*, const char*> names[] = {
        {m_add, "PROFILE_ADD"}, {m_load, "PROFILE_LOAD"},     {m_delete, "PROFILE_DELETE"},
        {m_ok, "PROFILE_OK"},   {m_cancel, "PROFILE_CANCLE"}, {m_apply, "PROFILE_APPLY"}};
    // Only accessible names are set here, since the visible captions are part of the pictures.
    for (const auto& [button, key] : names) button->setAccessibleName(text(key));
    m_list->setAccessibleName(text("PROFILE_LIST"));
}

void CTarnel_DlgProfile::fillList() {
    // While m_filling is set, the itemChanged signals raised by building the rows are ignored.
    m_filling = true;
    m_list->setRowCount(0);
    m_rowPaths.clear();
    // The first kSlotCount rows are the slot cache files; Add and Load append further rows after
    // them.
    for (int slot = 0; slot < kSlotCount; ++slot)
        appendRow(SlotCachePath(m_env.context.paths.userDataDir, slot));
    // The keyboard's active profile index is used as a row. setTicked turns an out-of-range value
    // into no tick.
    setTicked(m_env.commands.GetActiveProfile());
    m_filling = false;
    // A fresh fill has nothing pending, so Apply starts disabled.
    setPending(false);
}

void CTarnel_DlgProfile::appendRow(const std::string& path) {
    const ProfileRowText row = RowTextOf(path);
    // m_filling is saved and restored rather than cleared, so a call from inside fillList does not
    // end the outer fill's suppression.
    const bool wasFilling = m_filling;
    m_filling = true;
    const int index = m_list->rowCount();
    m_list->insertRow(index);
    auto* active = new QTableWidgetItem();
    active->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    active->setCheckState(Qt::Unchecked);
    m_list->setItem(index, kColumnActive, active);
    m_list->setItem(index, kColumnName, new QTableWidgetItem(QString::fromStdString(row.name)));
    m_list->setItem(index, kColumnFolder, new QTableWidgetItem(QString::fromStdString(row.folder)));
    m_list->item(index, kColumnFolder)->setToolTip(QString::fromStdString(path));
    // m_rowPaths runs parallel to the rows: entry r is row r's file, and onDelete removes both at
    // the same index.
    m_rowPaths.push_back(path);
    m_filling = wasFilling;
}

// At most one row carries the tick: `row` gets it (none for -1) and every other row loses it.
void CTarnel_DlgProfile::setTicked(int row) {
    const bool wasFilling = m_filling;
    m_filling = true;
    // A row outside the table becomes -1. For example, setTicked(5) on a three-row list leaves
    // every row unticked.
    m_ticked = row >= 0 && row < m_list->rowCount() ? row : -1;
    for (int r = 0; r < m_list->rowCount(); ++r)
        m_list->item(r, kColumnActive)->setCheckState(r == m_ticked ? Qt::Checked : Qt::Unchecked);
    m_filling = wasFilling;
}

void CTarnel_DlgProfile::setPending(bool pending) {
    m_pendingChanges = pending;
    // Apply is enabled only while there are changes to apply.
    m_apply->setEnabled(pending);
}

void CTarnel_DlgProfile::onItemChanged(QTableWidgetItem* item) {
    // Changes made by the code itself, and changes in columns other than the tick, are ignored.
    if (m_filling || item->column() != kColumnActive) return;
    const int row = item->row();
    if (item->checkState() != Qt::Checked) {
        // The ticked row was unticked: Apply then keeps the keyboard's active profile.
        if (row == m_ticked) m_ticked = -1;
        setPending(true);
        return;
    }
    if (SlotOfProfileRow(row) < 0) {
        // The keyboard has three profiles; a file of the list names no slot to make active.
        setTicked(m_ticked);
        m_env.prompter.ask(kProfileTickNoSlotKey, PromptButtons::Ok, PromptIcon::Warning);
        return;
    }
    // Ticking a slot row moves the single tick there and removes it from the old row.
    setTicked(row);
    setPending(true);
}

void CTarnel_DlgProfile::ensureUserFolder() {
    // When the profile service provides a hook it is used; otherwise the user data folder is
    // created directly.
    if (m_env.profiles.ensureUserFiles) {
        m_env.profiles.ensureUserFiles();
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(m_env.context.paths.userDataDir, error);
}

void CTarnel_DlgProfile::onAdd() {
    ensureUserFolder();
    // The save dialog starts in the user data folder, with a name suggested by the language text
    // kProfileNewKey.
    const std::optional<std::string> path = m_files.saveFile(
        ProfileFileAt(m_env.context.paths.userDataDir + "/" + m_env.lang.Text(kProfileNewKey, m_env.languageIndex)));
    if (!path) return;
    // A row is added only for a file that is really there.
    if (!CreateDefaultFile(*path, 0)) {
        // The failed path is passed to the prompt.
        m_env.prompter.ask(kProfileAddFailedKey, PromptButtons::Ok, PromptIcon::Warning, {*path});
        return;
    }
    appendRow(*path);
    setPending(true);
}

void CTarnel_DlgProfile::onLoad() {
    ensureUserFolder();
    // The open dialog starts in the user data folder, showing *.zkp.
    const std::optional<std::string> path = m_files.openFile(ProfileFileAt(m_env.context.paths.userDataDir + "/*.zkp"));
    if (!path) return;
    appendRow(*path);
    setPending(true);
}

void CTarnel_DlgProfile::onDelete() {
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return;
    // With single row selection, the first selected item gives the row.
    const int row = selected.first()->row();
    if (SlotOfProfileRow(row) >= 0) {
        // The onboard profiles stay: removing one would give the next row its slot's index.
        m_env.prompter.ask(kProfileDeleteSlotKey, PromptButtons::Ok, PromptIcon::Information);
        return;
    }
    m_list->removeRow(row);
    // The path is erased at the same index as the row, so m_rowPaths stays parallel to the table.
    m_rowPaths.erase(m_rowPaths.begin() + row);
    setPending(true);
}

bool CTarnel_DlgProfile::onApply() {
    // The reload below replaces the profile image: key changes of the main window that are
    // not applied yet are applied first or dropped, as the user chooses. Changes the keyboard
    // did not take are kept, and nothing is switched.
    if (m_window.IsApplyPending() &&
        m_env.prompter.ask(kSwitchPendingKey, PromptButtons::YesNo, PromptIcon::Question) == PromptAnswer::Yes) {
        m_env.profiles.window.runApplyCommand();
        // Applying still pending means the keyboard did not take the key changes. Returning false
        // stores nothing, switches nothing, and keeps OK from closing the dialog.
        if (m_window.IsApplyPending()) return false;
    }

    // The path list is stored before the switch and the reload.
    StoreProfileList(m_env.settings, m_rowPaths);
    // The slot of the ticked row, negative when there is no tick or the ticked row is a file
    // without a slot.
    const int slot = SlotOfProfileRow(tickedRow());
    if (slot >= 0) m_env.commands.SetActiveProfile(slot);
    // When ReloadProfile fails, the profile is read from the keyboard instead, and the main
    // window's profile buttons and name are refreshed.
    if (!m_window.ReloadProfile()) {
        LoadFromKeyboard(m_env.profiles, false);
        m_window.SyncProfileButtons();
        m_window.ShowActiveProfileName();
    }

    // The tick follows the keyboard: a switch the keyboard did not take is shown and said.
    const int active = m_env.commands.GetActiveProfile();
    // The keyboard's active slot gets the tick when it is a slot index; otherwise the current tick
    // stays.
    setTicked(IsSlot(active) ? active : tickedRow());
    setPending(false);
    // The main window's pending key changes are cleared, because the profile was reloaded.
    m_window.SetApplyPending(0);
    // The warning appears only when a switch was asked for and the keyboard reports a different
    // slot.
    if (slot >= 0 && active != slot)
        m_env.prompter.ask(kProfileActivateFailedKey, PromptButtons::Ok, PromptIcon::Warning);
    return true;
}

void CTarnel_DlgProfile::onOk() {
    // OK closes only when Apply went through. The dialog stays open when pending key changes could
    // not be applied.
    if (onApply()) accept();
}

void CTarnel_DlgProfile::CheckRow(int row) {
    // Nothing happens while the dialog is closed.
    if (m_openCount == 0) return;
    // Only slot rows can take the tick. Pending is cleared either way, which disables Apply.
    if (SlotOfProfileRow(row) >= 0) setTicked(row);
    setPending(false);
}

void CTarnel_DlgProfile::CloseIfOpen() {
    // Rejecting only while open keeps a closed dialog's count at zero.
    if (m_openCount > 0) reject();
}

void CTarnel_DlgProfile::done(int result) {
    // Every close passes through here. The guarded decrement keeps the open count from going below
    // zero.
    if (m_openCount > 0) --m_openCount;
    CBaseDialog::done(result);
}

}  // namespace tarnel
