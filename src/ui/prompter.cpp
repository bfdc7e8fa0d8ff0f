/*
 * Implements the prompter with Qt's modal dialogs. A message box answers notices and yes/no
 * questions, and an input dialog with a masked box asks for passwords. Each dialog is shown over
 * the given parent and returns once the user has closed it.
 */
#include "ui/prompter.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace velkor {

Answer MessageBoxPrompter::show(QWidget* parent, const QString& text, const QString& caption, Icon icon,
                                Buttons buttons, Answer defaultButton) {
    QMessageBox box(parent);
    box.setText(text);
    box.setWindowTitle(caption);
    // Maps each of the prompter's four icons onto a message-box icon; Exclamation shows as the
    // Warning icon.
    switch (icon) {
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
    // An Ok-only box has no other answer to give, so it returns Ok however the user closes it.
    if (buttons == Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return Answer::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Only an explicit No makes No the default button; any other value, Ok included, makes Yes the
    // default.
    box.setDefaultButton(defaultButton == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    // Any result but Yes counts as No, including closing the box with its title-bar button.
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

std::optional<QString> MessageBoxPrompter::askPassword(QWidget* parent, const QString& text, const QString& caption) {
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, caption, text, QLineEdit::Password, QString(), &ok);
    // Cancelling gives no value at all, which callers can tell apart from confirming an empty box.
    if (!ok)
        return std::nullopt;
    return typed;
}

} // namespace velkor
