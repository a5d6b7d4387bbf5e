// The About dialog: the program's name and version, what it is, its copyright and the web
// link. Modeless; the main window keeps at most one open at a time.
#pragma once
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace tarnel {

class LangText;
class WindowPlatform;

inline constexpr int kAboutDialogId = 100;

class AboutDlg : public QDialog {
    Q_OBJECT
public:
    // `iconPath` is the program's picture (may be missing: no picture then).
    AboutDlg(QWidget* parent, const LangText& lang, WindowPlatform& platform, const std::string& webLink,
             const QString& iconPath);
    // 'LANG': the title and texts of language `languageIndex`.
    void SetLanguage(int languageIndex);

    QLabel* linkLabel() const { return m_link; }
    QLabel* introLabel() const { return m_intro; }
    QLabel* copyrightLabel() const { return m_copyright; }
    QPushButton* okButton() const { return m_ok; }

private:
    const LangText& m_lang;
    QLabel* m_intro = nullptr;      // 1206
    QLabel* m_copyright = nullptr;  // 1205
    QLabel* m_link = nullptr;       // 1124
    QPushButton* m_ok = nullptr;
};

}  // namespace tarnel
