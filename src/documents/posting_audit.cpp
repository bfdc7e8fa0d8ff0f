#include "documents/posting_audit.h"
#include "audit/audit_kind.h"
#include "audit/audit_trail.h"
#include "data/database.h"
#include "documents/posting.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velkor {

namespace {

QJsonObject lineContent(const QString& code, double qty, double price, double net) {
    return {{QStringLiteral("code"), code},
            {QStringLiteral("qty"), qty},
            {QStringLiteral("price"), price},
            {QStringLiteral("net"), net}};
}

QJsonObject documentContent(qint64 party, const QString& name, const QJsonArray& lines, double net) {
    return {{QStringLiteral("party"), party},
            {QStringLiteral("name"), name},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("net"), net}};
}

// The lines of `before` that `after` no longer holds, a device code matched once per line.
QJsonArray linesGone(const QJsonArray& before, const QJsonArray& after) {
    QHash<QString, int> kept;
    for (const QJsonValue& l : after)
        ++kept[l[QStringLiteral("code")].toString().toLower()];
    QJsonArray gone;
    for (const QJsonValue& l : before) {
        int& left = kept[l[QStringLiteral("code")].toString().toLower()];
        if (left > 0)
            --left;
        else
            gone.append(l);
    }
    return gone;
}

} // namespace

QJsonObject storedDocumentContent(Database& db, const DocumentKind& k, qint64 number) {
    const QList<QSqlRecord> header = db.rows(QStringLiteral("SELECT %1 AS Party, %2 AS Name FROM %3 WHERE %4 = ?")
                                                 .arg(k.partyCode, k.partyName, k.masterTable, k.numberColumn),
                                             {number});
    QJsonArray lines;
    double net = 0;
    db.read(QStringLiteral("SELECT Rndt, Qty, %1 AS Price, Net FROM %2 WHERE %3 = ? ORDER BY SNO")
                .arg(k.printPriceColumn, k.lineTable, k.numberColumn),
            {number}, [&](QSqlQuery& q) {
                while (q.next()) {
                    lines.append(lineContent(q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(),
                                             q.value(3).toDouble()));
                    net += q.value(3).toDouble();
                }
            });
    const QSqlRecord h = header.value(0);
    return documentContent(h.value(0).toLongLong(), h.value(1).toString(), lines, net);
}

void recordPosting(Database& db, const DocumentKind& k, const PostingInput& in, qint64 number,
                   const std::optional<QJsonObject>& before, const std::vector<PendingLine>& lines, double net) {
    const bool pricedAtSale = k.printPriceColumn == QLatin1String("Sale");
    QJsonArray written;
    for (const PendingLine& l : lines)
        written.append(lineContent(l.rndt, l.qty, pricedAtSale ? l.sale : l.cost, l.net));
    const QJsonObject after = documentContent(in.partyCode, in.name.trimmed(), written, net);
    const QString kind = documentAuditKind(k.type);
    if (!before) {
        recordAudit(db, {AuditAction::documentSaved, kind, number, {}, auditJson(after)});
        return;
    }
    recordAudit(db, {AuditAction::documentReposted, kind, number, auditJson(*before), auditJson(after)});
    const QJsonArray gone = linesGone((*before)[QStringLiteral("lines")].toArray(), written);
    if (!gone.isEmpty())
        recordAudit(db, {AuditAction::linesDeleted, kind, number, auditJson(gone), {}});
}

} // namespace velkor
