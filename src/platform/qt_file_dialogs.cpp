/*
 * Turns the program's '|'-separated filter strings and initial names into a QFileDialog setup,
 * then runs the dialog modally. ChooseFile splits the initial name into folder and file, converts
 * the filter into Qt name filters, and returns the first selected path.
 */
#include "platform/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tarnel {

QStringList QtNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // The parts are read in pairs, label then patterns, and an unpaired last part is ignored.
    // Example: "(*.zkp)|*.zkp|(*.*)|*.*||" splits into six parts, and the third pair is empty,
    // which ends the loop after two filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (label.isEmpty() && patterns.isEmpty()) break;  // the closing "||"
        // Qt separates patterns with spaces, so "*.a;*.b" becomes "*.a *.b", and a label "Text"
        // becomes "Text (*.a *.b)".
        patterns.replace(';', ' ');
        filters << (label.contains('(') ? label : (label + " (" + patterns + ')').trimmed());
    }
    return filters;
}

InitialChoice SplitInitialName(const std::string& initialName) {
    const QString name = QString::fromStdString(initialName);
    const QFileInfo info(name);
    InitialChoice choice;
    // A name without a slash is a bare file name, so the folder stays empty and the home folder is
    // used.
    if (name.contains('/')) choice.folder = info.path();
    const QString file = info.fileName();
    if (!file.contains('*') && !file.contains('?')) choice.file = file;
    return choice;
}

std::optional<std::string> ChooseFile(const FileChoice& choice, QWidget* owner) {
    const bool save = choice.save;
    const InitialChoice initial = SplitInitialName(choice.initialName);
    QFileDialog dialog(owner);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(QtNameFilters(choice.filter));
    if (!choice.defaultSuffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(choice.defaultSuffix));
    dialog.setDirectory(initial.folder.isEmpty() ? QDir::homePath() : initial.folder);
    if (!initial.file.isEmpty()) dialog.selectFile(initial.file);
    // Cancelling and an empty selection both return nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace tarnel
