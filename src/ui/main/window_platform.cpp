/*
 * Shows a program message box with a fixed text and maps the clicked button back to a
 * PromptAnswer.
 */
#include "ui/main/window_platform.h"

#include <QMessageBox>

namespace tarnel {

PromptAnswer WindowPlatform::askFixedText(const std::string& text, const std::string& caption,
                                          PromptButtons buttons) {
    // The icon is a warning whichever buttons are asked for.
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text));
    switch (buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // exec() blocks in a modal loop; any return value other than Ok, Yes or No becomes Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
    }
}

}  // namespace tarnel
