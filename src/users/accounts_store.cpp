#include "users/accounts_store.h"
#include "users/password.h"
#include "users/session.h"
#include "data/shop_file.h"
#include "data/database.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QUuid>

namespace velkor {

namespace {
QString& folderOverride() {
    static QString folder;
    return folder;
}

// A hash of a random password, made like every stored one, to check unknown names against.
const QString& unknownUserHash() {
    static const QString hash = hashPassword(QUuid::createUuid().toString());
    return hash;
}

QString storedAdminHash(Database& db) {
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
    if (!user) {
        session.login.clear();
        return false;
    }
    session.login = user->login;
    loadUserRights(db, session, user->userId);
    session.userId = user->userId;
    return true;
}

QString defaultAdminPassword() {
    const QString configured = qEnvironmentVariable("VELKOR_ADMIN_PASSWORD");
    return configured.isEmpty() ? QStringLiteral("Quill") : configured;
}

void ensureAdminPassword(Database& db, const QString& defaultPassword) {
    if (!storedAdminHash(db).isEmpty())
        return;
    const QString hash = hashPassword(defaultPassword);
    Transaction tx(db);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Info WHERE nbr = ?"), {9}).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO Info (nbr) VALUES (?)"), {9});
    // Another workstation may have stored one meanwhile: only an empty row takes the default.
    db.exec(QStringLiteral("UPDATE Info SET Vallu2 = ? WHERE nbr = ? AND (Vallu2 IS NULL OR Vallu2 = '')"), {hash, 9});
    tx.commit();
}

bool adminPasswordMatches(Database& db, const QString& typed) {
    return verifyPassword(storedAdminHash(db), typed);
}

bool adminPasswordAccepts(Database& db, const QString& typed) {
    const QString hash = storedAdminHash(db);
    return verifyPassword(hash, typed) || (typed.trimmed() != typed && verifyPassword(hash, typed.trimmed()));
}

void setAdminPassword(Database& db, const QString& newPassword) {
    const QString hash = hashPassword(newPassword);
    Transaction tx(db);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Info WHERE nbr = ?"), {9}).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO Info (nbr) VALUES (?)"), {9});
    db.exec(QStringLiteral("UPDATE Info SET Vallu2 = ? WHERE nbr = ?"), {hash, 9});
    tx.commit();
}

void addRights(Database& db, qint64 userId) {
    Transaction tx(db);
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
    const bool isNew = db.scalar(QStringLiteral("SELECT COUNT(*) FROM usr WHERE UsrID = ?"), {userId}).toInt() == 0;
    if (isNew) {
        db.exec(QStringLiteral("INSERT INTO usr (UsrID, Login, PW) VALUES (?, ?, ?)"), {userId, login.trimmed(), hash});
        addRights(db, userId);
    } else if (password.isEmpty()) {
        // The password is never shown, so an empty box means "keep it".
        db.exec(QStringLiteral("UPDATE usr SET Login = ? WHERE UsrID = ?"), {login.trimmed(), userId});
    } else {
        db.exec(QStringLiteral("UPDATE usr SET Login = ?, PW = ? WHERE UsrID = ?"), {login.trimmed(), hash, userId});
    }
    tx.commit();
    return isNew;
}

void deleteUser(Database& db, qint64 userId) {
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM usr WHERE UsrID = ?"), {userId});
    db.exec(QStringLiteral("DELETE FROM UsrRight WHERE UsrID = ?"), {userId});
    tx.commit();
}

RightsTable readRights(Database& db, qint64 userId) {
    Session s;
    loadUserRights(db, s, userId);
    return s.rights;
}

void saveRights(Database& db, qint64 userId, const RightsTable& rights) {
    Transaction tx(db);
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
    return stored.isValid() && verifyPassword(stored.toString(), typed);
}

bool changeOwnPassword(Database& db, qint64 userId, const QString& previous, const QString& newPassword) {
    const QString hash = hashPassword(newPassword);
    Transaction tx(db);
    const QVariant stored = db.scalar(QStringLiteral("SELECT PW FROM usr WHERE UsrID = ?"), {userId});
    if (!stored.isValid() || !verifyPassword(stored.toString(), previous))
        return false;
    db.exec(QStringLiteral("UPDATE usr SET PW = ? WHERE UsrID = ?"), {hash, userId});
    tx.commit();
    return true;
}

QString settingsFolder() {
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
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    return in.readLine();
}

void writeLastUser(const QString& login) {
    makePrivateFolder(settingsFolder());
    QSaveFile file(lastUserFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << login << '\n';
    out.flush();
    file.commit();
}

} // namespace velkor
