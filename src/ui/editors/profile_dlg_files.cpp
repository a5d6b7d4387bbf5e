#include "ui/editors/profile_dlg_files.h"

#include <QFileDialog>
#include <QFileInfo>
#include <vector>

namespace tarnel {

std::string QtFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);

    std::string out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string& description = parts[i];
        const std::string& pattern = parts[i + 1];
        if (description.empty() && pattern.empty()) break;  // the closing "||"
        std::string entry = description;
        if (description.find("(" + pattern + ")") == std::string::npos)
            entry += (entry.empty() ? "(" : " (") + pattern + ")";
        if (!out.empty()) out += ";;";
        out += entry;
    }
    return out;
}

std::optional<std::string> QtProfileFileDialogs::saveFile(const ProfileFileRequest& request) {
    return run(request, true);
}

std::optional<std::string> QtProfileFileDialogs::openFile(const ProfileFileRequest& request) {
    return run(request, false);
}

std::optional<std::string> QtProfileFileDialogs::run(const ProfileFileRequest& request, bool save) {
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromStdString(QtFileFilter(request.filter)));
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);

    // The initial path names the folder to start in and, unless it is a pattern, the file name.
    const QFileInfo initial(QString::fromStdString(request.initialPath));
    dialog.setDirectory(initial.absolutePath());
    if (!initial.fileName().contains(QLatin1Char('*'))) dialog.selectFile(initial.fileName());

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace tarnel
