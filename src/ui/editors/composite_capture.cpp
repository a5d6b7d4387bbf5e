// The key-assignment editor's keyboard: capturing a key on the single-key tab, handing key
// messages to the recorder, the keyboard grab, Enter, Escape and F1, and the on-screen keyboard.
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>

#include "app/app_context.h"
#include "platform/key_event_adapter.h"
#include "storage/lang_text.h"
#include "ui/editors/composite_dlg.h"
#include "ui/editors/composite_single_key.h"
#include "ui/editors/composite_osk.h"
#include "ui/editors/macro_tab.h"
#include "ui/skin/png_button.h"
#include "ui/window_env.h"

namespace tarnel {
namespace {

// The hint of a key the keyboard cannot take, by the reason.
const char* refusalKey(StorableProblem problem, bool recording) {
    if (recording) return "MACRO_PROMPT_NO_STEP";
    return problem == StorableProblem::SystemKeyAsAction ? "COMPOSITE_PROMPT_SYSTEM_KEY" : "COMPOSITE_PROMPT_NO_CODE";
}

}  // namespace

void Tarnel_DlgComposite::startCapture() {
    m_capturing = true;
    updateKeyboardGrab();
}

void Tarnel_DlgComposite::stopCapture() {
    m_capturing = false;
    updateKeyboardGrab();
}

// Win and Applications would reach the desktop first; while the editor listens to the keyboard
// it holds the grab, so every key comes here.
void Tarnel_DlgComposite::updateKeyboardGrab() {
    const bool want = isOpen() && isVisible() && (m_capturing || m_macro->recording());
    if (want && !m_grabbing) grabKeyboard();
    if (!want && m_grabbing) releaseKeyboard();
    m_grabbing = want;
}

bool Tarnel_DlgComposite::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && isOpen() &&
        (m_capturing || m_macro->recording())) {
        // Only keys meant for this dialog: another window's keys (a message box) are not ours.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget)) && handleKeyMessage(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return CBaseDialog::eventFilter(watched, event);
}

// True when the message is taken (swallowed); false passes it on.
bool Tarnel_DlgComposite::handleKeyMessage(QKeyEvent* event) {
    const std::optional<PlatformKeystroke> stroke = KeystrokeOfEvent(*event);
    if (!stroke) return event->isAutoRepeat();  // the release half of a repeat is nobody's
    if (m_macro->recording()) {
        const RecordDecision d = m_macro->OnKeyMessage(stroke->virtualKey, stroke->flags);
        if (d.action == RecordAction::PassOn) return false;
        if (d.action == RecordAction::Refuse) refuseKey(d.keyId, d.problem);
        emit keyHandled(d.keyId);
        return true;
    }
    const CaptureDecision d = DecideCapture(stroke->virtualKey, stroke->flags, m_single->keyboardChoiceOn());
    switch (d.action) {
    case CaptureAction::PassOn: return false;
    case CaptureAction::Swallow: break;
    case CaptureAction::Capture: captureKey(d.keyId); break;
    case CaptureAction::Refuse: refuseKey(d.keyId, d.problem); break;
    }
    emit keyHandled(d.keyId);
    return true;
}

void Tarnel_DlgComposite::captureKey(uint16_t keyId) {
    if (m_hintShown) {
        m_hintShown = false;
        SetTexts();
    }
    m_single->ShowName(keyName(keyId));
    m_capturedKey = keyId;
    m_editKind = KindKey;
    m_touched = true;
    EnableApply();
}

void Tarnel_DlgComposite::refuseKey(uint16_t keyId, StorableProblem problem) {
    ShowHint(text(refusalKey(problem, m_macro->recording())) + keyName(keyId));
}

void Tarnel_DlgComposite::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();  // neither closes the editor
        return;
    case Qt::Key_F1:
        if (!m_macro->recording())
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(m_env.context.paths.helpDir) +
                                                          QStringLiteral("index.html")));
        event->accept();
        return;
    default: CBaseDialog::keyPressEvent(event);
    }
}

void Tarnel_DlgComposite::updateOskButton() {
    const bool installed = !m_osk->Installed().isEmpty();
    m_oskButton->setEnabled(installed);
    const QString tip = text(installed ? "COMPOSITE_PROMPT_OSK" : "COMPOSITE_PROMPT_OSK_NONE");
    m_oskButton->SetTooltip(tip, true);
    m_oskButton->setToolTip(tip);
    m_oskButton->setAccessibleName(text("COMPOSITE_PROMPT_OSK"));
    m_oskButton->setAccessibleDescription(tip);
}

void Tarnel_DlgComposite::startOnScreenKeyboard() { m_osk->Start(); }

}  // namespace tarnel
