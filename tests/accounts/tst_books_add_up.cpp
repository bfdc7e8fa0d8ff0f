// A random history of documents, hand entries, bank entries, corrections, back-dated
// entries, deletions and documents moved between parties; afterwards every ledger and
// bank statement must add up and equal a full rebuild.
#include "support/test_support.h"

#include "accounts/bank_ledger.h"
#include "accounts/ledger.h"
#include "accounts/party_account_store.h"
#include "data/dialect.h"
#include "data/query_ops.h"
#include "documents/pending_lines.h"
#include "documents/posting.h"
#include "settings/books_check.h"

#include <QRandomGenerator>
#include <QSqlRecord>
#include <cmath>
#include <map>

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

const QString kTag = QStringLiteral("[ PC1 ]");
const QDate kFirstDay(2026, 12, 1);

// State captured before and after rebuildLedger. The defaulted == compares both maps entry by
// entry, so the two are unequal if any stored serial or balance differs from the rebuilt one, or
// if an entry or party appears or disappears.
struct Snapshot {
    std::map<qint64, std::pair<qint64, qint64>> entries; // EntryID -> (SNO, Balance)
    std::map<qint64, qint64> parties;                    // code -> Balance
    bool operator==(const Snapshot&) const = default;
};

// Reads every ledger row and every party for one side, using the table and column names from
// ledgerNames. Rows are keyed by EntryID and party code, so the order the rows come back in does
// not matter.
Snapshot snapshot(Database& db, PartySide side) {
    const LedgerNames& n = ledgerNames(side);
    Snapshot s;
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT EntryID, SNO, Balance FROM %1").arg(n.ledger)))
        s.entries[r.value(0).toLongLong()] = {r.value(1).toLongLong(), r.value(2).toLongLong()};
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT %1, Balance FROM %2").arg(n.code, n.party)))
        s.parties[r.value(0).toLongLong()] = r.value(1).toLongLong();
    return s;
}

// Bal of every BStat row, keyed by Nbr, compared with exact double equality before and after
// rebuildBankBalances.
std::map<qint64, double> bankBalances(Database& db) {
    std::map<qint64, double> out;
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Nbr, Bal FROM BStat")))
        out[r.value(0).toLongLong()] = r.value(1).toDouble();
    return out;
}

// Applies seeded random operations to one database, so a given seed always replays the same
// history. documents_ keeps the (type, number) of each newly posted document so later steps can
// reopen and re-post it.
class History {
public:
    History(Database& db, quint32 seed) : db_(db), rng_(seed) {}

    // Code 1 on each side is a Typ 1 counter party; codes 2 to 4 are Typ 0. There are two bank
    // accounts. Documents may go to any of codes 1 to 4, while hand entries use only 2 to 4. The
    // opening purchase is the first document, which repostToAnotherParty relies on to leave it
    // alone.
    void setUp() {
        db_.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Balance, Typ) VALUES (1, 'Counter Sale', 0, 1)"));
        db_.exec(
            QStringLiteral("INSERT INTO Supplier (SID, SName, Balance, Typ) VALUES (1, 'Counter Purchase', 0, 1)"));
        for (qint64 code : {2, 3, 4}) {
            db_.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Balance, Typ) VALUES (?, 'C', 0, 0)"), {code});
            db_.exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Balance, Typ) VALUES (?, 'S', 0, 0)"), {code});
        }
        for (qint64 bid : {1, 2})
            saveBank(db_, BankAccount{bid, QStringLiteral("Bank"), QStringLiteral("A"), QStringLiteral("P"),
                                      QStringLiteral("T")});
        // Plenty in stock, so no sale or return runs short whatever the order.
        post(DocumentType::Purchase, 2, 99999, false, 0);
    }

    void step() {
        // Seven equally likely cases. Cases 0 and 1 both post a new document, so new documents
        // come twice as often as any other action.
        switch (pick(0, 6)) {
        case 0:
        case 1: postNew(); break;
        case 2: repostToAnotherParty(); break;
        case 3: handEntry(); break;
        case 4: correctHandEntry(); break;
        case 5: bankEntry(); break;
        case 6: changeOrDeleteBankEntry(); break;
        }
    }

private:
    // bounded excludes its upper bound, so high + 1 makes the range inclusive: pick(0, 3) gives 0,
    // 1, 2 or 3.
    qint64 pick(qint64 low, qint64 high) { return qint64(rng_.bounded(low, high + 1)); }
    // One of 41 days, kFirstDay to kFirstDay + 40. Later steps therefore often land before entries
    // made earlier, forcing serials and running balances after them to shift.
    QDate anyDay() { return kFirstDay.addDays(pick(0, 40)); }
    static bool customerSide(DocumentType t) { return t == DocumentType::SaleInvoice || t == DocumentType::SaleReturn; }
    // Each of the four document types is equally likely.
    DocumentType anyKind() {
        const DocumentType kinds[] = {DocumentType::Purchase, DocumentType::PurchaseReturn, DocumentType::SaleInvoice,
                                      DocumentType::SaleReturn};
        return kinds[pick(0, 3)];
    }

    // Builds a single charger line under kTag and posts it. With editing set, number names the
    // document being re-posted. Returns the posted number, or 0 when posting is refused.
    qint64 post(DocumentType type, qint64 party, qint64 qty, bool editing, qint64 number) {
        // Clears any line left from the previous post under the same tag, so each document carries
        // exactly this one line.
        clearPendingLines(db_, type, kTag);
        PendingLine l;
        l.sno = 1;
        l.rndt = QStringLiteral("ACC");
        l.pname = QStringLiteral("Charger");
        l.cmp = 1;
        l.mdid = 1;
        l.qty = double(qty);
        l.cost = 100;
        // Price 100 to 400; one time in four it gets a half, e.g. 250.5, so running balances hit
        // half-even rounding.
        l.sale = double(pick(100, 400)) + (pick(0, 3) == 0 ? 0.5 : 0.0);
        // Purchases are valued at cost and everything else at the sale price, e.g. qty 3 at 250.5
        // gives net 751.5.
        l.net = (type == DocumentType::Purchase ? l.cost : l.sale) * l.qty;
        l.itm = 1;
        savePendingLine(db_, type, kTag, l);
        PostingInput in;
        in.type = type;
        in.tag = kTag;
        in.partyCode = party;
        in.name = QStringLiteral("Walk-in ") + QString::number(pick(1, 99));
        in.address = in.cnic = in.contact = QStringLiteral("x");
        in.editing = editing;
        in.number = number;
        in.ledgerDate = anyDay();
        qint64 posted = 0;
        try {
            posted = postDocument(db_, in).number;
        } catch (const PostingRefused&) {
            // The stock rule said no (a re-post taking back goods already sold on): nothing was
            // stored, and the books must still add up.
            return 0;
        }
        // Re-posts keep their original record, so the same document can be picked and re-posted
        // again later.
        if (!editing)
            documents_.push_back({type, posted});
        return posted;
    }

    void postNew() {
        const DocumentType type = anyKind();
        // Any type, any party 1 to 4 including the Typ 1 counter party, and 1 to 3 units.
        post(type, pick(1, 4), pick(1, 3), false, 0);
    }

    // A reopened document re-posted, usually to another party and date.
    void repostToAnotherParty() {
        if (documents_.empty())
            return;
        // Uniform choice among every recorded document.
        const auto [type, number] = documents_[size_t(pick(0, qint64(documents_.size()) - 1))];
        if (type == DocumentType::Purchase && number == 1)
            return; // the opening stock stays
        // New party, quantity, date and price, keeping the document's number.
        post(type, pick(1, 4), pick(1, 3), true, number);
    }

    void handEntry() {
        const PartySide side = pick(0, 1) ? PartySide::Customer : PartySide::Supplier;
        HandEntry e;
        e.party = pick(2, 4);
        // Either asks nextEntrySerial for the next serial or leaves it 0, so both ways of giving a
        // serial are used.
        e.serial = pick(0, 1) ? nextEntrySerial(db_, side, e.party) : 0;
        e.details = QStringLiteral("cash");
        (pick(0, 1) ? e.recovery : e.payments) = double(pick(1, 999999));
        saveHandEntry(db_, side, e, anyDay());
    }

    void correctHandEntry() {
        const PartySide side = pick(0, 1) ? PartySide::Customer : PartySide::Supplier;
        const LedgerNames& n = ledgerNames(side);
        const auto rows =
            db_.rows(QStringLiteral("SELECT EntryID, %1, SNO FROM %2 WHERE LOC = 0").arg(n.code, n.ledger));
        if (rows.isEmpty())
            return;
        const QSqlRecord& r = rows[pick(0, rows.size() - 1)];
        HandEntry e;
        e.entryId = r.value(0).toLongLong();
        e.party = r.value(1).toLongLong();
        e.serial = r.value(2).toLongLong();
        e.details = QStringLiteral("corrected");
        (pick(0, 1) ? e.recovery : e.payments) = double(pick(1, 999999));
        saveHandEntry(db_, side, e, anyDay());
    }

    void bankEntry() {
        // pick(0, 2) is nonzero two times in three, so deposits outnumber withdrawals.
        const EntryKind kind = pick(0, 2) ? EntryKind::Deposit : EntryKind::Withdrawal;
        // Number 0 with true adds a new entry to bank 1 or 2, for 1 to 999999999.
        saveBankEntry(db_, kind, BankEntry{0, pick(1, 2), anyDay(), QStringLiteral("cash"), double(pick(1, 999999999))},
                      true);
    }

    void changeOrDeleteBankEntry() {
        const auto rows = db_.rows(QStringLiteral("SELECT Nbr, BID, Deposite FROM BStat"));
        if (rows.isEmpty())
            return;
        const QSqlRecord& r = rows[pick(0, rows.size() - 1)];
        const qint64 nbr = r.value(0).toLongLong(), bid = r.value(1).toLongLong();
        // Half the time the chosen row is deleted.
        if (pick(0, 1)) {
            deleteBankEntry(db_, bid, nbr);
            return;
        }
        // Keeps the row's kind from whether Deposite is positive. It passes the existing Nbr and
        // BID with a null date and false, unlike bankEntry's 0 and true.
        const EntryKind kind = r.value(2).toDouble() > 0 ? EntryKind::Deposit : EntryKind::Withdrawal;
        saveBankEntry(db_, kind, BankEntry{nbr, bid, QDate(), QStringLiteral("changed"), double(pick(1, 999999))},
                      false);
    }

    Database& db_;
    QRandomGenerator rng_;
    std::vector<std::pair<DocumentType, qint64>> documents_;
};

// opening + movements = closing for a party's ledger over [from, to].
void checkPartyStatement(Database& db, PartySide side, qint64 party, const QDate& from, const QDate& to) {
    const LedgerNames& n = ledgerNames(side);
    const auto rows = db.rows(ledgerReportStatement(side), {party});
    // running rebuilds the balance from movements alone, to be compared with each stored Balance.
    qint64 opening = 0, closing = 0, running = 0;
    double moved = 0;
    // A Typ 1 party must show zero balance and zero movement on every row.
    bool typ1 = db.scalar(QStringLiteral("SELECT Typ FROM %1 WHERE %2 = ?").arg(n.party, n.code), {party}).toInt() == 1;
    for (const QSqlRecord& r : rows) {
        const QDate dat = Dialect::readDate(r.value(0));
        // Column 4 minus column 5 is the row's movement, column 6 its stored balance and column 0
        // its date. Rows are taken in the order the statement returns them.
        const double movement = r.value(4).toDouble() - r.value(5).toDouble();
        const qint64 balance = r.value(6).toLongLong();
        if (!typ1) {
            // Rounded half-even at each row, e.g. 1010 + 500.5 = 1510.5 gives 1510.
            running = roundHalfEven(double(running) + movement);
            QCOMPARE(balance, running);
        } else {
            QCOMPARE(balance, 0);
            QCOMPARE(movement, 0.0);
        }
        // Rows before the window only move the opening; rows inside it add their movement and
        // advance the closing.
        if (dat < from)
            opening = closing = balance;
        else if (dat <= to) {
            moved += movement;
            closing = balance;
        }
    }
    // Whole amounts add up exactly; halves are rounded at each step.
    QVERIFY2(std::abs(double(opening) + moved - double(closing)) <= double(rows.size()),
             qPrintable(QStringLiteral("party %1: %2 + %3 != %4").arg(party).arg(opening).arg(moved).arg(closing)));
    // The party's stored Balance must equal the last running value, or 0 for Typ 1.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT Balance FROM %1 WHERE %2 = ?").arg(n.party, n.code), {party}).toLongLong(),
        typ1 ? 0 : running);
}

void checkBankStatement(Database& db, qint64 bid, const QDate& from, const QDate& to) {
    // The opening is the number after the first colon of the opening text.
    const QString openingText = openingBalanceText(db, bid, from);
    const double opening = leadingNumber(openingText.mid(openingText.indexOf(u':') + 1));
    const BoundStatement s = bankStatement(StatementType::All, bid, from, to);
    double running = opening;
    // Each row adds column 3 and subtracts column 4, and its column 5 must equal the running total
    // exactly.
    for (const QSqlRecord& r : db.rows(s.sql, s.binds)) {
        running += r.value(3).toDouble() - r.value(4).toDouble();
        QCOMPARE(r.value(5).toDouble(), running);
    }
    // If nothing lies after the window, running is the account's latest balance and must match
    // lastBankBalance.
    const BoundStatement after = bankStatement(StatementType::All, bid, to.addDays(1), QDate(2100, 1, 1));
    if (db.rows(after.sql, after.binds).isEmpty())
        QCOMPARE(lastBankBalance(db, bid), running);
}

// One charger line at `price` to or from `party`, its ledger entry dated `day`.
PostingResult postCharger(Database& db, DocumentType type, qint64 party, double price, const QDate& day,
                          qint64 reposted = 0) {
    // A purchase is always 50 units at 100 (net 5000), giving stock for the sales. A sale is one
    // unit at price. A nonzero reposted re-posts that number. Unlike History::post, it returns the
    // whole PostingResult and lets PostingRefused propagate.
    clearPendingLines(db, type, kTag);
    PendingLine l;
    l.sno = 1;
    l.rndt = QStringLiteral("ACC");
    l.pname = QStringLiteral("Charger");
    l.cmp = l.mdid = 1;
    l.cost = 100;
    l.sale = type == DocumentType::Purchase ? 100 : price;
    l.net = type == DocumentType::Purchase ? 100 * 50 : price;
    l.qty = type == DocumentType::Purchase ? 50 : 1;
    l.itm = 1;
    savePendingLine(db, type, kTag, l);
    PostingInput in;
    in.type = type;
    in.tag = kTag;
    in.partyCode = party;
    in.name = in.address = in.cnic = in.contact = QStringLiteral("x");
    in.editing = reposted != 0;
    in.number = reposted;
    in.ledgerDate = day;
    return postDocument(db, in);
}

void handEntry(Database& db, qint64 party, const QDate& day, double recovery, double payments) {
    HandEntry e;
    e.party = party;
    // Always customer side with the next serial, setting both recovery and payments as given.
    e.serial = nextEntrySerial(db, PartySide::Customer, party);
    e.details = QStringLiteral("cash");
    e.recovery = recovery;
    e.payments = payments;
    saveHandEntry(db, PartySide::Customer, e, day);
}

// "serial date balance" of each entry of the customer, in serial order, and its balance.
QStringList ledgerOf(Database& db, qint64 party) {
    // The date is shown as day of month only, so fixture dates read 1 to 7, and the last line is
    // the party's stored balance.
    QStringList out;
    for (const QSqlRecord& r :
         db.rows(QStringLiteral("SELECT SNO, Dat, Balance FROM CustAcc WHERE CID = ? ORDER BY SNO"), {party}))
        out << QStringLiteral("%1 %2 %3")
                   .arg(r.value(0).toLongLong())
                   .arg(Dialect::readDate(r.value(1)).day())
                   .arg(r.value(2).toLongLong());
    out << QStringLiteral("party %1")
               .arg(db.scalar(QStringLiteral("SELECT Balance FROM Customer WHERE CID = ?"), {party}).toLongLong());
    return out;
}

// Customer 2: took 1000 on 1 Dec and 10 on 2 Dec, bought for 500.5 on 3 Dec (the running
// balance rounds 1510.5 to the even 1510), paid back 200 on 5 Dec and took 50 on 7 Dec.
// Customer 3 took 100 on 4 Dec. Returns the sale's number.
qint64 middleFixture(Database& db) {
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Balance, Typ) VALUES (2, 'C', 0, 0), (3, 'D', 0, 0)"));
    db.exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Balance, Typ) VALUES (2, 'S', 0, 0)"));
    // The fixture's expected balances show payments raising a customer's balance and recovery
    // lowering it, e.g. 1510 - 200 = 1310.
    postCharger(db, DocumentType::Purchase, 2, 0, kFirstDay);
    handEntry(db, 2, kFirstDay, 0, 1000);
    handEntry(db, 2, kFirstDay.addDays(1), 0, 10);
    const qint64 sale = postCharger(db, DocumentType::SaleInvoice, 2, 500.5, kFirstDay.addDays(2)).number;
    handEntry(db, 2, kFirstDay.addDays(4), 200, 0);
    handEntry(db, 2, kFirstDay.addDays(6), 0, 50);
    handEntry(db, 3, kFirstDay.addDays(3), 0, 100);
    return sale;
}

void verifyBooks(Database& db) {
    const std::vector<BookDifference> found = checkBooks(db);
    // Only the first difference is reported.
    QVERIFY2(found.empty(), found.empty() ? "" : qPrintable(found.front().line()));
}

} // namespace

class BooksAddUpTest : public QObject {
    Q_OBJECT
private slots:
    void randomHistoryAddsUp_data();
    void randomHistoryAddsUp();
    void receiptBackDatedIntoTheMiddle_data();
    void receiptBackDatedIntoTheMiddle();
    void repostChangingNet();
    void repostToAnotherCustomer();
};

void BooksAddUpTest::randomHistoryAddsUp_data() {
    QTest::addColumn<quint32>("seed");
    // Two fixed seeds make each failure reproducible.
    QTest::newRow("seed 1") << quint32(1);
    QTest::newRow("seed 20261212") << quint32(20261212);
}

void BooksAddUpTest::randomHistoryAddsUp() {
    QFETCH(quint32, seed);
    TestDatabase t;
    Database& db = t.db();
    History history(db, seed);
    history.setUp();
    // A failure names the step index, so the run can be replayed to that point with the same seed.
    for (int i = 0; i < 120; ++i) {
        history.step();
        // The check of the books, written apart from the rebuilds, agrees after every step.
        const std::vector<BookDifference> found = checkBooks(db);
        if (!found.empty())
            QFAIL(qPrintable(QStringLiteral("step %1: %2").arg(i).arg(found.front().line())));
    }

    for (PartySide side : {PartySide::Customer, PartySide::Supplier}) {
        const LedgerNames& n = ledgerNames(side);
        // No entry without its party.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 NOT IN (SELECT %2 FROM %3)")
                               .arg(n.ledger, n.code, n.party))
                     .toLongLong(),
                 0);
        const Snapshot stored = snapshot(db, side);
        for (const auto& [party, balance] : stored.parties) {
            // Three windows: the whole span, a middle stretch and a single day.
            for (const auto& [from, to] :
                 {std::pair{kFirstDay, kFirstDay.addDays(40)}, std::pair{kFirstDay.addDays(6), kFirstDay.addDays(20)},
                  std::pair{kFirstDay.addDays(15), kFirstDay.addDays(15)}})
                checkPartyStatement(db, side, party, from, to);
            // Rebuilding right after this party's statements; the snapshot taken before any
            // rebuild must still match afterwards, so the incremental bookkeeping already equals a
            // full rebuild.
            rebuildLedger(db, side, party);
        }
        QVERIFY(snapshot(db, side) == stored);
    }
    for (qint64 bid : {1, 2})
        for (const auto& [from, to] :
             {std::pair{kFirstDay, kFirstDay.addDays(40)}, std::pair{kFirstDay.addDays(6), kFirstDay.addDays(30)},
              std::pair{kFirstDay.addDays(12), kFirstDay.addDays(12)}})
            checkBankStatement(db, bid, from, to);
    // Same rule for banks: stored balances must survive rebuildBankBalances unchanged.
    const auto bankStored = bankBalances(db);
    rebuildBankBalances(db);
    QVERIFY(bankBalances(db) == bankStored);
}

void BooksAddUpTest::receiptBackDatedIntoTheMiddle_data() {
    QTest::addColumn<double>("received");
    // received 0 adds nothing, leaving the fixture as built.
    QTest::addColumn<QStringList>("expected");
    // "serial day balance"; the receipt is dated 1 Dec, after that day's entry.
    QTest::newRow("fixture") << 0.0 << QStringList{QStringLiteral("1 1 1000"), QStringLiteral("2 2 1010"),
                                                   QStringLiteral("3 3 1510"), QStringLiteral("4 5 1310"),
                                                   QStringLiteral("5 7 1360"), QStringLiteral("party 1360")};
    // 1009 + 500.5 rounds up to the even 1510: from the sale on, nothing moves.
    QTest::newRow("odd, absorbed by the half")
        << 1.0 << QStringList{QStringLiteral("1 1 1000"),  QStringLiteral("2 1 999"),  QStringLiteral("3 2 1009"),
                              QStringLiteral("4 3 1510"),  QStringLiteral("5 5 1310"), QStringLiteral("6 7 1360"),
                              QStringLiteral("party 1360")};
    // 1008 + 500.5 rounds down to the even 1508.
    QTest::newRow("even") << 2.0 << QStringList{QStringLiteral("1 1 1000"),  QStringLiteral("2 1 998"),
                                                QStringLiteral("3 2 1008"),  QStringLiteral("4 3 1508"),
                                                QStringLiteral("5 5 1308"),  QStringLiteral("6 7 1358"),
                                                QStringLiteral("party 1358")};
    // 610 + 500.5 rounds down to the even 1110.
    QTest::newRow("large") << 400.0 << QStringList{QStringLiteral("1 1 1000"), QStringLiteral("2 1 600"),
                                                   QStringLiteral("3 2 610"),  QStringLiteral("4 3 1110"),
                                                   QStringLiteral("5 5 910"),  QStringLiteral("6 7 960"),
                                                   QStringLiteral("party 960")};
}

void BooksAddUpTest::receiptBackDatedIntoTheMiddle() {
    QFETCH(double, received);
    QFETCH(QStringList, expected);
    TestDatabase t;
    Database& db = t.db();
    middleFixture(db);
    if (received > 0)
        handEntry(db, 2, kFirstDay, received, 0);
    QCOMPARE(ledgerOf(db, 2), expected);
    verifyBooks(db);
}

void BooksAddUpTest::repostChangingNet() {
    TestDatabase t;
    Database& db = t.db();
    const qint64 sale = middleFixture(db);
    // Same sale and date at 800: 1010 + 800 = 1810, - 200 = 1610, + 50 = 1660. newBalance is the
    // party's final balance, not the balance at the sale's row.
    const PostingResult r = postCharger(db, DocumentType::SaleInvoice, 2, 800, kFirstDay.addDays(2), sale);
    QCOMPARE(r.newBalance, 1660.0);
    QCOMPARE(ledgerOf(db, 2),
             (QStringList{QStringLiteral("1 1 1000"), QStringLiteral("2 2 1010"), QStringLiteral("3 3 1810"),
                          QStringLiteral("4 5 1610"), QStringLiteral("5 7 1660"), QStringLiteral("party 1660")}));
    verifyBooks(db);
}

void BooksAddUpTest::repostToAnotherCustomer() {
    TestDatabase t;
    Database& db = t.db();
    const qint64 sale = middleFixture(db);
    // Customer 3's sale dated day 3 goes before its day 4 entry: 500, then + 100 = 600.
    const PostingResult r = postCharger(db, DocumentType::SaleInvoice, 3, 500.5, kFirstDay.addDays(2), sale);
    // 500.5 rounds to the even 500.
    QCOMPARE(r.newBalance, 600.0);
    QCOMPARE(ledgerOf(db, 3),
             (QStringList{QStringLiteral("1 3 500"), QStringLiteral("2 4 600"), QStringLiteral("party 600")}));
    // Customer 2 loses the sale and its later entries are renumbered 3 and 4: 1010 - 200 = 810, +
    // 50 = 860.
    QCOMPARE(ledgerOf(db, 2),
             (QStringList{QStringLiteral("1 1 1000"), QStringLiteral("2 2 1010"), QStringLiteral("3 5 810"),
                          QStringLiteral("4 7 860"), QStringLiteral("party 860")}));
    verifyBooks(db);
}

VELKOR_TEST_MAIN(BooksAddUpTest)
#include "tst_books_add_up.moc"
