#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "users/session.h"

namespace velkor {

class Database;
struct Session;

// Users, their rights rows and the administrator password, as stored. Passwords are
// kept only as argon2id hashes: usr.PW for users, Info row 9 Vallu2 for the administrator.

struct FoundUser {
    qint64 userId = 0;
    QString login; // as stored
};

// CheckUser: the users whose login matches the trimmed name (capitals ignored) and whose
// stored hash verifies the password as typed. Yes only when exactly one user verifies.
std::optional<FoundUser> checkUser(Database& db, const QString& typedName, const QString& typedPassword);
// CheckUser and UserRights together: on success the session holds the user and his rights.
// A login is kept in the trail, and the connection then works as that user.
bool logIn(Database& db, Session& session, const QString& typedName, const QString& typedPassword);
// Ends the session's login (kept in the trail when someone was logged in).
void logOut(Database& db, Session& session);
// A refused administrator password, kept in the trail with the place that asked for it.
void recordAdminPasswordRefused(Database& db, const QString& where);

// The administrator password given by VELKOR_ADMIN_PASSWORD, else "Quill".
QString defaultAdminPassword();
// Stores the default administrator password's hash when Info row 9 holds none yet.
void ensureAdminPassword(Database& db, const QString& defaultPassword = defaultAdminPassword());
// The typed text verifies exactly against the stored administrator password.
bool adminPasswordMatches(Database& db, const QString& typed);
// The administrator window's "OK": the typed text or its trimmed form.
bool adminPasswordAccepts(Database& db, const QString& typed);
void setAdminPassword(Database& db, const QString& newPassword);

// Saves a user; a new one (no row with that number) gets a rights row per section, all off.
// An existing user keeps his stored password when `password` is empty. True when new.
bool saveUser(Database& db, qint64 userId, const QString& login, const QString& password);
// ADDRights: the missing rights rows of every section, every flag 0.
void addRights(Database& db, qint64 userId);
// The user and his rights rows.
void deleteUser(Database& db, qint64 userId);

// A user's rights by section (index 0 = section 1), flags Save, Edit, Delete, Reports.
// Rows are taken by position; sections past the last row are all off.
using RightsTable = std::array<std::array<bool, 4>, kRightsSections>;
RightsTable readRights(Database& db, qint64 userId);
// Replaces the user's rights rows with the given flags.
void saveRights(Database& db, qint64 userId, const RightsTable& rights);

// The typed text verifies against the user's stored password.
bool userPasswordMatches(Database& db, qint64 userId, const QString& typed);
// A user's own password change: false (nothing written) when the previous password
// does not verify against the user's stored hash.
bool changeOwnPassword(Database& db, qint64 userId, const QString& previous, const QString& newPassword);

// The settings folder "<config dir>/Tarvo" (tests point it elsewhere) and the last-user file in it.
QString settingsFolder();
void setSettingsFolder(const QString& folder); // empty restores the default
QString lastUserFilePath();
// Creates the folder on a first start; returns the file's first line, or empty text when
// there is no file or it has no line.
QString readLastUser();
void writeLastUser(const QString& login);

} // namespace velkor
