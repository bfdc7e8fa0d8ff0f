/*
 * Asks for the administrator password in its own box and checks it under the wait that follows
 * refused passwords; a cancelled box returns false with no message.
 */
#include "users/admin_unlock.h"

#include "data/prompter.h"
#include "users/accounts_store.h"
#include "users/password_throttle.h"

#include <optional>

namespace velkor {

bool askAdministratorPassword(Database& db, Prompter& prompter, QWidget* parent, const QString& question,
                              const QString& caption) {
    const std::optional<QString> typed = prompter.askPassword(parent, question, caption);
    if (!typed)
        return false;
    // Empty text is refused without looking at the stored hash.
    const PasswordTry outcome =
        tryAdministratorPassword([&] { return !typed->isEmpty() && adminPasswordMatches(db, *typed); });
    if (outcome == PasswordTry::Accepted)
        return true;
    // Wrong and too early tries each get their own message.
    prompter.inform(parent,
                    outcome == PasswordTry::TooSoon ? tooSoonMessage()
                                                    : QStringLiteral("The administrator password is not correct."),
                    caption, Icon::Critical);
    return false;
}

} // namespace velkor
