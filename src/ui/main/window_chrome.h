// The frame of the main window: the brand (web link) button and version label, the menu button
// with import and export, help, minimise and close, the three web-site buttons and the two
// labels of the panel. Import and export run the profile store's operations through the
// platform's file dialogs.
#pragma once
#include <QObject>
#include <QString>
#include <map>
#include <string>

class QMenu;
class QWidget;

namespace tarnel {

class CPngButton;
class ColorStatic;
class LangText;
class Prompter;
class WindowPlatform;
struct MainPictures;
struct ProfileEnv;

enum WindowChromeControl : int {
    kWebLinkControl = 1121,
    kHelpControl = 1122,
    kMinimiseControl = 1123,
    kCloseControl = 1124,
    kVersionControl = 1134,
    kMenuControl = 1139,
    kUsbLabelControl = 1204,
    kRgbLabelControl = 1207,
    kSiteControl = 1219,
    kSocialControl1 = 1220,
    kSocialControl2 = 1221,
};

// The fixed addresses of the web-site buttons 1219..1221, and the web link's default.
inline constexpr const char* kSiteAddresses[3] = {"https://tarnel.example.org/",
                                                  "https://tarnel.example.org/community",
                                                  "https://tarnel.example.org/news"};
inline constexpr const char* kDefaultWebLink = "https://tarnel.example.org/";
inline constexpr const char* kHelpPage = "index.html";
// The menu button's file filter and the export's default suffix and initial name.
inline constexpr const char* kProfileFileFilter = "(*.zkp)|*.zkp|(*.*)|*.*||";
inline constexpr const char* kProfileSuffix = "zkp";
inline constexpr const char* kExportFailedKey = "MAIN_PROMPT_EXPORT_FAILED";

class WindowChrome : public QObject {
    Q_OBJECT
public:
    WindowChrome(QWidget& window, WindowPlatform& platform, ProfileEnv& profiles);
    ~WindowChrome() override;

    // Places every control from the skin; `webLink` is the brand button's target and tooltip.
    void Setup(const std::string& skinIni, const MainPictures& pictures, const std::string& helpDir,
               const std::string& webLink);
    // Hands `pictures` to every image button again: after they were decoded.
    void ShowPictures(const MainPictures& pictures);
    // Tooltips and label texts of the language.
    void SetCaptions(const LangText& lang, int languageIndex);

    CPngButton* Button(int controlId) const;
    ColorStatic* Label(int controlId) const;
    QMenu* menu() const { return m_menu; }

    // The actions of the frame (also reached through the keyboard and the menu).
    void OpenHelp();
    void OpenWebLink();
    void PopUpMenu();
    // Import: a file-open dialog, then the import under dataLock; a rejected file has told
    // the user. Export: a save dialog, then the file; a failed write is told too.
    void Import();
    void Export();

signals:
    void closeClicked();
    // A profile file was imported: the image is the file's, whatever the keyboard took.
    void imported();

private:
    void styleMenu();
    CPngButton* make(QWidget& window, int controlId, const char* objectName);

    QWidget& m_window;
    WindowPlatform& m_platform;
    ProfileEnv& m_profiles;
    std::map<int, CPngButton*> m_buttons;
    std::map<int, ColorStatic*> m_labels;
    QMenu* m_menu = nullptr;
    std::string m_helpDir;
    std::string m_webLink;
};

}  // namespace tarnel
