#include "accounts/ledger.h"
#include "data/number_rule.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"

#include <QHash>
#include <QSqlRecord>
#include <algorithm>
#include <vector>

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
// stores both), so the result is the one of settling every counter-party entry. The kind
// is bound, so that a server keeps the statements prepared.
QString unsettledIndex(Database& db, const LedgerNames& n) {
    return db.engine() == Engine::SQLite ? QStringLiteral(" INDEXED BY ix_%1_unsettled").arg(n.ledger.toLower())
                                         : QString();
}

QString unsettledEntry(const LedgerNames& n) {
    return QStringLiteral("(Balance <> 0 OR AmtDue <> %1) AND %2 IN (SELECT %2 FROM %3 WHERE Typ = ?)")
        .arg(n.lowering, n.code, n.party);
}

const QString kUnsettledParty = QStringLiteral("(Typ = ? AND Balance <> 0) OR Balance IS NULL");

// What is left to settle, when asked beforehand.
struct Unsettled {
    bool entries = true;
    bool parties = true;
};

void settleCounterParties(Database& db, const LedgerNames& n, Unsettled left = {}) {
    if (left.entries)
        db.run(QStringLiteral("UPDATE %1%2 SET AmtDue = %3, Balance = 0 WHERE ")
                       .arg(n.ledger, unsettledIndex(db, n), n.lowering) +
                   unsettledEntry(n),
               {1});
    if (left.parties)
        db.run(QStringLiteral("UPDATE %1 SET Balance = 0 WHERE ").arg(n.party) + kUnsettledParty, {1});
}

// One running-balance step, as every reader of the books takes it.
qint64 nextBalance(qint64 balance, double due, double lowering) {
    return roundHalfEven(double(balance) + due - lowering);
}

// Renumbers and re-balances the entries the query yields in ledger order, continuing from
// serial and balance; only rows whose serial or balance moves are written. Returns the last
// balance.
qint64 walkEntries(Database& db, const LedgerNames& n, const QString& sql, const QVariantList& binds, qint64 serial,
                   qint64 balance) {
    struct Change {
        qint64 id, serial, balance;
    };
    std::vector<Change> changes;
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
            const QVariant storedSerial = q.value(serialCol);
            const QVariant storedBalance = q.value(balanceCol);
            balance = nextBalance(balance, q.value(dueCol).toDouble(), q.value(loweringCol).toDouble());
            const bool alreadyRight = !storedSerial.isNull() && storedSerial.toLongLong() == serial &&
                                      !storedBalance.isNull() && storedBalance.toLongLong() == balance;
            if (!alreadyRight)
                changes.push_back({q.value(idCol).toLongLong(), serial, balance});
            ++serial;
        }
    });
    const QString update = QStringLiteral("UPDATE %1 SET SNO = ?, Balance = ? WHERE EntryID = ?").arg(n.ledger);
    for (const Change& c : changes)
        db.run(update, {c.serial, c.balance, c.id});
    return balance;
}

QString entryColumns(const LedgerNames& n) {
    return QStringLiteral("SELECT EntryID, SNO, Balance, AmtDue, %1 FROM %2 WHERE %3 = ?")
        .arg(n.lowering, n.ledger, n.code);
}

// Ledger order; entries that tie (a hand entry saved under a serial its date already has)
// keep the order they were stored in.
const QString kLedgerOrder = QStringLiteral(" ORDER BY Dat, SNO, RefNo, EntryID");

// Compares the ledger-order key with one bound as three values, through the party's
// (party, Dat, SNO, RefNo) index.
QString keyIs(const char* op) {
    return QStringLiteral(" AND (Dat, SNO, RefNo) %1 (?, ?, ?)").arg(QLatin1String(op));
}

QVariantList keyValues(qint64 party, const LedgerKey& k) {
    return {party, k.dat, k.sno, k.refNo};
}

// The party's balance is its last entry's (0 without entries); stored and returned in one
// statement.
qint64 storePartyBalance(Database& db, const LedgerNames& n, qint64 party) {
    return db
        .scalar(QStringLiteral("UPDATE %1 SET Balance = COALESCE((SELECT Balance FROM %2 WHERE %3 = ? ORDER BY Dat "
                               "DESC, SNO DESC, RefNo DESC, EntryID DESC LIMIT 1), 0) WHERE %3 = ? RETURNING Balance")
                    .arg(n.party, n.ledger, n.code),
                {party, party})
        .toLongLong();
}

qint64 rebuildWhole(Database& db, const LedgerNames& n, qint64 party) {
    const qint64 balance = walkEntries(db, n, entryColumns(n) + kLedgerOrder, {party}, 1, 0);
    db.run(QStringLiteral("UPDATE %1 SET Balance = ? WHERE %2 = ?").arg(n.party, n.code), {balance, party});
    return balance;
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
    rebuildWhole(db, n, partyCode);
    settleCounterParties(db, n);
    tx.commit();
}

// Why a shift is exact. Before the change every entry E after it held
//   Balance(E) = round(Balance(before E) + AmtDue(E) - lowering(E)),
// computed in doubles and rounded halves to even. When the entry before E now holds d more
// (d whole), and E's amounts are whole and under 2^31, every term is a whole number well
// inside the 2^53 that doubles hold exactly (a party would need millions of entries to reach
// it), so the sum is exact, the rounding changes nothing and E's new balance is exactly
// Balance(E) + d: the same d carries on to the next entry. Only an entry with an amount
// that is not whole (or is larger) can round differently: there the new balance is computed
// as the walk computes it, and the entries from it on carry the difference found there.
// Serials all move by the count of entries the change added or removed before them.
qint64 rebuildLedgerAfter(Database& db, PartySide side, qint64 partyCode, const LedgerChange& change) {
    const LedgerNames& n = ledgerNames(side);
    Transaction tx(db);
    const qint64 writtenId = change.written.value_or(0);
    // Undated or unnumbered entries sort apart on each engine; such a ledger is rebuilt whole.
    const QList<QSqlRecord> factRows =
        db.rows(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE %2 = ? AND Dat IS NULL) OR EXISTS "
                               "(SELECT 1 FROM %1 WHERE %2 = ? AND SNO IS NULL) THEN 1 ELSE 0 END AS Loose, "
                               "(SELECT Typ FROM %3 WHERE %2 = ? LIMIT 1) AS Kind, "
                               "(SELECT Dat FROM %1 WHERE EntryID = ?) AS WDat, "
                               "(SELECT SNO FROM %1 WHERE EntryID = ?) AS WSno, "
                               "(SELECT RefNo FROM %1 WHERE EntryID = ?) AS WRef, "
                               "CASE WHEN EXISTS (SELECT 1 FROM %1%4 WHERE %5) THEN 1 ELSE 0 END AS EntriesLeft, "
                               "CASE WHEN EXISTS (SELECT 1 FROM %3 WHERE %6) THEN 1 ELSE 0 END AS PartiesLeft")
                    .arg(n.ledger, n.code, n.party, unsettledIndex(db, n), unsettledEntry(n), kUnsettledParty),
                {partyCode, partyCode, partyCode, writtenId, writtenId, writtenId, 1, 1});
    const QSqlRecord facts = factRows.isEmpty() ? QSqlRecord() : factRows.constFirst();
    std::optional<LedgerKey> writtenKey;
    if (change.written) {
        const QDate dat = Dialect::readDate(facts.value(QStringLiteral("WDat")));
        if (dat.isValid() && !facts.value(QStringLiteral("WSno")).isNull())
            writtenKey = LedgerKey{dat, facts.value(QStringLiteral("WSno")).toLongLong(),
                                   facts.value(QStringLiteral("WRef")).toLongLong(), true};
    }
    const bool known = (!change.before || change.before->dat.isValid()) && (!change.written || writtenKey) &&
                       (change.before || writtenKey);
    // A counter party's entries all end settled at zero: settled first, what follows only
    // renumbers them.
    const bool settledFirst = facts.value(QStringLiteral("Kind")).toInt() == 1;
    // The rebuild of a regular party leaves every counter party as it found it.
    const Unsettled left{facts.value(QStringLiteral("EntriesLeft")).toInt() == 1,
                         facts.value(QStringLiteral("PartiesLeft")).toInt() == 1};
    if (settledFirst)
        settleCounterParties(db, n, left);
    if (facts.value(QStringLiteral("Loose")).toInt() == 1 || !known) {
        rebuildWhole(db, n, partyCode);
        if (!settledFirst)
            settleCounterParties(db, n, left);
        const qint64 balance = storePartyBalance(db, n, partyCode);
        tx.commit();
        return balance;
    }
    LedgerKey from = change.before ? *change.before : *writtenKey;
    LedgerKey through = from;
    if (change.before && writtenKey) {
        from = std::min(*change.before, *writtenKey);
        through = std::max(*change.before, *writtenKey);
    }

    // The entries the change touched, read and worked out one by one; written only after the
    // later entries were found by their places before the change.
    struct Row {
        int part = 0; // kBefore, kTouched or kAfter
        qint64 id = 0, serial = 0, balance = 0;
        double due = 0, lowering = 0;
        QVariant storedSerial, storedBalance;
        LedgerKey key;
    };
    enum Part { kBefore, kTouched, kAfter };
    const QString columns = QStringLiteral("EntryID, Dat, SNO, RefNo, Balance, AmtDue, %1").arg(n.lowering);
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns, n.ledger, n.code);
    auto readRows = [&](const QString& sql, const QVariantList& binds) {
        std::vector<Row> out;
        db.read(sql, binds, [&](QSqlQuery& q) {
            const QSqlRecord rec = q.record();
            const int part = rec.indexOf(QStringLiteral("Part")), id = rec.indexOf(QStringLiteral("EntryID")),
                      dat = rec.indexOf(QStringLiteral("Dat")), sno = rec.indexOf(QStringLiteral("SNO")),
                      ref = rec.indexOf(QStringLiteral("RefNo")), bal = rec.indexOf(QStringLiteral("Balance")),
                      due = rec.indexOf(QStringLiteral("AmtDue")), low = rec.indexOf(n.lowering);
            while (q.next()) {
                Row r;
                r.part = part < 0 ? kAfter : q.value(part).toInt();
                r.id = q.value(id).toLongLong();
                r.storedSerial = q.value(sno);
                r.storedBalance = q.value(bal);
                r.due = q.value(due).toDouble();
                r.lowering = q.value(low).toDouble();
                r.key = {Dialect::readDate(q.value(dat)), r.storedSerial.toLongLong(), q.value(ref).toLongLong(), true};
                out.push_back(std::move(r));
            }
        });
        return out;
    };
    // In one statement: the entry before the change, which keeps its serial and balance; the
    // entries the change touched; the first entry after them, which tells how far the later
    // ones move.
    const std::vector<Row> read =
        readRows(QStringLiteral("SELECT %1 AS Part, %2 FROM (").arg(int(kBefore)).arg(columns) + select + keyIs("<") +
                     QStringLiteral(" ORDER BY Dat DESC, SNO DESC, RefNo DESC, EntryID DESC LIMIT 1) b UNION ALL "
                                    "SELECT %1, %2 FROM (")
                         .arg(int(kTouched))
                         .arg(columns) +
                     select + keyIs(">=") + keyIs("<=") +
                     QStringLiteral(") t UNION ALL SELECT %1, %2 FROM (").arg(int(kAfter)).arg(columns) + select +
                     keyIs(">") + kLedgerOrder + QStringLiteral(" LIMIT 1) a ORDER BY Part, Dat, SNO, RefNo, EntryID"),
                 keyValues(partyCode, from) + keyValues(partyCode, from) + keyValues(partyCode, through).mid(1) +
                     keyValues(partyCode, through));
    qint64 serial = 1, balance = 0;
    std::vector<Row> touched;
    std::optional<Row> first;
    for (const Row& r : read) {
        if (r.part == kBefore) {
            serial = r.storedSerial.toLongLong() + 1;
            balance = r.storedBalance.toLongLong();
        } else if (r.part == kTouched) {
            touched.push_back(r);
        } else {
            first = r;
        }
    }
    for (Row& r : touched) {
        r.serial = serial++;
        r.balance = balance = nextBalance(balance, r.due, r.lowering);
    }

    auto writeTouched = [&] {
        for (const Row& r : touched)
            if (r.storedSerial.isNull() || r.storedSerial.toLongLong() != r.serial || r.storedBalance.isNull() ||
                r.storedBalance.toLongLong() != r.balance)
                db.run(QStringLiteral("UPDATE %1 SET SNO = ?, Balance = ? WHERE EntryID = ?").arg(n.ledger),
                       {r.serial, r.balance, r.id});
        touched.clear();
    };
    const Row* t = first ? &*first : nullptr;
    const qint64 shift = t ? serial - t->storedSerial.toLongLong() : 0;
    qint64 carried = t ? nextBalance(balance, t->due, t->lowering) - t->storedBalance.toLongLong() : 0;
    if (shift != 0 || carried != 0) {
        // The later entries whose amounts are not whole, through their own partial index.
        constexpr int kMostUneven = 32;
        const QString uneven = QStringLiteral(" AND (AmtDue <> ROUND(AmtDue) OR %1 <> ROUND(%1) OR ABS(AmtDue) >= "
                                              "2147483648 OR ABS(%1) >= 2147483648)")
                                   .arg(n.lowering);
        std::vector<Row> breaks =
            readRows(select + keyIs(">") + uneven + kLedgerOrder + QStringLiteral(" LIMIT %1").arg(kMostUneven + 1),
                     keyValues(partyCode, through));
        std::erase_if(breaks, [&](const Row& r) { return r.id == t->id; });
        if (breaks.size() > size_t(kMostUneven)) {
            // A ledger of many uneven amounts is walked to its end instead.
            walkEntries(db, n, entryColumns(n) + keyIs(">") + kLedgerOrder, keyValues(partyCode, through), serial,
                        balance);
            writeTouched();
        } else {
            // The balance before each uneven entry, as it stood before the change.
            QHash<qint64, qint64> before;
            if (!breaks.empty()) {
                QVariantList ids;
                for (const Row& r : breaks)
                    ids << r.id;
                db.read(QStringLiteral("SELECT e.EntryID AS Id, (SELECT p.Balance FROM %1 p WHERE p.%2 = e.%2 AND "
                                       "(p.Dat, p.SNO, p.RefNo) < (e.Dat, e.SNO, e.RefNo) ORDER BY p.Dat DESC, "
                                       "p.SNO DESC, p.RefNo DESC, p.EntryID DESC LIMIT 1) AS Prev FROM %1 e "
                                       "WHERE e.EntryID IN (%3)")
                            .arg(n.ledger, n.code, bindMarks(ids.size())),
                        ids, [&](QSqlQuery& q) {
                            const QSqlRecord rec = q.record();
                            const int id = rec.indexOf(QStringLiteral("Id")),
                                      prev = rec.indexOf(QStringLiteral("Prev"));
                            while (q.next())
                                before.insert(q.value(id).toLongLong(), q.value(prev).toLongLong());
                        });
            }
            // Selected by their places before the change, so before the touched entries move.
            // A column that does not move is left out: an engine rewrites the indexes of every
            // column it is asked to set, even to the same value.
            QStringList moves;
            QVariantList by;
            if (shift != 0) {
                moves << QStringLiteral("SNO = SNO + ?");
                by << shift;
            }
            if (carried != 0) {
                moves << QStringLiteral("Balance = Balance + ?");
                by << carried;
            }
            db.run(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                           .arg(n.ledger, moves.join(QStringLiteral(", ")), n.code) +
                       keyIs(">"),
                   by + keyValues(partyCode, through));
            // Now every serial is final, and so is every place.
            writeTouched();
            for (const Row& r : breaks) {
                const qint64 now = nextBalance(before.value(r.id) + carried, r.due, r.lowering);
                const qint64 correction = now - (r.storedBalance.toLongLong() + carried);
                if (correction == 0)
                    continue;
                LedgerKey at = r.key;
                at.sno += shift;
                db.run(QStringLiteral("UPDATE %1 SET Balance = Balance + ? WHERE %2 = ?").arg(n.ledger, n.code) +
                           keyIs(">="),
                       QVariantList{correction} + keyValues(partyCode, at));
                carried += correction;
            }
        }
    }
    writeTouched();
    // Settled at the start, in this transaction, the statements above only renumbered them.
    if (!settledFirst)
        settleCounterParties(db, n, left);
    const qint64 partyBalance = storePartyBalance(db, n, partyCode);
    tx.commit();
    return partyBalance;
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
