/*
 * Declares the production prompter, which implements the Prompter interface's message and password
 * calls with modal Qt dialogs shown over a parent.
 */
#pragma once

#include "data/prompter.h"

namespace velkor {

// The production prompter: a modal QMessageBox.
class MessageBoxPrompter final : public Prompter {
public:
    Answer show(QWidget* parent, const QString& text, const QString& caption, Icon icon, Buttons buttons,
                Answer defaultButton) override;
    std::optional<QString> askPassword(QWidget* parent, const QString& text, const QString& caption) override;
};

} // namespace velkor
