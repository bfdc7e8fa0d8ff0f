/*
 * Queries and writes behind the account window for either side, taking table and column names from
 * ledgerNames so one statement text serves both ledgers. Lookups of regular parties filter on Typ
 * = 0, while the pick-list statement does not. saveHandEntry rewrites or inserts a hand entry,
 * re-balances the ledger from that change and records an audit row, all inside one transaction.
 * The grid statements sort by SNO then EntryID, both descending, so ledgerPageStatement can carry
 * on after the last row a page returned.
 */
#include "accounts/party_account_store.h"

#include "audit/audit_trail.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velkor {

namespace {

// An entry as the trail shows it (its running balance is derived, and left out).
QString handEntryJson(Database& db, const LedgerNames& n, qint64 entryId) {
    return auditRowJson(db,
                        QStringLiteral("SELECT EntryID, SNO, %1, Dat, Details, AmtDue, %2 FROM %3 WHERE EntryID = ?")
                            .arg(n.code, n.lowering, n.ledger),
                        {entryId});
}

// Reads a row of "SELECT <code>, <name>, Address, Balance".
PartySummary summaryOf(const QSqlQuery& q, const LedgerNames& n) {
    return {q.value(n.code).toLongLong(), q.value(n.name).toString(), q.value(QStringLiteral("Address")).toString(),
            q.value(QStringLiteral("Balance")).toDouble()};
}

} // namespace

// Matches an exact code or a name containing the typed text, sorted by name.
QList<PartySummary> findRegularParties(Database& db, PartySide side, qint64 number, const QString& typed) {
    const LedgerNames& n = ledgerNames(side);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2, Address, Balance FROM %3 WHERE (%1 = ? OR %4) AND Typ = 0 "
                                         "ORDER BY %2")
                              .arg(n.code, n.name, n.party, Dialect::like(n.name)),
                          {number, Dialect::containsPattern(typed)});
    QList<PartySummary> found;
    while (q.next())
        found << summaryOf(q, n);
    return found;
}

std::optional<PartySummary> regularParty(Database& db, PartySide side, qint64 code) {
    const LedgerNames& n = ledgerNames(side);
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT %1, %2, Address, Balance FROM %3 WHERE %1 = ? AND Typ = 0").arg(n.code, n.name, n.party),
        {code});
    if (!q.next())
        return std::nullopt;
    return summaryOf(q, n);
}

PartyNameAddress partyNameAddress(Database& db, PartySide side, qint64 code) {
    const LedgerNames& n = ledgerNames(side);
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT %1, Address FROM %2 WHERE %3 = ?").arg(n.name, n.party, n.code), {code});
    // A code with no party gives an empty name and address.
    if (!q.next())
        return {};
    return {q.value(n.name).toString(), q.value(QStringLiteral("Address")).toString()};
}

qint64 nextEntrySerial(Database& db, PartySide side, qint64 code) {
    const LedgerNames& n = ledgerNames(side);
    // Serials are counted within this party's entries only.
    return nextNumberWhere(db, n.ledger, QStringLiteral("SNO"), n.code + QStringLiteral(" = ?"), {code});
}

QString liveSearchStatement(PartySide side) {
    const LedgerNames& n = ledgerNames(side);
    return QStringLiteral("SELECT %1, %2, Address, Balance FROM %3 WHERE %4 AND Typ = 0 ORDER BY %2")
        .arg(n.code, n.name, n.party, Dialect::like(n.name));
}

QString pickListStatement(PartySide side) {
    const LedgerNames& n = ledgerNames(side);
    return QStringLiteral("SELECT %1, %2, Address, Balance FROM %3 WHERE %4 ORDER BY %2")
        .arg(n.code, n.name, n.party, Dialect::like(n.name));
}

QString ledgerGridStatement(PartySide side) {
    const LedgerNames& n = ledgerNames(side);
    // EntryID breaks ties between equal serials, so paging neither repeats nor skips a row.
    return QStringLiteral("SELECT SNO, Dat AS Dated, Details, AmtDue, %1, Balance, RefNo, LOC, EntryID FROM %2 "
                          "WHERE %3 = ? ORDER BY SNO DESC, EntryID DESC LIMIT ?")
        .arg(n.lowering, n.ledger, n.code);
}

QString ledgerPageStatement(PartySide side) {
    const LedgerNames& n = ledgerNames(side);
    return QStringLiteral("SELECT SNO, Dat AS Dated, Details, AmtDue, %1, Balance, RefNo, LOC, EntryID FROM %2 "
                          "WHERE %3 = ? AND (SNO < ? OR (SNO = ? AND EntryID < ?)) ORDER BY SNO DESC, EntryID DESC "
                          "LIMIT ?")
        .arg(n.lowering, n.ledger, n.code);
}

QString ledgerReportStatement(PartySide side) {
    const LedgerNames& n = ledgerNames(side);
    return QStringLiteral("SELECT Dat, RefNo, Details, BillTot, AmtDue, %1, Balance FROM %2 WHERE %3 = ? "
                          "ORDER BY Dat, SNO, RefNo")
        .arg(n.lowering, n.ledger, n.code);
}

qint64 saveHandEntry(Database& db, PartySide side, const HandEntry& e, const QDate& today, const QString& workstation) {
    const LedgerNames& n = ledgerNames(side);
    // Recovery raises a supplier's balance and lowers a customer's; Payments the other way.
    const bool supplier = side == PartySide::Supplier;
    // Example: a supplier's Recovery of 200 is stored as AmtDue 200; a customer's Recovery of 200
    // goes to AmtRec.
    const double due = supplier ? e.recovery : e.payments;
    const double lowering = supplier ? e.payments : e.recovery;

    Transaction tx(db);
    std::optional<qint64> id;
    LedgerChange change;
    // An id that matches no hand entry of this party leaves id empty, so a new row is inserted
    // instead.
    if (e.entryId) {
        // Only an entry of this party made by hand is ever rewritten here.
        const QList<QSqlRecord> found =
            db.rows(QStringLiteral("SELECT EntryID, Dat, SNO, RefNo FROM %1 WHERE EntryID = ? AND %2 = ? AND LOC = 0")
                        .arg(n.ledger, n.code),
                    {*e.entryId, e.party});
        if (!found.isEmpty()) {
            const QSqlRecord& r = found.constFirst();
            id = r.value(QStringLiteral("EntryID")).toLongLong();
            change.before = LedgerKey{Dialect::readDate(r.value(QStringLiteral("Dat"))),
                                      r.value(QStringLiteral("SNO")).toLongLong(),
                                      r.value(QStringLiteral("RefNo")).toLongLong(), true};
        }
    }
    // Read before the update so the audit row holds the old values.
    const QString before = id ? handEntryJson(db, n, *id) : QString();
    if (id) {
        db.run(
            QStringLiteral("UPDATE %1 SET Details = ?, AmtDue = ?, %2 = ? WHERE EntryID = ?").arg(n.ledger, n.lowering),
            {e.details, due, lowering, *id});
    } else {
        // The new row starts with Balance 0, RefNo 0 and LOC 0 and today's date; its balance and
        // place come from the rebuild below, and RETURNING gives its EntryID.
        QSqlQuery q =
            db.exec(QStringLiteral("INSERT INTO %1 (SNO, %2, Dat, BillTot, RefNo, LOC, Details, AmtDue, %3, "
                                   "Balance, CompN) VALUES (?, ?, ?, 0, 0, 0, ?, ?, ?, 0, ?) RETURNING EntryID")
                        .arg(n.ledger, n.code, n.lowering),
                    {e.serial, e.party, today, e.details, due, lowering, workstation});
        if (!q.next())
            throw DbError("The new ledger entry was not stored.");
        id = q.value(QStringLiteral("EntryID")).toLongLong();
    }
    // A rewrite passes both the old place and the row, an insert only the row, so the rebuild
    // starts from the earliest place touched.
    change.written = *id;
    rebuildLedgerAfter(db, side, e.party, change);
    // Recorded after the rebuild, so the after image shows the renumbered serial; a rewrite is
    // logged as a correction, an insert as an addition.
    recordAudit(db, {id && !before.isEmpty() ? AuditAction::entryCorrected : AuditAction::entryAdded,
                     n.party + QStringLiteral(" account"), e.party, before, handEntryJson(db, n, *id)});
    // Committed only after the write, the rebuild and the audit row have all run.
    tx.commit();
    return *id;
}

qint64 entrySerial(Database& db, PartySide side, qint64 entryId) {
    const LedgerNames& n = ledgerNames(side);
    return db.scalar(QStringLiteral("SELECT SNO FROM %1 WHERE EntryID = ?").arg(n.ledger), {entryId}).toLongLong();
}

} // namespace velkor
