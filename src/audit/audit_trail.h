#pragma once

#include "data/database.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <vector>

namespace velkor {

// Who acted: the logged-in user and the workstation's computer tag.
using AuditActor = ConnectionUser;

// One act that changed the books. `number` is the document's or entry's number, or null
// when the act has none (a login, a statement). Before and after are compact JSON (see
// auditJson), empty when there is nothing to show on that side.
struct AuditAct {
    QString action;
    QString kind;
    QVariant number;
    QString before;
    QString after;
};

// The acts the trail names (its Act column).
namespace AuditAction {
inline const QString documentSaved = QStringLiteral("Saved");
inline const QString documentReposted = QStringLiteral("Re-posted");
inline const QString linesDeleted = QStringLiteral("Lines deleted");
inline const QString entryAdded = QStringLiteral("Entry added");
inline const QString entryCorrected = QStringLiteral("Entry corrected");
inline const QString entryDeleted = QStringLiteral("Entry deleted");
inline const QString partyTypeChanged = QStringLiteral("Party type changed");
inline const QString userAdded = QStringLiteral("User added");
inline const QString userChanged = QStringLiteral("User changed");
inline const QString userDeleted = QStringLiteral("User deleted");
inline const QString rightsChanged = QStringLiteral("Rights changed");
inline const QString passwordChanged = QStringLiteral("Password changed");
inline const QString adminPasswordChanged = QStringLiteral("Administrator password changed");
inline const QString adminPasswordRefused = QStringLiteral("Administrator password refused");
inline const QString emptied = QStringLiteral("Emptied");
inline const QString statementRun = QStringLiteral("Statement run");
inline const QString booksRepaired = QStringLiteral("Books repaired");
inline const QString login = QStringLiteral("Login");
inline const QString logout = QStringLiteral("Logout");
inline const QString dayClosed = QStringLiteral("Day closed");
inline const QString closedDayUnlocked = QStringLiteral("Closed day unlocked");
} // namespace AuditAction

// Appends the act to the trail, chained to the last row. Call it inside the Transaction that
// stores the change, so the row is stored with it or not at all; the transaction's write lock
// keeps the chain in one order whatever the workstation. Throws std::logic_error outside a
// transaction and DbError when the write fails.
void recordAudit(Database& db, const AuditActor& who, const AuditAct& act);
// Several acts of one change, in this order, with one read and two writes.
void recordAudits(Database& db, const AuditActor& who, const std::vector<AuditAct>& acts);
// The same as the connection's user (Database::user()).
void recordAudit(Database& db, const AuditAct& act);

// A value as one line of compact JSON, for before and after.
QString auditJson(const QJsonValue& value);
// The first row of a select as compact JSON, each column by its name; empty when there is
// no row. Read before a change for its before, after it for its after.
QString auditRowJson(Database& db, const QString& select, const QVariantList& binds);

// One stored row of the trail, as its hash covers it.
struct AuditRow {
    qint64 seq = 0;
    QString stamp;
    qint64 userId = 0;
    QString login;
    QString workstation;
    QString action;
    QString kind;
    QVariant number; // null when the act has none
    QString before;
    QString after;
};

// SHA-256, in lower-case hex, of the previous row's hash followed by every field of the row.
// Each field is written as its UTF-8 length in decimal, ':' and its UTF-8 bytes, so no two
// different rows give the same input; a null number is written as '-'.
QString auditRowHash(const QString& previousHash, const AuditRow& row);

} // namespace velkor
