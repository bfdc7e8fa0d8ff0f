#include "audit/audit_trail.h"
#include "data/database.h"
#include "data/dialect.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace velkor {

namespace {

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
    if (row.number.isNull())
        hash.addData(QByteArrayView("-"));
    else
        addField(hash, QString::number(row.number.toLongLong()));
    addField(hash, row.before);
    addField(hash, row.after);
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
    return wrapped.mid(1, wrapped.size() - 2);
}

void recordAudit(Database& db, const AuditActor& who, const AuditAct& act) {
    if (!db.inTransaction())
        throw std::logic_error("recordAudit needs the transaction that stores the change");
    AuditRow row;
    QString previousHash;
    bool haveHead = false;
    db.read(QStringLiteral("SELECT Seq, Hash, %1 AS Stamp FROM AuditHead").arg(db.dialect().timestampNow()), {},
            [&](QSqlQuery& q) {
                if (!q.next())
                    return;
                haveHead = true;
                row.seq = q.value(0).toLongLong() + 1;
                previousHash = q.value(1).toString();
                row.stamp = q.value(2).toString();
            });
    if (!haveHead) {
        // The head row is gone: go on from the trail's last row and keep the head again.
        const QList<QSqlRecord> last =
            db.rows(QStringLiteral("SELECT Seq, Hash, %1 AS Stamp FROM AuditTrail ORDER BY Seq DESC LIMIT 1")
                        .arg(db.dialect().timestampNow()));
        if (last.isEmpty()) {
            row.seq = 1;
            row.stamp = db.scalar(QStringLiteral("SELECT %1").arg(db.dialect().timestampNow())).toString();
        } else {
            row.seq = last.first().value(0).toLongLong() + 1;
            previousHash = last.first().value(1).toString();
            row.stamp = last.first().value(2).toString();
        }
        db.run(QStringLiteral("INSERT INTO AuditHead (Seq, Hash) VALUES (0, '')"));
    }
    row.userId = who.userId;
    row.login = who.login;
    row.workstation = who.workstation;
    row.action = act.action;
    row.kind = act.kind;
    row.number = act.number.isNull() ? QVariant() : QVariant(act.number.toLongLong());
    row.before = act.before;
    row.after = act.after;
    const QString hash = auditRowHash(previousHash, row);
    const QVariant number = row.number.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : row.number;
    db.run(QStringLiteral("INSERT INTO AuditTrail (Seq, Stamp, UsrID, Login, CompN, Act, Kind, RefNo, BeforeData, "
                          "AfterData, PrevHash, Hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {row.seq, row.stamp, row.userId, row.login, row.workstation, row.action, row.kind, number, row.before,
            row.after, previousHash, hash});
    db.run(QStringLiteral("UPDATE AuditHead SET Seq = ?, Hash = ?"), {row.seq, hash});
}

} // namespace velkor
