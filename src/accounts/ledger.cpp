#include "accounts/ledger.h"
#include "data/number_rule.h"
#include "data/database.h"
#include "data/dialect.h"

#include <QSqlRecord>
#include <limits>
#include <vector>

#include <cfenv>
#include <cmath>

namespace velkor {

const LedgerNames& ledgerNames(PartySide side) {
    static const LedgerNames customer{QStringLiteral("CustAcc"), QStringLiteral("Customer"),
                                      QStringLiteral("CID"),     QStringLiteral("CName"),
                                      QStringLiteral("AmtRec"),  QStringLiteral("QCustAccBal")};
    static const LedgerNames supplier{QStringLiteral("SuppAcc"), QStringLiteral("Supplier"),
                                      QStringLiteral("SID"),     QStringLiteral("SName"),
                                      QStringLiteral("AmtPaid"), QStringLiteral("QSuppAccBal")};
    return side == PartySide::Customer ? customer : supplier;
}

qint64 roundHalfEven(double value) {
    return roundToWhole(value);
}

namespace {

// Counter parties never carry a balance. Only entries not yet settled are touched, found
// through the partial index on the same condition; amounts are never null (every writer
// stores both), so the result is the one of settling every counter-party entry.
void settleCounterParties(Database& db, const LedgerNames& n) {
    const QString indexed = db.engine() == Engine::SQLite
                                ? QStringLiteral(" INDEXED BY ix_%1_unsettled").arg(n.ledger.toLower())
                                : QString();
    // The kind is bound so that a server keeps both statements prepared.
    db.run(QStringLiteral("UPDATE %1%5 SET AmtDue = %2, Balance = 0 WHERE (Balance <> 0 OR AmtDue <> %2) "
                          "AND %3 IN (SELECT %3 FROM %4 WHERE Typ = ?)")
               .arg(n.ledger, n.lowering, n.code, n.party, indexed),
           {1});
    db.run(QStringLiteral("UPDATE %1 SET Balance = 0 WHERE (Typ = ? AND Balance <> 0) OR Balance IS NULL").arg(n.party),
           {1});
}

// Renumbers and re-balances the entries the query yields, continuing from serial and balance.
// With `consistent`, the walk ends at the first entry other than `written` that already holds
// its serial and balance: untouched by the change and in its old place with the balance it was
// computed from, so the entries after it were left right by the last rebuild. `entries`
// counts the entries read.
qint64 walkEntries(Database& db, const LedgerNames& n, const QString& sql, const QVariantList& binds, qint64 serial,
                   qint64 balance, qint64* nextSerial = nullptr, bool* consistent = nullptr, qint64* entries = nullptr,
                   std::optional<qint64> written = std::nullopt) {
    struct Change {
        qint64 id, serial, balance;
    };
    std::vector<Change> changes;
    qint64 read = 0;
    // Read whole before the writes, which a reading statement would end.
    db.read(sql, binds, [&](QSqlQuery& q) {
        // Columns by name, looked up once for the whole walk.
        const QSqlRecord rec = q.record();
        const int idCol = rec.indexOf(QStringLiteral("EntryID"));
        const int serialCol = rec.indexOf(QStringLiteral("SNO"));
        const int balanceCol = rec.indexOf(QStringLiteral("Balance"));
        const int dueCol = rec.indexOf(QStringLiteral("AmtDue"));
        const int loweringCol = rec.indexOf(n.lowering);
        while (q.next()) {
            ++read;
            const QVariant storedSerial = q.value(serialCol);
            const QVariant storedBalance = q.value(balanceCol);
            balance = roundHalfEven(double(balance) + q.value(dueCol).toDouble() - q.value(loweringCol).toDouble());
            const bool alreadyRight = !storedSerial.isNull() && storedSerial.toLongLong() == serial &&
                                      !storedBalance.isNull() && storedBalance.toLongLong() == balance;
            const qint64 id = q.value(idCol).toLongLong();
            if (consistent && (!written || id != *written) && alreadyRight) {
                *consistent = true;
                break;
            }
            // Only rows whose serial or balance moves are written; the result is the same.
            if (!alreadyRight)
                changes.push_back({id, serial, balance});
            ++serial;
        }
    });
    if (entries)
        *entries = read;
    const QString update = QStringLiteral("UPDATE %1 SET SNO = ?, Balance = ? WHERE EntryID = ?").arg(n.ledger);
    for (const Change& c : changes)
        db.run(update, {c.serial, c.balance, c.id});
    if (nextSerial)
        *nextSerial = serial;
    return balance;
}

QString entryColumns(const LedgerNames& n) {
    return QStringLiteral("SELECT EntryID, SNO, Balance, AmtDue, %1 FROM %2 WHERE %3 = ?")
        .arg(n.lowering, n.ledger, n.code);
}

} // namespace

bool LedgerKey::operator<(const LedgerKey& o) const {
    if (dat != o.dat)
        return dat < o.dat;
    if (sno != o.sno)
        return sno < o.sno;
    return refNo < o.refNo;
}

void rebuildLedger(Database& db, PartySide side, qint64 partyCode) {
    const LedgerNames& n = ledgerNames(side);
    Transaction tx(db);
    const qint64 balance =
        walkEntries(db, n, entryColumns(n) + QStringLiteral(" ORDER BY Dat, SNO, RefNo"), {partyCode}, 1, 0);
    db.run(QStringLiteral("UPDATE %1 SET Balance = ? WHERE %2 = ?").arg(n.party, n.code), {balance, partyCode});
    settleCounterParties(db, n);
    tx.commit();
}

void rebuildLedgerFrom(Database& db, PartySide side, qint64 partyCode, const LedgerKey& from,
                       std::optional<qint64> written) {
    if (!from.dat.isValid()) {
        rebuildLedger(db, side, partyCode);
        return;
    }
    const LedgerNames& n = ledgerNames(side);
    // Undated entries sort first; such a ledger is rebuilt whole. Asked with the party's kind,
    // in one statement.
    const QList<QSqlRecord> party =
        db.rows(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE %2 = ? AND Dat IS NULL) THEN 1 ELSE 0 "
                               "END AS Undated, (SELECT Typ FROM %3 WHERE %2 = ? LIMIT 1) AS Kind")
                    .arg(n.ledger, n.code, n.party),
                {partyCode, partyCode});
    const QSqlRecord facts = party.isEmpty() ? QSqlRecord() : party.constFirst();
    if (facts.value(QStringLiteral("Undated")).toInt() == 1) {
        rebuildLedger(db, side, partyCode);
        return;
    }
    Transaction tx(db);
    // A counter party's entries all end settled at zero: settled first, the walk below
    // only renumbers, and stops as soon as the serials line up again.
    const bool settledFirst = facts.value(QStringLiteral("Kind")).toInt() == 1;
    if (settledFirst)
        settleCounterParties(db, n);
    // Each query seeks the (party, Dat, SNO, RefNo) index, so the work follows the entries
    // from the change to the first entry already right, not the party's whole history.
    qint64 serial = 1, balance = 0;
    QList<QSqlRecord> prev = db.rows(QStringLiteral("SELECT SNO, Balance FROM %1 WHERE %2 = ? AND Dat = ? AND SNO <= ? "
                                                    "AND (SNO < ? OR RefNo < ?) ORDER BY SNO DESC, RefNo DESC LIMIT 1")
                                         .arg(n.ledger, n.code),
                                     {partyCode, from.dat, from.sno, from.sno, from.refNo});
    if (prev.isEmpty())
        prev = db.rows(QStringLiteral("SELECT SNO, Balance FROM %1 WHERE %2 = ? AND Dat < ? "
                                      "ORDER BY Dat DESC, SNO DESC, RefNo DESC LIMIT 1")
                           .arg(n.ledger, n.code),
                       {partyCode, from.dat});
    if (!prev.isEmpty()) {
        serial = prev.first().value(QStringLiteral("SNO")).toLongLong() + 1;
        balance = prev.first().value(QStringLiteral("Balance")).toLongLong();
    }
    bool consistent = false;
    balance = walkEntries(db, n,
                          entryColumns(n) + QStringLiteral(" AND Dat = ? AND SNO >= ? AND (SNO > ? OR RefNo >= ?) "
                                                           "ORDER BY SNO, RefNo"),
                          {partyCode, from.dat, from.sno, from.sno, from.refNo}, serial, balance, &serial, &consistent,
                          nullptr, written);
    // The later entries come in a short first slice, so an early end reads (and, on a
    // server, sends) only a few rows.
    constexpr qint64 kFirstSlice = 64;
    const QString later = entryColumns(n) + QStringLiteral(" AND Dat > ? ORDER BY Dat, SNO, RefNo LIMIT ? OFFSET ?");
    qint64 firstSlice = kFirstSlice;
    if (!consistent)
        balance = walkEntries(db, n, later, {partyCode, from.dat, kFirstSlice, 0}, serial, balance, &serial,
                              &consistent, &firstSlice, written);
    if (!consistent && firstSlice == kFirstSlice)
        balance = walkEntries(db, n, later, {partyCode, from.dat, std::numeric_limits<qint64>::max(), kFirstSlice},
                              serial, balance, &serial, &consistent, nullptr, written);
    if (consistent)
        balance = db.scalar(QStringLiteral("SELECT Balance FROM %1 WHERE %2 = ? ORDER BY Dat DESC, SNO DESC, "
                                           "RefNo DESC LIMIT 1")
                                .arg(n.ledger, n.code),
                            {partyCode})
                      .toLongLong();
    db.run(QStringLiteral("UPDATE %1 SET Balance = ? WHERE %2 = ?").arg(n.party, n.code), {balance, partyCode});
    // Settled at the start, in this transaction, the walk above only renumbered them.
    if (!settledFirst)
        settleCounterParties(db, n);
    tx.commit();
}

std::optional<DocumentEntry> documentEntry(Database& db, PartySide side, qint64 refNo, int loc) {
    const LedgerNames& n = ledgerNames(side);
    const QList<QSqlRecord> found =
        db.rows(QStringLiteral(
                    "SELECT Dat, SNO, RefNo, %2, EntryID FROM %1 WHERE RefNo = ? AND LOC = ? ORDER BY EntryID LIMIT 1")
                    .arg(n.ledger, n.code),
                {refNo, loc});
    if (found.isEmpty())
        return std::nullopt;
    const QSqlRecord& r = found.first();
    return DocumentEntry{{Dialect::readDate(r.value(QStringLiteral("Dat"))),
                          r.value(QStringLiteral("SNO")).toLongLong(), r.value(QStringLiteral("RefNo")).toLongLong(),
                          true},
                         r.value(n.code).toLongLong(),
                         r.value(QStringLiteral("EntryID")).toLongLong()};
}

} // namespace velkor
