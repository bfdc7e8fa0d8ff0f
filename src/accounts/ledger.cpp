#include "accounts/ledger.h"
#include "data/database.h"

#include <cfenv>
#include <cmath>

namespace velkor {

const LedgerNames& ledgerNames(PartySide side) {
    static const LedgerNames customer{QStringLiteral("CustAcc"), QStringLiteral("Customer"), QStringLiteral("CID"),
                                      QStringLiteral("CName"), QStringLiteral("AmtRec"), QStringLiteral("QCustAccBal")};
    static const LedgerNames supplier{QStringLiteral("SuppAcc"), QStringLiteral("Supplier"), QStringLiteral("SID"),
                                      QStringLiteral("SName"), QStringLiteral("AmtPaid"), QStringLiteral("QSuppAccBal")};
    return side == PartySide::Customer ? customer : supplier;
}

qint64 roundHalfEven(double value) {
    const double r = std::nearbyint(value);   // the default rounding mode rounds halves to even
    return qint64(r);
}

void rebuildLedger(Database& db, PartySide side, qint64 partyCode) {
    const LedgerNames& n = ledgerNames(side);
    Transaction tx(db);
    QSqlQuery q = db.exec(QStringLiteral("SELECT EntryID, SNO, Balance, AmtDue, %1 FROM %2 WHERE %3 = ? "
                                         "ORDER BY Dat, SNO, RefNo")
                              .arg(n.lowering, n.ledger, n.code),
                          {partyCode});
    struct Change { qint64 id, serial, balance; };
    std::vector<Change> changes;
    qint64 balance = 0;
    qint64 serial = 1;
    while (q.next()) {
        balance = roundHalfEven(double(balance) + q.value(3).toDouble() - q.value(4).toDouble());
        // Only rows whose serial or balance moves are written; the result is the same.
        if (q.value(1).isNull() || q.value(1).toLongLong() != serial || q.value(2).isNull() ||
            q.value(2).toLongLong() != balance)
            changes.push_back({q.value(0).toLongLong(), serial, balance});
        ++serial;
    }
    q.finish();
    const QString update = QStringLiteral("UPDATE %1 SET SNO = ?, Balance = ? WHERE EntryID = ?").arg(n.ledger);
    for (const Change& c : changes) db.exec(update, {c.serial, c.balance, c.id});

    db.exec(QStringLiteral("UPDATE %1 SET Balance = ? WHERE %2 = ?").arg(n.party, n.code), {balance, partyCode});
    // Counter parties never carry a balance; entries already zeroed are left alone.
    db.exec(QStringLiteral("UPDATE %1 SET AmtDue = %2, Balance = 0 WHERE %3 IN (SELECT %3 FROM %4 WHERE Typ = 1) "
                           "AND (Balance IS NULL OR Balance <> 0 OR AmtDue <> %2 OR (AmtDue IS NULL) <> (%2 IS NULL))")
                .arg(n.ledger, n.lowering, n.code, n.party));
    db.exec(QStringLiteral("UPDATE %1 SET Balance = 0 WHERE Typ = 1 AND (Balance IS NULL OR Balance <> 0)").arg(n.party));
    db.exec(QStringLiteral("UPDATE %1 SET Balance = 0 WHERE Balance IS NULL").arg(n.party));
    tx.commit();
}

} // namespace velkor
