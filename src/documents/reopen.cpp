/*
 * Loads a saved document back into this workstation's pending lines for editing, inside one
 * transaction. The workstation's pending lines of the kind are cleared first, then the stored
 * lines are read in SNO order from the kind's lines view. The header comes from the first row, and
 * the party's balance comes from the party table, along with its type when the kind resets it.
 * Each stored line is copied into the pending table under the tag, and the pending session is kept
 * alive before the commit.
 */
#include "documents/reopen.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"
#include "documents/document_kind.h"
#include "documents/pending_lines.h"
#include "documents/pending_sessions.h"

#include <QSqlRecord>

namespace velkor {

std::optional<ReopenedHeader> reopenDocumentLines(Database& db, DocumentType type, qint64 number, const QString& tag) {
    const DocumentKind& k = documentKind(type);
    Transaction tx(db);
    clearPendingLines(db, type, tag);
    const QList<QSqlRecord> rows = db.rows(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY SNO").arg(k.linesView, k.numberColumn), {number});
    // The clear is still committed, so a number with no stored lines leaves the workstation with
    // no pending lines.
    if (rows.isEmpty()) {
        tx.commit();
        return std::nullopt;
    }
    const QSqlRecord& first = rows.first();
    ReopenedHeader h;
    h.number = number;
    h.partyCode = first.value(k.partyCode).toLongLong();
    h.name = first.value(k.partyName).toString();
    h.address = first.value(QStringLiteral("Address")).toString();
    h.cnic = first.value(QStringLiteral("CNIC")).toString();
    h.contact = first.value(QStringLiteral("Contact")).toString();
    h.date = Dialect::readDate(first.value(QStringLiteral("Dat")));
    if (k.hasClock)
        h.time = Dialect::readTime(first.value(QStringLiteral("STime")));
    const QString byCode = k.partyCode + QStringLiteral(" = ?");
    if (k.clearResetsPartyType)
        h.partyType = cellText(lookupValue(db, k.partyTable, QStringLiteral("Typ"), byCode, {h.partyCode}));
    h.balance = lookupValue(db, k.partyTable, QStringLiteral("Balance"), byCode, {h.partyCode}).toDouble();

    for (const QSqlRecord& r : rows) {
        auto num = [&](const char* c) { return r.value(QLatin1String(c)).toDouble(); };
        auto text = [&](const char* c) {
            const QString s = r.value(QLatin1String(c)).toString();
            return s.isNull() ? QStringLiteral("") : s;
        };
        db.run(QStringLiteral(
                   "INSERT INTO %1 (CompN, SNO, RNDT, PName, CMP, CName, MDID, MDName, Qty, Cost, Sale, "
                   "IME1, IME2, IME3, IME4, Net, ITM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                   .arg(k.pendingTable),
               {tag, qint64(num("SNO")), text("Rndt"), text("PName"), qint64(num("CMP")), text("CmpName"),
                qint64(num("MDid")), text("MdName"), num("Qty"), num("Cost"), num("Sale"), text("IME1"), text("IME2"),
                text("IME3"), text("IME4"), num("Net"), qint64(num("ITM"))});
    }
    keepPendingSessionAlive(db, type, tag);
    tx.commit();
    return h;
}

} // namespace velkor
