/*
 * Finds and starts an on-screen keyboard program. Installed looks through every search folder for
 * each preferred name in turn, and Running scans the numeric folders of the process root for a
 * process with a known name. Start combines the two, so a keyboard that already runs is not
 * launched twice. The search path, the process root and the starter are fixed at construction;
 * when they are not given, the defaults are the environment's PATH and a detached QProcess start.
 */
#include "ui/editors/composite_osk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace tarnel {

// The order is the preference. Installed tries every folder for one name before the next name, so
// an onboard in the last folder beats a florence in the first.
QStringList OnScreenKeyboard::KnownPrograms() {
    return {QStringLiteral("onboard"), QStringLiteral("florence"), QStringLiteral("matchbox-keyboard"),
            QStringLiteral("xvkbd"), QStringLiteral("kvkbd"), QStringLiteral("osk")};
}

OnScreenKeyboard::OnScreenKeyboard(QStringList searchPath, QString procRoot, Starter starter)
    : m_searchPath(std::move(searchPath)), m_procRoot(std::move(procRoot)), m_starter(std::move(starter)) {
    if (m_searchPath.isEmpty())
        m_searchPath = QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (!m_starter)
        m_starter = [](const QString& program) { return QProcess::startDetached(program, QStringList()); };
}

QString OnScreenKeyboard::Installed() const {
    for (const QString& name : KnownPrograms()) {
        for (const QString& dir : m_searchPath) {
            const QFileInfo file(QDir(dir).filePath(name));
            if (file.isFile() && file.isExecutable()) return file.absoluteFilePath();
        }
    }
    return QString();
}

bool OnScreenKeyboard::Running() const {
    const QStringList known = KnownPrograms();
    const QDir proc(m_procRoot);
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        // Only numeric folder names are processes; other entries such as self are skipped.
        pid.toLongLong(&isPid);
        if (!isPid) continue;
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly)) continue;  // the process ended meanwhile
        // comm holds the name followed by a newline, hence the trim; at most 64 bytes are read.
        const QString name = QString::fromLocal8Bit(comm.read(64)).trimmed();
        if (known.contains(name)) return true;
    }
    return false;
}

bool OnScreenKeyboard::Start() {
    if (Running()) return true;
    const QString program = Installed();
    // When nothing is installed, the result is false and the starter is not called.
    return !program.isEmpty() && m_starter(program);
}

}  // namespace tarnel
