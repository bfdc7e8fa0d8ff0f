#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velkor {

enum class Icon { Critical, Question, Exclamation, Information };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

// Every message the program shows goes through here, so tests can read and answer them.
// Widget-free: the parent is only handed on to whoever draws the message.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual Answer show(QWidget* parent, const QString& text, const QString& caption, Icon icon,
                        Buttons buttons = Buttons::Ok, Answer defaultButton = Answer::Ok) = 0;

    // Asks for a password in a box of its own, its characters hidden; nothing when cancelled.
    virtual std::optional<QString> askPassword(QWidget* parent, const QString& text, const QString& caption) = 0;

    void inform(QWidget* parent, const QString& text, const QString& caption, Icon icon = Icon::Information) {
        show(parent, text, caption, icon, Buttons::Ok, Answer::Ok);
    }
    bool ask(QWidget* parent, const QString& text, const QString& caption, Icon icon = Icon::Question,
             Answer defaultButton = Answer::Yes) {
        return show(parent, text, caption, icon, Buttons::YesNo, defaultButton) == Answer::Yes;
    }
};

// Runs database work: an engine error is logged, shown (critical icon, caption "Database")
// and false returned. The windows' handlers and the editors' own steps call this at their edge.
bool showingErrors(Prompter& prompter, QWidget* parent, const std::function<void()>& work);

} // namespace velkor
