// What the main window asks of the platform, over Qt: opening addresses and files with the
// desktop, starting programs detached with an argument list, the file dialogs, ending at once,
// and the instance channel's listening side.
#pragma once
#include <QString>
#include <functional>

#include "common/prompter.h"
#include "platform/instance_channel.h"
#include "ui/main/window_platform.h"

class QWidget;

namespace tarnel {

class QtWindowPlatform : public WindowPlatform {
public:
    using Dispatch = InstanceServer::Dispatch;

    // `instance`: the lock this process took (released at shutdown); may be null.
    QtWindowPlatform(const QString& runtimeDir, QtInstancePlatform* instance);
    ~QtWindowPlatform() override;

    // Where requests of later starts go once the window is tagged (its Dispatch).
    void setDispatch(Dispatch dispatch) { m_dispatch = std::move(dispatch); }
    // The owner of the file dialogs.
    void setDialogOwner(std::function<QWidget*()> owner) { m_owner = std::move(owner); }

    bool openUrl(const std::string& urlOrPath) override;
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingDir) override;
    std::optional<std::string> chooseOpenFile(const FileDialogSpec& spec) override;
    std::optional<std::string> chooseSaveFile(const FileDialogSpec& spec) override;
    // A Qt message box without owner (a fixed text of the program, not a language key).
    PromptAnswer askFixedText(const std::string& text, const std::string& caption,
                              PromptButtons buttons);
    // Gives up the socket and the lock first, so the next start finds nothing left behind.
    void exitNow(int code) override;
    void listenForRequests() override;
    void releaseInstance() override;

    InstanceServer& server() { return m_server; }

private:
    InstanceServer m_server;
    QtInstancePlatform* m_instance;
    Dispatch m_dispatch;
    std::function<QWidget*()> m_owner;
};

}  // namespace tarnel
