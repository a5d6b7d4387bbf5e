/*
 * Builds the main window's frame controls once in the constructor and keeps them in two maps keyed
 * by control id. Setup later places them from the skin file's BUTTONINFO section, ShowPictures
 * hands the decoded pictures to every image button again, and SetCaptions fills in texts for a
 * language. Button and Label return null for an unknown id, and the other methods dereference them
 * without a check, so only ids created in the constructor may be used. Clicks lead to the
 * platform's openUrl, to profile import or export, to showMinimized, or to the closeClicked
 * signal.
 */
#include "ui/main/window_chrome.h"

#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QWidget>

#include "app/profile_actions.h"
#include "common/prompter.h"
#include "storage/lang_text.h"
#include "ui/main/main_pictures.h"
#include "ui/main/window_messages.h"
#include "ui/main/window_platform.h"
#include "ui/skin/color_static.h"
#include "ui/skin/png_button.h"
#include "ui/skin/skin_place.h"

namespace tarnel {
namespace {

// The skin file section that holds every control's place.
constexpr std::string_view kSection = "BUTTONINFO";

// Ties a control id to its key in the skin file and to the widget's object name.
struct Place {
    int id;
    const char* skinKey;
    const char* objectName;
};

// In Tab order: brand, then the window buttons from left to right, then the web buttons.
constexpr Place kButtons[] = {
    {kWebLinkControl, "HALVOR_LINK", "webLink"}, {kVersionControl, "HALVOR_VER", "version"},
    {kMenuControl, "CONTROL_MENU", "menu"},      {kHelpControl, "CONTROL_HELP", "help"},
    {kMinimiseControl, "CONTROL_MINIMIZE", "minimise"}, {kCloseControl, "CONTROL_CLOSE", "close"},
    {kSiteControl, "CONTROL_Network", "site"},   {kSocialControl1, "CONTROL_Facebook", "social1"},
    {kSocialControl2, "CONTROL_twitter", "social2"},
};

}  // namespace

WindowChrome::WindowChrome(QWidget& window, WindowPlatform& platform, ProfileEnv& profiles)
    : m_window(window), m_platform(platform), m_profiles(profiles) {
    // Widgets are created in kButtons order, and Qt's default Tab order follows creation order.
    for (const Place& p : kButtons) make(window, p.id, p.objectName);
    for (int id : {kUsbLabelControl, kRgbLabelControl}) {
        auto* label = new ColorStatic(&window);
        // The two labels differ only by this object name.
        label->setObjectName(id == kUsbLabelControl ? QStringLiteral("usbLabel") : QStringLiteral("rgbLabel"));
        m_labels[id] = label;
    }
    // The version button serves as a caption: disabled, and taken out of Tab focus.
    CPngButton& version = *Button(kVersionControl);
    version.setEnabled(false);
    version.setFocusPolicy(Qt::NoFocus);
    version.SetCaptionStyle(true, 8, QStringLiteral("Verdana Unicode MS"), 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x7F7F7F,
                            0xFFFFFF, 36);

    m_menu = new QMenu(&window);
    m_menu->setObjectName(QStringLiteral("fileMenu"));
    // The menu belongs to the dark window it drops from. Its style sheet is set when it is first
    // about to show: a style sheet builds a style of its own for the menu, which a program that
    // waits in the tray would make at every start for nothing.
    connect(m_menu, &QMenu::aboutToShow, this, &WindowChrome::styleMenu);
    // SetCaptions names the actions by position, so Import must stay first and Export second.
    QAction* import = m_menu->addAction(QString());
    import->setData(static_cast<int>(MenuCommand::Import));
    QAction* exportAction = m_menu->addAction(QString());
    exportAction->setData(static_cast<int>(MenuCommand::Export));
    connect(import, &QAction::triggered, this, &WindowChrome::Import);
    connect(exportAction, &QAction::triggered, this, &WindowChrome::Export);

    connect(Button(kWebLinkControl), &QPushButton::clicked, this, &WindowChrome::OpenWebLink);
    connect(Button(kMenuControl), &QPushButton::clicked, this, &WindowChrome::PopUpMenu);
    connect(Button(kHelpControl), &QPushButton::clicked, this, &WindowChrome::OpenHelp);
    connect(Button(kMinimiseControl), &QPushButton::clicked, &window, &QWidget::showMinimized);
    connect(Button(kCloseControl), &QPushButton::clicked, this, &WindowChrome::closeClicked);
    // Relies on the three site ids being consecutive: i = 2 gives 1221 (kSocialControl2) and opens
    // kSiteAddresses[2].
    for (int i = 0; i < 3; ++i)
        connect(Button(kSiteControl + i), &QPushButton::clicked, this,
                [this, i] { m_platform.openUrl(kSiteAddresses[i]); });
}

WindowChrome::~WindowChrome() = default;

// Parented to the window, so Qt deletes the buttons; the map only looks them up.
CPngButton* WindowChrome::make(QWidget& window, int controlId, const char* objectName) {
    auto* button = new CPngButton(&window);
    button->setObjectName(QString::fromLatin1(objectName));
    m_buttons[controlId] = button;
    return button;
}

// Null for an id that make() never registered.
CPngButton* WindowChrome::Button(int controlId) const {
    const auto it = m_buttons.find(controlId);
    return it == m_buttons.end() ? nullptr : it->second;
}

ColorStatic* WindowChrome::Label(int controlId) const {
    const auto it = m_labels.find(controlId);
    return it == m_labels.end() ? nullptr : it->second;
}

void WindowChrome::Setup(const std::string& skinIni, const MainPictures& pictures, const std::string& helpDir,
                         const std::string& webLink) {
    m_helpDir = helpDir;
    m_webLink = webLink;
    // Every button of kButtons takes its rectangle and pictures from its own skin key.
    for (const Place& p : kButtons)
        PlaceImageButton(*Button(p.id), skinIni, kSection, p.skinKey, pictures.normal, pictures.over,
                         pictures.down, pictures.disabled, pictures.over);
    // The web buttons are drawn on the background; they are plain clickable places.
    for (int id : {kSiteControl, kSocialControl1, kSocialControl2}) Button(id)->setEnabled(true);
    // Set disabled again here, as in the constructor, so the version stays a caption.
    Button(kVersionControl)->setEnabled(false);
    PlaceControl(*Label(kUsbLabelControl), skinIni, kSection, "CONTROL_UsbStatic");
    PlaceControl(*Label(kRgbLabelControl), skinIni, kSection, "CONTROL_RGBStatic");
    Label(kRgbLabelControl)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The address serves as the skin tooltip, the Qt tooltip and the accessible description.
    const QString link = QString::fromStdString(m_webLink);
    Button(kWebLinkControl)->SetTooltip(link, true);
    Button(kWebLinkControl)->setToolTip(link);
    Button(kWebLinkControl)->setAccessibleDescription(link);
}

void WindowChrome::ShowPictures(const MainPictures& pictures) {
    for (const Place& p : kButtons)
        Button(p.id)->SetStateImages(pictures.normal, pictures.over, pictures.down, pictures.disabled, pictures.over,
                                     true);
}

void WindowChrome::SetCaptions(const LangText& lang, int languageIndex) {
    // Looks up `key` in the language table for `languageIndex`.
    auto text = [&](const char* key) { return QString::fromStdString(lang.Text(key, languageIndex)); };
    const std::pair<int, const char*> tips[] = {{kMinimiseControl, "MAIN_MINIMIZE_PROMPT"},
                                                {kMenuControl, "MAIN_MENU_PROMPT"},
                                                {kCloseControl, "MAIN_CLOSE_PROMPT"},
                                                {kHelpControl, "MAIN_HELP_PROMPT"},
                                                {kWebLinkControl, "MAIN_WEB_LINK_NAME"},
                                                {kSiteControl, "MAIN_SITE_NAME"},
                                                {kSocialControl1, "MAIN_SOCIAL1_NAME"},
                                                {kSocialControl2, "MAIN_SOCIAL2_NAME"}};
    for (const auto& [id, key] : tips) {
        CPngButton& b = *Button(id);
        b.setAccessibleName(text(key));
        // The web-link button keeps the address tooltip from Setup and takes only its accessible
        // name from the language.
        if (id == kWebLinkControl) continue;  // its tooltip is the address
        b.SetTooltip(text(key), true);
        b.setToolTip(text(key));
    }
    const QList<QAction*> items = m_menu->actions();
    // Indexes the two actions the constructor added, in that order.
    items[0]->setText(text("MENU_1"));
    items[1]->setText(text("MENU_2"));
    Label(kRgbLabelControl)->setText(QStringLiteral("RGB"));
    Label(kUsbLabelControl)->setText(QString::fromStdString(lang.Light("Usb", languageIndex)));
}

void WindowChrome::OpenHelp() {
    // Joins the help folder and kHelpPage: a helpDir of "/opt/app/help" opens
    // "/opt/app/help/index.html".
    m_platform.openUrl(QDir(QString::fromStdString(m_helpDir)).filePath(QString::fromLatin1(kHelpPage)).toStdString());
}

void WindowChrome::OpenWebLink() { m_platform.openUrl(m_webLink); }

void WindowChrome::styleMenu() {
    // Both aboutToShow and PopUpMenu call this; a non-empty style sheet means it already ran, so
    // the style is built once.
    if (!m_menu->styleSheet().isEmpty()) return;
    m_menu->setStyleSheet(QStringLiteral(
        "QMenu { background: #1d2129; color: #e6e9ef; border: 1px solid #2c313b; padding: 4px; }"
        "QMenu::item { padding: 6px 22px; border-radius: 4px; }"
        "QMenu::item:selected { background: #2f7de1; color: white; }"));
}

void WindowChrome::PopUpMenu() {
    styleMenu();  // before the menu takes its size
    CPngButton* anchor = Button(kMenuControl);
    // Drops the menu from the bottom-left corner of the menu button, in screen coordinates.
    m_menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void WindowChrome::Import() {
    const auto path = m_platform.chooseOpenFile({kProfileFileFilter, "*.zkp", kProfileSuffix});
    // A cancelled dialog does nothing; a nonzero result from ImportProfile emits imported().
    if (!path) return;
    // A rejected file has shown MAIN_PROMPT_INPORT and changed nothing.
    if (ImportProfile(m_profiles, *path) != 0) emit imported();
}

void WindowChrome::Export() {
    const auto path = m_platform.chooseSaveFile({kProfileFileFilter, "*.zkp", kProfileSuffix});
    // A cancelled save dialog does nothing.
    if (!path) return;
    // A file that could not be written is told, with its name, instead of passing unnoticed.
    if (!ExportProfile(m_profiles, *path))
        m_profiles.prompter.ask(kExportFailedKey, PromptButtons::Ok, PromptIcon::Error, {*path});
}

}  // namespace tarnel
