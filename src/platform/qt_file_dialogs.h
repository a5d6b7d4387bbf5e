// The file-open and file-save dialogs of the program.
#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <string>


class QWidget;

namespace tarnel {

// A dialog: its filter such as "(*.zkp)|*.zkp|(*.*)|*.*||", the initial name (a folder, a
// file, or a pattern such as "/dir/*.zkp") and the suffix added to a name typed without one.
struct FileChoice {
    std::string filter;
    std::string initialName;
    std::string defaultSuffix;
    bool save = false;
};

// The chosen path, or nothing when the user cancelled. Saving asks before replacing a file.
std::optional<std::string> ChooseFile(const FileChoice& choice, QWidget* owner);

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
