// The file dialogs of the profile manager (Add: a save dialog; Load: an open dialog), behind a
// small port so tests script the answers. The program uses the platform's file dialogs.
#pragma once
#include <optional>
#include <string>

class QWidget;

namespace tarnel {

struct ProfileFileRequest {
    // Pairs of description and pattern separated by '|', ending in "||":
    // "(*.zkp)|*.zkp|(*.*)|*.*||".
    std::string filter;
    std::string initialPath;       // a file name or a pattern in the folder to start in
    std::string defaultExtension;  // without the dot, added when the chosen name has none
};

class ProfileFileDialogs {
public:
    virtual ~ProfileFileDialogs() = default;
    // The chosen path, or nothing when the user cancelled. Saving asks before replacing a file.
    virtual std::optional<std::string> saveFile(const ProfileFileRequest& request) = 0;
    virtual std::optional<std::string> openFile(const ProfileFileRequest& request) = 0;
};

// The platform's file dialogs, owned by `parent`.
class QtProfileFileDialogs : public ProfileFileDialogs {
public:
    explicit QtProfileFileDialogs(QWidget* parent) : m_parent(parent) {}
    std::optional<std::string> saveFile(const ProfileFileRequest& request) override;
    std::optional<std::string> openFile(const ProfileFileRequest& request) override;

private:
    QWidget* m_parent;
};

}  // namespace tarnel
