// Stock and party codes that no save can bend: the stock test inside the posting
// transaction, one device row per handset for life, the in-hand quantity of a corrected
// document, and pending lines that hold their devices only while their window is alive.
#include "support/test_support.h"

#include "accounts/ledger.h"
#include "data/query_ops.h"
#include "documents/document_kind.h"
#include "documents/pending_lines.h"
#include "documents/pending_sessions.h"
#include "documents/posting.h"
#include "documents/reopen.h"
#include "documents/stock_recount.h"
#include "documents/stock_rules.h"
#include "reports/device_search_query.h"

#include <QRandomGenerator>
#include <QSqlRecord>
#include <QThread>

#include <atomic>
#include <cmath>

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

const QString kDesk = QStringLiteral("[ DESK ]");
const QString kBack = QStringLiteral("[ BACK ]");
using T = DocumentType;

// A line as the windows write it: a handset (an IMEI, quantity 1) or a charger (no IMEI).
PendingLine handset(qint64 sno, const QString& code, const QString& imei, double price) {
    PendingLine l;
    l.sno = sno;
    l.rndt = code;
    l.pname = QStringLiteral("Mobile Device");
    l.ime1 = imei;
    l.qty = 1;
    l.cost = l.sale = l.net = price;
    return l;
}

// Handsets 1 to `count` of a series ("H1", IMEI "351", ...), on lines 1 to `count`.
std::vector<PendingLine> handsets(const QString& series, const QString& imeiStart, int count, double price) {
    std::vector<PendingLine> lines;
    for (int n = 1; n <= count; ++n)
        lines.push_back(handset(n, series + QString::number(n), imeiStart + QString::number(n), price));
    return lines;
}

PendingLine charger(qint64 sno, double qty) {
    PendingLine l;
    l.sno = sno;
    l.rndt = QStringLiteral("CHG");
    l.pname = QStringLiteral("Charger");
    l.qty = qty;
    l.cost = l.sale = 100;
    l.net = 100 * qty;
    l.itm = 1;
    return l;
}

PostingInput header(T type, const QString& tag = kDesk, qint64 party = 5) {
    PostingInput in;
    in.type = type;
    in.tag = tag;
    in.partyCode = party;
    in.name = QStringLiteral("Bilal");
    in.address = QStringLiteral("Mall Road");
    in.cnic = QStringLiteral("35201");
    in.contact = QStringLiteral("0321");
    return in;
}

void enter(Database& db, T type, const std::vector<PendingLine>& lines, const QString& tag = kDesk) {
    clearPendingLines(db, type, tag);
    for (const PendingLine& l : lines)
        savePendingLine(db, type, tag, l);
}

qint64 postLines(Database& db, T type, const std::vector<PendingLine>& lines, const QString& tag = kDesk) {
    enter(db, type, lines, tag);
    return postDocument(db, header(type, tag)).number;
}

// Re-posts a document after `change` worked on its reopened pending lines.
void repost(Database& db, T type, qint64 number, const std::function<void()>& change) {
    QVERIFY(reopenDocumentLines(db, type, number, kDesk));
    change();
    PostingInput in = header(type);
    in.editing = true;
    in.number = number;
    postDocument(db, in);
}

qint64 qtyOf(Database& db, const QString& code) {
    return db.scalar(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = ?"), {code}).toLongLong();
}

// Every stored row a save may touch, as text: equal snapshots mean nothing was written.
QString snapshot(Database& db) {
    QString s;
    for (const char* sql :
         {"SELECT RNDT, Qty, Cost, Sale, IME1 FROM Devices ORDER BY RNDT", "SELECT Crd, SID FROM PurchM ORDER BY Crd",
          "SELECT Crd, Rndt, Qty FROM Purchase ORDER BY Crd, SNO", "SELECT Crd, SID FROM PRetM ORDER BY Crd",
          "SELECT Crd, Rndt, Qty FROM PReturn ORDER BY Crd, SNO", "SELECT InvNo, CID FROM InvM ORDER BY InvNo",
          "SELECT InvNo, Rndt, Qty FROM Invoice ORDER BY InvNo, SNO", "SELECT InvNo, CID FROM InvR ORDER BY InvNo",
          "SELECT InvNo, Rndt, Qty FROM InvoiceR ORDER BY InvNo, SNO",
          "SELECT CID, SNO, RefNo, LOC, BillTot, Balance FROM CustAcc ORDER BY CID, SNO",
          "SELECT SID, SNO, RefNo, LOC, BillTot, Balance FROM SuppAcc ORDER BY SID, SNO",
          "SELECT CID, CName, Balance FROM Customer ORDER BY CID",
          "SELECT SID, SName, Balance FROM Supplier ORDER BY SID",
          "SELECT CompN, SNO, RNDT, Qty FROM TempPurch ORDER BY CompN, SNO"}) {
        for (const QSqlRecord& r : db.rows(QString::fromLatin1(sql))) {
            for (int i = 0; i < r.count(); ++i)
                s += r.value(i).toString() + u'|';
            s += u'\n';
        }
        s += QStringLiteral("--\n");
    }
    return s;
}

// Stored quantities and balances equal a full recount and a full ledger rebuild, and no
// device is below zero.
void expectConsistent(Database& db) {
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Devices WHERE Qty < 0")).toInt(), 0);
    const QString before = snapshot(db);
    recountStock(db);
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT CID FROM Customer")))
        rebuildLedger(db, PartySide::Customer, r.value(0).toLongLong());
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT SID FROM Supplier")))
        rebuildLedger(db, PartySide::Supplier, r.value(0).toLongLong());
    QCOMPARE(snapshot(db), before);
}

// Posts and expects a refusal with this text and caption, and nothing stored.
void expectRefused(Database& db, const PostingInput& in, const QString& text, const QString& caption) {
    const QString before = snapshot(db);
    try {
        postDocument(db, in);
        QFAIL("the save was not refused");
    } catch (const PostingRefused& e) {
        QCOMPARE(e.text(), text);
        QCOMPARE(e.caption(), caption);
    }
    QVERIFY(!db.inTransaction());
    QCOMPARE(snapshot(db), before);
}

int documentsOfImei(Database& db, const QString& imei) {
    int n = 0;
    for (int tab = 0; tab < kDeviceSearchTabs; ++tab)
        n += db.rows(deviceSearchStatement(deviceSearchTab(tab)),
                     deviceSearchBinds(imei, QDate(2000, 1, 1), QDate::currentDate().addDays(1)))
                 .size();
    return n;
}

// Devices whose stored quantity is not what a full recount would give them, though no note
// asks the board to recount them: "code=stored/lines".
QString offTheirLinesUnnoted(Database& db) {
    QStringList out;
    for (const QSqlRecord& r : db.rows(
             QStringLiteral("SELECT d.RNDT, d.Qty, n.NetQty FROM Devices d JOIN QtyNet n ON n.RNDT = d.RNDT "
                            "WHERE (d.Qty IS NULL OR d.Qty <> n.NetQty) AND NOT EXISTS "
                            "(SELECT 1 FROM StockChanged s WHERE s.RNDT = d.RNDT OR s.RNDT IS NULL) ORDER BY d.RNDT")))
        out << r.value(0).toString() + u'=' + r.value(1).toString() + u'/' + r.value(2).toString();
    return out.join(u' ');
}

} // namespace

class StockTest : public QObject {
    Q_OBJECT
private slots:
    void outgoingSaveCannotTakeMoreThanInHand_data();
    void outgoingSaveCannotTakeMoreThanInHand();
    void twoWorkstationsRaceForTheLastHandset();
    void repostCountsWhatTheDocumentHeld();
    void longDocumentsStoreEveryLine();
    void repostCannotTakeBackWhatWasSoldOn_data();
    void repostCannotTakeBackWhatWasSoldOn();
    void handsetKeepsOneRowForLife();
    void handsetInStockIsNotReceivedTwice_data();
    void handsetInStockIsNotReceivedTwice();
    void inHandCountsLiveWindowsOnly();
    void closedWindowsHoldNothing();
    void numbersOutsideTheRuleStoreNothing_data();
    void numbersOutsideTheRuleStoreNothing();
    void savedQuantitiesEqualAFullRecount_data();
    void savedQuantitiesEqualAFullRecount();
    void deviceOnNoLineHoldsItsOpeningOnly_data();
    void deviceOnNoLineHoldsItsOpeningOnly();
    void noteOfAnotherWriterOutlivesTheSave();
};

void StockTest::outgoingSaveCannotTakeMoreThanInHand_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("handsetLine");
    for (T t : {T::SaleInvoice, T::PurchaseReturn}) {
        const QString kind = documentKind(t).windowName;
        QTest::newRow(qPrintable(kind + QStringLiteral(" charger entered again"))) << int(t) << false;
        QTest::newRow(qPrintable(kind + QStringLiteral(" handset already gone"))) << int(t) << true;
    }
}

void StockTest::outgoingSaveCannotTakeMoreThanInHand() {
    QFETCH(int, type);
    QFETCH(bool, handsetLine);
    TestDatabase tdb;
    Database& db = tdb.db();
    postLines(db, T::Purchase, {handset(1, QStringLiteral("H1"), QStringLiteral("351111"), 900), charger(2, 4)});
    postLines(db, T::SaleInvoice, {handset(1, QStringLiteral("H1"), QStringLiteral("351111"), 1000)});
    expectConsistent(db);
    // Four chargers twice after "enter again", or the handset sold a moment ago.
    if (handsetLine)
        enter(db, T(type), {charger(1, 1), handset(2, QStringLiteral("H1"), QStringLiteral("351111"), 1000)});
    else
        enter(db, T(type), {charger(1, 4), charger(2, 4)});
    expectRefused(db, header(T(type)),
                  handsetLine ? QStringLiteral("Line 2, Mobile Device 351111 : Inhand quantity is : 0")
                              : QStringLiteral("Line 1, Charger : Inhand quantity is : 4"),
                  QStringLiteral("Qty??"));
    QCOMPARE(pendingTotals(db, T(type), kDesk).count, 2);
    // Within the stock the same save goes through and leaves nothing below zero.
    enter(db, T(type), {charger(1, 4)});
    postDocument(db, header(T(type)));
    QCOMPARE(qtyOf(db, QStringLiteral("CHG")), 0);
    expectConsistent(db);
}

void StockTest::twoWorkstationsRaceForTheLastHandset() {
    TestDatabase tdb;
    postLines(tdb.db(), T::Purchase, {handset(1, QStringLiteral("LAST"), QStringLiteral("359999"), 900)});
    const ConnectionTarget target = tdb.target();
    std::atomic<int> stored{0}, refused{0}, failed{0};
    auto sell = [&](const QString& tag) {
        try {
            Database db;
            db.open(target);
            postLines(db, T::SaleInvoice, {handset(1, QStringLiteral("LAST"), QStringLiteral("359999"), 1000)}, tag);
            ++stored;
        } catch (const PostingRefused&) {
            ++refused;
        } catch (const DbError&) {
            ++failed;
        }
    };
    std::unique_ptr<QThread> a(QThread::create(sell, kDesk));
    std::unique_ptr<QThread> b(QThread::create(sell, kBack));
    a->start();
    b->start();
    a->wait();
    b->wait();
    QCOMPARE(failed.load(), 0);
    QCOMPARE(stored.load(), 1);
    QCOMPARE(refused.load(), 1);
    Database& db = tdb.db();
    QCOMPARE(rowCount(db, QStringLiteral("Invoice"), QStringLiteral("1 = 1")), 1);
    QCOMPARE(rowCount(db, QStringLiteral("CustAcc"), QStringLiteral("1 = 1")), 1);
    QCOMPARE(qtyOf(db, QStringLiteral("LAST")), 0);
    expectConsistent(db);
}

void StockTest::repostCountsWhatTheDocumentHeld() {
    TestDatabase tdb;
    Database& db = tdb.db();
    postLines(db, T::Purchase, {handset(1, QStringLiteral("H1"), QStringLiteral("351111"), 900), charger(2, 3)});
    const qint64 sale = postLines(db, T::SaleInvoice,
                                  {handset(1, QStringLiteral("H1"), QStringLiteral("351111"), 1000), charger(2, 2)});
    QCOMPARE(qtyOf(db, QStringLiteral("H1")), 0);
    QCOMPARE(qtyOf(db, QStringLiteral("CHG")), 1);

    // Reopened, the handset this sale took is in hand for its own line, and for the same
    // line entered anew; the charger line may take the one left and the two it held.
    QVERIFY(reopenDocumentLines(db, T::SaleInvoice, sale, kDesk));
    QCOMPARE(inHandForLine(db, T::SaleInvoice, kDesk, QStringLiteral("H1"), sale, 1), 1);
    QCOMPARE(inHandForLine(db, T::SaleInvoice, kDesk, QStringLiteral("CHG"), sale, 2), 3);
    // Another line of chargers on the same document may take only what the first leaves.
    QCOMPARE(inHandForLine(db, T::SaleInvoice, kDesk, QStringLiteral("CHG"), sale, 3), 1);
    deletePendingLine(db, T::SaleInvoice, kDesk, 1);
    QCOMPARE(inHandForLine(db, T::SaleInvoice, kDesk, QStringLiteral("H1"), sale, 2), 1);
    // A new document has only the stock.
    QCOMPARE(inHandForLine(db, T::SaleInvoice, kBack, QStringLiteral("H1"), 0, 1), 0);

    // Written back unchanged, with the charger raised to all three, then past them.
    repost(db, T::SaleInvoice, sale, [] {});
    QCOMPARE(qtyOf(db, QStringLiteral("H1")), 0);
    expectConsistent(db);
    repost(db, T::SaleInvoice, sale, [&] { savePendingLine(db, T::SaleInvoice, kDesk, charger(2, 3)); });
    QCOMPARE(qtyOf(db, QStringLiteral("CHG")), 0);
    expectConsistent(db);
    QVERIFY(reopenDocumentLines(db, T::SaleInvoice, sale, kDesk));
    savePendingLine(db, T::SaleInvoice, kDesk, charger(2, 4));
    PostingInput in = header(T::SaleInvoice);
    in.editing = true;
    in.number = sale;
    expectRefused(db, in, QStringLiteral("Line 2, Charger : Inhand quantity is : 3"), QStringLiteral("Qty??"));
    expectConsistent(db);
}

// Lines and devices are written several to a statement: every line of a document longer
// than one such statement is stored, moves its device, and is refused like any other.
void StockTest::longDocumentsStoreEveryLine() {
    TestDatabase tdb;
    Database& db = tdb.db();
    std::vector<PendingLine> bought = handsets(QStringLiteral("H"), QStringLiteral("35"), 40, 900);
    bought.push_back(charger(41, 5));
    const qint64 purchase = postLines(db, T::Purchase, bought);
    QCOMPARE(rowCount(db, QStringLiteral("Purchase"), QStringLiteral("Crd = ?"), {purchase}), 41);
    QCOMPARE(qtyOf(db, QStringLiteral("H40")), 1);
    QCOMPARE(qtyOf(db, QStringLiteral("CHG")), 5);

    std::vector<PendingLine> sold = handsets(QStringLiteral("H"), QStringLiteral("35"), 35, 1000);
    sold.push_back(charger(36, 2));
    const qint64 sale = postLines(db, T::SaleInvoice, sold);
    QCOMPARE(rowCount(db, QStringLiteral("Invoice"), QStringLiteral("InvNo = ?"), {sale}), 36);
    QCOMPARE(qtyOf(db, QStringLiteral("H1")), 0);
    QCOMPARE(qtyOf(db, QStringLiteral("H35")), 0);
    QCOMPARE(qtyOf(db, QStringLiteral("H36")), 1);
    QCOMPARE(qtyOf(db, QStringLiteral("CHG")), 3);
    expectConsistent(db);

    // Corrected with its first line gone and the last handset added; then refused for a
    // handset sold already, on the last line of all.
    repost(db, T::SaleInvoice, sale, [&] {
        deletePendingLine(db, T::SaleInvoice, kDesk, 1);
        savePendingLine(db, T::SaleInvoice, kDesk, handset(37, QStringLiteral("H40"), QStringLiteral("3540"), 1000));
    });
    QCOMPARE(qtyOf(db, QStringLiteral("H1")), 1);
    QCOMPARE(qtyOf(db, QStringLiteral("H40")), 0);
    expectConsistent(db);
    std::vector<PendingLine> more = handsets(QStringLiteral("G"), QStringLiteral("36"), 20, 900);
    postLines(db, T::Purchase, more);
    for (PendingLine& l : more)
        l.net = l.sale = 1000;
    more.push_back(handset(21, QStringLiteral("H40"), QStringLiteral("3540"), 1000));
    enter(db, T::SaleInvoice, more);
    expectRefused(db, header(T::SaleInvoice), QStringLiteral("Line 21, Mobile Device 3540 : Inhand quantity is : 0"),
                  QStringLiteral("Qty??"));
    expectConsistent(db);
}

void StockTest::repostCannotTakeBackWhatWasSoldOn_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("purchase") << int(T::Purchase);
    QTest::newRow("sale return") << int(T::SaleReturn);
}

void StockTest::repostCannotTakeBackWhatWasSoldOn() {
    QFETCH(int, type);
    TestDatabase tdb;
    Database& db = tdb.db();
    const PendingLine h = handset(1, QStringLiteral("H1"), QStringLiteral("351111"), 900);
    qint64 number = postLines(db, T::Purchase, {h, charger(2, 5)});
    if (T(type) == T::SaleReturn) {
        postLines(db, T::SaleInvoice, {h});
        number = postLines(db, T::SaleReturn, {h});
    }
    // The handset goes out again, and four of the five chargers.
    postLines(db, T::SaleInvoice, {h, charger(2, 4)});
    expectConsistent(db);
    QVERIFY(reopenDocumentLines(db, T(type), number, kDesk));
    deletePendingLine(db, T(type), kDesk, 1);
    PostingInput in = header(T(type));
    in.editing = true;
    in.number = number;
    expectRefused(db, in, QStringLiteral("Line 1, Mobile Device 351111 : Inhand quantity is : 0"),
                  QStringLiteral("Qty??"));
    if (T(type) == T::Purchase) {
        // The chargers this purchase brought may come down by the one left, not by two.
        clearPendingLines(db, T::Purchase, kDesk);
        enter(db, T::Purchase, {h, charger(2, 3)});
        expectRefused(db, in, QStringLiteral("Line 2, Charger : Inhand quantity is : 1"), QStringLiteral("Qty??"));
        enter(db, T::Purchase, {h, charger(2, 4)});
        postDocument(db, in);
        QCOMPARE(qtyOf(db, QStringLiteral("CHG")), 0);
    }
    expectConsistent(db);
}

void StockTest::handsetKeepsOneRowForLife() {
    TestDatabase tdb;
    Database& db = tdb.db();
    const QString imei = QStringLiteral("356000111222333");
    auto rowsWithImei = [&] { return rowCount(db, QStringLiteral("Devices"), QStringLiteral("IME1 = ?"), {imei}); };
    // Bought, sold, bought back under the new code the Purchase window gives it, sold again.
    postLines(db, T::Purchase, {handset(1, QStringLiteral("FIRST"), imei, 900)});
    QCOMPARE(qtyOf(db, QStringLiteral("FIRST")), 1);
    postLines(db, T::SaleInvoice, {handset(1, QStringLiteral("FIRST"), imei, 1000)});
    QCOMPARE(qtyOf(db, QStringLiteral("FIRST")), 0);
    // The Purchase window's IMEI test lets a handset out of stock come in again.
    QVERIFY(!imeiInStock(db, imei));
    postLines(db, T::Purchase, {handset(1, QStringLiteral("BOUGHTBACK"), imei, 700)});
    QCOMPARE(rowsWithImei(), 1);
    QCOMPARE(qtyOf(db, QStringLiteral("FIRST")), 1);
    QVERIFY(imeiInStock(db, imei));
    QCOMPARE(db.scalar(QStringLiteral("SELECT Cost FROM Devices WHERE RNDT = 'FIRST'")).toDouble(), 700.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Purchase WHERE Rndt = 'FIRST'")).toInt(), 2);
    // The pending line left for printing names the row it was received on.
    QCOMPARE(pendingLines(db, T::Purchase, kDesk).front().rndt, QStringLiteral("FIRST"));
    expectConsistent(db);
    postLines(db, T::SaleInvoice, {handset(1, QStringLiteral("FIRST"), imei, 1100)});
    QCOMPARE(qtyOf(db, QStringLiteral("FIRST")), 0);
    QCOMPARE(rowsWithImei(), 1);
    QCOMPARE(documentsOfImei(db, imei), 4);
    expectConsistent(db);

    // Returned to its supplier, it can come in again the same way.
    postLines(db, T::Purchase, {handset(1, QStringLiteral("SECOND"), QStringLiteral("357"), 500)});
    postLines(db, T::PurchaseReturn, {handset(1, QStringLiteral("SECOND"), QStringLiteral("357"), 500)});
    postLines(db, T::Purchase, {handset(1, QStringLiteral("AGAIN"), QStringLiteral("357"), 500)});
    QCOMPARE(qtyOf(db, QStringLiteral("SECOND")), 1);
    QCOMPARE(rowCount(db, QStringLiteral("Devices"), QStringLiteral("RNDT = 'AGAIN'")), 0);
    QCOMPARE(documentsOfImei(db, QStringLiteral("357")), 3);
    expectConsistent(db);
}

void StockTest::handsetInStockIsNotReceivedTwice_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("itm");
    QTest::addColumn<QString>("text");
    const QString purchase = QStringLiteral(
        "Line 1, Mobile Device 351111 : This mobile device IME is already present is stock. Cannot receive again.");
    QTest::newRow("purchase by IMEI") << int(T::Purchase) << QStringLiteral("NEWCODE") << qint64(0) << purchase;
    QTest::newRow("purchase by its code as an item")
        << int(T::Purchase) << QStringLiteral("H1") << qint64(1) << purchase;
    QTest::newRow("sale return") << int(T::SaleReturn) << QStringLiteral("H1") << qint64(0)
                                 << QStringLiteral("Line 1, Mobile Device 351111 : This mobile device is already "
                                                   "present is stock. Cannot receive again.");
}

void StockTest::handsetInStockIsNotReceivedTwice() {
    QFETCH(int, type);
    QFETCH(QString, code);
    QFETCH(qint64, itm);
    QFETCH(QString, text);
    TestDatabase tdb;
    Database& db = tdb.db();
    postLines(db, T::Purchase, {handset(1, QStringLiteral("H1"), QStringLiteral("351111"), 900)});
    PendingLine again = handset(1, code, QStringLiteral("351111"), 900);
    again.itm = itm;
    enter(db, T(type), {again});
    expectRefused(db, header(T(type)), text, QStringLiteral("Present"));
    QCOMPARE(qtyOf(db, QStringLiteral("H1")), 1);
    expectConsistent(db);
}

void StockTest::inHandCountsLiveWindowsOnly() {
    TestDatabase tdb;
    std::unique_ptr<Database> back = tdb.connectAgain();
    Database& db = tdb.db();
    postLines(db, T::Purchase, {charger(1, 10)});
    startPendingSession(db, T::SaleInvoice, kDesk);
    startPendingSession(*back, T::PurchaseReturn, kBack);
    enter(*back, T::PurchaseReturn, {charger(1, 3)}, kBack);
    enter(db, T::SaleInvoice, {charger(1, 2)});
    // The back office's return holds 3; this desk's own line being written back holds nothing.
    QCOMPARE(inHandForLine(db, T::SaleInvoice, kDesk, QStringLiteral("CHG"), 0, 1), 7);
    QCOMPARE(inHandForLine(db, T::SaleInvoice, kDesk, QStringLiteral("CHG"), 0, 2), 5);
    QCOMPARE(inHandForLine(*back, T::PurchaseReturn, kBack, QStringLiteral("CHG"), 0, 1), 8);
    // The back office closes its window: its line stays stored but holds nothing.
    endPendingSession(*back, T::PurchaseReturn, kBack);
    QCOMPARE(inHandForLine(db, T::SaleInvoice, kDesk, QStringLiteral("CHG"), 0, 2), 8);
    // A workstation's own lines hold for itself even when its session has lapsed.
    endPendingSession(db, T::SaleInvoice, kDesk);
    QCOMPARE(inHandForLine(db, T::SaleInvoice, kDesk, QStringLiteral("CHG"), 0, 2), 8);
    QCOMPARE(inHandForLine(*back, T::PurchaseReturn, kBack, QStringLiteral("CHG"), 0, 2), 7);
    QCOMPARE(rowCount(db, QStringLiteral("TempPR"), QStringLiteral("1 = 1")), 1);
}

void StockTest::closedWindowsHoldNothing() {
    TestDatabase tdb;
    std::unique_ptr<Database> back = tdb.connectAgain();
    Database& db = tdb.db();
    // The back office enters a handset on a sale and a new handset on a purchase.
    startPendingSession(*back, T::SaleInvoice, kBack);
    enter(*back, T::SaleInvoice, {handset(1, QStringLiteral("H1"), QStringLiteral("351111"), 1000)}, kBack);
    enter(*back, T::Purchase, {handset(1, QStringLiteral("H2"), QStringLiteral("352222"), 900)}, kBack);
    auto heldAtDesk = [&] {
        return pendingLinesWithDevice(db, T::SaleInvoice, QStringLiteral("H1"), kDesk) +
               int(imeiOnPendingPurchase(db, QStringLiteral("352222"), kDesk));
    };
    QCOMPARE(heldAtDesk(), 2);
    // Its own lines always count for the back office itself.
    QCOMPARE(pendingLinesWithDevice(*back, T::SaleInvoice, QStringLiteral("H1"), kBack), 1);

    // Its sale window is closed; its purchase window stops showing signs of life.
    endPendingSession(*back, T::SaleInvoice, kBack);
    QCOMPARE(pendingLinesWithDevice(db, T::SaleInvoice, QStringLiteral("H1"), kDesk), 0);
    QVERIFY(imeiOnPendingPurchase(db, QStringLiteral("352222"), kDesk));
    db.exec(QStringLiteral("UPDATE PendSession SET Beat = Beat - ? WHERE CompN = ?"),
            {kPendingSessionTimeoutSeconds + 1, kBack});
    QCOMPARE(heldAtDesk(), 0);
    QCOMPARE(pendingLinesWithDevice(*back, T::SaleInvoice, QStringLiteral("H1"), kBack), 1);
    // Alive again: a sign of life within the timeout restores the hold.
    keepPendingSessionAlive(*back, T::Purchase, kBack);
    QCOMPARE(heldAtDesk(), 1);
    // The lines themselves stay until that workstation clears its window.
    QCOMPARE(rowCount(db, QStringLiteral("TempInv"), QStringLiteral("CompN = ?"), {kBack}), 1);
}

void StockTest::numbersOutsideTheRuleStoreNothing_data() {
    QTest::addColumn<qint64>("party");
    QTest::addColumn<double>("qty");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    const QString partyRule = QStringLiteral("Customer Code must be a whole number from 0 to 999999999.");
    const QString qtyRule = QStringLiteral("Line 1, Charger : Qty must be a whole number from 0 to 99999.");
    QTest::newRow("party -5") << qint64(-5) << 1.0 << partyRule << QStringLiteral("Customer");
    QTest::newRow("party one past the limit")
        << qint64(1'000'000'000) << 1.0 << partyRule << QStringLiteral("Customer");
    QTest::newRow("party 64-bit top") << std::numeric_limits<qint64>::max() << 1.0 << partyRule
                                      << QStringLiteral("Customer");
    QTest::newRow("qty -3") << qint64(5) << -3.0 << QStringLiteral("Line 1, Charger : Enter Quantity Please.")
                            << QStringLiteral("Quantity");
    QTest::newRow("qty 0") << qint64(5) << 0.0 << QStringLiteral("Line 1, Charger : Enter Quantity Please.")
                           << QStringLiteral("Quantity");
    QTest::newRow("qty 1.5") << qint64(5) << 1.5 << qtyRule << QStringLiteral("Quantity");
    QTest::newRow("qty one past the limit") << qint64(5) << 100000.0 << qtyRule << QStringLiteral("Quantity");
}

void StockTest::numbersOutsideTheRuleStoreNothing() {
    QFETCH(qint64, party);
    QFETCH(double, qty);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    TestDatabase tdb;
    if (tdb.engine() == Engine::PostgreSQL && qty != std::floor(qty))
        QSKIP("PostgreSQL keeps a pending quantity as a whole number");
    Database& db = tdb.db();
    postLines(db, T::Purchase, {charger(1, 99999)});
    enter(db, T::SaleReturn, {charger(1, qty)});
    expectRefused(db, header(T::SaleReturn, kDesk, party), text, caption);
    // The bound itself is taken.
    enter(db, T::SaleInvoice, {charger(1, 99999)});
    QCOMPARE(postDocument(db, header(T::SaleInvoice, kDesk, 999'999'999)).number, 1);
    expectConsistent(db);
}

void StockTest::savedQuantitiesEqualAFullRecount_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {31u, 32u, 33u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Saves of the four kinds, of handsets and accessories, re-posts with lines removed, changed
// and added, documents deleted and quantities written behind the program's back, boards
// opening between: a device's quantity stays what a full recount gives it, but where a note
// asks the board to recount it; after the board, everywhere.
void StockTest::savedQuantitiesEqualAFullRecount() {
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    TestDatabase tdb;
    Database& db = tdb.db();
    recountChangedStock(db); // as at login
    const T kinds[] = {T::Purchase, T::SaleInvoice, T::SaleReturn, T::PurchaseReturn};
    const QStringList accessories{QStringLiteral("CHG"), QStringLiteral("CAB"), QStringLiteral("CASE")};
    int handsets = 0;
    std::vector<std::pair<T, qint64>> documents;

    auto accessory = [&](qint64 sno) {
        PendingLine l = charger(sno, 1 + rng.bounded(4));
        l.rndt = l.pname = accessories[rng.bounded(accessories.size())];
        l.net = l.cost * l.qty;
        return l;
    };
    auto knownHandset = [&](qint64 sno) {
        const int n = 1 + rng.bounded(handsets);
        return handset(sno, QStringLiteral("H%1").arg(n), QStringLiteral("35%1").arg(n), 900);
    };
    auto someLine = [&](T type, qint64 sno) {
        if (handsets == 0 || (type == T::Purchase && rng.bounded(2))) {
            if (type != T::Purchase || rng.bounded(2))
                return accessory(sno);
            ++handsets;
            return handset(sno, QStringLiteral("H%1").arg(handsets), QStringLiteral("35%1").arg(handsets), 900);
        }
        return rng.bounded(2) ? accessory(sno) : knownHandset(sno);
    };
    // A save the stock rules refuse leaves everything as it was.
    auto save = [&](const PostingInput& in) {
        const QString before = snapshot(db);
        try {
            return postDocument(db, in).number;
        } catch (const PostingRefused&) {
            [&] { QCOMPARE(snapshot(db), before); }();
            return qint64(0);
        }
    };

    const int steps = test::wantsPostgres() ? 60 : 160;
    for (int step = 0; step < steps && !QTest::currentTestFailed(); ++step) {
        const int action = rng.bounded(10);
        if (action < 5 || documents.empty()) { // a new document
            const T type = kinds[rng.bounded(4)];
            std::vector<PendingLine> lines;
            for (int i = 1, n = 1 + rng.bounded(3); i <= n; ++i)
                lines.push_back(someLine(type, i));
            enter(db, type, lines);
            if (const qint64 number = save(header(type)))
                documents.emplace_back(type, number);
        } else if (action < 8) { // reopened and saved again, with a line removed, changed or added
            const auto [type, number] = documents[rng.bounded(qsizetype(documents.size()))];
            if (!reopenDocumentLines(db, type, number, kDesk))
                continue;
            const std::vector<PendingLine> lines = pendingLines(db, type, kDesk);
            switch (rng.bounded(4)) {
            case 0:
                if (lines.size() > 1)
                    deletePendingLine(db, type, kDesk, lines[rng.bounded(qsizetype(lines.size()))].sno);
                break;
            case 1: {
                PendingLine l = lines[rng.bounded(qsizetype(lines.size()))];
                if (l.itm != 0) {
                    l.qty = 1 + rng.bounded(4);
                    l.net = l.cost * l.qty;
                    savePendingLine(db, type, kDesk, l);
                }
                break;
            }
            case 2: savePendingLine(db, type, kDesk, someLine(type, nextPendingLineNumber(db, type))); break;
            default: break; // unchanged
            }
            PostingInput in = header(type);
            in.editing = true;
            in.number = number;
            save(in);
        } else if (action == 8) { // lines deleted, or a quantity written, behind the program's back
            if (rng.bounded(2)) {
                const auto [type, number] = documents[rng.bounded(qsizetype(documents.size()))];
                const DocumentKind& k = documentKind(type);
                db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.lineTable, k.numberColumn), {number});
            } else {
                db.exec(QStringLiteral("UPDATE Devices SET Qty = Qty + 1 WHERE RNDT = ?"),
                        {accessories[rng.bounded(accessories.size())]});
            }
        } else { // the board opens
            recountChangedStock(db);
            const QString counted = test::deviceQuantities(db);
            recountStock(db);
            QCOMPARE(test::deviceQuantities(db), counted);
        }
        QCOMPARE(offTheirLinesUnnoted(db), QString());
    }
    recountChangedStock(db);
    const QString counted = test::deviceQuantities(db);
    recountStock(db);
    QCOMPARE(test::deviceQuantities(db), counted);
}

void StockTest::deviceOnNoLineHoldsItsOpeningOnly_data() {
    QTest::addColumn<qint64>("opening"); // chargers carried over from emptied documents
    QTest::newRow("no opening quantity") << qint64(0);
    QTest::newRow("an opening quantity") << qint64(4);
}

// Purchase 1 brings handset H1 and 3 chargers, purchase 2 two more chargers. Purchase 1 is
// corrected to a screen guard alone: H1 is on no line and holds nothing, the chargers the 2
// of purchase 2 and their opening quantity; a full recount agrees, and H1 cannot be sold.
void StockTest::deviceOnNoLineHoldsItsOpeningOnly() {
    QFETCH(qint64, opening);
    TestDatabase tdb;
    Database& db = tdb.db();
    if (opening != 0)
        db.exec(QStringLiteral("INSERT INTO StockOpening (RNDT, Qty) VALUES ('CHG', ?)"), {opening});
    recountChangedStock(db); // as at login
    const qint64 first =
        postLines(db, T::Purchase, {handset(1, QStringLiteral("H1"), QStringLiteral("351111"), 900), charger(2, 3)});
    postLines(db, T::Purchase, {charger(1, 2)});
    QCOMPARE(qtyOf(db, QStringLiteral("H1")), 1);
    QCOMPARE(qtyOf(db, QStringLiteral("CHG")), opening + 5);
    repost(db, T::Purchase, first, [&] {
        clearPendingLines(db, T::Purchase, kDesk);
        PendingLine guard = charger(1, 1);
        guard.rndt = guard.pname = QStringLiteral("GUARD");
        savePendingLine(db, T::Purchase, kDesk, guard);
    });
    QCOMPARE(qtyOf(db, QStringLiteral("H1")), 0);
    QCOMPARE(qtyOf(db, QStringLiteral("CHG")), opening + 2);
    QCOMPARE(qtyOf(db, QStringLiteral("GUARD")), 1);
    expectConsistent(db);
    // A quantity written by hand on a device with no line is put right by the full recount.
    db.exec(QStringLiteral("UPDATE Devices SET Qty = 9 WHERE RNDT = 'H1'"));
    recountStock(db);
    QCOMPARE(qtyOf(db, QStringLiteral("H1")), 0);

    enter(db, T::SaleInvoice, {handset(1, QStringLiteral("H1"), QStringLiteral("351111"), 1000)});
    expectRefused(db, header(T::SaleInvoice), QStringLiteral("Line 1, Mobile Device 351111 : Inhand quantity is : 0"),
                  QStringLiteral("Qty??"));
    postLines(db, T::SaleInvoice, {charger(1, double(opening + 2))});
    QCOMPARE(qtyOf(db, QStringLiteral("CHG")), 0);
    expectConsistent(db);
}

// A writer outside any save changes a device's lines after a save read its stock notes and
// before it ended. On SQLite no writer can come between (the save holds the database); on
// PostgreSQL the other writer's note outlives the save, and the next count puts the
// quantity right.
void StockTest::noteOfAnotherWriterOutlivesTheSave() {
    TestDatabase tdb;
    if (tdb.engine() != Engine::PostgreSQL)
        QSKIP("on SQLite a save holds the whole database: no other writer comes between");
    Database& db = tdb.db();
    recountChangedStock(db);
    postLines(db, T::Purchase, {charger(1, 5)});
    QCOMPARE(qtyOf(db, QStringLiteral("CHG")), 5);
    const std::unique_ptr<Database> other = tdb.connectAgain();
    {
        Transaction tx(db);
        // A sale of 2 chargers: read, then the other writer, then written.
        const SaveStockChange stock(db, {DeviceStockMove{QStringLiteral("CHG"), 0, -2, 0, 1}},
                                    QStringLiteral("Invoice"), QStringLiteral("InvNo"), std::nullopt);
        other->exec(QStringLiteral("UPDATE Purchase SET Qty = 9 WHERE Rndt = 'CHG'"));
        db.exec(QStringLiteral("INSERT INTO Invoice (SNO, InvNo, Rndt, Cost, Sale, Qty, Net, Profit) "
                               "VALUES (1, 1, 'CHG', 100, 100, 2, 200, 0)"));
        stock.apply(db);
        tx.commit();
    }
    QVERIFY(db.scalar(QStringLiteral("SELECT 1 FROM StockChanged WHERE RNDT = 'CHG'")).isValid());
    recountChangedStock(db); // the board, or the next save of the device
    QCOMPARE(qtyOf(db, QStringLiteral("CHG")), 7);
    QVERIFY(!db.scalar(QStringLiteral("SELECT 1 FROM StockChanged")).isValid());
}

VELKOR_TEST_MAIN(StockTest)
#include "tst_stock.moc"
