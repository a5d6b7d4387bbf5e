// The on-screen keyboard button of the key-assignment editor: starts an installed on-screen
// keyboard program unless one already runs. Keys typed on it reach the editor like physical
// keys.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace tarnel {

class OnScreenKeyboard {
public:
    // Programs looked for, in order of preference.
    static QStringList KnownPrograms();
    // How a program is started (detached, with no arguments); true when it started.
    using Starter = std::function<bool(const QString& program)>;

    // `searchPath`: folders to look in (empty: the PATH of the environment); `procRoot`: where the
    // running processes are listed ("/proc").
    explicit OnScreenKeyboard(QStringList searchPath = {}, QString procRoot = QStringLiteral("/proc"),
                              Starter starter = {});

    // The full path of the first installed one; empty when none is installed.
    QString Installed() const;
    // Whether one of the known programs runs now.
    bool Running() const;
    // Starts the installed program unless one runs. True when one runs or was started.
    bool Start();

private:
    QStringList m_searchPath;
    QString m_procRoot;
    Starter m_starter;
};

}  // namespace tarnel
