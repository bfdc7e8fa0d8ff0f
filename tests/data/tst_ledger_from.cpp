// A rebuild bound by the change must leave exactly the rows a full rebuild leaves, on every
// history a full rebuild kept consistent: amounts whole and not, halves among them.
#include "support/test_support.h"

#include "accounts/ledger.h"
#include "data/dialect.h"
#include "data/query_ops.h"

#include <QRandomGenerator>
#include <QSqlRecord>

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

// One random step of a history; apply reads only the fields its kind uses. Add reads party, date,
// reference, amounts and serial. EditAmounts reads the entry and the amounts, and MoveDate the
// entry and the date. Replace and Remove read the entry, and Replace also the amounts, reference
// and serial. SwitchType reads only the party. As generated, at most one of due and rec is
// nonzero.
struct Op {
    enum Kind { Add, EditAmounts, MoveDate, Replace, Remove, SwitchType } kind;
    qint64 party = 0;
    QDate dat;
    qint64 refNo = 0;
    double due = 0, rec = 0;
    qint64 entry = 0;             // EntryID of the entry changed
    std::optional<qint64> serial; // a hand entry's serial: 0 after Clear, or one its date already has
};

// Renders every ledger row with its id, serial, date, amounts and stored balance, then every
// customer's balance and type. The two databases compare equal only if each row matches, id for
// id, and each customer matches too. Balances are read as whole numbers.
QString dump(Database& db) {
    QStringList out;
    for (const QSqlRecord& r : db.rows(
             QStringLiteral("SELECT EntryID, CID, SNO, Dat, AmtDue, AmtRec, Balance FROM CustAcc ORDER BY EntryID")))
        out << QStringLiteral("%1 c%2 s%3 %4 %5 %6 b%7")
                   .arg(r.value(0).toLongLong())
                   .arg(r.value(1).toLongLong())
                   .arg(r.value(2).toLongLong())
                   .arg(Dialect::readDate(r.value(3)).toString(Qt::ISODate))
                   .arg(r.value(4).toDouble())
                   .arg(r.value(5).toDouble())
                   .arg(r.value(6).toLongLong());
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT CID, Balance, Typ FROM Customer ORDER BY CID")))
        out << QStringLiteral("customer %1 b%2 t%3")
                   .arg(r.value(0).toLongLong())
                   .arg(r.value(1).toLongLong())
                   .arg(r.value(2).toInt());
    return out.join(u'\n');
}

// The entry's ledger position as it stands now. Callers read it before they update or delete the
// row, so the change they pass names where the entry was. The id must be present, as the test
// picks it from existing rows.
LedgerKey keyOfEntry(Database& db, qint64 entry) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT Dat, SNO, RefNo FROM CustAcc WHERE EntryID = ?"), {entry});
    q.next();
    return {Dialect::readDate(q.value(0)), q.value(1).toLongLong(), q.value(2).toLongLong()};
}

qint64 partyOfEntry(Database& db, qint64 entry) {
    return db.scalar(QStringLiteral("SELECT CID FROM CustAcc WHERE EntryID = ?"), {entry}).toLongLong();
}

// Uses the given serial when it is set, else the number nextNumberWhere gives among the party's
// rows. Balance goes in as 0 for the rebuild to fill. The largest EntryID is returned, taken as
// the row just inserted.
qint64 insertEntry(Database& db, const Op& op) {
    const qint64 sno = op.serial ? *op.serial
                                 : nextNumberWhere(db, QStringLiteral("CustAcc"), QStringLiteral("SNO"),
                                                   QStringLiteral("CID = ?"), {op.party});
    db.exec(QStringLiteral(
                "INSERT INTO CustAcc (SNO, CID, Dat, RefNo, LOC, Details, BillTot, AmtDue, AmtRec, Balance, USRID) "
                "VALUES (?, ?, ?, ?, 1, 'e', 0, ?, ?, 0, 1)"),
            {sno, op.party, op.dat, op.refNo, op.due, op.rec});
    return db.scalar(QStringLiteral("SELECT MAX(EntryID) FROM CustAcc")).toLongLong();
}

// Applies one change, then rebuilds in full or after the change.
void apply(Database& db, const Op& op, bool afterChange) {
    // The only point where the two databases are treated differently. The bound rebuild gets the
    // change (old key, entry id); the full one rebuilds the party's whole ledger and ignores the
    // change.
    auto rebuild = [&](qint64 party, const LedgerChange& change) {
        if (afterChange)
            rebuildLedgerAfter(db, PartySide::Customer, party, change);
        else
            rebuildLedger(db, PartySide::Customer, party);
    };
    switch (op.kind) {
    case Op::Add: {
        const qint64 id = insertEntry(db, op);
        // A new entry has no old position, only its new id.
        rebuild(op.party, {std::nullopt, id});
        break;
    }
    case Op::EditAmounts: {
        // New amounts do not move the entry, so the key read here is its position both before and
        // after.
        const LedgerKey key = keyOfEntry(db, op.entry);
        db.exec(QStringLiteral("UPDATE CustAcc SET AmtDue = ?, AmtRec = ? WHERE EntryID = ?"),
                {op.due, op.rec, op.entry});
        rebuild(partyOfEntry(db, op.entry), {key, op.entry});
        break;
    }
    case Op::MoveDate: {
        // Read before the update, so the change carries the old date while the row already holds
        // the new one.
        const LedgerKey old = keyOfEntry(db, op.entry);
        db.exec(QStringLiteral("UPDATE CustAcc SET Dat = ? WHERE EntryID = ?"), {op.dat, op.entry});
        rebuild(partyOfEntry(db, op.entry), {old, op.entry});
        break;
    }
    case Op::Replace: { // a re-posted sale: the old entry goes, a new one comes at the end of its date
        const LedgerKey old = keyOfEntry(db, op.entry);
        const qint64 party = partyOfEntry(db, op.entry);
        db.exec(QStringLiteral("DELETE FROM CustAcc WHERE EntryID = ?"), {op.entry});
        // The new entry keeps the op's amounts, reference and serial but takes the party and date
        // of the entry deleted. Its EntryID is new, and it is the same in both databases because
        // both run the same inserts in the same order.
        Op again = op;
        again.party = party;
        again.dat = old.dat;
        rebuild(party, {old, insertEntry(db, again)});
        break;
    }
    case Op::Remove: {
        const LedgerKey old = keyOfEntry(db, op.entry);
        const qint64 party = partyOfEntry(db, op.entry);
        db.exec(QStringLiteral("DELETE FROM CustAcc WHERE EntryID = ?"), {op.entry});
        // Nothing takes its place, so the change has an old key and no entry.
        rebuild(party, {old, std::nullopt});
        break;
    }
    // Flips Typ between 0 and 1 with no rebuild. dump compares Typ, and later rebuilds of that
    // customer see the new type in both databases.
    case Op::SwitchType: db.exec(QStringLiteral("UPDATE Customer SET Typ = 1 - Typ WHERE CID = ?"), {op.party}); break;
    }
}

} // namespace

class LedgerFromTest : public QObject {
    Q_OBJECT
private slots:
    void equalsFullRebuildOnRandomHistories_data();
    void equalsFullRebuildOnRandomHistories();
};

// Four fixed seeds, so a failing history replays step for step.
void LedgerFromTest::equalsFullRebuildOnRandomHistories_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void LedgerFromTest::equalsFullRebuildOnRandomHistories() {
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    // Both databases start with the same three customers, customer 3 with Typ 1. Every op then
    // goes to both, and the full rebuild's rows are the reference.
    TestDatabase incremental, full;
    for (Database* db : {&incremental.db(), &full.db()})
        db->exec(QStringLiteral(
            "INSERT INTO Customer (CID, CName, Typ) VALUES (1, 'A', 0), (2, 'B', 0), (3, 'Walk-in', 1)"));
    const QDate base(2026, 1, 1);
    qint64 entries = 0;
    // Fewer steps when the tests run on PostgreSQL.
    const int steps = test::wantsPostgres() ? 60 : 150;
    for (int step = 0; step < steps; ++step) {
        Op op;
        const int roll = int(rng.bounded(100));
        op.party = 1 + rng.bounded(3);
        // Only twenty dates, so a new entry often lands before rows that are already there.
        op.dat = base.addDays(rng.bounded(20)); // often back-dated
        // The reference is 0 one time in four, else 1 to 500.
        op.refNo = rng.bounded(4) == 0 ? 0 : 1 + rng.bounded(500);
        // Mostly whole amounts; now and then a half (rounded to even by the running balance),
        // another fraction, or an amount too large to be moved by the shift.
        static const double kFractions[] = {0.5, 0.5, 0.25, 0.1, 0.75};
        // A fraction comes one time in four, and 0.5 is two of the five picks.
        const double fraction = rng.bounded(4) == 0 ? kFractions[rng.bounded(5)] : 0.0;
        // One amount in forty is 3,000,000,000; the rest are 0 to 1999.
        const double amount = rng.bounded(40) == 0 ? 3000000000.0 : double(rng.bounded(2000));
        op.due = rng.bounded(2) ? amount + fraction : 0.0;
        op.rec = op.due == 0 ? amount + fraction : 0.0;
        // One entry in eight gets a hand serial from 0 to 5, which may repeat a serial its date
        // already has.
        if (rng.bounded(8) == 0)
            op.serial = qint64(rng.bounded(6));
        const qint64 maxEntry =
            incremental.db().scalar(QStringLiteral("SELECT MAX(EntryID) FROM CustAcc")).toLongLong();
        // Changes to existing rows are drawn only when a row exists. entries counts adds less
        // removes.
        const bool any = entries > 0 && maxEntry > 0;
        // With rows present, a roll of 0–19 edits amounts, 20–34 moves a date, 35–44 replaces,
        // 45–49 removes, 97–99 switches the type, and the rest add; a roll of 60, for example,
        // adds. With no rows, 0–96 add.
        if (any && roll < 20)
            op.kind = Op::EditAmounts;
        else if (any && roll < 35)
            op.kind = Op::MoveDate;
        else if (any && roll < 45)
            op.kind = Op::Replace;
        else if (any && roll < 50)
            op.kind = Op::Remove;
        else if (roll >= 97)
            op.kind = Op::SwitchType;
        else
            op.kind = Op::Add;
        // A random offset below the CustAcc row count picks one present row. That count is at
        // least 1 whenever one of these kinds is drawn.
        if (op.kind != Op::Add && op.kind != Op::SwitchType) {
            // an entry that exists in both databases (they hold the same ids)
            op.entry = incremental.db()
                           .scalar(QStringLiteral("SELECT EntryID FROM CustAcc ORDER BY EntryID LIMIT 1 OFFSET ?"),
                                   {qint64(rng.bounded(quint32(rowCount(incremental.db(), QStringLiteral("CustAcc"),
                                                                        QStringLiteral("1 = 1")))))})
                           .toLongLong();
        }
        if (op.kind == Op::Add)
            ++entries;
        if (op.kind == Op::Remove)
            --entries;
        // Both databases get the same op, and their dumps must match after every step, not only at
        // the end.
        apply(incremental.db(), op, true);
        apply(full.db(), op, false);
        const QString a = dump(incremental.db());
        const QString b = dump(full.db());
        // The failure names the step and the kind's enum number, and shows both dumps.
        if (a != b)
            QFAIL(qPrintable(QStringLiteral("step %1 (kind %2) differs:\n--- from the change\n%3\n--- full\n%4")
                                 .arg(step)
                                 .arg(int(op.kind))
                                 .arg(a, b)));
    }
}

VELKOR_TEST_MAIN(LedgerFromTest)
#include "tst_ledger_from.moc"
