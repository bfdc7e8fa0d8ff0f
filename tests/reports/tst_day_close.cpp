// The day close: a drawer's expected cash against figures worked out by hand, the stored
// count, the Z report read back from its PDF, and the lock on a closed day's documents.
#include "support/test_support.h"

#include "accounts/expense_book.h"
#include "accounts/party_account_store.h"
#include "documents/closed_days.h"
#include "documents/document_editor.h"
#include "documents/pending_lines.h"
#include "documents/posting.h"
#include "reports/day_close.h"
#include "reports/report_book.h"
#include "reports/report_stream.h"
#include "users/accounts_store.h"
#include "users/password_throttle.h"

#include <QProcess>
#include <QTextDocument>

using namespace velkor;
using velkor::test::CoreWorkstation;
using velkor::test::TestDatabase;

namespace {

// Workstation tags. Every posting, hand entry and expense below is saved under one of them, and
// the day close splits the drawer by the tag: the Z report prints it after "Drawer:".
const QString kPc1 = QStringLiteral("[ PC1 ]");
const QString kPc2 = QStringLiteral("[ PC2 ]");
// Set by ensureAdminPassword in the closed-day test. It is the password that reopening a document
// of a closed day asks for.
const QString kAdminPassword = QStringLiteral("Quill");

// One item line of a posted document: the device code, the quantity and the sale price of one
// unit.
struct Line {
    const char* code;
    double qty, price;
};

// Posts a document from `tag`'s pending lines, priced as given; dated today, as a save is.
qint64 post(Database& db, DocumentType type, qint64 party, const QList<Line>& lines, const QString& tag) {
    // Clears first, so that only the lines given here are pending for this type and tag when the
    // document is posted.
    clearPendingLines(db, type, tag);
    qint64 sno = 0;
    for (const Line& x : lines) {
        PendingLine l;
        // Serial numbers run from 1 in the order the lines are given.
        l.sno = ++sno;
        l.rndt = QString::fromLatin1(x.code);
        l.pname = QStringLiteral("Item %1").arg(l.rndt);
        l.cmp = 1;
        l.mdid = 1;
        l.qty = x.qty;
        // Every line gets the same cost. The figures these tests check are sale amounts: net is
        // price × qty, so {"A", 2, 450} adds 900.
        l.cost = 500;
        l.sale = x.price;
        l.itm = 1;
        l.net = x.price * x.qty;
        savePendingLine(db, type, tag, l);
    }
    PostingInput in;
    in.type = type;
    in.tag = tag;
    in.partyCode = party;
    in.name = QStringLiteral("Party %1").arg(party);
    in.address = QStringLiteral("Hall Road");
    in.cnic = QStringLiteral("35202");
    in.contact = QStringLiteral("0300");
    // The document number is what the tests later reopen, and what they match against drawer
    // entries.
    return postDocument(db, in).number;
}

// Builds a hand entry. Recovery is cash taken in and payments is cash given out. Customer 7's 600
// shows up as "received" and supplier 5's 2 000 as "paid".
HandEntry hand(qint64 party, double recovery, double payments) {
    HandEntry e;
    e.party = party;
    e.details = QStringLiteral("cash");
    e.recovery = recovery;
    e.payments = payments;
    return e;
}

// Saves an expense dated today under head 1, charged to the drawer of `tag`. PC1 gets 250, and the
// whole shop gets 350 across two entries.
void expense(Database& db, double amount, const QString& tag) {
    saveExpense(db, Expense{0, QDate::currentDate(), 1, QStringLiteral("Shop"), QStringLiteral("tea"), amount}, true,
                tag);
}

// Numbers of the documents the tests reopen or find among the drawer entries.
struct Day {
    qint64 walkInSale = 0, walkInSale2 = 0, creditSale = 0, refund = 0, otherDesk = 0;
};

// Today at two desks. At PC1: walk-in sales of 2 100 and 1 100, a credit sale of 1 000 to a
// regular customer, the 1 100 sale taken back over the counter, 600 received from the regular
// customer, 2 000 paid to the supplier, an expense of 250. At PC2: a walk-in sale of 450 and an
// expense of 100. Yesterday at PC1: a walk-in sale of 9 999 that today's drawer must not count.
Day aDayAtTheCounter(Database& db) {
    db.exec(QStringLiteral("UPDATE Info SET Vallu = 'Zaman Mobiles' WHERE nbr = 1"));
    // Customer 1 is the walk-in 'Counter Sale' (Typ 1). Sales to it are drawer cash. The sale to
    // customer 7 (Typ 0) is on account and is left out of walkInSales.
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Address, Contact, CNIC, Balance, Typ) VALUES "
                           "(1, 'Counter Sale', 'x', 'x', 'x', 0, 1), (7, 'Bilal', 'x', 'x', 'x', 0, 0)"));
    db.exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Address, Contact, CNIC, Balance, Typ) VALUES "
                           "(5, 'Distributor', 'x', 'x', 'x', 0, 0)"));
    db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Cost, Sale, ITM, Qty) VALUES "
                           "('A', 'Charger', 1, 1, 300, 450, 1, 0), ('B', 'Cover', 1, 1, 500, 1100, 1, 0), "
                           "('C', 'Cable', 1, 1, 500, 1000, 1, 0)"));
    // Stocks A, B and C from supplier 5 before any sale. This is not a counter purchase, so the
    // expected 5 450 has no term for it.
    post(db, DocumentType::Purchase, 5, {{"A", 20, 300}, {"B", 5, 500}, {"C", 5, 500}}, kPc1);
    Day d;
    const qint64 old = post(db, DocumentType::SaleInvoice, 1, {{"A", 1, 9999}}, kPc1);
    // The posting is dated today, so its InvM date is moved back one day afterwards. Its 9 999
    // must then be missing from today's figures.
    db.exec(QStringLiteral("UPDATE InvM SET Dat = ? WHERE InvNo = ?"), {QDate::currentDate().addDays(-1), old});
    // 1 200 + 2 × 450 = 2 100, the first of the two walk-in sales.
    d.walkInSale = post(db, DocumentType::SaleInvoice, 1, {{"C", 1, 1200}, {"A", 2, 450}}, kPc1);
    d.walkInSale2 = post(db, DocumentType::SaleInvoice, 1, {{"B", 1, 1100}}, kPc1);
    d.creditSale = post(db, DocumentType::SaleInvoice, 7, {{"C", 1, 1000}}, kPc1);
    // B taken back from the walk-in customer at 1 100. It is counted under walkInReturns, while
    // the 1 100 sale it undoes stays in walkInSales.
    d.refund = post(db, DocumentType::SaleReturn, 1, {{"B", 1, 1100}}, kPc1);
    saveHandEntry(db, PartySide::Customer, hand(7, 600, 0), QDate::currentDate(), kPc1);
    saveHandEntry(db, PartySide::Supplier, hand(5, 0, 2000), QDate::currentDate(), kPc1);
    expense(db, 250, kPc1);
    // The only document at PC2. It appears in the whole-shop figures and in PC2's entries, but not
    // in PC1's drawer.
    d.otherDesk = post(db, DocumentType::SaleInvoice, 1, {{"A", 1, 450}}, kPc2);
    expense(db, 100, kPc2);
    return d;
}

QString pdfText(const QString& path) {
    QProcess p;
    // Reads the PDF's text through the external pdftotext tool, written to standard output ("-").
    // -layout keeps each printed row on one line, so a label and its figure stay together.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    // simplified() turns every run of spaces and line breaks into one space. That lets "Counted
    // 5,445" match whatever gap the layout left between the columns.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

class DayCloseTest : public QObject {
    Q_OBJECT
private slots:
    void expectedCashOfOneDrawerAndOfTheShop();
    void countByNotesIsStoredWithItsDifference();
    void zReportPdfHoldsEveryFigure();
    void closedDayAsksTheAdministratorPassword();
};

void DayCloseTest::expectedCashOfOneDrawerAndOfTheShop() {
    TestDatabase tdb;
    Database& db = tdb.db();
    const Day day = aDayAtTheCounter(db);
    const QDate today = QDate::currentDate();

    // No close is stored for PC1 yet, so floatCarried is false and the entered 5 000 is the
    // opening float.
    const DayCloseFigures pc1 = dayCloseFigures(db, today, kPc1, 5000);
    QVERIFY(!pc1.floatCarried);
    QCOMPARE(pc1.openingFloat, 5000.0);
    // Both walk-in sales are counted, including the 1 100 that was later taken back. The refund is
    // subtracted on its own line.
    QCOMPARE(pc1.cash.walkInSales, 2100.0 + 1100);
    QCOMPARE(pc1.cash.walkInReturns, 1100.0);
    QCOMPARE(pc1.cash.received, 600.0);
    QCOMPARE(pc1.cash.paid, 2000.0);
    QCOMPARE(pc1.cash.expenses, 250.0);
    // 5 000 + 2 100 + 1 100 - 1 100 + 600 - 2 000 - 250
    QCOMPARE(pc1.expected(), 5450.0);

    // The whole shop counts the other desk too: 3 200 + 450 - 1 100 + 600 - 2 000 - 350.
    QCOMPARE(dayCloseFigures(db, today, QString(), 0).expected(), 800.0);
    // The drawers that had business today, in this order.
    QCOMPARE(drawerWorkstations(db, today), QStringList({kPc1, kPc2}));

    // Each part names its documents: the credit sale and yesterday's sale are not among them.
    const QList<DrawerEntry> sales = drawerEntries(db, DrawerPart::WalkInSales, today, kPc1);
    // Two entries: the credit sale to customer 7 and yesterday's 9 999 are not among them.
    QCOMPARE(sales.size(), 2);
    QCOMPARE(sales[0].number, day.walkInSale);
    // The amount is the whole document's total, 1 200 + 900.
    QCOMPARE(sales[0].amount, 2100.0);
    QCOMPARE(sales[1].number, day.walkInSale2);
    const QList<DrawerEntry> refunds = drawerEntries(db, DrawerPart::WalkInReturns, today, kPc1);
    QCOMPARE(refunds.size(), 1);
    // The source names the window the entry came from.
    QCOMPARE(refunds[0].source, QStringLiteral("Sale Return"));
    QCOMPARE(refunds[0].number, day.refund);
    const QList<DrawerEntry> paid = drawerEntries(db, DrawerPart::Paid, today, kPc1);
    QCOMPARE(paid.size(), 1);
    QCOMPARE(paid[0].source, QStringLiteral("Supplier Accounts"));
    // The party is the name given when posting ("Party 5"), not the supplier table's
    // 'Distributor'.
    QCOMPARE(paid[0].party, QStringLiteral("Party 5"));
    // An empty tag means the whole shop, so both drawers' expenses are listed.
    QCOMPARE(drawerEntries(db, DrawerPart::Expenses, today, QString()).size(), 2);
    QCOMPARE(drawerEntries(db, DrawerPart::WalkInSales, today, kPc2).size(), 1);
}

void DayCloseTest::countByNotesIsStoredWithItsDifference() {
    TestDatabase tdb;
    Database& db = tdb.db();
    aDayAtTheCounter(db);
    const QDate today = QDate::currentDate();
    DrawerCount count;
    // Index 0 is the 5 000 note, index 3 the 100 and index 6 the 10, as the N5000, N100 and N10
    // columns show below.
    count.notes = {1, 0, 0, 4, 0, 0, 3}; // 5 000 + 400 + 30
    count.coins = 15;
    // 5 430 in notes plus 15 in coins.
    QCOMPARE(count.counted(), 5445.0);
    // Expected is worked out from the day itself (5 450 for PC1 with a float of 5 000). The note
    // is saved with its spaces cut off.
    const StoredDayClose c = saveDayClose(db, today, kPc1, 5000, count, QStringLiteral(" short by five "), 1);

    const QSqlRecord row = db.rows(QStringLiteral("SELECT * FROM DayClose")).first();
    QCOMPARE(row.value(QStringLiteral("CompN")).toString(), kPc1);
    QCOMPARE(row.value(QStringLiteral("N5000")).toInt(), 1);
    QCOMPARE(row.value(QStringLiteral("N100")).toInt(), 4);
    QCOMPARE(row.value(QStringLiteral("N10")).toInt(), 3);
    QCOMPARE(row.value(QStringLiteral("Coins")).toDouble(), 15.0);
    QCOMPARE(row.value(QStringLiteral("Expected")).toDouble(), 5450.0);
    QCOMPARE(row.value(QStringLiteral("Counted")).toDouble(), 5445.0);
    // Counted minus expected: 5 445 − 5 450 = −5. A shortage is negative.
    QCOMPARE(row.value(QStringLiteral("Difference")).toDouble(), -5.0);
    QCOMPARE(row.value(QStringLiteral("Note")).toString(), QStringLiteral("short by five"));
    QCOMPARE(row.value(QStringLiteral("USRID")).toInt(), 1);
    // The database's clock, not the workstation's.
    QVERIFY(qAbs(c.closedAt.secsTo(QDateTime::currentDateTime())) < 600);

    // The next day opens with what was counted, whatever is entered.
    const DayCloseFigures tomorrow = dayCloseFigures(db, today.addDays(1), kPc1, 999);
    // The 999 entered is ignored; PC1's float is the 5 445 counted at yesterday's close.
    QVERIFY(tomorrow.floatCarried);
    QCOMPARE(tomorrow.openingFloat, 5445.0);
    // PC2 was never closed, so nothing is carried and its entered float stands.
    QVERIFY(!dayCloseFigures(db, today.addDays(1), kPc2, 999).floatCarried);

    // Closing the same drawer again replaces its close; a count as one sum keeps no notes.
    DrawerCount sum;
    sum.byNotes = false;
    sum.sum = 5450;
    // The same date and drawer as before, so this replaces the first close rather than adding a
    // row.
    saveDayClose(db, today, kPc1, 5000, sum, QString(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DayClose")).toInt(), 1);
    const std::optional<StoredDayClose> again = storedDayClose(db, today, kPc1);
    QVERIFY(again);
    // The sum 5 450 equals the expected 5 450.
    QCOMPARE(again->difference, 0.0);
    // A count as one sum stores every note count as zero.
    QCOMPARE(again->count.notes[0], 0);
}

void DayCloseTest::zReportPdfHoldsEveryFigure() {
    TestDatabase tdb;
    Database& db = tdb.db();
    aDayAtTheCounter(db);
    DrawerCount count;
    count.notes = {1, 0, 0, 4, 0, 0, 3};
    count.coins = 15;
    const StoredDayClose c =
        saveDayClose(db, QDate::currentDate(), kPc1, 5000, count, QStringLiteral("short by five"), 1);

    ReportStream stream(db, dayCloseReport(c, QStringLiteral("tester")));
    // All rows must be read before book() holds the whole report.
    stream.readAll();
    const QString pdf = tdb.dir() + QStringLiteral("/z.pdf");
    QVERIFY(writeBookPdf(stream.book(), pdf, QStringLiteral("Day Close")));
    const QString text = pdfText(pdf);
    // Amounts print with thousands separators. Note denominations and counts print bare.
    const QStringList expected{
        QStringLiteral("Drawer: [ PC1 ]"),
        QStringLiteral("Opening float 5,000"),
        QStringLiteral("Cash sales to walk-in buyers 3,200"),
        QStringLiteral("Cash refunds of sale returns 1,100"),
        QStringLiteral("Payments received in cash 600"),
        QStringLiteral("Payments made in cash 2,000"),
        QStringLiteral("Cash expenses 250"),
        QStringLiteral("Expected 5,450"),
        QStringLiteral("Notes of 5000 1"),
        QStringLiteral("Notes of 100 4"),
        QStringLiteral("Notes of 10 3"),
        QStringLiteral("Coins 15"),
        QStringLiteral("Counted 5,445"),
        QStringLiteral("Difference -5"),
        QStringLiteral("Note short by five"),
    };
    for (const QString& figure : expected)
        QVERIFY2(text.contains(figure), qPrintable(figure + QStringLiteral(" missing from: ") + text));

    // The roll holds the same figures.
    const QString roll = tdb.dir() + QStringLiteral("/z-roll.pdf");
    // The roll receipt prints the same close in its own form: "5000 x 1 5,000" is denomination ×
    // count = value.
    QVERIFY(writeRollReceiptPdf(dayCloseRoll(db, c, QStringLiteral("tester"), ReceiptPaper::Roll80), roll,
                                QStringLiteral("Day Close")));
    const QString rollText = pdfText(roll);
    for (const char* figure : {"Expected 5,450", "5000 x 1 5,000", "100 x 4 400", "Coins 15", "Counted 5,445",
                               "Difference -5", "short by five"})
        QVERIFY2(rollText.contains(QLatin1String(figure)), qPrintable(QLatin1String(figure) + u' ' + rollText));
}

void DayCloseTest::closedDayAsksTheAdministratorPassword() {
    TestDatabase tdb;
    Database& db = tdb.db();
    ensureAdminPassword(db, kAdminPassword);
    const Day day = aDayAtTheCounter(db);
    const QDate today = QDate::currentDate();
    CoreWorkstation ws(kPc1);
    // Starting time for a fake clock. Only its changes matter.
    qint64 now = 1'000'000;
    // The administrator's throttle reads time from `now`. Moving `now` forward ends the wait after
    // a wrong password without sleeping.
    PasswordThrottle::administrator().clock = [&] { return now; };
    DocumentEditor ed(db, ws.session, ws.prompter, DocumentType::SaleInvoice);
    ed.clearDocument();

    // A day that is not closed asks nothing.
    ed.reopen(day.walkInSale);
    QVERIFY(ed.isEditing());
    ws.prompter.answerYes();
    ed.save();
    QCOMPARE(ws.prompter.lastText(), QStringLiteral("Record Saved"));
    QVERIFY(ws.prompter.passwords.isEmpty());

    // Closes PC1 with a zero float and an empty count. Only the stored close matters here.
    saveDayClose(db, today, kPc1, 0, DrawerCount{}, QString(), 1);
    QVERIFY(dayIsClosed(db, today, kPc1));
    QVERIFY(!dayIsClosed(db, today, kPc2));
    // A close covers its own date and drawer only.
    QVERIFY(!dayIsClosed(db, today.addDays(-1), kPc1));

    // The other desk's drawer is still open: its documents change freely.
    ws.prompter.clear();
    ed.reopen(day.otherDesk);
    QVERIFY(ed.isEditing());
    QCOMPARE(ws.prompter.messages.size(), 0);

    // A wrong password keeps the document shut.
    ed.clearDocument();
    ws.prompter.clear();
    // The prompter answers the next password box with this text.
    ws.prompter.typePassword(QStringLiteral("guess"));
    ed.reopen(day.walkInSale);
    QVERIFY(!ed.isEditing());
    // The first message is the "Closed Day" box; the refusal comes after it.
    QCOMPARE(ws.prompter.messages.first().caption, QStringLiteral("Closed Day"));
    QCOMPARE(ws.prompter.lastText(), QStringLiteral("The administrator password is not correct."));

    // The right one, once the wait after the refusal is over, reopens it; its re-post then
    // asks nothing more.
    now += PasswordThrottle::waitAfter(1);
    ws.prompter.clear();
    ws.prompter.typePassword(kAdminPassword);
    ed.reopen(day.walkInSale);
    QVERIFY(ed.isEditing());
    ws.prompter.answerYes();
    ed.save();
    QCOMPARE(ws.prompter.lastText(), QStringLiteral("Record Saved"));
    // Once the password has been given on reopening, the save asks no second time.
    QVERIFY(ws.prompter.passwords.isEmpty());

    // A document reopened before its day was closed is re-posted only with the password:
    // cancelling the box stores nothing.
    ed.reopen(day.otherDesk);
    QVERIFY(ed.isEditing());
    // A close under the empty tag covers the whole shop, so PC2's day is closed from now on too.
    saveDayClose(db, today, QString(), 0, DrawerCount{}, QString(), 1);
    QVERIFY(dayIsClosed(db, today, kPc2));
    ws.prompter.clear();
    // No password is queued, so the box that appears is cancelled.
    ed.save();
    QCOMPARE(ws.prompter.messages.size(), 1);
    QCOMPARE(ws.prompter.messages.first().caption, QStringLiteral("Closed Day"));
    // The master row's user is still 0, so the document was not re-posted.
    QCOMPARE(db.scalar(QStringLiteral("SELECT USRID FROM InvM WHERE InvNo = ?"), {day.otherDesk}).toInt(), 0);
    // Clears the refusals and the fake clock, so this state does not outlive the test.
    PasswordThrottle::administrator().accepted();
    PasswordThrottle::administrator().clock = {};
}

VELKOR_TEST_MAIN(DayCloseTest)
#include "tst_day_close.moc"
