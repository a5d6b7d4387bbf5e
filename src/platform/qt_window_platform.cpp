/*
 * Carries out the window's platform requests with Qt: desktop opening, detached program starts,
 * file dialogs, a fixed-text warning box and the instance server. listenForRequests starts the
 * server with a lambda that reads m_dispatch at each request, so a Dispatch set after listening
 * starts is still used. releaseInstance and exitNow close the server before releasing the instance
 * lock.
 */
#include "platform/qt_window_platform.h"

#include "platform/qt_file_dialogs.h"

#include <unistd.h>

#include <QDesktopServices>
#include <QMessageBox>
#include <QDir>
#include <QProcess>
#include <QUrl>
#include <cstdio>

namespace tarnel {

QtWindowPlatform::QtWindowPlatform(const QString& runtimeDir, QtInstancePlatform* instance)
    : m_server(runtimeDir), m_instance(instance) {}

QtWindowPlatform::~QtWindowPlatform() = default;

bool QtWindowPlatform::openUrl(const std::string& urlOrPath) {
    const QString text = QString::fromStdString(urlOrPath);
    // Text that starts with '/' is an absolute path and becomes a file URL; anything else is
    // parsed as an address as it stands.
    const QUrl url = text.startsWith('/') ? QUrl::fromLocalFile(text) : QUrl(text);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtWindowPlatform::startProgram(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::string& workingDir) {
    QStringList args;
    for (const auto& a : arguments) args << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), args,
                                   QString::fromStdString(workingDir));
}

std::optional<std::string> QtWindowPlatform::chooseOpenFile(const FileDialogSpec& spec) {
    return ChooseFile(spec, false, m_owner ? m_owner() : nullptr);
}

std::optional<std::string> QtWindowPlatform::chooseSaveFile(const FileDialogSpec& spec) {
    return ChooseFile(spec, true, m_owner ? m_owner() : nullptr);
}

PromptAnswer QtWindowPlatform::askFixedText(const std::string& text, const std::string& caption,
                                            PromptButtons buttons) {
    const bool okCancel = buttons == PromptButtons::OkCancel;
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption),
                    QString::fromStdString(text),
                    okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    // The box has no owner, so it is shown on its own rather than over the main window.
    const int answer = box.exec();
    if (answer == QMessageBox::Ok) return PromptAnswer::Ok;
    // Closing the box without pressing Ok counts as Cancel when Cancel was offered, and as Ok
    // otherwise.
    return okCancel ? PromptAnswer::Cancel : PromptAnswer::Ok;
}

void QtWindowPlatform::exitNow(int code) {
    releaseInstance();
    // _exit skips stdio's own flushing and static destructors, so buffered output is flushed by
    // hand here; the socket and lock are released first for the same reason.
    std::fflush(nullptr);
    ::_exit(code);
}

void QtWindowPlatform::listenForRequests() {
    // A second call while the server is listening does nothing, so the socket is set up once.
    if (m_server.isListening()) return;
    // A failure to listen is only reported on stderr; the window keeps running, but later starts
    // cannot hand it their requests.
    if (!m_server.listen([this](uint32_t message, uint32_t tag, uint32_t parameter) {
            if (m_dispatch) m_dispatch(message, tag, parameter);
        }))
        std::fprintf(stderr, "tarnel: later starts cannot reach this one (%s: %s)\n",
                     qPrintable(m_server.socketPath()), qPrintable(m_server.errorString()));
}

void QtWindowPlatform::releaseInstance() {
    m_server.close();
    // The instance may be null, in which case only the server is closed.
    if (m_instance) m_instance->ReleaseInstanceLock();
}

}  // namespace tarnel
