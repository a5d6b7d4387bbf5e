/*
 * Builds the modeless About window: the program picture beside the name, the application version,
 * two word-wrapped texts and a clickable web link, with a default OK button below. The constructor
 * sets only what needs no language. The title, both texts and the button stay empty until
 * SetLanguage fills them from LangText. A click on the link goes to WindowPlatform::openUrl.
 */
#include "ui/main/about_dlg.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "storage/lang_text.h"
#include "ui/main/window_platform.h"

namespace tarnel {

AboutDlg::AboutDlg(QWidget* parent, const LangText& lang, WindowPlatform& platform, const std::string& webLink,
                   const QString& iconPath)
    : QDialog(parent), m_lang(lang) {
    setObjectName(QStringLiteral("about"));
    setModal(false);
    setStyleSheet(QStringLiteral("QDialog { background: #15181e; } QLabel { color: #e6e9ef; }"
                                 "QLabel#aboutName { font-size: 18px; font-weight: 600; }"
                                 "QLabel#aboutVersion { color: #8b93a1; }"
                                 "QPushButton { background: #2f7de1; color: white; border: none; border-radius: 6px;"
                                 " padding: 6px 22px; } QPushButton:focus { outline: 2px solid #9cc3ff; }"));
    auto* picture = new QLabel(this);
    // A missing or unreadable file gives a null pixmap and leaves the label empty. Otherwise the
    // picture is fitted inside 72x72 and keeps its shape, so 144x96 becomes 72x48.
    const QPixmap icon(iconPath);
    if (!icon.isNull()) picture->setPixmap(icon.scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* name = new QLabel(QStringLiteral("Tarnel"), this);
    name->setObjectName(QStringLiteral("aboutName"));
    auto* version = new QLabel(QCoreApplication::applicationVersion(), this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    // With no application version set, the line is hidden so no blank row shows.
    version->setVisible(!version->text().isEmpty());
    m_intro = new QLabel(this);
    m_intro->setObjectName(QStringLiteral("aboutIntro"));
    m_intro->setWordWrap(true);
    m_copyright = new QLabel(this);
    m_copyright->setObjectName(QStringLiteral("aboutCopyright"));
    m_copyright->setWordWrap(true);
    const QString link = QString::fromStdString(webLink);
    // The link is HTML-escaped once and used as both the href and the visible text, so a '&' or
    // '<' in it cannot break the rich text.
    m_link = new QLabel(QStringLiteral("<a style=\"color:#6aa8ff\" href=\"%1\">%1</a>").arg(link.toHtmlEscaped()), this);
    m_link->setObjectName(QStringLiteral("aboutLink"));
    // These flags let mouse and keyboard activate the link; the label emits linkActivated rather
    // than opening it.
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_link->setAccessibleName(link);
    // platform is captured by reference, so the WindowPlatform must outlive this dialog.
    connect(m_link, &QLabel::linkActivated, this, [&platform](const QString& target) {
        platform.openUrl(target.toStdString());
    });
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("aboutOk"));
    // Enter in the dialog presses OK, which accepts it.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->setSpacing(6);
    text->addWidget(name);
    text->addWidget(version);
    text->addSpacing(8);
    text->addWidget(m_intro);
    text->addWidget(m_copyright);
    text->addWidget(m_link);
    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(24, 22, 24, 18);
    all->addLayout(top);
    all->addSpacing(12);
    all->addLayout(buttons);
    // Only the width is fixed; the height follows the layout and the wrapped texts.
    setFixedWidth(440);
}

void AboutDlg::SetLanguage(int languageIndex) {
    // Each call looks every key up again for the given index, so SetLanguage can switch languages
    // while the dialog is open.
    auto text = [&](const char* key) { return QString::fromStdString(m_lang.Text(key, languageIndex)); };
    setWindowTitle(text("LANG_ABOUT_TITLE"));
    m_intro->setText(text("GUANYU_JIESHAO"));
    m_copyright->setText(text("GUANYU_BANQUAN"));
    m_ok->setText(text("LANG_ABOUT_OK"));
    // Set after the text so the accessible name follows each language change.
    m_ok->setAccessibleName(m_ok->text());
}

}  // namespace tarnel
