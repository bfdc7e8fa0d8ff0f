#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace velkor {

class Database;

// Who acted: the logged-in user and the workstation's computer tag.
struct AuditActor {
    qint64 userId = 0;
    QString login;
    QString workstation;
};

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

// Appends the act to the trail, chained to the last row. Call it inside the Transaction that
// stores the change, so the row is stored with it or not at all; the transaction's write lock
// keeps the chain in one order whatever the workstation. Throws std::logic_error outside a
// transaction and DbError when the write fails.
void recordAudit(Database& db, const AuditActor& who, const AuditAct& act);

// A value as one line of compact JSON, for before and after.
QString auditJson(const QJsonValue& value);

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
