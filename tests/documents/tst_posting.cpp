/*
 * Tests the posting of purchases, purchase returns, sales and sale returns from pending lines. The
 * helpers build lines, price them as the window does and save them under a workstation tag, then
 * call postDocument. To re-post a document, reopenDocumentLines loads its lines and header, and
 * postDocument runs again with editing, the old number and the header date set. The checks cover
 * stock quantities, device prices, party rows and ledger entries with running balances. These are
 * also checked after back-dated, corrected and moved documents and hand entries. A second
 * connection shows that pending lines belong to their tag, while duplicate checks and numbering
 * span all tags. Each test builds its own TestDatabase.
 */
#include "support/test_support.h"

#include "accounts/party_account_store.h"
#include "data/query_ops.h"
#include "documents/demo_shop.h"
#include "documents/document_kind.h"
#include "documents/imei_check.h"
#include "documents/pending_lines.h"
#include "documents/posting.h"
#include "documents/reopen.h"
#include "documents/stock_recount.h"
#include "users/password.h"

#include "data/dialect.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QThread>

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

// Tag under which the tested documents' pending lines are saved. kOther is a second workstation,
// used for setup purchases so that their lines never mix with kTag's.
const QString kTag = QStringLiteral("[ PC1 ]");
const QString kOther = QStringLiteral("[ PC2 ]");

// A nonzero itm makes the line a charger; zero makes it a handset that may carry an IMEI. net is
// not set here: priced fills it.
PendingLine line(qint64 sno, const QString& code, double qty, double cost, double sale, qint64 itm = 0,
                 const QString& imei = {}) {
    PendingLine l;
    l.sno = sno;
    l.rndt = code;
    l.pname = itm ? QStringLiteral("Charger") : QStringLiteral("Mobile Device");
    l.cmp = 1;
    l.cname = QStringLiteral("Nokia");
    l.mdid = 2;
    l.mdname = QStringLiteral("N105");
    l.qty = qty;
    l.cost = cost;
    l.sale = sale;
    l.ime1 = imei;
    // The other IMEI slots get empty, non-null strings.
    l.ime2 = l.ime3 = l.ime4 = QStringLiteral("");
    l.itm = itm;
    return l;
}

// A line as the window writes it: the amount is the line price times the quantity.
PendingLine priced(DocumentType type, PendingLine l) {
    // Purchases are priced at cost and every other kind at sale. A purchase of 5 chargers at cost
    // 300 nets 1500, while a purchase return line nets its Sale column.
    l.net = (type == DocumentType::Purchase ? l.cost : l.sale) * l.qty;
    return l;
}

// The name has blanks around it and holds an apostrophe and an ampersand, so tests can see it
// stored trimmed and as typed. User 7 is checked as the document's user.
PostingInput input(DocumentType type, qint64 party, const QString& tag = kTag) {
    PostingInput in;
    in.type = type;
    in.tag = tag;
    in.partyCode = party;
    in.name = QStringLiteral(" O'Brien & Sons ");
    in.address = QStringLiteral("Hall Road");
    in.cnic = QStringLiteral("35202");
    in.contact = QStringLiteral("0300");
    in.userId = 7;
    return in;
}

PostingResult post(Database& db, DocumentType type, qint64 party, const std::vector<PendingLine>& lines,
                   const QString& tag = kTag) {
    // Pending lines stay after posting, so the tag's earlier lines are cleared first; otherwise
    // they would join this document.
    clearPendingLines(db, type, tag);
    for (const PendingLine& l : lines)
        savePendingLine(db, type, tag, priced(type, l));
    return postDocument(db, input(type, party, tag));
}

QVariant value(Database& db, const QString& sql, const QVariantList& binds = {}) {
    return db.scalar(sql, binds);
}
qint64 count(Database& db, const QString& table) {
    // The condition is true for every row, so this counts the whole table.
    return rowCount(db, table, QStringLiteral("1 = 1"));
}
qint64 qtyOf(Database& db, const QString& code) {
    return value(db, QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = ?"), {code}).toLongLong();
}

// One step of a history: a new document, a reopened one posted again (to the same or
// another party), or an amount received or paid by hand. Documents move chargers only.
struct Step {
    enum Op { Post, Repost, Hand } op = Post;
    DocumentType type = DocumentType::SaleInvoice; // Hand: the side's sale or purchase kind
    qint64 party = 0;
    double qty = 0, price = 0; // Hand: the amount received (customer) or paid (supplier) in qty
    // The index counts every earlier step of the history, because each step, Hand ones included,
    // adds one value to the list it is looked up in.
    int doc = 0;               // Repost: the index of the Post step that made the document
    int daysBack = 0;          // Post, Hand: the entry's date before today
};
using History = QList<Step>;

// The arguments follow the field order: op, type, party, qty, price, doc, daysBack.
Step posted(DocumentType type, qint64 party, double qty, double price, int daysBack = 0) {
    return {Step::Post, type, party, qty, price, 0, daysBack};
}
Step reposted(int doc, DocumentType type, qint64 party, double qty, double price) {
    return {Step::Repost, type, party, qty, price, doc, 0};
}
// The amount travels in qty, and price stays 0.
Step byHand(DocumentType type, qint64 party, double amount, int daysBack = 0) {
    return {Step::Hand, type, party, amount, 0, 0, daysBack};
}

// A party's ledger as "serial label balance" in serial order (s, sr, p, pr + the document
// number; h by hand), then "= " and the party's stored balance.
QString ledgerOf(Database& db, PartySide side, qint64 party) {
    // Gives the side's ledger table, party table and party code column.
    const LedgerNames& n = ledgerNames(side);
    const QString trade = side == PartySide::Customer ? QStringLiteral("s") : QStringLiteral("p");
    QStringList out;
    for (const QSqlRecord& r :
         db.rows(QStringLiteral("SELECT SNO, LOC, RefNo, Balance FROM %1 WHERE %2 = ? ORDER BY SNO, EntryID")
                     .arg(n.ledger, n.code),
                 {party})) {
        // LOC 0 marks a hand entry and LOC 2 a return; anything else is the trade document. A
        // customer's sale return number 1 reads sr1, and a supplier's purchase 3 reads p3.
        const int loc = r.value(1).toInt();
        const QString label = loc == 0 ? QStringLiteral("h")
                                       : trade + (loc == 2 ? QStringLiteral("r") : QString()) + r.value(2).toString();
        // Balances are shown whole, with any fraction cut off by toLongLong.
        out << QStringLiteral("%1 %2 %3").arg(r.value(0).toLongLong()).arg(label).arg(r.value(3).toLongLong());
    }
    const qint64 balance =
        db.scalar(QStringLiteral("SELECT Balance FROM %1 WHERE %2 = ?").arg(n.party, n.code), {party}).toLongLong();
    // A party with no entries gives an empty list, so the text reads " = 0". The expected row then
    // shows two blanks after the colon.
    return out.join(QStringLiteral(", ")) + QStringLiteral(" = ") + QString::number(balance);
}

} // namespace

// Lets History be a test-data column that QFETCH can read.
Q_DECLARE_METATYPE(History)

class PostingTest : public QObject {
    Q_OBJECT
private slots:
    void kindsDifferOnlyByTheirTable();
    void pendingGridColumnsAreWhereTheEditorReadsThem();
    void purchaseStoresEveryRow();
    void saleInvoiceStoresProfitAndLedger();
    void partyRowRule_data();
    void partyRowRule();
    void purchaseFromSupplierZeroNeedsTheSupplier();
    void counterPartyCarriesNoBalance();
    void pricesAreWholeHalvesToEven_data();
    void pricesAreWholeHalvesToEven();
    void purchaseReturnPutsPricesBack();
    void ledgerAfterEveryChange_data();
    void ledgerAfterEveryChange();
    void laterDocumentKeepsTheDevicePrices_data();
    void laterDocumentKeepsTheDevicePrices();
    void repostKeepsNumberDateAndEntry_data();
    void repostKeepsNumberDateAndEntry();
    void quantityFollowsTheLinesWhateverItHeld_data();
    void quantityFollowsTheLinesWhateverItHeld();
    void failureLeavesNothingWritten();
    void pendingLinesBelongToTheirWorkstation();
    void duplicateChecksSeeEveryWorkstation();
    void twoWorkstationsGetTwoNumbers();
    void reopenTurnsNullNumbersIntoZero();
    void demoShopIsPostedData();
};

// Caption and label are compared with their stored spacing, the double blank and the trailing
// blank included. Each kind must also be found again from its window name.
void PostingTest::kindsDifferOnlyByTheirTable() {
    QCOMPARE(documentKind(DocumentType::SaleReturn).caption, QStringLiteral("Sale  Return"));
    QCOMPARE(documentKind(DocumentType::PurchaseReturn).partyCodeLabel, QStringLiteral("Supplier "));
    for (DocumentType t :
         {DocumentType::Purchase, DocumentType::PurchaseReturn, DocumentType::SaleInvoice, DocumentType::SaleReturn})
        QCOMPARE(documentKindForWindow(documentKind(t).windowName)->type, t);
}

// The editor reads the pending grid by these constants: a reordered statement must fail here.
void PostingTest::pendingGridColumnsAreWhereTheEditorReadsThem() {
    TestDatabase tdb;
    namespace C = PendingColumn;
    for (DocumentType t :
         {DocumentType::Purchase, DocumentType::PurchaseReturn, DocumentType::SaleInvoice, DocumentType::SaleReturn}) {
        const bool purchase = t == DocumentType::Purchase;
        // The grid statement is run for kTag, and only its column headers are used.
        const QStringList headers = openQuery(tdb.db(), pendingGridStatement(t), {kTag}).headers;
        // Purchase returns the line columns under their own names, the other kinds through
        // aliases. The index must match either way, and case is ignored.
        const std::pair<size_t, QString> expected[] = {{C::SNO, "SNO"},
                                                       {C::RNDT, "RNDT"},
                                                       {C::PName, purchase ? "PName" : "Product Name"},
                                                       {C::CMP, "CMP"},
                                                       {C::CName, purchase ? "CName" : "Company"},
                                                       {C::MDID, "MDID"},
                                                       {C::MDName, purchase ? "MDName" : "Model Name"},
                                                       {C::Qty, "Qty"},
                                                       {C::Cost, "Cost"},
                                                       {C::Sale, "Sale"},
                                                       {C::IME1, "IME1"},
                                                       {C::IME2, "IME2"},
                                                       {C::IME3, "IME3"},
                                                       {C::IME4, "IME4"},
                                                       {C::Net, "Net"},
                                                       {C::ITM, "ITM"}};
        // The count check catches an added or dropped column that would shift the later indexes.
        QCOMPARE(headers.size(), qsizetype(std::size(expected)));
        for (const auto& [column, name] : expected)
            QVERIFY2(headers.at(qsizetype(column)).compare(name, Qt::CaseInsensitive) == 0, qPrintable(name));
    }
}

void PostingTest::purchaseStoresEveryRow() {
    TestDatabase tdb;
    Database& db = tdb.db();
    const PostingResult r = post(db, DocumentType::Purchase, 5,
                                 {line(1, QStringLiteral("H1"), 1, 1000, 1200, 0, QStringLiteral("IMEI1")),
                                  line(2, QStringLiteral("CHG"), 5, 300, 450, 1)});
    // Numbering starts at 1. The total is 1 × 1000 for the handset plus 5 × 300 for the chargers,
    // which gives 2500.
    QCOMPARE(r.number, 1);
    QCOMPARE(r.netTotal, 2500.0);
    // A new supplier is created under the typed code, its texts trimmed and as typed.
    QCOMPARE(value(db, QStringLiteral("SELECT SName FROM Supplier WHERE SID = 5")).toString(),
             QStringLiteral("O'Brien & Sons"));
    QCOMPARE(value(db, QStringLiteral("SELECT SName FROM PurchM WHERE Crd = 1")).toString(),
             QStringLiteral("O'Brien & Sons"));
    QCOMPARE(value(db, QStringLiteral("SELECT USRID FROM PurchM WHERE Crd = 1")).toInt(), 7);
    // The charger flag reaches both the purchase line and the device row.
    QCOMPARE(value(db, QStringLiteral("SELECT ITM FROM Purchase WHERE Rndt = 'CHG'")).toInt(), 1);
    QCOMPARE(value(db, QStringLiteral("SELECT ITM FROM Devices WHERE RNDT = 'CHG'")).toInt(), 1);
    QCOMPARE(qtyOf(db, QStringLiteral("CHG")), 5);
    QCOMPARE(qtyOf(db, QStringLiteral("H1")), 1);
    // The single supplier entry has LOC 1 for a purchase, the whole amount due and nothing paid,
    // so its running balance equals the bill.
    const QSqlRecord e = db.rows(QStringLiteral("SELECT * FROM SuppAcc")).first();
    QCOMPARE(e.value(QStringLiteral("Details")).toString(), QStringLiteral("Purchase card  # :1"));
    QCOMPARE(e.value(QStringLiteral("AmtDue")).toDouble(), 2500.0);
    QCOMPARE(e.value(QStringLiteral("AmtPaid")).toDouble(), 0.0);
    QCOMPARE(e.value(QStringLiteral("LOC")).toInt(), 1);
    QCOMPARE(e.value(QStringLiteral("Balance")).toLongLong(), 2500);
    QCOMPARE(r.newBalance, 2500.0);
    // The pending lines stay for printing; a second purchase gets the next number.
    QCOMPARE(pendingTotals(db, DocumentType::Purchase, kTag).count, 2);
    // post clears the two kept lines before saving the new one.
    QCOMPARE(post(db, DocumentType::Purchase, 5, {line(1, QStringLiteral("H2"), 1, 10, 10)}).number, 2);
}

void PostingTest::saleInvoiceStoresProfitAndLedger() {
    TestDatabase tdb;
    Database& db = tdb.db();
    // Stock for the sale: one each of A and B.
    post(db, DocumentType::Purchase, 5,
         {line(1, QStringLiteral("A"), 1, 100, 120), line(2, QStringLiteral("B"), 1, 50, 60)});
    const PostingResult r = post(db, DocumentType::SaleInvoice, 12,
                                 {line(1, QStringLiteral("A"), 1, 100, 120), line(2, QStringLiteral("B"), 1, 50, 40)});
    // Profit is sale minus cost for each line. A gives 120 − 100 = 20; B, sold below cost, gives
    // 40 − 50 = −10.
    QCOMPARE(value(db, QStringLiteral("SELECT Profit FROM Invoice WHERE Rndt = 'A'")).toDouble(), 20.0);
    QCOMPARE(value(db, QStringLiteral("SELECT Profit FROM Invoice WHERE Rndt = 'B'")).toDouble(), -10.0);
    const QSqlRecord e = db.rows(QStringLiteral("SELECT * FROM CustAcc")).first();
    // The bill is 120 + 40 = 160, all still due.
    QCOMPARE(e.value(QStringLiteral("BillTot")).toDouble(), 160.0);
    QCOMPARE(e.value(QStringLiteral("AmtDue")).toDouble(), 160.0);
    QCOMPARE(e.value(QStringLiteral("AmtRec")).toDouble(), 0.0);
    QCOMPARE(e.value(QStringLiteral("Details")).toString(), QStringLiteral("Sale Inv # :1"));
    QCOMPARE(r.newBalance, 160.0);
    QCOMPARE(qtyOf(db, QStringLiteral("A")), 0);
    // The sale price charged is written back to the device row.
    QCOMPARE(value(db, QStringLiteral("SELECT Sale FROM Devices WHERE RNDT = 'B'")).toDouble(), 40.0);
    // A customer created by a sale is a regular one, with Typ 0.
    QCOMPARE(value(db, QStringLiteral("SELECT Typ FROM Customer WHERE CID = 12")).toInt(), 0);

    // The return brings it back in and lowers the customer's balance.
    const PostingResult back = post(db, DocumentType::SaleReturn, 12, {line(1, QStringLiteral("A"), 1, 100, 120)});
    QCOMPARE(qtyOf(db, QStringLiteral("A")), 1);
    // 160 − 120 returned leaves 40. The return is a LOC 2 entry with the amount received.
    QCOMPARE(back.newBalance, 40.0);
    QCOMPARE(value(db, QStringLiteral("SELECT AmtRec FROM CustAcc WHERE LOC = 2")).toDouble(), 120.0);
    QCOMPARE(value(db, QStringLiteral("SELECT Details FROM CustAcc WHERE LOC = 2")).toString(),
             QStringLiteral("Sale Return Invoice # :1"));
}

void PostingTest::partyRowRule_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<bool>("updated"); // an existing party gets the header's texts
    // A missing party is created from the header by every kind: no entry is left without its party.
    QTest::newRow("purchase 7") << int(DocumentType::Purchase) << qint64(7) << true;
    // Returns to code 0 overwrite an existing party's texts, while returns to another existing
    // code leave them untouched.
    QTest::newRow("purchase return 0") << int(DocumentType::PurchaseReturn) << qint64(0) << true;
    QTest::newRow("purchase return 7") << int(DocumentType::PurchaseReturn) << qint64(7) << false;
    QTest::newRow("sale 7") << int(DocumentType::SaleInvoice) << qint64(7) << true;
    QTest::newRow("sale return 0") << int(DocumentType::SaleReturn) << qint64(0) << true;
    QTest::newRow("sale return 7") << int(DocumentType::SaleReturn) << qint64(7) << false;
}

void PostingTest::partyRowRule() {
    QFETCH(int, type);
    QFETCH(qint64, code);
    QFETCH(bool, updated);
    TestDatabase tdb;
    Database& db = tdb.db();
    const DocumentKind& k = documentKind(DocumentType(type));
    // Two in stock, brought by a purchase whose supplier and entry are then taken away again.
    post(db, DocumentType::Purchase, 987654, {line(1, QStringLiteral("D"), 2, 10, 10, 1)}, kOther);
    db.exec(QStringLiteral("DELETE FROM SuppAcc WHERE SID = 987654"));
    db.exec(QStringLiteral("DELETE FROM Supplier WHERE SID = 987654"));
    post(db, DocumentType(type), code, {line(1, QStringLiteral("D"), 1, 10, 10, 1)});
    // Exactly one party row exists under the typed code; it is created when missing.
    QCOMPARE(rowCount(db, k.partyTable, k.partyCode + QStringLiteral(" = ?"), {code}), 1);
    QCOMPARE(value(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 NOT IN (SELECT %2 FROM %3)")
                           .arg(k.ledgerTable, k.partyCode, k.partyTable))
                 .toLongLong(),
             0);
    // One charger at 10 makes the balance 10 for kinds whose net is due, and −10 for the others.
    QCOMPARE(value(db, QStringLiteral("SELECT Balance FROM %1").arg(k.partyTable)).toDouble(),
             k.netIsDue ? 10.0 : -10.0);
    // An existing party gets its texts replaced (by the kinds that write it) and a null balance becomes 0.
    db.exec(QStringLiteral("UPDATE %1 SET Balance = NULL, Address = 'old'").arg(k.partyTable));
    post(db, DocumentType(type), code, {line(1, QStringLiteral("D"), 1, 10, 10, 1)});
    QCOMPARE(value(db, QStringLiteral("SELECT Address FROM %1").arg(k.partyTable)).toString(),
             updated ? QStringLiteral("Hall Road") : QStringLiteral("old"));
    // The second post must start from 0 rather than keep the NULL balance.
    QVERIFY(!value(db, QStringLiteral("SELECT Balance FROM %1").arg(k.partyTable)).isNull());
}

void PostingTest::purchaseFromSupplierZeroNeedsTheSupplier() {
    TestDatabase tdb;
    Database& db = tdb.db();
    const QString reason = QStringLiteral("There is no supplier with the code 0. Enter the supplier's code, please.");
    // Only a purchase from code 0 needs a stored supplier. Other codes and kinds may create their
    // party, so their refusal text is empty.
    QCOMPARE(missingPartyRefusal(db, DocumentType::Purchase, 0), reason);
    QCOMPARE(missingPartyRefusal(db, DocumentType::Purchase, 7), QString());
    QCOMPARE(missingPartyRefusal(db, DocumentType::SaleReturn, 7), QString());
    try {
        // postDocument refuses with the same text, raised as a DbError.
        post(db, DocumentType::Purchase, 0, {line(1, QStringLiteral("H1"), 1, 1000, 1200)});
        QFAIL("a purchase from no supplier was posted");
    } catch (const DbError& e) {
        QCOMPARE(e.text(), reason);
    }
    // The refusal comes before any row is written, the device row included.
    for (const char* table : {"PurchM", "Purchase", "SuppAcc", "Supplier", "Devices"})
        QCOMPARE(count(db, QString::fromLatin1(table)), 0);
    // Once supplier 0 is stored (a purchase return makes it), purchases from it are posted.
    db.exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Balance, Typ) VALUES (0, 'Zero', 0, 0)"));
    QCOMPARE(missingPartyRefusal(db, DocumentType::Purchase, 0), QString());
    // One handset at cost 1000 is now owed to supplier 0.
    QCOMPARE(post(db, DocumentType::Purchase, 0, {line(1, QStringLiteral("H1"), 1, 1000, 1200)}).newBalance, 1000.0);
}

void PostingTest::counterPartyCarriesNoBalance() {
    TestDatabase tdb;
    Database& db = tdb.db();
    // Typ 1 marks the walk-in counter party.
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Balance, Typ) VALUES (1, 'Counter', 0, 1)"));
    // Three chargers are put in stock under the other tag.
    post(db, DocumentType::Purchase, 9, {line(1, QStringLiteral("D"), 3, 10, 10, 1)}, kOther);
    const PostingResult r = post(db, DocumentType::SaleInvoice, 1, {line(1, QStringLiteral("D"), 2, 10, 15, 1)});
    // 2 × 15 = 30 is billed and received at once, so neither the entry balance nor the party
    // balance moves.
    QCOMPARE(r.newBalance, 0.0);
    // The walk-in buyer's details stay on the document; the shared counter row keeps its own.
    QCOMPARE(value(db, QStringLiteral("SELECT CName FROM Customer WHERE CID = 1")).toString(),
             QStringLiteral("Counter"));
    QCOMPARE(value(db, QStringLiteral("SELECT CName FROM InvM WHERE InvNo = ?"), {r.number}).toString(),
             QStringLiteral("O'Brien & Sons"));
    QCOMPARE(value(db, QStringLiteral("SELECT Address FROM InvM WHERE InvNo = ?"), {r.number}).toString(),
             QStringLiteral("Hall Road"));
    // Posting does not turn the counter row into a regular customer.
    QCOMPARE(value(db, QStringLiteral("SELECT Typ FROM Customer WHERE CID = 1")).toInt(), 1);
    const QSqlRecord e = db.rows(QStringLiteral("SELECT * FROM CustAcc")).first();
    QCOMPARE(e.value(QStringLiteral("BillTot")).toDouble(), 30.0);
    QCOMPARE(e.value(QStringLiteral("AmtDue")).toDouble(), e.value(QStringLiteral("AmtRec")).toDouble());
    QCOMPARE(e.value(QStringLiteral("Balance")).toLongLong(), 0);
}

void PostingTest::pricesAreWholeHalvesToEven_data() {
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("stored");
    // Whole units, with halves going to the even neighbour: 99.5 and 100.5 both give 100, and
    // 101.5 gives 102.
    QTest::newRow("99.5") << 99.5 << 100.0;
    QTest::newRow("100.5") << 100.5 << 100.0;
    QTest::newRow("101.5") << 101.5 << 102.0;
    QTest::newRow("100.4") << 100.4 << 100.0;
}

void PostingTest::pricesAreWholeHalvesToEven() {
    QFETCH(double, cost);
    QFETCH(double, stored);
    TestDatabase tdb;
    Database& db = tdb.db();
    post(db, DocumentType::Purchase, 1, {line(1, QStringLiteral("D"), 1, cost, 200)});
    // Only the device row is rounded; the purchase line keeps the cost as typed.
    QCOMPARE(value(db, QStringLiteral("SELECT Cost FROM Devices")).toDouble(), stored);
    QCOMPARE(value(db, QStringLiteral("SELECT Cost FROM Purchase")).toDouble(), cost);
}

void PostingTest::purchaseReturnPutsPricesBack() {
    TestDatabase tdb;
    Database& db = tdb.db();
    post(db, DocumentType::Purchase, 3, {line(1, QStringLiteral("D"), 1, 100, 120)});
    // A return line holds the device's sale price in Cost and the price it goes back at in Sale.
    post(db, DocumentType::PurchaseReturn, 3, {line(1, QStringLiteral("D"), 1, 120, 100)});
    // The return's Sale goes back as the device cost (100) and its Cost as the device sale price
    // (120), as first bought.
    QCOMPARE(value(db, QStringLiteral("SELECT Cost FROM Devices")).toDouble(), 100.0);
    QCOMPARE(value(db, QStringLiteral("SELECT Sale FROM Devices")).toDouble(), 120.0);
    QCOMPARE(qtyOf(db, QStringLiteral("D")), 0);
    // The supplier pays back 1 × 100, the line's Sale, so 100 owed − 100 = 0.
    QCOMPARE(value(db, QStringLiteral("SELECT AmtPaid FROM SuppAcc WHERE LOC = 2")).toDouble(), 100.0);
    QCOMPARE(value(db, QStringLiteral("SELECT Balance FROM Supplier WHERE SID = 3")).toLongLong(), 0);
}

void PostingTest::ledgerAfterEveryChange_data() {
    using T = DocumentType;
    QTest::addColumn<History>("history");
    QTest::addColumn<QStringList>("ledgers"); // "C12: ..." or "S5: ..." as ledgerOf shows them
    // Customer 1 and supplier 1 are walk-in (counter) parties. Chargers come from supplier 90.
    QTest::newRow("return corrected to a zero balance")
        << History{posted(T::SaleInvoice, 12, 10, 100), posted(T::SaleReturn, 12, 4, 100),
                   posted(T::SaleInvoice, 12, 5, 100), reposted(1, T::SaleReturn, 12, 10, 100)}
        << QStringList{"C12: 1 s1 1000, 2 sr1 0, 3 s2 500 = 500"};
    // Purchase number 1 goes to the setup purchase from supplier 90, so this history's purchases
    // start at p2 while returns start at pr1.
    QTest::newRow("purchase return corrected to a zero balance")
        << History{posted(T::Purchase, 5, 10, 100), posted(T::PurchaseReturn, 5, 4, 100),
                   posted(T::Purchase, 5, 5, 100), reposted(1, T::PurchaseReturn, 5, 10, 100)}
        << QStringList{"S5: 1 p2 1000, 2 pr1 0, 3 p3 500 = 500"};
    // Traced: return 3 gives −300, sale s2 of 2 × 100 gives −100, and the re-posted s1, now 3 ×
    // 100, gives 200. The expected serials put s1 after s2.
    QTest::newRow("sale corrected to a zero balance")
        << History{posted(T::SaleReturn, 12, 3, 100), posted(T::SaleInvoice, 12, 1, 100),
                   posted(T::SaleInvoice, 12, 2, 100), reposted(1, T::SaleInvoice, 12, 3, 100)}
        << QStringList{"C12: 1 sr1 -300, 2 s2 -100, 3 s1 200 = 200"};
    // The 600 received three days back is expected at serial 1, before today's sale: −600 + 1000 =
    // 400. The return re-posted as 4 brings the balance to 0, and s2 adds 200.
    QTest::newRow("corrected after a back-dated hand entry")
        << History{posted(T::SaleInvoice, 12, 10, 100), byHand(T::SaleInvoice, 12, 600, 3),
                   posted(T::SaleReturn, 12, 3, 100), posted(T::SaleInvoice, 12, 2, 100),
                   reposted(2, T::SaleReturn, 12, 4, 100)}
        << QStringList{"C12: 1 h -600, 2 s1 400, 3 sr1 0, 4 s2 200 = 200"};
    // Dates run 5, 4, 2 and 1 days back. The return re-posted as 3 × 100 keeps its serial and
    // cancels the 300 bought. s3 adds 200, and the 400 paid by hand leaves −200.
    QTest::newRow("back-dated document corrected")
        << History{posted(T::Purchase, 5, 3, 100, 5), posted(T::PurchaseReturn, 5, 1, 100, 4),
                   posted(T::Purchase, 5, 2, 100, 2), byHand(T::Purchase, 5, 400, 1),
                   reposted(1, T::PurchaseReturn, 5, 3, 100)}
        << QStringList{"S5: 1 p2 300, 2 pr1 0, 3 p3 200, 4 h -200 = -200"};
    // p3 leaves supplier 5, who keeps only p2's 10. It is added last on supplier 6: −30 + 100 =
    // 70, then 70 + 3 × 10 = 100.
    QTest::newRow("purchase moved to another supplier")
        << History{posted(T::Purchase, 5, 1, 10), posted(T::Purchase, 5, 3, 10), posted(T::PurchaseReturn, 6, 3, 10),
                   posted(T::Purchase, 6, 10, 10), reposted(1, T::Purchase, 6, 3, 10)}
        << QStringList{"S5: 1 p2 10 = 10", "S6: 1 pr1 -30, 2 p4 70, 3 p3 100 = 100"};
    // Supplier 5's serials close up after p3 leaves: p4 moves from 3 to 2, and its balance drops
    // from 600 to 400. On supplier 6, p3 re-posted as 2 × 100 comes after p5: 70 + 200 = 270.
    QTest::newRow("purchase moved away from a supplier")
        << History{posted(T::Purchase, 5, 1, 100), posted(T::Purchase, 5, 2, 100), posted(T::Purchase, 5, 3, 100),
                   posted(T::Purchase, 6, 1, 70), reposted(1, T::Purchase, 6, 2, 100)}
        << QStringList{"S5: 1 p2 100, 2 p4 400 = 400", "S6: 1 p5 70, 2 p3 270 = 270"};
    // Customer 13 goes −400 and then back to 0 before the return leaves, so s3 alone gives 400. On
    // customer 12 the return comes last: 500 − 400 = 100.
    QTest::newRow("return moved to another customer, through zero")
        << History{posted(T::SaleInvoice, 12, 4, 100), posted(T::SaleReturn, 13, 4, 100),
                   posted(T::SaleInvoice, 12, 1, 100), posted(T::SaleInvoice, 13, 4, 100),
                   reposted(1, T::SaleReturn, 12, 4, 100)}
        << QStringList{"C12: 1 s1 400, 2 s2 500, 3 sr1 100 = 100", "C13: 1 s3 400 = 400"};
    // The return of 4 goes to walk-in customer 1, whose entries all stay at 0. Customer 12 is left
    // with 1000 + 500 = 1500.
    const History toWalkIn{posted(T::SaleInvoice, 12, 10, 100), posted(T::SaleReturn, 12, 4, 100),
                           posted(T::SaleInvoice, 1, 2, 100), posted(T::SaleInvoice, 12, 5, 100),
                           reposted(1, T::SaleReturn, 1, 4, 100)};
    QTest::newRow("return moved to walk-in")
        << toWalkIn << QStringList{"C12: 1 s1 1000, 2 s3 1500 = 1500", "C1: 1 s2 0, 2 sr1 0 = 0"};
    // Moved back, the return comes last on customer 12: 1500 − 400 = 1100. Walk-in keeps only s2.
    QTest::newRow("return moved to walk-in and back")
        << toWalkIn + History{reposted(1, T::SaleReturn, 12, 4, 100)}
        << QStringList{"C12: 1 s1 1000, 2 s3 1500, 3 sr1 1100 = 1100", "C1: 1 s2 0 = 0"};
    // With its only entry gone, the walk-in ledger is empty and reads "C1:  = 0".
    QTest::newRow("walk-in return moved to a customer")
        << History{posted(T::SaleInvoice, 12, 10, 100), posted(T::SaleReturn, 1, 10, 100),
                   posted(T::SaleInvoice, 12, 5, 100), reposted(1, T::SaleReturn, 12, 10, 100)}
        << QStringList{"C12: 1 s1 1000, 2 s2 1500, 3 sr1 500 = 500", "C1:  = 0"};
    // Step 1 is walk-in purchase p3. It is moved to supplier 5 as 3 × 100, then re-posted there as
    // 2 × 100, ending at 300 + 200 = 500.
    QTest::newRow("walk-in purchase moved to a supplier, then corrected")
        << History{posted(T::Purchase, 5, 5, 100), posted(T::Purchase, 1, 3, 100), posted(T::PurchaseReturn, 5, 2, 100),
                   reposted(1, T::Purchase, 5, 3, 100), reposted(1, T::Purchase, 5, 2, 100)}
        << QStringList{"S5: 1 p2 500, 2 pr1 300, 3 p3 500 = 500", "S1:  = 0"};
    // The −1 step rewrites the 400 hand entry to 1000, dated today. s1 re-posted as 9 × 100 is
    // then expected last: −1000, +500, +900.
    QTest::newRow("hand entry corrected to a zero balance, then a sale corrected")
        << History{posted(T::SaleInvoice, 12, 10, 100), byHand(T::SaleInvoice, 12, 400),
                   posted(T::SaleInvoice, 12, 5, 100), byHand(T::SaleInvoice, 12, 1000, -1),
                   reposted(0, T::SaleInvoice, 12, 9, 100)}
        << QStringList{"C12: 1 h -1000, 2 s2 -500, 3 s1 400 = 400"};
}

// Each history ends with every entry's serial and running balance and the party's balance
// worked out by hand.
void PostingTest::ledgerAfterEveryChange() {
    QFETCH(History, history);
    QFETCH(QStringList, ledgers);
    TestDatabase tdb;
    Database& db = tdb.db();
    // Code 1 on each side is stored beforehand as a walk-in party, with Typ 1.
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Balance, Typ) VALUES (1, 'Counter Sale', 0, 1)"));
    db.exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Balance, Typ) VALUES (1, 'Counter Purchase', 0, 1)"));
    // 1000 chargers from supplier 90 cover every later sale. This setup purchase takes purchase
    // number 1.
    post(db, DocumentType::Purchase, 90, {line(1, QStringLiteral("CHG"), 1000, 10, 10, 1)}, kOther);
    const QDate today = QDate::currentDate();
    std::vector<qint64> numbers;
    // Id of the last saved hand entry, used by a step that rewrites it.
    std::optional<qint64> lastHand;
    for (const Step& s : history) {
        // Each step moves one line of CHG, at the step's price as both cost and sale.
        const std::vector<PendingLine> lines{line(1, QStringLiteral("CHG"), s.qty, s.price, s.price, 1)};
        if (s.op == Step::Post) {
            clearPendingLines(db, s.type, kTag);
            savePendingLine(db, s.type, kTag, priced(s.type, lines.front()));
            PostingInput in = input(s.type, s.party);
            // The ledger entry's date; the master row is set to the same date just below.
            in.ledgerDate = today.addDays(-s.daysBack);
            numbers.push_back(postDocument(db, in).number);
            // A document of an earlier day, as the window would have posted it then.
            const DocumentKind& k = documentKind(s.type);
            db.exec(QStringLiteral("UPDATE %1 SET Dat = ? WHERE %2 = ?").arg(k.masterTable, k.numberColumn),
                    {in.ledgerDate, numbers.back()});
        } else if (s.op == Step::Repost) {
            // doc indexes this list, which holds one value per step.
            const qint64 number = numbers.at(size_t(s.doc));
            // Fills kTag's pending lines with the document's lines and returns its header, whose
            // date the re-post keeps.
            const std::optional<ReopenedHeader> h = reopenDocumentLines(db, s.type, number, kTag);
            QVERIFY(h);
            // The reopened lines are replaced by the step's line.
            clearPendingLines(db, s.type, kTag);
            savePendingLine(db, s.type, kTag, priced(s.type, lines.front()));
            PostingInput in = input(s.type, s.party);
            in.editing = true;
            in.number = number;
            in.ledgerDate = h->date;
            postDocument(db, in);
            // Pushed again so that later doc indexes stay aligned with step positions.
            numbers.push_back(number);
        } else {
            // A negative daysBack rewrites the last hand entry with this amount.
            const PartySide side = documentKind(s.type).side;
            HandEntry e;
            // With an entry id, the save rewrites that entry instead of adding one.
            if (s.daysBack < 0)
                e.entryId = lastHand;
            e.serial = nextEntrySerial(db, side, s.party);
            e.party = s.party;
            e.details = QStringLiteral("By hand");
            // A customer's amount is a recovery and a supplier's is a payment; the other field
            // stays 0.
            e.recovery = side == PartySide::Customer ? s.qty : 0;
            e.payments = side == PartySide::Supplier ? s.qty : 0;
            // max keeps a rewriting step, with daysBack −1, on today's date.
            lastHand = saveHandEntry(db, side, e, today.addDays(-std::max(s.daysBack, 0)));
            // 0 holds this step's place in the list.
            numbers.push_back(0);
        }
    }
    for (const QString& expected : ledgers) {
        // The side comes from the first letter, and the party code from the digits between it and
        // the colon.
        const PartySide side = expected.startsWith(u'C') ? PartySide::Customer : PartySide::Supplier;
        const QString code = expected.section(u':', 0, 0);
        QCOMPARE(code + QStringLiteral(": ") + ledgerOf(db, side, code.mid(1).toLongLong()), expected);
    }
}

void PostingTest::laterDocumentKeepsTheDevicePrices_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("sale");
    QTest::addColumn<double>("stockAtCost");
    QTest::addColumn<bool>("sameDay"); // all three documents on one day, an hour apart
    for (bool sameDay : {false, true}) {
        const QString day = sameDay ? QStringLiteral(", one day") : QString();
        // In the same-day pass each name gets ", one day", so the row names stay unique.
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QString::fromLatin1(name) + day));
        };
        // After the buy-back, the single handset is in stock at cost 700, which is the stock
        // value. Only the new sale empties it to 0.
        row("bought back, nothing more") << "none" << 700.0 << 800.0 << 700.0 << sameDay;
        row("old sale re-posted unchanged") << "old sale" << 700.0 << 800.0 << 700.0 << sameDay;
        row("old sale re-posted at a new price") << "old sale at 1050" << 700.0 << 800.0 << 700.0 << sameDay;
        row("first purchase re-posted unchanged") << "first purchase" << 700.0 << 800.0 << 700.0 << sameDay;
        // Re-posting the newest document with new prices moves the device to those prices.
        row("buy-back re-posted at corrected prices") << "buy-back at 750/850" << 750.0 << 850.0 << 750.0 << sameDay;
        row("new sale") << "new sale at 950" << 700.0 << 950.0 << 0.0 << sameDay;
    }
}

// A handset bought at 900/1000 three days (or three hours) ago, sold two days (hours) ago and
// bought back at 700/800 yesterday (an hour ago). Its row keeps the prices of the newest
// document that holds it.
void PostingTest::laterDocumentKeepsTheDevicePrices() {
    QFETCH(QString, change);
    QFETCH(double, cost);
    QFETCH(double, sale);
    QFETCH(double, stockAtCost);
    QFETCH(bool, sameDay);
    TestDatabase tdb;
    Database& db = tdb.db();
    const QDate today = QDate::currentDate();
    const QString imei = QStringLiteral("356789012345678");
    // Posts handset H1 and back-dates the master. daysBack 3, 2 and 1 become 12:00, 13:00 and
    // 14:00. In the same-day pass every date is yesterday, so only the times order the documents.
    auto postOn = [&](DocumentType type, qint64 party, double lineCost, double lineSale, int daysBack) {
        const qint64 number =
            post(db, type, party, {line(1, QStringLiteral("H1"), 1, lineCost, lineSale, 0, imei)}).number;
        const DocumentKind& k = documentKind(type);
        db.exec(QStringLiteral("UPDATE %1 SET Dat = ?, STime = ? WHERE %2 = ?").arg(k.masterTable, k.numberColumn),
                {today.addDays(sameDay ? -1 : -daysBack), QTime(15 - daysBack, 0), number});
        return number;
    };
    // With no replacement, the reopened lines are posted again as they were.
    auto repost = [&](DocumentType type, qint64 number, qint64 party, std::optional<PendingLine> replacement) {
        const std::optional<ReopenedHeader> h = reopenDocumentLines(db, type, number, kTag);
        QVERIFY(h);
        if (replacement) {
            clearPendingLines(db, type, kTag);
            savePendingLine(db, type, kTag, priced(type, *replacement));
        }
        PostingInput in = input(type, party);
        in.editing = true;
        in.number = number;
        in.ledgerDate = h->date;
        postDocument(db, in);
    };
    const qint64 firstPurchase = postOn(DocumentType::Purchase, 5, 900, 1000, 3);
    const qint64 oldSale = postOn(DocumentType::SaleInvoice, 12, 900, 1000, 2);
    // The buy-back is the newest document, by date or, on one day, by time.
    const qint64 buyBack = postOn(DocumentType::Purchase, 6, 700, 800, 1);
    if (change == "old sale")
        repost(DocumentType::SaleInvoice, oldSale, 12, std::nullopt);
    else if (change == "old sale at 1050")
        repost(DocumentType::SaleInvoice, oldSale, 12, line(1, QStringLiteral("H1"), 1, 900, 1050, 0, imei));
    else if (change == "first purchase")
        repost(DocumentType::Purchase, firstPurchase, 5, std::nullopt);
    else if (change == "buy-back at 750/850")
        repost(DocumentType::Purchase, buyBack, 6, line(1, QStringLiteral("H1"), 1, 750, 850, 0, imei));
    else if (change == "new sale at 950")
        post(db, DocumentType::SaleInvoice, 13, {line(1, QStringLiteral("H1"), 1, 700, 950, 0, imei)});
    QCOMPARE(value(db, QStringLiteral("SELECT Cost FROM Devices WHERE RNDT = 'H1'")).toDouble(), cost);
    QCOMPARE(value(db, QStringLiteral("SELECT Sale FROM Devices WHERE RNDT = 'H1'")).toDouble(), sale);
    QCOMPARE(value(db, QStringLiteral("SELECT IME1 FROM Devices WHERE RNDT = 'H1'")).toString(), imei);
    // Stock value over devices in stock: 1 × 700 after the buy-back.
    QCOMPARE(value(db, QStringLiteral("SELECT COALESCE(SUM(Qty * Cost), 0) FROM Devices WHERE Qty > 0")).toDouble(),
             stockAtCost);
    // Every document shares one device row, found by its code.
    QCOMPARE(count(db, QStringLiteral("Devices")), 1);
}

void PostingTest::repostKeepsNumberDateAndEntry_data() {
    QTest::addColumn<int>("type");
    for (DocumentType t :
         {DocumentType::Purchase, DocumentType::PurchaseReturn, DocumentType::SaleInvoice, DocumentType::SaleReturn})
        QTest::newRow(qPrintable(documentKind(t).windowName)) << int(t);
}

void PostingTest::repostKeepsNumberDateAndEntry() {
    QFETCH(int, type);
    const DocumentType t = DocumentType(type);
    const DocumentKind& k = documentKind(t);
    TestDatabase tdb;
    Database& db = tdb.db();
    // Four of each came in earlier; the document under test moves 2 of A and 3 of B.
    post(db, DocumentType::Purchase, 9,
         {line(1, QStringLiteral("A"), 4, 10, 10, 1), line(2, QStringLiteral("B"), 4, 10, 10, 1)}, kOther);
    const qint64 number =
        post(db, t, 9, {line(1, QStringLiteral("A"), 2, 10, 10, 1), line(2, QStringLiteral("B"), 3, 10, 10, 1)}).number;
    // Purchases and sale returns bring stock in; the other two kinds take it out.
    const int sign = t == DocumentType::Purchase || t == DocumentType::SaleReturn ? 1 : -1;
    QCOMPARE(qtyOf(db, QStringLiteral("A")), 4 + sign * 2);
    const QString byNumber = k.numberColumn + QStringLiteral(" = ?");
    // Moves the document to a fixed earlier day and time, which the re-post must keep.
    db.exec(QStringLiteral("UPDATE %1 SET Dat = ?, STime = ? WHERE %2").arg(k.masterTable, byNumber),
            {QDate(2024, 3, 5), QTime(9, 15, 0), number});
    // Row counts before the re-post, which must add no master or ledger row.
    const qint64 masters = count(db, k.masterTable), ledger = count(db, k.ledgerTable);

    const std::optional<ReopenedHeader> h = reopenDocumentLines(db, t, number, kTag);
    QVERIFY(h);
    QCOMPARE(h->date, QDate(2024, 3, 5));
    QCOMPARE(h->name, QStringLiteral("O'Brien & Sons"));
    // Reopening brings back both lines, with A first.
    QCOMPARE(pendingTotals(db, t, kTag).count, 2);
    QCOMPARE(pendingLines(db, t, kTag).front().rndt, QStringLiteral("A"));
    // Drops A, so the re-post holds only 3 × 10 of B.
    deletePendingLine(db, t, kTag, pendingLines(db, t, kTag).front().sno);
    PostingInput in = input(t, 9);
    in.editing = true;
    in.number = number;
    in.ledgerDate = h->date;
    const PostingResult r = postDocument(db, in);
    QCOMPARE(r.number, number);
    QCOMPARE(count(db, k.masterTable), masters);
    QCOMPARE(count(db, k.ledgerTable), ledger);
    QCOMPARE(rowCount(db, k.lineTable, byNumber, {number}), 1);
    // The multi-argument arg fills all three places in one pass and does not rescan the inserted
    // "%1". That "%1" stays as the slot for the column name.
    const QString master = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg("%1", k.masterTable, byNumber);
    QCOMPARE(Dialect::readDate(value(db, master.arg("Dat"), {number})), QDate(2024, 3, 5));
    QCOMPARE(Dialect::readTime(value(db, master.arg("STime"), {number})), QTime(9, 15, 0));
    const QString entry = QStringLiteral("SELECT %1 FROM %2 WHERE RefNo = ? AND LOC = ?").arg("%1", k.ledgerTable);
    QCOMPARE(Dialect::readDate(value(db, entry.arg("Dat"), {number, int(k.ledgerLoc)})), QDate(2024, 3, 5));
    // 3 × 10 = 30 once A's line is gone.
    QCOMPARE(value(db, entry.arg("BillTot"), {number, int(k.ledgerLoc)}).toDouble(), 30.0);
    // The removed line's device follows the documents that remain.
    QCOMPARE(qtyOf(db, QStringLiteral("A")), 4);
    QCOMPARE(qtyOf(db, QStringLiteral("B")), 4 + sign * 3);
}

void PostingTest::quantityFollowsTheLinesWhateverItHeld_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("before");
    QTest::addColumn<qint64>("expected"); // before the kind's sign of the 2 units moved
    for (DocumentType t :
         {DocumentType::Purchase, DocumentType::PurchaseReturn, DocumentType::SaleInvoice, DocumentType::SaleReturn}) {
        const QString kind = documentKind(t).windowName + u' ';
        // Even with 50 written by hand or a recount due, the quantity is the 10 the lines hold. A
        // purchase line changed to 12 gives 12.
        QTest::newRow(qPrintable(kind + "quantity written by hand")) << int(t) << "quantity written by hand" << 10LL;
        QTest::newRow(qPrintable(kind + "line changed by hand")) << int(t) << "line changed by hand" << 12LL;
        QTest::newRow(qPrintable(kind + "full recount due")) << int(t) << "full recount due" << 10LL;
        QTest::newRow(qPrintable(kind + "in stock")) << int(t) << "in stock" << 10LL;
        // Device N starts at 0, so its rows appear only for kinds that bring stock in.
        if (documentKind(t).stockSign > 0) {
            QTest::newRow(qPrintable(kind + "on no document")) << int(t) << "on no document" << 0LL;
            QTest::newRow(qPrintable(kind + "only line removed")) << int(t) << "only line removed" << 0LL;
        }
    }
}

// Ten chargers A came in; before a save moves 2 of them, their quantity or line was changed
// behind the program's back, or every quantity awaits the board's full recount. Charger N is
// on no document: the 7 written on it by hand go at login. The save leaves what a full
// recount gives.
void PostingTest::quantityFollowsTheLinesWhateverItHeld() {
    QFETCH(int, type);
    QFETCH(QString, before);
    QFETCH(qint64, expected);
    const DocumentType t = DocumentType(type);
    TestDatabase tdb;
    Database& db = tdb.db();
    post(db, DocumentType::Purchase, 9, {line(1, QStringLiteral("A"), 10, 10, 10, 1)}, kOther);
    // N is entered by hand with 7, with no document behind it.
    db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, ITM, Qty) VALUES ('N', 'Charger', 1, 7)"));
    recountChangedStock(db); // as at login
    // The recount sets N to what its documents hold, which is nothing.
    QCOMPARE(qtyOf(db, QStringLiteral("N")), 0);
    if (before == "quantity written by hand" || before == "full recount due")
        db.exec(QStringLiteral("UPDATE Devices SET Qty = 50 WHERE RNDT = 'A'"));
    if (before == "line changed by hand")
        db.exec(QStringLiteral("UPDATE Purchase SET Qty = 12 WHERE Rndt = 'A'"));
    if (before == "full recount due") {
        // Empties the list of changed devices and leaves only a row with a NULL code, which the
        // checks below expect to outlive the save.
        db.exec(QStringLiteral("DELETE FROM StockChanged"));
        db.exec(QStringLiteral("INSERT INTO StockChanged (RNDT) VALUES (NULL)"));
    }
    const QString code = before == "on no document" || before == "only line removed" ? "N" : "A";
    // Moves 2 of A, or 2 of N in the N rows.
    const qint64 number = post(db, t, 9, {line(1, code, 2, 10, 10, 1)}).number;
    if (before == "only line removed") {
        // The re-post leaves N on no document: it holds nothing.
        post(db, t, 9, {line(1, QStringLiteral("A"), 2, 10, 10, 1)});
        QVERIFY(reopenDocumentLines(db, t, number, kTag));
        // Adds 1 of A to the reopened first document.
        savePendingLine(db, t, kTag, priced(t, line(2, QStringLiteral("A"), 1, 10, 10, 1)));
        // N's line, by the number it took among every workstation's lines.
        for (const PendingLine& l : pendingLines(db, t, kTag))
            if (l.rndt == QStringLiteral("N"))
                deletePendingLine(db, t, kTag, l.sno);
        QCOMPARE(pendingLines(db, t, kTag).size(), size_t(1));
        PostingInput in = input(t, 9);
        in.editing = true;
        in.number = number;
        postDocument(db, in);
        // 2 of A from the second document plus 1 from the re-posted first: 10 + 3 × sign.
        QCOMPARE(qtyOf(db, QStringLiteral("A")), 10 + 3 * documentKind(t).stockSign);
    }
    // After the re-post, N is on no document, so it holds its expected 0 with nothing added.
    QCOMPARE(qtyOf(db, code), expected + (before == "only line removed" ? 0 : 2 * documentKind(t).stockSign));
    // No device is left marked as changed.
    QVERIFY(!value(db, QStringLiteral("SELECT 1 FROM StockChanged WHERE RNDT IS NOT NULL")).isValid());
    QCOMPARE(value(db, QStringLiteral("SELECT 1 FROM StockChanged WHERE RNDT IS NULL")).isValid(),
             before == "full recount due");
    // A full recount must change nothing, because the stored quantities already match what the
    // lines give.
    const QString stored = test::deviceQuantities(db);
    recountStock(db);
    QCOMPARE(test::deviceQuantities(db), stored);
}

void PostingTest::failureLeavesNothingWritten() {
    TestDatabase tdb;
    Database& db = tdb.db();
    // Device A is in stock at sale price 120.
    post(db, DocumentType::Purchase, 2, {line(1, QStringLiteral("A"), 1, 100, 120)});
    // The ledger entry is written after every other row: make it fail there.
    db.exec(QStringLiteral("ALTER TABLE CustAcc RENAME TO CustAccAway"));
    clearPendingLines(db, DocumentType::SaleInvoice, kTag);
    savePendingLine(db, DocumentType::SaleInvoice, kTag,
                    priced(DocumentType::SaleInvoice, line(1, QStringLiteral("A"), 1, 100, 150)));
    // Customer 9 does not exist, so the failed post would also have created it.
    QVERIFY_THROWS_EXCEPTION(DbError, postDocument(db, input(DocumentType::SaleInvoice, 9)));
    QCOMPARE(count(db, QStringLiteral("Customer")), 0);
    QCOMPARE(count(db, QStringLiteral("InvM")), 0);
    QCOMPARE(count(db, QStringLiteral("Invoice")), 0);
    // Neither the quantity nor the sale price 150 reached the device row.
    QCOMPARE(qtyOf(db, QStringLiteral("A")), 1);
    QCOMPARE(value(db, QStringLiteral("SELECT Sale FROM Devices")).toDouble(), 120.0);
    // The pending line survives, ready for another try.
    QCOMPARE(pendingTotals(db, DocumentType::SaleInvoice, kTag).count, 1);
    // The failed post left no transaction open on the connection.
    QVERIFY(!db.inTransaction());
}

void PostingTest::pendingLinesBelongToTheirWorkstation() {
    TestDatabase tdb;
    // A second connection to the same database, acting as another workstation.
    std::unique_ptr<Database> other = tdb.connectAgain();
    Database& db = tdb.db();
    const DocumentType t = DocumentType::SaleInvoice;
    auto add = [&](Database& d, const QString& tag, const QString& code, double sale) {
        // nextPendingLineNumber counts the lines of every tag, so the two workstations take 1, 2,
        // 3 and 4 between them.
        PendingLine l = priced(t, line(nextPendingLineNumber(d, t), code, 1, 10, sale));
        savePendingLine(d, t, tag, l);
    };
    add(db, kTag, QStringLiteral("A"), 100);     // 1
    add(*other, kOther, QStringLiteral("X"), 7); // 2
    add(db, kTag, QStringLiteral("B"), 200);     // 3
    add(db, kTag, QStringLiteral("C"), 300);     // 4
    // kTag's three lines: 100 + 200 + 300 = 600.
    QCOMPARE(pendingTotals(db, t, kTag).count, 3);
    QCOMPARE(pendingTotals(db, t, kTag).net, 600.0);
    QCOMPARE(pendingTotals(*other, t, kOther).net, 7.0);
    // Removes B, number 3. kTag's C, numbered 4, then reads as 3, while the other workstation's X
    // keeps 2.
    deletePendingLine(db, t, kTag, 3);
    QList<qint64> numbers;
    for (const PendingLine& l : pendingLines(db, t, kTag))
        numbers << l.sno;
    QCOMPARE(numbers, (QList<qint64>{1, 3}));
    QCOMPARE(pendingLines(*other, t, kOther).front().sno, 2);
    // Sums are double precision: no single-precision rounding of large totals.
    add(db, kTag, QStringLiteral("D"), 12345678);
    // 100 + 300 + 12345678 = 12346078, compared as plainNumber prints it.
    QCOMPARE(plainNumber(pendingTotals(db, t, kTag).net), QStringLiteral("12346078"));
    // A workstation that shows a number another one has taken meanwhile gets a free one.
    savePendingLine(*other, t, kOther, priced(t, line(1, QStringLiteral("Y"), 1, 1, 1)));
    QCOMPARE(value(db, QStringLiteral("SELECT COUNT(*) FROM TempInv WHERE SNO = 1")).toInt(), 1);
    clearPendingLines(db, t, kTag);
    // Clearing kTag leaves the other workstation's X and Y.
    QCOMPARE(pendingTotals(*other, t, kOther).count, 2);
}

void PostingTest::duplicateChecksSeeEveryWorkstation() {
    TestDatabase tdb;
    std::unique_ptr<Database> other = tdb.connectAgain();
    savePendingLine(*other, DocumentType::Purchase, kOther,
                    line(1, QStringLiteral("Z"), 1, 1, 1, 0, QStringLiteral("35ABC")));
    // The lookup spans workstations: the line was saved under kOther on the other connection.
    QVERIFY(imeiOnPendingPurchase(tdb.db(), QStringLiteral("35ABC")));
    QVERIFY(imeiOnPendingPurchase(tdb.db(), QStringLiteral("35abc"))); // codes ignore case
    // A prefix of a pending IMEI is not a match.
    QVERIFY(!imeiOnPendingPurchase(tdb.db(), QStringLiteral("35AB")));
    savePendingLine(*other, DocumentType::SaleInvoice, kOther, line(1, QStringLiteral("Z"), 1, 1, 1));
    // The count is per kind, so a sale line does not count for sale returns.
    QCOMPARE(pendingLinesWithDevice(tdb.db(), DocumentType::SaleInvoice, QStringLiteral("Z")), 1);
    QCOMPARE(pendingLinesWithDevice(tdb.db(), DocumentType::SaleReturn, QStringLiteral("Z")), 0);
    const QString code = randomDeviceCode(tdb.db());
    QCOMPARE(code.size(), 20);
    QVERIFY(code.at(0).isUpper());
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Z][A-Z0-9]{19}$")).match(code).hasMatch());
}

void PostingTest::twoWorkstationsGetTwoNumbers() {
    TestDatabase tdb;
    const ConnectionTarget target = tdb.target();
    const DocumentType t = DocumentType::Purchase;
    // Both workstations forecast number 1 and post at the same moment, each on its own connection.
    std::atomic<int> failures{0};
    QList<qint64> numbers;
    // Guards numbers, which both threads append to.
    QMutex mutex;
    auto run = [&](const QString& tag, const QString& code) {
        try {
            // Each thread opens its own connection to the same target.
            Database db;
            db.open(target);
            clearPendingLines(db, t, tag);
            savePendingLine(db, t, tag, priced(t, line(1, code, 1, 10, 10)));
            // Both threads see number 1 as next, so the posting itself must hand out 1 and 2.
            const qint64 n = postDocument(db, input(t, 4, tag)).number;
            QMutexLocker lock(&mutex);
            numbers << n;
        } catch (const DbError&) {
            ++failures;
        }
    };
    QThread* a = QThread::create(run, kTag, QStringLiteral("A"));
    QThread* b = QThread::create(run, kOther, QStringLiteral("B"));
    a->start();
    b->start();
    a->wait();
    b->wait();
    // The threads are deleted only after wait has returned.
    delete a;
    delete b;
    QCOMPARE(failures.load(), 0);
    std::sort(numbers.begin(), numbers.end());
    QCOMPARE(numbers, (QList<qint64>{1, 2}));
    // Two purchases of 1 × 10 from supplier 4: two lines, two entries and a balance of 20.
    QCOMPARE(count(tdb.db(), QStringLiteral("Purchase")), 2);
    QCOMPARE(count(tdb.db(), QStringLiteral("SuppAcc")), 2);
    QCOMPARE(value(tdb.db(), QStringLiteral("SELECT Balance FROM Supplier WHERE SID = 4")).toLongLong(), 20);
}

void PostingTest::reopenTurnsNullNumbersIntoZero() {
    TestDatabase tdb;
    Database& db = tdb.db();
    // A device that never came through a purchase has no ITM.
    db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, Qty) VALUES ('OLD', 'Old set', 0)"));
    // A sale return to party 0, which the post creates; it takes sale-return number 1.
    post(db, DocumentType::SaleReturn, 0, {line(1, QStringLiteral("OLD"), 1, 10, 15)});
    const std::optional<ReopenedHeader> h = reopenDocumentLines(db, DocumentType::SaleReturn, 1, kTag);
    QVERIFY(h);
    const std::vector<PendingLine> lines = pendingLines(db, DocumentType::SaleReturn, kTag);
    QCOMPARE(lines.size(), size_t(1));
    // A NULL ITM reopens as 0. The pending row also holds CMP 1 from the line and an empty IME2.
    QCOMPARE(lines.front().itm, 0);
    QCOMPARE(value(db, QStringLiteral("SELECT COUNT(*) FROM TempSR WHERE ITM = 0 AND CMP = 1 AND IME2 = ''")).toInt(),
             1);
    // There is no document 99, so nothing is returned. The next check shows kTag's sale-return
    // lines are left empty even so.
    QVERIFY(!reopenDocumentLines(db, DocumentType::SaleReturn, 99, kTag));
    QCOMPARE(pendingTotals(db, DocumentType::SaleReturn, kTag).count, 0);
}

void PostingTest::demoShopIsPostedData() {
    TestDatabase tdb;
    Database& db = tdb.db();
    createDemoShop(db);
    const qint64 purchases = count(db, QStringLiteral("PurchM"));
    QVERIFY(purchases >= 1);
    // A second call adds no purchases.
    createDemoShop(db);
    QCOMPARE(count(db, QStringLiteral("PurchM")), purchases);
    QVERIFY(count(db, QStringLiteral("InvM")) >= 1);
    // Exactly one walk-in party on each side, plus at least one regular party.
    QCOMPARE(value(db, QStringLiteral("SELECT COUNT(*) FROM Customer WHERE Typ = 1")).toInt(), 1);
    QCOMPARE(value(db, QStringLiteral("SELECT COUNT(*) FROM Supplier WHERE Typ = 1")).toInt(), 1);
    QVERIFY(value(db, QStringLiteral("SELECT COUNT(*) FROM Customer WHERE Typ = 0")).toInt() >= 1);
    QVERIFY(value(db, QStringLiteral("SELECT COUNT(*) FROM Supplier WHERE Typ = 0")).toInt() >= 1);
    // Quantities follow the posted documents and ledgers carry their balances.
    QCOMPARE(value(db, QStringLiteral(
                           "SELECT COUNT(*) FROM Devices d JOIN QtyNet q ON q.RNDT = d.RNDT WHERE d.Qty <> q.NetQty"))
                 .toInt(),
             0);
    QVERIFY(value(db, QStringLiteral("SELECT COUNT(*) FROM Devices WHERE Qty = 0")).toInt() >= 1);
    QVERIFY(value(db, QStringLiteral("SELECT Balance FROM Supplier WHERE SID = 2")).toLongLong() > 0);
    // Every handset's IMEIs pass their check digit, second ones too.
    int imeis = 0;
    // Handsets are the ITM 0 rows. 12 codes means six handsets with two IMEIs each.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT IME1, IME2 FROM Devices WHERE ITM = 0")))
        for (const char* column : {"IME1", "IME2"}) {
            const QString code = r.value(QLatin1String(column)).toString();
            QCOMPARE(code.size(), 15);
            QVERIFY2(!failsImeiCheckDigit(code), qPrintable(code));
            ++imeis;
        }
    QCOMPARE(imeis, 12);
    // The demo leaves no pending purchase or sale lines.
    QCOMPARE(count(db, QStringLiteral("TempPurch")) + count(db, QStringLiteral("TempInv")), 0);
    const QString hash = value(db, QStringLiteral("SELECT PW FROM usr WHERE Login = 'demo'")).toString();
    // The password is stored as a hash rather than as typed, and verifyPassword accepts the typed
    // one.
    QVERIFY(hash != QStringLiteral("demo"));
    QVERIFY(verifyPassword(hash, QStringLiteral("demo")));
    // The demo user has as many rights rows with Sv, EDt, dlt and RPt all 1 as kRightsSections.
    QCOMPARE(value(db, QStringLiteral(
                           "SELECT COUNT(*) FROM UsrRight r JOIN usr u ON u.UsrID = r.UsrID WHERE u.Login = 'demo' "
                           "AND r.Sv = 1 AND r.EDt = 1 AND r.dlt = 1 AND r.RPt = 1"))
                 .toInt(),
             kRightsSections);
}

VELKOR_TEST_MAIN(PostingTest)
#include "tst_posting.moc"
