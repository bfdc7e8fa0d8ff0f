/*
 * Writes the hash-chained audit trail. Each row's SHA-256 covers the previous row's hash and every
 * field of the row, and the single AuditHead row holds the last Seq and Hash. recordAudits reads
 * the head, numbers and hashes the new acts in order, inserts them in one statement and moves the
 * head, all inside the caller's transaction. auditJson and auditRowJson turn values and table rows
 * into the compact JSON stored as an act's before and after.
 */
#include "audit/audit_trail.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/schema.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace velkor {

namespace {

// The length prefix keeps field boundaries apart. Fields "ab","c" feed "2:ab1:c" while "a","bc"
// feed "1:a2:bc", so moving characters from one field to the next changes the hash.
void addField(QCryptographicHash& hash, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    hash.addData(QByteArray::number(bytes.size()));
    hash.addData(QByteArrayView(":"));
    hash.addData(bytes);
}

} // namespace

QString auditRowHash(const QString& previousHash, const AuditRow& row) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    addField(hash, previousHash);
    addField(hash, QString::number(row.seq));
    addField(hash, row.stamp);
    addField(hash, QString::number(row.userId));
    addField(hash, row.login);
    addField(hash, row.workstation);
    addField(hash, row.action);
    addField(hash, row.kind);
    // A null number adds a bare '-' with no length prefix. A present number's field always starts
    // with a digit, so null and any number never feed the same bytes.
    if (row.number.isNull())
        hash.addData(QByteArrayView("-"));
    else
        addField(hash, QString::number(row.number.toLongLong()));
    addField(hash, row.before);
    addField(hash, row.after);
    // The lower-case hex digest is what goes into the Hash column and becomes the next row's
    // previousHash.
    return QString::fromLatin1(hash.result().toHex());
}

QString auditJson(const QJsonValue& value) {
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isNull() || value.isUndefined())
        return {};
    // A bare value: wrapped in an array, and the brackets taken off again.
    const QString wrapped = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    // For the number 5 the array text is "[5]", and mid(1, size - 2) leaves "5". A string keeps
    // its JSON quotes, so "x" comes back quoted.
    return wrapped.mid(1, wrapped.size() - 2);
}

QString auditRowJson(Database& db, const QString& select, const QVariantList& binds) {
    QJsonObject row;
    // Only the first row is taken. Its columns are keyed by canonicalColumnName of each field
    // name, and each value goes through QJsonValue::fromVariant.
    db.read(select, binds, [&](QSqlQuery& q) {
        if (!q.next())
            return;
        const QSqlRecord columns = q.record();
        for (int i = 0; i < columns.count(); ++i)
            row.insert(canonicalColumnName(columns.fieldName(i)), QJsonValue::fromVariant(q.value(i)));
    });
    // No row gives an empty string, the form AuditAct uses for "nothing on this side".
    return row.isEmpty() ? QString() : auditJson(row);
}

void recordAudits(Database& db, const AuditActor& who, const std::vector<AuditAct>& acts) {
    // The rows and the head update must commit or roll back together with the change they
    // describe, so a transaction is required before anything is read.
    if (!db.inTransaction())
        throw std::logic_error("recordAudit needs the transaction that stores the change");
    // With no acts, the head is neither read nor touched.
    if (acts.empty())
        return;
    qint64 seq = 0;
    QString previousHash, stamp;
    bool haveHead = false;
    // The stamp is taken from the database clock in the same read as the head. Every act of one
    // call therefore carries one identical stamp.
    db.read(QStringLiteral("SELECT Seq, Hash, %1 AS Stamp FROM AuditHead").arg(db.dialect().timestampNow()), {},
            [&](QSqlQuery& q) {
                if (!q.next())
                    return;
                haveHead = true;
                seq = q.value(QStringLiteral("Seq")).toLongLong();
                previousHash = q.value(QStringLiteral("Hash")).toString();
                stamp = q.value(QStringLiteral("Stamp")).toString();
            });
    if (!haveHead) {
        // The head is gone: go on after the trail's last row, linked to nothing, so the check
        // keeps showing where the head was lost.
        seq = db.scalar(QStringLiteral("SELECT COALESCE(MAX(Seq), 0) FROM AuditTrail")).toLongLong();
        stamp = db.scalar(QStringLiteral("SELECT %1").arg(db.dialect().timestampNow())).toString();
        // The new head row starts at 0 and empty. The UPDATE at the end moves it to the real last
        // Seq and hash, inside the same transaction.
        db.run(QStringLiteral("INSERT INTO AuditHead (Seq, Hash) VALUES (0, '')"));
    }
    // One statement for all the acts of one change: a save costs the same round trips whatever
    // it records.
    QVariantList values;
    QStringList rows;
    for (const AuditAct& act : acts) {
        AuditRow row;
        // Seq carries on from the head. With the head at 41 and three acts, the rows get 42, 43
        // and 44, and the head ends at 44 with the third row's hash.
        row.seq = ++seq;
        row.stamp = stamp;
        row.userId = who.userId;
        row.login = who.login;
        row.workstation = who.workstation;
        row.action = act.action;
        row.kind = act.kind;
        row.number = act.number.isNull() ? QVariant() : QVariant(act.number.toLongLong());
        row.before = act.before;
        row.after = act.after;
        const QString hash = auditRowHash(previousHash, row);
        // A null number is bound as a typed LongLong null, so the RefNo placeholder still gets an
        // integer type. Each row adds twelve values in the column order of the INSERT.
        values << row.seq << row.stamp << row.userId << row.login << row.workstation << row.action << row.kind
               << (row.number.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : row.number) << row.before
               << row.after << previousHash << hash;
        rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Each row's hash becomes the next row's previous hash. After the loop, previousHash is
        // the last row's hash, which the head must store.
        previousHash = hash;
    }
    const QString insert = QStringLiteral("INSERT INTO AuditTrail (Seq, Stamp, UsrID, Login, CompN, Act, Kind, RefNo, "
                                          "BeforeData, AfterData, PrevHash, Hash) VALUES %1")
                               .arg(rows.join(QStringLiteral(", ")));
    const QString moveHead = QStringLiteral("UPDATE AuditHead SET Seq = ?, Hash = ?");
    if (db.engine() == Engine::PostgreSQL) {
        // One round trip for the rows and the head.
        db.run(QStringLiteral("WITH added AS (%1) %2").arg(insert, moveHead), values << seq << previousHash);
        return;
    }
    // Other engines use two statements, the insert first and then the head, both still inside the
    // caller's transaction.
    db.run(insert, values);
    db.run(moveHead, {seq, previousHash});
}

void recordAudit(Database& db, const AuditActor& who, const AuditAct& act) {
    recordAudits(db, who, {act});
}

// Uses the connection's own user and workstation as the actor.
void recordAudit(Database& db, const AuditAct& act) {
    recordAudit(db, db.user(), act);
}

} // namespace velkor
