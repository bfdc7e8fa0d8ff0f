#pragma once

#include "data/prompter.h"

namespace velkor::bench {

// Answers every question with its default button and refuses every password: the rows time
// work, not people. Counts what it was asked, so a row can tell that a step did not happen.
class DefaultPrompter final : public Prompter {
public:
    Answer show(QWidget*, const QString&, const QString&, Icon, Buttons, Answer defaultButton) override {
        ++shown;
        return defaultButton;
    }
    std::optional<QString> askPassword(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    int shown = 0;
};

} // namespace velkor::bench
