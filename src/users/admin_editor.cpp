/*
 * Keeps the administration's state apart from its widgets: typed text, the users grid, the rights
 * tab's user list and the ticked rights table. Text the user types arrives through input() with no
 * signal back, while text the editor sets itself goes out as fieldChanged. The commands that write
 * do nothing until unlock() has accepted the administrator password, and database reads run inside
 * showingErrors, which reports a failure to the prompter.
 */
#include "users/admin_editor.h"

#include "data/database.h"
#include "data/number_rule.h"
#include "users/password_throttle.h"

namespace velkor {

namespace {

using F = AdminField;

// Passwords are never selected for the grid: the column stays, empty.
const QString kUsersStatement = QStringLiteral("SELECT UsrID, Login, '' AS PW FROM usr ORDER BY UsrID");

// A user item reads "number     login"; its number is in the first four characters.
// Where a refused administrator password was typed, as the trail names it.
const QString kAdministration = QStringLiteral("Administration");

QString userNumberOf(const QString& item) {
    return item.left(4).trimmed();
}

} // namespace

AdminEditor::AdminEditor(Database& db, Prompter& prompter, QObject* parent)
    : QObject(parent), db_(db), prompter_(prompter) {}

// The user choice has no slot in values_: it is the chosen list item, or empty text while the
// index is -1.
QString AdminEditor::value(AdminField f) const {
    if (f == F::userChoice)
        return chosenIndex_ >= 0 ? userChoices_[chosenIndex_] : QString();
    return values_[size_t(f)];
}

// Typed text is stored without fieldChanged, since the widget already shows it; the user choice
// goes through chooseUser instead.
void AdminEditor::input(AdminField f, const QString& text) {
    if (f != F::userChoice)
        values_[size_t(f)] = text;
}

void AdminEditor::set(AdminField f, const QString& text) {
    if (f == F::userChoice || values_[size_t(f)] == text)
        return;
    values_[size_t(f)] = text;
    emit fieldChanged(f);
}

void AdminEditor::inform(const QString& text, const QString& caption, Icon icon) {
    prompter_.inform(dialogParent_, text, caption, icon);
}

void AdminEditor::open() {
    clearUserFields();
    listUsers(true);
}

// A refused or too early try leaves the state locked and puts the cursor back in the password box;
// only acceptance emits stateChanged, which shows the tabs.
void AdminEditor::unlock() {
    const PasswordTry outcome = tryAdministratorPassword(
        db_, kAdministration, [&] { return adminPasswordAccepts(db_, value(F::adminPassword)); });
    if (outcome != PasswordTry::Accepted) {
        inform(outcome == PasswordTry::TooSoon ? tooSoonMessage() : QStringLiteral("Password Invalid. Can not login"),
               QStringLiteral("Login"), Icon::Critical);
        focus(F::adminPassword);
        return;
    }
    state_ = State::unlocked;
    emit stateChanged();
}

// Every field is emptied, the administrator boxes too. An empty list means fillUserChoices chose
// nobody, so chooseUser(-1) is what clears the previous user and his ticks.
void AdminEditor::clearUserFields() {
    for (int f = 0; f < kAdminFieldCount; ++f)
        set(F(f), QString());
    showingErrors(prompter_, dialogParent_, [&] {
        set(F::userNumber, QString::number(nextNumber(db_, QStringLiteral("usr"), QStringLiteral("UsrID"))));
        fillUserChoices(storedUsers());
    });
    if (userChoices_.isEmpty())
        chooseUser(-1);
}

void AdminEditor::clearAdminFields() {
    clearUserFields();
    focus(F::oldAdminPassword);
}

QStringList AdminEditor::storedUsers() const {
    return listItems(db_, QStringLiteral("SELECT UsrID, Login FROM usr ORDER BY UsrID"), true, false);
}

// A new list chooses its first user, as a click would.
void AdminEditor::fillUserChoices(QStringList items) {
    userChoices_ = std::move(items);
    // An empty list leaves chosenUser_ and rights_ untouched; callers clear them with
    // chooseUser(-1).
    chosenIndex_ = -1;
    emit userChoicesChanged();
    if (!userChoices_.isEmpty())
        chooseUser(0);
}

// A user saved or deleted on the first tab shows at once on the rights tab. The user
// chosen there stays chosen, with any boxes ticked and not yet saved.
void AdminEditor::refreshUserChoices() {
    // The chosen user is found again by number, not by position, since a save or delete can shift
    // the items.
    const QStringList users = storedUsers();
    int keep = -1;
    for (int i = 0; i < users.size() && !chosenUser_.isEmpty(); ++i)
        if (userNumberOf(users[i]) == chosenUser_)
            keep = i;
    if (keep < 0) {
        fillUserChoices(users);
        if (userChoices_.isEmpty())
            chooseUser(-1);
        return;
    }
    // This path skips chooseUser, so rights_ is not read again and unsaved ticks survive.
    userChoices_ = users;
    chosenIndex_ = keep;
    emit userChoicesChanged();
}

// A failed query still empties the grid, so old rows never stay shown, before the error goes on to
// showingErrors.
void AdminEditor::listUsers(bool designedWidths) {
    showingErrors(prompter_, dialogParent_, [&] {
        try {
            users_ = queryValues(db_, kUsersStatement);
        } catch (const DbError&) {
            users_ = {};
            emit usersChanged(designedWidths);
            throw;
        }
        emit usersChanged(designedWidths);
    });
}

void AdminEditor::chooseUser(int index) {
    // With three items, index 5 becomes -1: no number, every right off. Rights load before
    // chosenUserChanged so the boxes redraw for the new user.
    chosenIndex_ = index >= 0 && index < userChoices_.size() ? index : -1;
    chosenUser_ = chosenIndex_ < 0 ? QString() : userNumberOf(userChoices_[chosenIndex_]);
    loadRights();
    emit chosenUserChanged();
}

void AdminEditor::loadRights() {
    // Cleared first, so a failed read shows every box off rather than the previous user's rights.
    rights_ = {};
    if (!chosenUser_.isEmpty())
        showingErrors(prompter_, dialogParent_, [&] { rights_ = readRights(db_, qint64(leadingNumber(chosenUser_))); });
}

void AdminEditor::tick(int section, Right right, bool on) {
    // Sections count from 1; any other is ignored. Nothing is written until saveRights.
    if (section >= 1 && section <= kRightsSections)
        rights_[size_t(section - 1)][size_t(right)] = on;
}

void AdminEditor::editUser(int row) {
    if (row < 0 || size_t(row) >= users_.values.size())
        return;
    set(F::userNumber, users_.text(size_t(row), QStringLiteral("UsrID")));
    set(F::login, users_.text(size_t(row), QStringLiteral("Login")));
    // The stored password is never shown: an empty box keeps it on save.
    set(F::password, QString());
}

std::optional<qint64> AdminEditor::typedUserNumber() {
    const QString caption = QStringLiteral("SNO");
    const std::optional<qint64> number = parseNumber(value(F::userNumber), NumberKind::Code);
    if (!number) {
        // On a number that fails the Code rule, the box is focused with its text selected.
        inform(numberRuleMessage(caption, NumberKind::Code), caption, Icon::Exclamation);
        focus(F::userNumber, true);
    }
    return number;
}

void AdminEditor::saveUser() {
    if (state_ != State::unlocked)
        return;
    // A blank number gets the next free one first, so a new user needs only a login.
    if (value(F::userNumber).trimmed().isEmpty())
        set(F::userNumber, QString::number(nextNumber(db_, QStringLiteral("usr"), QStringLiteral("UsrID"))));
    if (value(F::login).trimmed().isEmpty()) {
        inform(QStringLiteral("Enter User Name Please"), QStringLiteral("Name"), Icon::Critical);
        focus(F::login);
        return;
    }
    const std::optional<qint64> number = typedUserNumber();
    if (!number)
        return;
    // An empty password box keeps an existing user's stored password.
    velkor::saveUser(db_, *number, value(F::login), value(F::password));
    listUsers(true);
    refreshUserChoices();
}

void AdminEditor::deleteUser() {
    if (state_ != State::unlocked)
        return;
    // The question defaults to No; the number is checked only after agreement.
    if (!prompter_.ask(dialogParent_, QStringLiteral("Are you sure to delete this user?"), QStringLiteral("Velkor"),
                       Icon::Question, Answer::No))
        return;
    const std::optional<qint64> number = typedUserNumber();
    if (!number)
        return;
    // Delete and refresh share one error report: a failed delete skips the refresh.
    showingErrors(prompter_, dialogParent_, [&] {
        velkor::deleteUser(db_, *number);
        refreshUserChoices();
    });
    listUsers(false);
}

void AdminEditor::saveRights() {
    if (state_ != State::unlocked)
        return;
    // With no user chosen there is nobody to give the rights to.
    if (chosenUser_.isEmpty()) {
        inform(QStringLiteral("Select a user first."), QStringLiteral("User Rights"), Icon::Critical);
        focus(F::userChoice);
        return;
    }
    // "Record saved" is told only when the write reported no error.
    if (!showingErrors(prompter_, dialogParent_,
                       [&] { velkor::saveRights(db_, qint64(leadingNumber(chosenUser_)), rights_); }))
        return;
    inform(QStringLiteral("Record saved"), QStringLiteral("Save"), Icon::Information);
}

void AdminEditor::changeAdminPassword() {
    if (state_ != State::unlocked)
        return;
    // Here the old password must verify exactly as typed, unlike unlock, which also accepts the
    // trimmed form.
    const PasswordTry outcome = tryAdministratorPassword(
        db_, kAdministration, [&] { return adminPasswordMatches(db_, value(F::oldAdminPassword)); });
    if (outcome != PasswordTry::Accepted) {
        inform(outcome == PasswordTry::TooSoon ? tooSoonMessage()
                                               : QStringLiteral("Previous Admin Password is incorrect. Plz Try Again."),
               QStringLiteral("Password"), Icon::Critical);
        focus(F::oldAdminPassword);
        return;
    }
    // New and confirmation are compared as typed; on a mismatch nothing is written.
    if (value(F::confirmAdminPassword) != value(F::newAdminPassword)) {
        inform(QStringLiteral("Confirm password does not match. Retry it please"), QStringLiteral("Password"),
               Icon::Critical);
        focus(F::newAdminPassword);
        return;
    }
    setAdminPassword(db_, value(F::newAdminPassword));
    inform(QStringLiteral("Login Changed"), QStringLiteral("Login"), Icon::Information);
}

} // namespace velkor
