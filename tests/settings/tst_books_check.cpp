// The check of the books on the demo shop: clean as made; every difference planted by hand
// is named; the repair copies first, rewrites the derived figures and leaves broken links listed.
#include "support/test_support.h"

#include "data/database.h"
#include "documents/demo_shop.h"
#include "settings/books_check.h"
#include "settings/books_check_window.h"
#include "settings/data_copy.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QSqlRecord>

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

// Turns each difference into its text and sorts the list, so comparisons do not depend on the
// order checkBooks reports them; no differences give an empty list, which is what a clean shop is
// compared with.
QStringList lines(const std::vector<BookDifference>& found) {
    QStringList out;
    for (const BookDifference& d : found)
        out << d.line();
    out.sort();
    return out;
}

// Reads one figure; the queries that splice values with %1 only splice values read from the shop
// itself.
QVariant value(Database& db, const QString& sql) {
    return db.scalar(sql);
}

} // namespace

// Each test runs on a fresh demo shop made in init and dropped in cleanup, so a difference planted
// in one test never reaches the next.
class TestBooksCheck : public QObject {
    Q_OBJECT

private slots:
    void init() {
        data_ = std::make_unique<TestDatabase>();
        createDemoShop(data_->db());
    }
    void cleanup() { data_.reset(); }

    // The baseline: the planted-difference tests can only find their own lines if the demo shop
    // gives none of its own.
    void demoShopIsClean() { QCOMPARE(lines(checkBooks(data_->db())), QStringList()); }

    // A quantity, a party balance, a running balance, a serial, an unsettled counter entry,
    // a bank balance: each named with what is stored and what the rows give.
    void plantedFiguresAreNamed() {
        Database& db = data_->db();
        // The device with the lowest code among those in stock; its quantity is read before the
        // change, so the check must say stored qty+3, computed qty, e.g. stored 8, computed 5 for
        // 5 units.
        const QString device = value(db, QStringLiteral("SELECT MIN(RNDT) FROM Devices WHERE Qty > 0")).toString();
        const qint64 qty =
            value(db, QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = '%1'").arg(device)).toLongLong();
        db.exec(QStringLiteral("UPDATE Devices SET Qty = Qty + 3 WHERE RNDT = ?"), {device});
        // The lowest Typ 0 customer that has ledger entries, so the party balance and one of its
        // entries can both be disturbed for the same party.
        const qint64 cid = value(db, QStringLiteral("SELECT MIN(CID) FROM Customer WHERE Typ = 0 AND EXISTS "
                                                    "(SELECT 1 FROM CustAcc a WHERE a.CID = Customer.CID)"))
                               .toLongLong();
        // Columns 0, 1 and 2 are EntryID, Balance and SNO; the EXISTS above ensures there is a
        // first row.
        const QSqlRecord entry = db.rows(QStringLiteral("SELECT EntryID, Balance, SNO FROM CustAcc WHERE CID = ? "
                                                        "ORDER BY SNO LIMIT 1"),
                                         {cid})
                                     .first();
        const qint64 balance =
            value(db, QStringLiteral("SELECT Balance FROM Customer WHERE CID = %1").arg(cid)).toLongLong();
        // The stored balance drops by 250 while the rows still give the old figure.
        db.exec(QStringLiteral("UPDATE Customer SET Balance = Balance - 250 WHERE CID = ?"), {cid});
        // One statement moves the entry's running balance up by 7 and its serial to 9, so both
        // differences come from the same entry.
        db.exec(QStringLiteral("UPDATE CustAcc SET Balance = Balance + 7, SNO = 9 WHERE EntryID = ?"),
                {entry.value(0)});
        const QStringList found = lines(checkBooks(db));
        QVERIFY2(found.contains(
                     QStringLiteral("Devices RNDT=%1 Qty: stored %2, computed %3").arg(device).arg(qty + 3).arg(qty)),
                 qPrintable(found.join(u'\n')));
        QVERIFY(found.contains(QStringLiteral("Customer CID=%1 Balance: stored %2, computed %3")
                                   .arg(cid)
                                   .arg(balance - 250)
                                   .arg(balance)));
        // Only the start of a line is matched: the computed figure after "stored" is not compared.
        const QString key = QStringLiteral("CustAcc CID=%1 entry %2 ").arg(cid).arg(entry.value(0).toLongLong());
        // Serial 9 sorts the entry after its same-day neighbours, if any: its balance still differs.
        bool balanceNamed = false, serialNamed = false;
        // Each flag turns true on the first matching line and stays true.
        for (const QString& l : found) {
            balanceNamed |=
                l.startsWith(key + QStringLiteral("Balance: stored %1").arg(entry.value(1).toLongLong() + 7));
            serialNamed |= l.startsWith(key + QStringLiteral("SNO: stored 9"));
        }
        QVERIFY2(balanceNamed, qPrintable(found.join(u'\n')));
        QVERIFY2(serialNamed, qPrintable(found.join(u'\n')));
    }

    // Three broken links: an Invoice line whose InvNo 990 has no header, a SuppAcc entry for SID
    // 777, which the expected text shows has no supplier, and a purchase header whose LOC=1 ledger
    // entry is deleted.
    void plantedLinksAreNamed() {
        Database& db = data_->db();
        const QString device = value(db, QStringLiteral("SELECT MIN(RNDT) FROM Devices")).toString();
        db.exec(QStringLiteral("INSERT INTO Invoice (SNO, InvNo, Rndt, Cost, Sale, Qty, Net) VALUES (1, 990, ?, 5, 5, "
                               "0, 0)"),
                {device});
        db.exec(QStringLiteral("INSERT INTO SuppAcc (SNO, SID, Dat, RefNo, LOC, Details, BillTot, AmtDue, AmtPaid, "
                               "Balance, USRID) VALUES (1, 777, ?, 0, 0, 'cash', 0, 50, 0, 50, 0)"),
                {QDate(2026, 1, 5)});
        // The lowest purchase number; deleting its LOC=1 entry leaves the header without its
        // ledger entry.
        const qint64 purchase = value(db, QStringLiteral("SELECT MIN(Crd) FROM PurchM")).toLongLong();
        db.exec(QStringLiteral("DELETE FROM SuppAcc WHERE RefNo = ? AND LOC = 1"), {purchase});
        const QStringList found = lines(checkBooks(db));
        QVERIFY2(found.contains(QStringLiteral("Invoice InvNo=990: stored 1 lines, computed no document in InvM")),
                 qPrintable(found.join(u'\n')));
        QVERIFY(found.contains(QStringLiteral("SuppAcc SID=777: stored entries, computed no such supplier")));
        QVERIFY(found.contains(
            QStringLiteral("PurchM Crd=%1: stored no entry in SuppAcc, computed an entry LOC=1").arg(purchase)));
    }

    // A line of 0 units without its document moves no stock: after the repair only the links stay.
    void repairCopiesFirstAndLeavesLinks() {
        Database& db = data_->db();
        // The repair copies the shop before rewriting anything, so without a copy the test cannot
        // run.
        if (!canCopyDatabase(db))
            QSKIP("this engine's copies cannot be made here");
        const QString device = value(db, QStringLiteral("SELECT MIN(RNDT) FROM Devices WHERE Qty > 0")).toString();
        const qint64 qty =
            value(db, QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = '%1'").arg(device)).toLongLong();
        // After the repair the original quantity must come back, so the figure is taken from the
        // rows, not from this stored -1.
        db.exec(QStringLiteral("UPDATE Devices SET Qty = -1 WHERE RNDT = ?"), {device});
        // Every customer balance, every customer entry and every bank balance are disturbed at
        // once, which together give more than three differences.
        db.exec(QStringLiteral("UPDATE Customer SET Balance = 123"));
        db.exec(QStringLiteral("UPDATE CustAcc SET Balance = 0, SNO = 0"));
        db.exec(QStringLiteral("UPDATE BStat SET Bal = Bal + 1"));
        // The orphan line of 0 units: it stays listed after the repair, yet moves no stock, so the
        // device's quantity can still equal the one read before.
        db.exec(QStringLiteral("INSERT INTO Invoice (SNO, InvNo, Rndt, Cost, Sale, Qty, Net) VALUES (1, 990, ?, 5, 5, "
                               "0, 0)"),
                {device});
        QVERIFY(checkBooks(db).size() > 3);
        const QString folder = QDir(data_->dir()).filePath(QStringLiteral("copies"));
        const RepairOutcome outcome = repairBooks(db, folder);
        // The copy must exist and lie inside the folder passed in.
        QVERIFY(QFileInfo::exists(outcome.copyPath));
        QVERIFY(outcome.copyPath.startsWith(folder));
        QVERIFY(outcome.repaired > 3);
        QCOMPARE(lines(outcome.remaining),
                 QStringList{QStringLiteral("Invoice InvNo=990: stored 1 lines, computed no document in InvM")});
        QCOMPARE(value(db, QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = '%1'").arg(device)).toLongLong(), qty);
        // A fresh check agrees with what the repair reported as left.
        QCOMPARE(lines(checkBooks(db)), lines(outcome.remaining));
    }

    void repairWithoutACopyPlaceChangesNothing() {
        Database& db = data_->db();
        db.exec(QStringLiteral("UPDATE Customer SET Balance = 123"));
        const QStringList before = lines(checkBooks(db));
        // An empty copy place is refused with RepairRefused; the list compared afterwards shows
        // nothing was rewritten before the refusal.
        QVERIFY_THROWS_EXCEPTION(RepairRefused, repairBooks(db, QString()));
        QCOMPARE(lines(checkBooks(db)), before);
    }

    // The administrator's window lists what the check finds; Repair asks (No by default), copies,
    // rewrites and lists again.
    void windowListsAndRepairs() {
        Database& db = data_->db();
        if (!canCopyDatabase(db))
            QSKIP("this engine's copies cannot be made here");
        // The window takes its copy folder from the shop's setting, not from an argument.
        setCopyLocation(db, QDir(data_->dir()).filePath(QStringLiteral("copies")));
        db.exec(QStringLiteral("UPDATE Customer SET Balance = 123 WHERE Typ = 0"));
        // The workstation carries the context for the window and a prompter that records each
        // question and its default.
        test::Workstation ws(db);
        BooksCheckWindow w(ws.ctx);
        w.check();
        auto* list = test::find<QTableWidget>(&w, QStringLiteral("GrdDifferences"));
        auto* repair = test::find<QPushButton>(&w, QStringLiteral("cmdRepair"));
        QVERIFY(list->rowCount() > 0);
        // Column 0 holds the table of a difference; only customers were disturbed, so the first
        // row names Customer.
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("Customer"));
        QVERIFY(repair->isEnabled());
        // The prompter answers with the question's default, so this click changes nothing and the
        // list stays filled.
        repair->click(); // the question's default: No
        QCOMPARE(ws.prompter.messages.first().defaultButton, Answer::No);
        QVERIFY(list->rowCount() > 0);
        // From here the next question is answered Yes.
        ws.prompter.answerYes();
        repair->click();
        QCOMPARE(list->rowCount(), 0);
        QCOMPARE(test::find<QLabel>(&w, QStringLiteral("LbSummary"))->text(), QStringLiteral("The books agree."));
        QVERIFY2(ws.prompter.lastText().startsWith(QStringLiteral("The shop was copied to ")),
                 qPrintable(ws.prompter.lastText()));
        // With nothing left to repair, the button is disabled again.
        QVERIFY(!repair->isEnabled());
    }

private:
    // Owned by the test object and reset after each test.
    std::unique_ptr<TestDatabase> data_;
};

VELKOR_TEST_MAIN(TestBooksCheck)
#include "tst_books_check.moc"
