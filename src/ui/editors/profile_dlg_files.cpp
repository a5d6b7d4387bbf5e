/*
 * Serves the profile manager's Add and Load requests with the platform's file chooser, passing on
 * the request's filter, start path and default extension.
 */
#include "ui/editors/profile_dlg_files.h"

#include "platform/qt_file_dialogs.h"

namespace tarnel {

std::optional<std::string> QtProfileFileDialogs::saveFile(const ProfileFileRequest& request) {
    // The last field is true here and false in openFile, which separates the save dialog from the
    // open dialog.
    return ChooseFile({request.filter, request.initialPath, request.defaultExtension, true}, m_parent);
}

std::optional<std::string> QtProfileFileDialogs::openFile(const ProfileFileRequest& request) {
    return ChooseFile({request.filter, request.initialPath, request.defaultExtension, false}, m_parent);
}

}  // namespace tarnel
