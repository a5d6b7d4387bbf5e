// The file-open and file-save dialogs of the program, from the window's dialog description.
#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "ui/main/window_platform.h"

class QWidget;

namespace tarnel {

// The chosen path, or nothing when the user cancelled. Saving asks before replacing a file.
std::optional<std::string> ChooseFile(const FileDialogSpec& spec, bool save, QWidget* owner);

// The filter of a file dialog in Qt's form: "(*.zkp)|*.zkp|(*.*)|*.*||" gives
// {"(*.zkp)", "(*.*)"}; a label without its patterns in parentheses gets them added.
QStringList QtNameFilters(const std::string& filter);

// The initial folder and file of a dialog: a name holding a wildcard selects no file.
struct InitialChoice {
    QString folder;  // empty: the user's home folder
    QString file;    // empty: none selected
};
InitialChoice SplitInitialName(const std::string& initialName);

}  // namespace tarnel
