/*
 * Builds the JSON records the audit trail keeps for trade documents and writes them when a
 * document is saved. lineContent and documentContent give one shape to both sides of a change, so
 * a document read back by storedDocumentContent compares field for field with the one
 * recordPosting builds from the pending lines. A new document yields a single saved row. A re-post
 * yields a re-posted row holding the before and after content, plus a lines-deleted row when
 * linesGone finds lines that are no longer there.
 */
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
    // Counts each code of `after` in lower case, so codes differing only in case match. Example:
    // before A, A, B and after a, C give kept {a: 1, c: 1}; the first A uses up the a, and the
    // second A and the B are returned as gone.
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
    qint64 party = 0;
    QString name;
    QJsonArray lines;
    double net = 0;
    // The header with its lines in one read: a re-post pays one round trip for its record.
    db.read(QStringLiteral("SELECT h.%1 AS Party, h.%2 AS Name, l.Rndt AS Rndt, l.Qty AS Qty, l.%3 AS Price, "
                           "l.Net AS Net FROM %4 h LEFT JOIN %5 l ON l.%6 = h.%6 WHERE h.%6 = ? ORDER BY l.SNO")
                .arg(k.partyCode, k.partyName, k.printPriceColumn, k.masterTable, k.lineTable, k.numberColumn),
            {number}, [&](QSqlQuery& q) {
                while (q.next()) {
                    party = q.value(QStringLiteral("Party")).toLongLong();
                    name = q.value(QStringLiteral("Name")).toString();
                    // The LEFT JOIN returns one row with null line columns for a header without
                    // lines; that row still sets party and name but adds no line.
                    if (q.value(QStringLiteral("Rndt")).isNull() && q.value(QStringLiteral("Net")).isNull())
                        continue;
                    const double lineNet = q.value(QStringLiteral("Net")).toDouble();
                    lines.append(lineContent(q.value(QStringLiteral("Rndt")).toString(),
                                             q.value(QStringLiteral("Qty")).toDouble(),
                                             q.value(QStringLiteral("Price")).toDouble(), lineNet));
                    // The net is the sum of the line nets read here, not a stored header total;
                    // with no header row the content is party 0, an empty name, no lines and net
                    // 0.
                    net += lineNet;
                }
            });
    return documentContent(party, name, lines, net);
}

void recordPosting(Database& db, const DocumentKind& k, const PostingInput& in, qint64 number,
                   const std::optional<QJsonObject>& before, const std::vector<PendingLine>& lines, double net) {
    // Takes the sale or cost price to match the column storedDocumentContent reads, so before and
    // after show the same price.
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
    std::vector<AuditAct> acts{{AuditAction::documentReposted, kind, number, auditJson(*before), auditJson(after)}};
    const QJsonArray gone = linesGone((*before)[QStringLiteral("lines")].toArray(), written);
    if (!gone.isEmpty())
        acts.push_back({AuditAction::linesDeleted, kind, number, auditJson(gone), {}});
    recordAudits(db, db.user(), acts);
}

} // namespace velkor
