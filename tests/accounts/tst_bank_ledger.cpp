/*
 * Tests the bank ledger functions directly against a fresh TestDatabase: saving and correcting
 * deposits and withdrawals, the running balance held in BStat.Bal, rebuilding balances, deleting
 * entries and banks, statement queries and the opening-balance and period texts. The helpers in
 * the anonymous namespace add banks and entries with fixed dates and read balances back in Nbr
 * order, so each test can state its expected ledger as a plain list. Each test builds its own
 * TestDatabase, so tests share no rows. The concurrent test also opens two more connections on the
 * same target.
 */
#include "support/test_support.h"

#include "accounts/bank_ledger.h"
#include "data/dialect.h"
#include "data/query_ops.h"

#include <QSqlRecord>
#include <thread>

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

void addBank(Database& db, qint64 bid, const QString& name = QStringLiteral("City Bank")) {
    saveBank(db, BankAccount{bid, name, QStringLiteral("AC-1"), QStringLiteral("0300"), QStringLiteral("Shop")});
}

// Passes 0 as the number and true as the last argument, which is how every new-entry save in these
// tests is made; corrections pass the existing number with false. Returns the entry's Nbr, as used
// by deleteBankEntry.
qint64 deposit(Database& db, qint64 bid, double amount, QDate date = QDate(2026, 3, 5)) {
    return saveBankEntry(db, EntryKind::Deposit, BankEntry{0, bid, date, QStringLiteral("cash in"), amount}, true);
}

qint64 withdraw(Database& db, qint64 bid, double amount, QDate date = QDate(2026, 3, 6)) {
    return saveBankEntry(db, EntryKind::Withdrawal, BankEntry{0, bid, date, QStringLiteral("cash out"), amount}, true);
}

// The stored running balances of a bank in statement order.
QList<double> balances(Database& db, qint64 bid) {
    QList<double> out;
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Bal FROM BStat WHERE BID = ? ORDER BY Nbr"), {bid}))
        out << r.value(0).toDouble();
    return out;
}

// Runs a bound statement and reads its first column as integers, so a test can compare which entry
// numbers a statement lists and in what order.
QList<qint64> numbers(Database& db, const BoundStatement& s) {
    QList<qint64> out;
    for (const QSqlRecord& r : db.rows(s.sql, s.binds))
        out << r.value(0).toLongLong();
    return out;
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name.
class BankLedgerTest : public QObject {
    Q_OBJECT
private slots:
    void newRowsCarryTheRunningBalance();
    void correctionKeepsTheDateAndMovesLaterBalances();
    void rebuildIsExact_data();
    void rebuildIsExact();
    void rebuildLeavesOtherBanksAlone();
    void twoWorkstationsNeverShareABalance();
    void chosenNumberHeldByAnotherBankTakesTheNext();
    void deletedEntrySavedAgainReturnsToItsPlace();
    void bankDeletion();
    void statementByPeriodAndType_data();
    void statementByPeriodAndType();
    void openingBalance();
};

void BankLedgerTest::newRowsCarryTheRunningBalance() {
    TestDatabase t;
    Database& db = t.db();
    addBank(db, 1);
    addBank(db, 2, QStringLiteral("Empty Bank"));
    deposit(db, 1, 1000);
    const qint64 second = deposit(db, 1, 500);
    withdraw(db, 1, 300);
    // Each row adds its deposit and subtracts its withdrawal from the row before: 1000, 1000+500 =
    // 1500, 1500-300 = 1200.
    QCOMPARE(balances(db, 1), (QList<double>{1000, 1500, 1200}));
    QCOMPARE(lastBankBalance(db, 1), 1200.0);
    // A bank with no entries reports 0 rather than failing.
    QCOMPARE(lastBankBalance(db, 2), 0.0);

    const GridData list = openQuery(db, bankListStatement());
    QCOMPARE(list.headers, (QStringList{"BID", "Name", "AccNo", "AcTitle", "PhNo", "Bal"}));
    // Both banks are listed even though bank 2 has no entries; its balance column shows "0".
    QCOMPARE(list.rows.size(), size_t(2));
    QCOMPARE(list.rows[0][5], QStringLiteral("1200"));
    QCOMPARE(list.rows[1][5], QStringLiteral("0"));
    const GridData report = openQuery(db, bankReportStatement());
    // The report statement orders its columns differently from the list statement, with the
    // balance placed before the last text field.
    QCOMPARE(report.rows[0], (QStringList{"1", "City Bank", "AC-1", "0300", "1200", "Shop"}));

    deleteBankEntry(db, 1, second);
    // Removing the 500 deposit recomputes the later row: 1000, then 1000-300 = 700.
    QCOMPARE(balances(db, 1), (QList<double>{1000, 700}));
}

void BankLedgerTest::correctionKeepsTheDateAndMovesLaterBalances() {
    TestDatabase t;
    Database& db = t.db();
    addBank(db, 1);
    const qint64 first = deposit(db, 1, 1000, QDate(2026, 3, 5));
    deposit(db, 1, 500, QDate(2026, 3, 7));
    // A correction passes the existing number with false; the date given here (1 April) differs
    // from the stored one so the test can show the date is kept.
    saveBankEntry(db, EntryKind::Deposit, BankEntry{first, 1, QDate(2026, 4, 1), QStringLiteral("corrected"), 800},
                  false);
    // The corrected first row gives 800, and the later row moves with it to 800+500 = 1300.
    QCOMPARE(balances(db, 1), (QList<double>{800, 1300}));
    const QSqlRecord row =
        db.rows(QStringLiteral("SELECT Dat, Detail, Deposite FROM BStat WHERE Nbr = ?"), {first}).first();
    QCOMPARE(Dialect::readDate(row.value(0)), QDate(2026, 3, 5));
    QCOMPARE(row.value(1).toString(), QStringLiteral("corrected"));
    QCOMPARE(row.value(2).toDouble(), 800.0);
    // Still two rows in total, so the correction rewrote entry 1 instead of adding one.
    QCOMPARE(rowCount(db, QStringLiteral("BStat"), QStringLiteral("1 = 1")), 2);
}

void BankLedgerTest::rebuildIsExact_data() {
    QTest::addColumn<QList<qint64>>("amounts"); // deposits positive, withdrawals negative
    QTest::addColumn<QList<qint64>>("expected");
    // 2^24 = 16777216 is where single-precision floats stop holding every integer, so 16777217
    // only comes out right if the rebuild sums exactly; the other rows push the same check to
    // about 10^9 and 2^40.
    QTest::newRow("past 2^24") << QList<qint64>{16777216, 1, 1, -1}
                               << QList<qint64>{16777216, 16777217, 16777218, 16777217};
    QTest::newRow("large amounts") << QList<qint64>{987654321, 123456789, -3}
                                   << QList<qint64>{987654321, 1111111110, 1111111107};
    QTest::newRow("past 2^40") << QList<qint64>{1099511627776LL, 3} << QList<qint64>{1099511627776LL, 1099511627779LL};
}

void BankLedgerTest::rebuildIsExact() {
    QFETCH(QList<qint64>, amounts);
    QFETCH(QList<qint64>, expected);
    TestDatabase t;
    Database& db = t.db();
    addBank(db, 1);
    for (qint64 a : amounts)
        a > 0 ? deposit(db, 1, double(a)) : withdraw(db, 1, double(-a));
    // Zeroing every stored balance means the comparison can only pass if rebuildBankBalances
    // recomputes each row from the amounts.
    db.exec(QStringLiteral("UPDATE BStat SET Bal = 0"));
    rebuildBankBalances(db);
    QList<double> want;
    for (qint64 e : expected)
        want << double(e);
    QCOMPARE(balances(db, 1), want);
}

void BankLedgerTest::rebuildLeavesOtherBanksAlone() {
    TestDatabase t;
    Database& db = t.db();
    addBank(db, 1);
    addBank(db, 2);
    deposit(db, 1, 100);
    deposit(db, 2, 40);
    deposit(db, 1, 5);
    withdraw(db, 2, 15);
    // Rows of a bank that no longer exists keep what they hold.
    db.exec(
        QStringLiteral(
            "INSERT INTO BStat (Nbr, BID, Dat, Detail, Deposite, Withdrawal, Bal) VALUES (99, 7, ?, 'x', 10, 0, 3)"),
        {QDate(2026, 3, 1)});
    // Clearing Bal on every row except the bank-7 row makes the rebuild produce each value for
    // banks 1 and 2 from scratch.
    db.exec(QStringLiteral("UPDATE BStat SET Bal = NULL WHERE BID <> 7"));
    // Bank 2's withdrawal row now has a NULL deposit, which the rebuild must count as zero: 40,
    // then 40-15 = 25.
    db.exec(QStringLiteral("UPDATE BStat SET Deposite = NULL WHERE BID = 2 AND Withdrawal > 0"));
    rebuildBankBalances(db);
    QCOMPARE(balances(db, 1), (QList<double>{100, 105}));
    QCOMPARE(balances(db, 2), (QList<double>{40, 25}));
    // Still 3, not the 10 its deposit would give, so the rebuild did not recompute this row.
    QCOMPARE(balances(db, 7), (QList<double>{3}));
}

void BankLedgerTest::twoWorkstationsNeverShareABalance() {
    TestDatabase t;
    addBank(t.db(), 1);
    constexpr int kEach = 20;
    // Each thread opens its own Database on the same target, so the two saves compete like two
    // workstations rather than sharing one connection.
    auto workstation = [&](double amount) {
        Database db;
        db.open(t.target());
        // Both show the same forecast number; each save takes its own.
        for (int i = 0; i < kEach; ++i)
            saveBankEntry(db, EntryKind::Deposit, BankEntry{1, 1, QDate(2026, 3, 5), QStringLiteral("x"), amount},
                          true);
    };
    std::thread a(workstation, 1.0);
    std::thread b(workstation, 1000.0);
    a.join();
    b.join();

    Database& db = t.db();
    // 2 × 20 = 40 rows means no save overwrote another even though all of them passed number 1.
    QCOMPARE(rowCount(db, QStringLiteral("BStat"), QStringLiteral("BID = 1")), 2 * kEach);
    double running = 0;
    // Walks every row in number order and checks each stored balance equals the sum of all
    // deposits up to it, so no two saves computed their balance from the same previous row.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Deposite, Bal FROM BStat ORDER BY Nbr"))) {
        running += r.value(0).toDouble();
        QCOMPARE(r.value(1).toDouble(), running);
    }
    // 20 deposits of 1 plus 20 of 1000 give 20 × 1001 = 20020.
    QCOMPARE(running, kEach * 1001.0);
}

void BankLedgerTest::chosenNumberHeldByAnotherBankTakesTheNext() {
    TestDatabase t;
    Database& db = t.db();
    addBank(db, 1);
    addBank(db, 2);
    const qint64 held = deposit(db, 1, 100);
    const qint64 nbr =
        saveBankEntry(db, EntryKind::Deposit, BankEntry{held, 2, QDate(2026, 3, 5), QStringLiteral("x"), 50}, false);
    QVERIFY(nbr != held);
    // Bank 1's row is untouched and bank 2 gets its own row under another number.
    QCOMPARE(balances(db, 1), (QList<double>{100}));
    QCOMPARE(balances(db, 2), (QList<double>{50}));
}

void BankLedgerTest::deletedEntrySavedAgainReturnsToItsPlace() {
    TestDatabase t;
    Database& db = t.db();
    addBank(db, 1);
    deposit(db, 1, 1000);
    const qint64 middle = deposit(db, 1, 500);
    withdraw(db, 1, 300);
    deleteBankEntry(db, 1, middle);
    // The window still shows the deleted entry; saving it again puts it back under its number.
    const qint64 nbr = saveBankEntry(db, EntryKind::Deposit,
                                     BankEntry{middle, 1, QDate(2026, 3, 5), QStringLiteral("again"), 500}, false);
    QCOMPARE(nbr, middle);
    // The re-saved 500 is counted in its old place between the other two rows, giving 1000, 1500,
    // 1200 again rather than appending it after the withdrawal.
    QCOMPARE(balances(db, 1), (QList<double>{1000, 1500, 1200}));
}

void BankLedgerTest::bankDeletion() {
    TestDatabase t;
    Database& db = t.db();
    addBank(db, 1);
    addBank(db, 2);
    deposit(db, 1, 100);
    // Bank 3 was never saved, bank 1 has an entry and bank 2 has none, giving one case for each
    // outcome.
    QCOMPARE(deleteBank(db, 3), BankDeletion::Missing);
    QCOMPARE(deleteBank(db, 1), BankDeletion::HasEntries);
    QCOMPARE(deleteBank(db, 2), BankDeletion::Deleted);
    QVERIFY(bankExists(db, 1));
    QVERIFY(!bankExists(db, 2));
}

void BankLedgerTest::statementByPeriodAndType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<qint64>>("expected");
    // Listed by date, then number.
    QTest::newRow("all") << int(StatementType::All) << QList<qint64>{2, 5, 8, 3, 4};
    QTest::newRow("deposits") << int(StatementType::Deposits) << QList<qint64>{2, 5, 4};
    QTest::newRow("withdrawals") << int(StatementType::Withdrawals) << QList<qint64>{8, 3};
}

void BankLedgerTest::statementByPeriodAndType() {
    QFETCH(int, type);
    QFETCH(QList<qint64>, expected);
    TestDatabase t;
    Database& db = t.db();
    addBank(db, 1);
    addBank(db, 2);
    deposit(db, 1, 100, QDate(2026, 2, 28)); // 1
    deposit(db, 1, 200, QDate(2026, 3, 1));  // 2
    withdraw(db, 1, 50, QDate(2026, 3, 15)); // 3
    deposit(db, 1, 10, QDate(2026, 3, 31));  // 4
    deposit(db, 1, 70, QDate(2026, 3, 2));   // 5: entered late, listed by its date
    deposit(db, 2, 999, QDate(2026, 3, 10)); // 6: another bank
    deposit(db, 1, 5, QDate(2026, 4, 1));    // 7
    withdraw(db, 1, 1, QDate(2026, 3, 2));   // 8
    const BoundStatement s = bankStatement(StatementType(type), 1, QDate(2026, 3, 1), QDate(2026, 3, 31));
    QCOMPARE(numbers(db, s), expected);
    // Column 1 is passed to datesAt, and the last check below expects it shown as 02-Mar-2026.
    const GridData grid = openQuery(db, s.sql, s.binds, datesAt({1}));
    const QStringList headers{"Nbr", "Dated", "Det", "Deposite", "withdrawal", "Balance"};
    QCOMPARE(grid.headers.join(',').toLower(), headers.join(',').toLower());
    if (t.engine() == Engine::PostgreSQL)
        QEXPECT_FAIL("", "Database::columnName respells quoted aliases (Nbr as nbr, withdrawal as Withdrawal)",
                     Continue);
    QCOMPARE(grid.headers, headers);
    // In the withdrawals statement entry 8 on 2 March is the first row; in the other two it is the
    // second, after entry 2 on 1 March.
    QCOMPARE(grid.rows[type == int(StatementType::Withdrawals) ? 0 : 1][1], QStringLiteral("02-Mar-2026"));
}

void BankLedgerTest::openingBalance() {
    TestDatabase t;
    Database& db = t.db();
    addBank(db, 1);
    // With no entries the text carries the figure 0.
    QCOMPARE(openingBalanceText(db, 1, QDate(2026, 3, 1)), QStringLiteral("Opening Balance :  0"));
    deposit(db, 1, 1000, QDate(2026, 2, 10));
    deposit(db, 1, 16777217, QDate(2026, 1, 5)); // numbered later, dated earlier
    deposit(db, 1, 300, QDate(2026, 3, 1));
    // The opening balance sums entries dated before 1 March, whatever their numbers: 1000 +
    // 16777217 = 16778217, and the 300 dated 1 March itself is left out.
    QCOMPARE(openingBalanceText(db, 1, QDate(2026, 3, 1)), QStringLiteral("Opening Balance : 16778217"));
    // Dates are printed day/month/year and the type label follows the chosen statement type.
    QCOMPARE(statementPeriodText(QDate(2026, 3, 1), QDate(2026, 3, 31), StatementType::All),
             QStringLiteral("From : 01/03/2026   To :31/03/2026,   Type : All Type Transactions"));
    QCOMPARE(statementPeriodText(QDate(2026, 3, 1), QDate(2026, 3, 31), StatementType::Deposits),
             QStringLiteral("From : 01/03/2026   To :31/03/2026,   Type : Deposite"));
}

VELKOR_TEST_MAIN(BankLedgerTest)
#include "tst_bank_ledger.moc"
