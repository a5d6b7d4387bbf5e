// The file dialogs of the profile manager (Add: a save dialog; Load: an open dialog), behind a
// small port so tests script the answers. The program uses QtProfileFileDialogs.
#pragma once
#include <optional>
#include <string>

class QWidget;

namespace tarnel {

struct ProfileFileRequest {
    std::string defaultExtension;  // without the dot, added when the chosen name has none
    // Pairs of description and pattern separated by '|', ending in "||":
    // "(*.zkp)|*.zkp|(*.*)|*.*||".
    std::string filter;
    std::string initialPath;       // a file name or a pattern in the folder to start in
    bool confirmOverwrite = false; // save dialogs: ask before replacing an existing file
};

class ProfileFileDialogs {
public:
    virtual ~ProfileFileDialogs() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> saveFile(const ProfileFileRequest& request) = 0;
    virtual std::optional<std::string> openFile(const ProfileFileRequest& request) = 0;
};

// The filter in Qt's form: "(*.zkp)|*.zkp|(*.*)|*.*||" becomes "(*.zkp);;(*.*)"; a description
// that does not show its pattern in parentheses gets it appended ("Profiles (*.zkp)").
std::string QtFileFilter(const std::string& filter);

// The platform's file dialogs, parented to `parent`.
class QtProfileFileDialogs : public ProfileFileDialogs {
public:
    explicit QtProfileFileDialogs(QWidget* parent) : m_parent(parent) {}
    std::optional<std::string> saveFile(const ProfileFileRequest& request) override;
    std::optional<std::string> openFile(const ProfileFileRequest& request) override;

private:
    std::optional<std::string> run(const ProfileFileRequest& request, bool save);
    QWidget* m_parent;
};

}  // namespace tarnel
