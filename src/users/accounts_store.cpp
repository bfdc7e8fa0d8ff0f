/*
 * Keeps user accounts, their per-section rights and the administrator password in the database,
 * and the last login name in a file in the settings folder. checkUser checks the typed password
 * against every stored hash for the typed name. logIn then audits the login, makes that user the
 * database's actor and loads the session's rights; logOut clears all three. Changes to users,
 * rights and passwords each run inside a Transaction, and most of them write an audit entry
 * holding before and after JSON. setSettingsFolder can move the folder that the last-user file
 * helpers use.
 */
#include "users/accounts_store.h"
#include "users/password.h"
#include "users/session.h"
#include "data/shop_file.h"
#include "data/database.h"
#include "audit/audit_trail.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QUuid>

namespace velkor {

namespace {
// Holds the folder given to setSettingsFolder; while it is empty, the standard location is used.
QString& folderOverride() {
    static QString folder;
    return folder;
}

// A hash of a random password, made like every stored one, to check unknown names against.
const QString& unknownUserHash() {
    // Built once per run from a random identifier, so checking an unknown name still costs one
    // full verification.
    static const QString hash = hashPassword(QUuid::createUuid().toString());
    return hash;
}

const QString kUsersKind = QStringLiteral("Users");

// A user as the trail shows him: never his password, only whether it changed.
QString userJson(Database& db, qint64 userId, bool passwordChanged = false) {
    // An invalid result means there is no row for that id. The empty string returned then lets
    // saveUser treat the id as new and deleteUser skip the audit.
    const QVariant login = db.scalar(QStringLiteral("SELECT Login FROM usr WHERE UsrID = ?"), {userId});
    if (!login.isValid())
        return {};
    QJsonObject user{{QStringLiteral("login"), login.toString()}};
    if (passwordChanged)
        user.insert(QStringLiteral("password"), QStringLiteral("changed"));
    return auditJson(user);
}

// Per section, the flags Save, Edit, Delete, Reports as four digits.
QString rightsJson(const RightsTable& rights) {
    QJsonObject sections;
    // Sections are keyed from 1, matching the stored Sect numbers; index 0 becomes key "1".
    for (size_t sect = 0; sect < rights.size(); ++sect) {
        QString flags;
        for (bool on : rights[sect])
            flags += on ? u'1' : u'0';
        sections.insert(QString::number(sect + 1), flags);
    }
    return auditJson(sections);
}

QString storedAdminHash(Database& db) {
    // A missing row or value gives an empty string, which ensureAdminPassword treats as "not set
    // yet".
    return db.scalar(QStringLiteral("SELECT Vallu2 FROM Info WHERE nbr = ?"), {9}).toString();
}
} // namespace

std::optional<FoundUser> checkUser(Database& db, const QString& typedName, const QString& typedPassword) {
    const QList<QSqlRecord> candidates = db.rows(
        QStringLiteral("SELECT UsrID, Login, PW FROM usr WHERE Login = ? ORDER BY UsrID"), {typedName.trimmed()});
    if (candidates.isEmpty()) {
        // As slow as a wrong password: the time taken must not tell which names exist.
        verifyPassword(unknownUserHash(), typedPassword);
        return std::nullopt;
    }
    std::optional<FoundUser> found;
    int verified = 0;
    // Every candidate is checked instead of stopping at the first match, so that two rows with the
    // same name and password are both found.
    for (const QSqlRecord& r : candidates) {
        if (!verifyPassword(r.value(QStringLiteral("PW")).toString(), typedPassword))
            continue;
        ++verified;
        found = FoundUser{r.value(QStringLiteral("UsrID")).toLongLong(), r.value(QStringLiteral("Login")).toString()};
    }
    // Two users sharing a name and password cannot be told apart: neither logs in.
    if (verified != 1)
        return std::nullopt;
    return found;
}

bool logIn(Database& db, Session& session, const QString& typedName, const QString& typedPassword) {
    const std::optional<FoundUser> user = checkUser(db, typedName, typedPassword);
    // A failed login clears only the login name; the session's user id and rights are left as they
    // were.
    if (!user) {
        session.login.clear();
        return false;
    }
    const AuditActor who{user->userId, user->login, session.computerTag};
    Transaction tx(db);
    recordAudit(db, who, {AuditAction::login, kUsersKind, user->userId, {}, {}});
    tx.commit();
    db.setUser(who);
    session.login = user->login;
    loadUserRights(db, session, user->userId);
    session.userId = user->userId;
    return true;
}

void logOut(Database& db, Session& session) {
    // Only a session with a nonzero user id records a logout. The reset below runs either way, and
    // the computer tag stays as the actor's.
    if (session.userId != 0) {
        Transaction tx(db);
        recordAudit(db, {AuditAction::logout, kUsersKind, session.userId, {}, {}});
        tx.commit();
    }
    session.userId = 0;
    session.login.clear();
    session.rights = {};
    db.setUser({0, {}, session.computerTag});
}

void recordAdminPasswordRefused(Database& db, const QString& where) {
    Transaction tx(db);
    recordAudit(db, {AuditAction::adminPasswordRefused, where, {}, {}, {}});
    tx.commit();
}

QString defaultAdminPassword() {
    // The environment variable wins when it is set; an empty value counts as unset.
    const QString configured = qEnvironmentVariable("VELKOR_ADMIN_PASSWORD");
    return configured.isEmpty() ? QStringLiteral("Quill") : configured;
}

void ensureAdminPassword(Database& db, const QString& defaultPassword) {
    // Returns at once while any admin hash is stored, so a password that was changed is never
    // reset to the default.
    if (!storedAdminHash(db).isEmpty())
        return;
    const QString hash = hashPassword(defaultPassword);
    Transaction tx(db);
    // Creates the row first when it is absent, so the UPDATE below has a row to fill.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Info WHERE nbr = ?"), {9}).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO Info (nbr) VALUES (?)"), {9});
    // Another workstation may have stored one meanwhile: only an empty row takes the default.
    db.exec(QStringLiteral("UPDATE Info SET Vallu2 = ? WHERE nbr = ? AND (Vallu2 IS NULL OR Vallu2 = '')"), {hash, 9});
    tx.commit();
}

bool adminPasswordMatches(Database& db, const QString& typed) {
    // Exact match only; adminPasswordAccepts below also forgives surrounding spaces.
    return verifyPassword(storedAdminHash(db), typed);
}

bool adminPasswordAccepts(Database& db, const QString& typed) {
    const QString hash = storedAdminHash(db);
    // Accepts the password as typed or, when it has leading or trailing spaces, trimmed as well.
    // For example, " secret " passes when "secret" is stored.
    return verifyPassword(hash, typed) || (typed.trimmed() != typed && verifyPassword(hash, typed.trimmed()));
}

void setAdminPassword(Database& db, const QString& newPassword) {
    const QString hash = hashPassword(newPassword);
    Transaction tx(db);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Info WHERE nbr = ?"), {9}).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO Info (nbr) VALUES (?)"), {9});
    // Unlike ensureAdminPassword, this overwrites any stored hash. The audit entry records only
    // that the password changed, never either value.
    db.exec(QStringLiteral("UPDATE Info SET Vallu2 = ? WHERE nbr = ?"), {hash, 9});
    recordAudit(db, {AuditAction::adminPasswordChanged, kUsersKind, {}, {}, {}});
    tx.commit();
}

void addRights(Database& db, qint64 userId) {
    Transaction tx(db);
    // For each section from 1 to kRightsSections that has no row yet, adds one with every flag
    // off. Existing rows keep their flags, so a second call adds nothing.
    for (int sect = 1; sect <= kRightsSections; ++sect) {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM UsrRight WHERE UsrID = ? AND Sect = ?"), {userId, sect})
                .toInt() != 0)
            continue;
        db.exec(QStringLiteral("INSERT INTO UsrRight (UsrID, Sect, EDt, dlt, RPt, Sv) VALUES (?, ?, 0, 0, 0, 0)"),
                {userId, sect});
    }
    tx.commit();
}

bool saveUser(Database& db, qint64 userId, const QString& login, const QString& password) {
    // A new user's password is hashed as typed, even when empty.
    const QString hash = hashPassword(password);
    Transaction tx(db);
    const QString before = userJson(db, userId);
    // No login row for the id means a new user: the row is inserted with all-off rights. Otherwise
    // the existing row is updated.
    const bool isNew = before.isEmpty();
    if (isNew) {
        db.exec(QStringLiteral("INSERT INTO usr (UsrID, Login, PW) VALUES (?, ?, ?)"), {userId, login.trimmed(), hash});
        addRights(db, userId);
    } else if (password.isEmpty()) {
        // The password is never shown, so an empty box means "keep it".
        db.exec(QStringLiteral("UPDATE usr SET Login = ? WHERE UsrID = ?"), {login.trimmed(), userId});
    } else {
        db.exec(QStringLiteral("UPDATE usr SET Login = ?, PW = ? WHERE UsrID = ?"), {login.trimmed(), hash, userId});
    }
    // The after-image is read back from the table. It marks the password as changed only when an
    // existing user was given a new one.
    recordAudit(db, {isNew ? AuditAction::userAdded : AuditAction::userChanged, kUsersKind, userId, before,
                     userJson(db, userId, !isNew && !password.isEmpty())});
    tx.commit();
    return isNew;
}

void deleteUser(Database& db, qint64 userId) {
    Transaction tx(db);
    // The audit entry is written only when the user existed, but both deletes run regardless and
    // also remove any rights rows for that id.
    const QString before = userJson(db, userId);
    if (!before.isEmpty())
        recordAudit(db, {AuditAction::userDeleted, kUsersKind, userId, before, {}});
    db.exec(QStringLiteral("DELETE FROM usr WHERE UsrID = ?"), {userId});
    db.exec(QStringLiteral("DELETE FROM UsrRight WHERE UsrID = ?"), {userId});
    tx.commit();
}

RightsTable readRights(Database& db, qint64 userId) {
    // Reads through a scratch Session so that the same loading code fills the table used at login.
    Session s;
    loadUserRights(db, s, userId);
    return s.rights;
}

void saveRights(Database& db, qint64 userId, const RightsTable& rights) {
    Transaction tx(db);
    // Compares the old and new rights as JSON: an unchanged save writes no audit entry but still
    // rewrites the rows.
    const QString before = rightsJson(readRights(db, userId)), after = rightsJson(rights);
    if (before != after)
        recordAudit(db, {AuditAction::rightsChanged, kUsersKind, userId, before, after});
    // All of the user's rows are replaced with one row per section, 1 to kRightsSections, taken
    // from rights[sect - 1], since the table is indexed from 0.
    db.exec(QStringLiteral("DELETE FROM UsrRight WHERE UsrID = ?"), {userId});
    for (int sect = 1; sect <= kRightsSections; ++sect) {
        const auto& f = rights[size_t(sect - 1)];
        db.exec(QStringLiteral("INSERT INTO UsrRight (UsrID, Sect, Sv, EDt, dlt, RPt) VALUES (?, ?, ?, ?, ?, ?)"),
                {userId, sect, int(f[size_t(Right::Save)]), int(f[size_t(Right::Edit)]), int(f[size_t(Right::Delete)]),
                 int(f[size_t(Right::Reports)])});
    }
    tx.commit();
}

bool userPasswordMatches(Database& db, qint64 userId, const QString& typed) {
    const QVariant stored = db.scalar(QStringLiteral("SELECT PW FROM usr WHERE UsrID = ?"), {userId});
    // An unknown user id never matches.
    return stored.isValid() && verifyPassword(stored.toString(), typed);
}

bool changeOwnPassword(Database& db, qint64 userId, const QString& previous, const QString& newPassword) {
    // The previous password is checked in the same transaction as the update. A wrong password or
    // an unknown id returns false before anything is written or audited.
    const QString hash = hashPassword(newPassword);
    Transaction tx(db);
    const QVariant stored = db.scalar(QStringLiteral("SELECT PW FROM usr WHERE UsrID = ?"), {userId});
    if (!stored.isValid() || !verifyPassword(stored.toString(), previous))
        return false;
    db.exec(QStringLiteral("UPDATE usr SET PW = ? WHERE UsrID = ?"), {hash, userId});
    recordAudit(db, {AuditAction::passwordChanged, kUsersKind, userId, {}, {}});
    tx.commit();
    return true;
}

QString settingsFolder() {
    // The override wins; otherwise the folder sits under the platform's generic configuration
    // location.
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Tarvo"));
}

void setSettingsFolder(const QString& folder) {
    folderOverride() = folder;
}

QString lastUserFilePath() {
    return QDir(settingsFolder()).filePath(QStringLiteral("UserN.sys"));
}

QString readLastUser() {
    makePrivateFolder(settingsFolder());
    QFile file(lastUserFilePath());
    // A missing or unreadable file gives an empty name, and only the file's first line is ever
    // read.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    return in.readLine();
}

void writeLastUser(const QString& login) {
    makePrivateFolder(settingsFolder());
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write keeps the previous name.
    QSaveFile file(lastUserFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << login << '\n';
    out.flush();
    file.commit();
}

} // namespace velkor
