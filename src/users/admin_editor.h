#pragma once

#include "data/prompter.h"
#include "data/query_ops.h"
#include "users/accounts_store.h"
#include "users/session.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <optional>

class QWidget;

namespace velkor {

class Database;

// The fields of the administration, by what they hold.
enum class AdminField {
    adminPassword, // the password that unlocks the window
    userNumber,
    login,
    password, // a user's new password; a stored one is never shown
    oldAdminPassword,
    newAdminPassword,
    confirmAdminPassword,
    userChoice, // the user whose rights are shown
};
inline constexpr int kAdminFieldCount = int(AdminField::userChoice) + 1;

// Users, their rights and the administrator password, behind that password: what each
// command checks and in which order, what the rights table shows. Messages go through the
// prompter; a window shows what this says.
class AdminEditor : public QObject {
    Q_OBJECT
public:
    // Nothing but the administrator password can be given until it has been.
    enum class State { locked, unlocked };

    AdminEditor(Database& db, Prompter& prompter, QObject* parent = nullptr);

    // The window messages are shown over.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    State state() const { return state_; }
    QString value(AdminField f) const;
    // The users as the grid lists them: number, login and an always empty password column.
    const GridData& users() const { return users_; }
    // The rights tab's user list, the item chosen (-1 for none) and the user number it gave.
    const QStringList& userChoices() const { return userChoices_; }
    int chosenIndex() const { return chosenIndex_; }
    QString chosenUser() const { return chosenUser_; }
    // The rights table as ticked: [section 1..7 at 0..6][Right].
    const RightsTable& rights() const { return rights_; }

    // What the user did.
    void input(AdminField f, const QString& text);
    void chooseUser(int index);
    void tick(int section, Right right, bool on); // section 1..7

    // Commands.
    void open(); // the user fields cleared, the users listed
    void unlock();
    void clearUserFields();
    void clearAdminFields(); // Clear of the administrator-login tab
    void editUser(int row);  // 0-based row of users()
    void saveUser();
    void deleteUser();
    void saveRights();
    void changeAdminPassword();

signals:
    void stateChanged();
    void fieldChanged(velkor::AdminField field);
    void focusRequested(velkor::AdminField field, bool selectAll);
    // The users were listed again; with the designed widths after a load or save.
    void usersChanged(bool designedWidths);
    void userChoicesChanged();
    void chosenUserChanged(); // the chosen user and the rights shown for him

private:
    void set(AdminField f, const QString& text);
    void focus(AdminField f, bool selectAll = false) { emit focusRequested(f, selectAll); }
    void inform(const QString& text, const QString& caption, Icon icon);
    std::optional<qint64> typedUserNumber();
    QStringList storedUsers() const;
    void fillUserChoices(QStringList items);
    void refreshUserChoices();
    void listUsers(bool designedWidths);
    void loadRights();

    Database& db_;
    Prompter& prompter_;
    QWidget* dialogParent_ = nullptr;

    State state_ = State::locked;
    std::array<QString, kAdminFieldCount> values_;
    GridData users_;
    QStringList userChoices_;
    int chosenIndex_ = -1;
    QString chosenUser_;
    RightsTable rights_{};
};

} // namespace velkor
