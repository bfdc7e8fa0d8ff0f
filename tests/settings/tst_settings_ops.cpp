/*
 * Exercises the administrator's settings operations on a small shop: emptying chosen groups of
 * tables, either in one call or as a job started, interleaved with saves and finished later; the
 * statement box; and dated copies of the database. The helpers post documents through the same
 * path a workstation uses (pending lines under one tag, then postDocument), so headers, lines,
 * ledger entries and stock move together. After an emptying, checkConsistent confirms that no
 * remaining row points at a removed one and that stored quantities and party balances equal a
 * rebuild, and checkFreshStart posts new documents to show that numbering and ledgers start
 * cleanly. Each test makes its own TestDatabase, and some branch on the engine, SQLite or
 * PostgreSQL.
 */
#include "support/test_support.h"

#include "accounts/bank_ledger.h"
#include "accounts/expense_book.h"
#include "accounts/ledger.h"
#include "accounts/party_account_store.h"
#include "data/query_ops.h"
#include "documents/pending_lines.h"
#include "documents/posting.h"
#include "settings/books_check.h"
#include "settings/data_copy.h"
#include "settings/emptying.h"
#include "settings/emptying_job.h"
#include "settings/statement_box.h"
#include "documents/stock_recount.h"

#include <QSqlRecord>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

// Every pending line and every posting uses this one tag, so post can clear the tag's leftovers
// before saving new lines.
const QString kTag = QStringLiteral("[ PC1 ]");

// Every table of a group's family.
const QStringList kTracked{"Customer", "Supplier", "DevModels", "Devices", "Company", "Invoice", "InvM",
                           "InvoiceR", "InvR",     "Purchase",  "PurchM",  "PReturn", "PRetM",   "CustAcc",
                           "SuppAcc",  "Bank",     "BStat",     "ExpHead", "Expenses"};

// Returns the first cell as an integer; it is used for counts and for single values such as Qty. A
// null result reads as 0.
qint64 count(Database& db, const QString& sql, const QVariantList& binds = {}) {
    return db.scalar(sql, binds).toLongLong();
}

// Lists the tracked tables that hold no rows, sorted so they compare directly with a sorted
// expectation; buildShop fills every one, so right after it the list is empty.
QStringList emptyTables(Database& db) {
    QStringList out;
    for (const QString& t : kTracked)
        if (count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)) == 0)
            out << t;
    out.sort();
    return out;
}

// A nonzero itm makes an accessory named Charger, and 0 a handset; every line uses company 1 and
// model 2, which buildShop and ensureModel create. Net is price times quantity, e.g. 10 chargers
// at 100 give 1000.
PendingLine line(qint64 sno, const QString& code, double qty, double price, qint64 itm) {
    PendingLine l;
    l.sno = sno;
    l.rndt = code;
    l.pname = itm ? QStringLiteral("Charger") : QStringLiteral("Mobile Device");
    l.cmp = 1;
    l.mdid = 2;
    l.qty = qty;
    l.cost = l.sale = price;
    l.net = price * qty;
    l.itm = itm;
    return l;
}

// Clears the tag's pending lines for this document type, saves the new ones, then posts with fixed
// party details and a fixed ledger date; it returns the number the posting assigned.
qint64 post(Database& db, DocumentType type, qint64 party, const std::vector<PendingLine>& lines) {
    clearPendingLines(db, type, kTag);
    for (const PendingLine& l : lines)
        savePendingLine(db, type, kTag, l);
    PostingInput in;
    in.type = type;
    in.tag = kTag;
    in.partyCode = party;
    in.name = in.address = in.cnic = in.contact = QStringLiteral("x");
    in.ledgerDate = QDate(2026, 3, 5);
    return postDocument(db, in).number;
}

// A small shop with something in every table: documents of the four kinds, hand entries,
// a bank with its entries, expenses under a head.
void buildShop(Database& db) {
    // Company 1 and model 2 are the ones every line refers to; code 1 on each side is the counter
    // party, marked Typ 1.
    db.exec("INSERT INTO Company (CMP, CName) VALUES (1, 'Nokia')");
    db.exec("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (2, 'N105', 1)");
    db.exec("INSERT INTO Customer (CID, CName, Balance, Typ) VALUES (1, 'Counter Sale', 0, 1)");
    db.exec("INSERT INTO Supplier (SID, SName, Balance, Typ) VALUES (1, 'Counter Purchase', 0, 1)");
    // One document of each kind, with two sale invoices, so the sale headers end at number 2.
    post(db, DocumentType::Purchase, 2, {line(1, "H1", 1, 1000, 0), line(2, "ACC", 10, 100, 1)});
    post(db, DocumentType::SaleInvoice, 2, {line(1, "H1", 1, 45000, 0), line(2, "ACC", 2, 150, 1)});
    post(db, DocumentType::SaleInvoice, 2, {line(1, "ACC", 1, 150, 1)});
    post(db, DocumentType::SaleReturn, 2, {line(1, "ACC", 1, 150, 1)});
    post(db, DocumentType::PurchaseReturn, 2, {line(1, "ACC", 1, 100, 1)});
    // One hand entry recovering 500 from party 2, saved once in each side's ledger a day after the
    // documents.
    HandEntry paid;
    paid.party = 2;
    paid.details = "cash";
    paid.recovery = 500;
    saveHandEntry(db, PartySide::Customer, paid, QDate(2026, 3, 6));
    saveHandEntry(db, PartySide::Supplier, paid, QDate(2026, 3, 6));
    // Bank 1 gets a deposit of 1000 and a withdrawal of 300; expense head 1 gets one expense of
    // 2500.
    saveBank(db, BankAccount{1, "City", "A1", "0300", "Shop"});
    saveBankEntry(db, EntryKind::Deposit, BankEntry{0, 1, QDate(2026, 3, 1), "in", 1000}, true);
    saveBankEntry(db, EntryKind::Withdrawal, BankEntry{0, 1, QDate(2026, 3, 2), "out", 300}, true);
    addHead(db, 1, "Rent");
    saveExpense(db, Expense{0, QDate(2026, 3, 3), 1, "Rent", "March", 2500}, true);
}

// Maps the caption of each box to its flag in EmptyingChoice; captions it does not know are
// ignored, and an empty list leaves every flag at its default.
EmptyingChoice choiceOf(const QStringList& ticked) {
    EmptyingChoice c;
    c.customer = ticked.contains("Customer");
    c.supplier = ticked.contains("Supplier");
    c.devices = ticked.contains("Devices");
    c.otherTables = ticked.contains("Other Tables");
    c.saleRecord = ticked.contains("Sale Record");
    c.purchaseRecord = ticked.contains("Purchase Record");
    c.customerAccounts = ticked.contains("Customer Accounts");
    c.supplierAccounts = ticked.contains("Supplier Accounts");
    c.bankRecord = ticked.contains("Bank Record");
    c.expenses = ticked.contains("Expenses");
    c.company = ticked.contains("Company");
    return c;
}

// No row that stays refers to a row that is gone, and every derived value equals a rebuild.
void checkConsistent(Database& db) {
    // Each query counts the rows whose reference has no matching row; the failing SQL is printed
    // with the failure.
    const struct {
        const char* sql;
    } orphans[] = {
        {"SELECT COUNT(*) FROM Invoice WHERE InvNo NOT IN (SELECT InvNo FROM InvM)"},
        {"SELECT COUNT(*) FROM InvoiceR WHERE InvNo NOT IN (SELECT InvNo FROM InvR)"},
        {"SELECT COUNT(*) FROM Purchase WHERE Crd NOT IN (SELECT Crd FROM PurchM)"},
        {"SELECT COUNT(*) FROM PReturn WHERE Crd NOT IN (SELECT Crd FROM PRetM)"},
        {"SELECT COUNT(*) FROM InvM WHERE CID NOT IN (SELECT CID FROM Customer)"},
        {"SELECT COUNT(*) FROM InvR WHERE CID NOT IN (SELECT CID FROM Customer)"},
        {"SELECT COUNT(*) FROM PurchM WHERE SID NOT IN (SELECT SID FROM Supplier)"},
        {"SELECT COUNT(*) FROM PRetM WHERE SID NOT IN (SELECT SID FROM Supplier)"},
        {"SELECT COUNT(*) FROM CustAcc WHERE CID NOT IN (SELECT CID FROM Customer)"},
        {"SELECT COUNT(*) FROM SuppAcc WHERE SID NOT IN (SELECT SID FROM Supplier)"},
        {"SELECT COUNT(*) FROM BStat WHERE BID NOT IN (SELECT BID FROM Bank)"},
        {"SELECT COUNT(*) FROM Expenses WHERE EHead NOT IN (SELECT EHead FROM ExpHead)"},
        {"SELECT COUNT(*) FROM DevModels WHERE Cmp NOT IN (SELECT CMP FROM Company)"},
        {"SELECT COUNT(*) FROM Devices WHERE CMP NOT IN (SELECT CMP FROM Company)"},
        {"SELECT COUNT(*) FROM Devices WHERE MDID NOT IN (SELECT MdID FROM DevModels)"},
        {"SELECT COUNT(*) FROM Invoice WHERE Rndt NOT IN (SELECT RNDT FROM Devices)"},
        {"SELECT COUNT(*) FROM Purchase WHERE Rndt NOT IN (SELECT RNDT FROM Devices)"},
    };
    for (const auto& o : orphans)
        QVERIFY2(count(db, QString::fromLatin1(o.sql)) == 0, o.sql);
    // Quantities follow the opening quantities and the documents that stay.
    for (const QSqlRecord& r : db.rows("SELECT RNDT, Qty FROM Devices")) {
        const QString code = r.value(0).toString();
        // Opening quantity plus purchases and sale returns, minus sales and purchase returns. For
        // CHG in buildStock: 10 + 1 − 4 − 2 = 5. COALESCE gives 0 for a device with no rows at
        // all.
        const qint64 net = count(db,
                                 "SELECT COALESCE(SUM(q), 0) FROM (SELECT Qty AS q FROM StockOpening WHERE RNDT = ? "
                                 "UNION ALL SELECT Qty FROM Purchase WHERE Rndt = ? "
                                 "UNION ALL SELECT Qty FROM InvoiceR WHERE Rndt = ? UNION ALL SELECT -Qty FROM Invoice "
                                 "WHERE Rndt = ? UNION ALL SELECT -Qty FROM PReturn WHERE Rndt = ?) t",
                                 {code, code, code, code, code});
        QCOMPARE(r.value(1).toLongLong(), net);
    }
    // For each side, balances are read, every party's ledger is rebuilt, and balances are read
    // again; equal figures mean the stored balances already matched a rebuild. Comparing by index
    // relies on both reads using the same ORDER BY over the same parties.
    for (PartySide side : {PartySide::Customer, PartySide::Supplier}) {
        const LedgerNames& n = ledgerNames(side);
        const auto before = db.rows(QStringLiteral("SELECT %1, Balance FROM %2 ORDER BY %1").arg(n.code, n.party));
        for (const QSqlRecord& r : before)
            rebuildLedger(db, side, r.value(0).toLongLong());
        const auto after = db.rows(QStringLiteral("SELECT %1, Balance FROM %2 ORDER BY %1").arg(n.code, n.party));
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(after[i].value(1).toLongLong(), before[i].value(1).toLongLong());
    }
}

// The company and model of every line of these tests.
void ensureModel(Database& db) {
    // Inserts only what is absent, so it works both after an emptying that removed the company or
    // model and when they are still there.
    if (count(db, "SELECT COUNT(*) FROM Company WHERE CMP = 1") == 0)
        db.exec("INSERT INTO Company (CMP, CName) VALUES (1, 'Nokia')");
    if (count(db, "SELECT COUNT(*) FROM DevModels WHERE MdID = 2") == 0)
        db.exec("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (2, 'N105', 1)");
}

// New documents, a bank and an expense after the emptying carry nothing of the old rows.
void checkFreshStart(Database& db) {
    ensureModel(db);
    // A purchase then a sale of one NEW handset must each give exactly one line and one LOC=1
    // entry owing its net (700 and 900), leaving a stock of 1 − 1 = 0.
    const qint64 purchase = post(db, DocumentType::Purchase, 2, {line(1, "NEW", 1, 700, 0)});
    const qint64 sale = post(db, DocumentType::SaleInvoice, 2, {line(1, "NEW", 1, 900, 0)});
    QCOMPARE(count(db, "SELECT COUNT(*) FROM Purchase WHERE Crd = ?", {purchase}), 1);
    QCOMPARE(count(db, "SELECT COUNT(*) FROM Invoice WHERE InvNo = ?", {sale}), 1);
    QCOMPARE(db.scalar("SELECT AmtDue FROM SuppAcc WHERE RefNo = ? AND LOC = 1", {purchase}).toDouble(), 700.0);
    QCOMPARE(db.scalar("SELECT AmtDue FROM CustAcc WHERE RefNo = ? AND LOC = 1", {sale}).toDouble(), 900.0);
    QCOMPARE(count(db, "SELECT COUNT(*) FROM CustAcc WHERE RefNo = ? AND LOC = 1", {sale}), 1);
    QCOMPARE(count(db, "SELECT Qty FROM Devices WHERE RNDT = 'NEW'"), 0);

    // nextNumber picks a free code, so the new bank and head do not collide with bank 1 or head 1
    // if those survived the emptying.
    const qint64 bank = nextNumber(db, "Bank", "BID");
    saveBank(db, BankAccount{bank, "New", "A2", "0301", "Shop"});
    saveBankEntry(db, EntryKind::Deposit, BankEntry{0, bank, QDate(2026, 4, 1), "in", 50}, true);
    // A new bank's balance is its one deposit of 50.
    QCOMPARE(lastBankBalance(db, bank), 50.0);
    const qint64 head = nextNumber(db, "ExpHead", "EHead");
    addHead(db, head, "Power");
    saveExpense(db, Expense{0, QDate(2026, 4, 1), head, "Power", "April", 80}, true);
    QCOMPARE(count(db, "SELECT COUNT(*) FROM Expenses WHERE EHead = ?", {head}), 1);
    // The new rows must keep every reference and derived figure consistent too.
    checkConsistent(db);
}

// "A=0 B=1": every device's stored quantity.
QString shelf(Database& db) {
    QStringList out;
    // Ordered by code, so the text compares the same on each engine.
    for (const QSqlRecord& r : db.rows("SELECT RNDT, Qty FROM Devices ORDER BY RNDT"))
        out << r.value(0).toString() + u'=' + r.value(1).toString();
    return out.join(u' ');
}

// Handsets A and B and ten chargers bought from supplier 2; customer 2 buys A and four
// chargers and brings one back; two go back to the supplier. On the shelf: B and 5 chargers.
void buildStock(Database& db) {
    ensureModel(db);
    // A and B are bought and A is sold, giving A=0 and B=1; chargers go 10 − 4 + 1 − 2 = 5.
    post(db, DocumentType::Purchase, 2, {line(1, "A", 1, 900, 0), line(2, "B", 1, 900, 0), line(3, "CHG", 10, 100, 1)});
    post(db, DocumentType::SaleInvoice, 2, {line(1, "A", 1, 1000, 0), line(2, "CHG", 4, 150, 1)});
    post(db, DocumentType::SaleReturn, 2, {line(1, "CHG", 1, 150, 1)});
    post(db, DocumentType::PurchaseReturn, 2, {line(1, "CHG", 2, 100, 1)});
}

// True only when the posting is refused with PostingRefused; a successful posting stays in the
// shop and returns false.
bool refused(Database& db, DocumentType type, const std::vector<PendingLine>& lines) {
    try {
        post(db, type, 2, lines);
    } catch (const PostingRefused&) {
        return true;
    }
    return false;
}

// What the documents that stay and the opening quantities give: the stored quantities, the
// present stock, and a full recount agree.
void expectShelf(Database& db, const QString& expected) {
    QCOMPARE(shelf(db), expected);
    // QStockTotal must hold one row per device with stock: for "A=0 B=1 CHG=5" that is 3 entries
    // minus 1 at zero, giving 2; an empty shelf gives 0.
    QCOMPARE(count(db, "SELECT COUNT(*) FROM QStockTotal"),
             qint64(expected.count(u'=') - expected.count(QStringLiteral("=0"))));
    // A full recount from the rows must reproduce the same quantities.
    recountStock(db);
    QCOMPARE(shelf(db), expected);
}

} // namespace

class SettingsOpsTest : public QObject {
    Q_OBJECT
private slots:
    void emptyingTakesWholeFamilies_data();
    void emptyingTakesWholeFamilies();
    void emptyingRefusesWhatStaysInUse_data();
    void emptyingRefusesWhatStaysInUse();
    void emptiedSalesKeepTheirLedgerNumbers();
    void emptyingIsAllOrNothing();
    void emptyingKeepsWhatTheShelfHolds_data();
    void emptyingKeepsWhatTheShelfHolds();
    void emptyingKeepsTheHighestNumberOfEachKind();
    void emptyingStopsWhereWhatWasSavedMeanwhileStaysInUse();
    void documentsSavedWhileEmptyingStay();
    void statementBoxWaitsForTheShopsLock();
    void statementBoxChangeIsCountedInStock_data();
    void statementBoxChangeIsCountedInStock();
    void copyIsADatedReadableSnapshot();
    void copyNamesUseEnglishMonths();
    void copyBeforeAChangeIsNeverReplacedNorPurged();
};

void SettingsOpsTest::emptyingTakesWholeFamilies_data() {
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("emptied");
    // The tables that go together: sales, sale returns, and purchases with their returns.
    const QStringList sales{"Invoice", "InvM"}, returns{"InvoiceR", "InvR"},
        purchases{"Purchase", "PurchM", "PReturn", "PRetM"};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
    QTest::newRow("customer") << QStringList{"Customer"} << (QStringList{"Customer", "CustAcc"} + sales + returns);
    QTest::newRow("supplier") << QStringList{"Supplier"} << (QStringList{"Supplier", "SuppAcc"} + purchases);
    QTest::newRow("sale record") << QStringList{"Sale Record"} << sales;
    QTest::newRow("purchase record") << QStringList{"Purchase Record"} << purchases;
    // Customer Accounts takes the sale returns with the ledger, but not the sales.
    QTest::newRow("customer accounts") << QStringList{"Customer Accounts"} << (QStringList{"CustAcc"} + returns);
    QTest::newRow("supplier accounts") << QStringList{"Supplier Accounts"} << QStringList{"SuppAcc"};
    // Devices alone is refused, as the refusal data shows; adding Customer Accounts lets the
    // returns go too, so models and every document go with the devices.
    QTest::newRow("devices with every document")
        << QStringList{"Devices", "Customer Accounts"}
        << (QStringList{"Devices", "DevModels", "CustAcc"} + sales + returns + purchases);
    QTest::newRow("bank record") << QStringList{"Bank Record"} << QStringList{"Bank", "BStat"};
    QTest::newRow("expenses") << QStringList{"Expenses"} << QStringList{"ExpHead", "Expenses"};
    QTest::newRow("every box")
        << QStringList{"Customer",        "Supplier",          "Devices",           "Other Tables", "Sale Record",
                       "Purchase Record", "Customer Accounts", "Supplier Accounts", "Bank Record",  "Expenses",
                       "Company"}
        << kTracked;
}

// Starts from a shop with every table filled, empties the ticked boxes, then requires the exact
// set of empty tables, no open transaction, consistency, and a clean fresh start.
void SettingsOpsTest::emptyingTakesWholeFamilies() {
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, emptied);
    TestDatabase t;
    Database& db = t.db();
    buildShop(db);
    QCOMPARE(emptyTables(db), QStringList{});
    emptyDatabase(db, choiceOf(ticked));
    emptied.sort();
    QCOMPARE(emptyTables(db), emptied);
    QVERIFY(!db.inTransaction());
    checkConsistent(db);
    checkFreshStart(db);
}

// Other Tables alone is refused with the same message as Company, because devices and models still
// refer to the companies.
void SettingsOpsTest::emptyingRefusesWhatStaysInUse_data() {
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("reason");
    QTest::newRow("devices of sale returns") << QStringList{"Devices"}
                                             << "Devices cannot be emptied while documents refer to them. Tick "
                                                "\"Customer Accounts\" too.";
    QTest::newRow("companies of devices") << QStringList{"Company"}
                                          << "Companies cannot be emptied while devices or models refer to them. "
                                             "Tick \"Devices\" too.";
    QTest::newRow("other tables") << QStringList{"Other Tables"}
                                  << "Companies cannot be emptied while devices or models refer to them. "
                                     "Tick \"Devices\" too.";
}

void SettingsOpsTest::emptyingRefusesWhatStaysInUse() {
    QFETCH(QStringList, ticked);
    QFETCH(QString, reason);
    TestDatabase t;
    Database& db = t.db();
    buildShop(db);
    // emptyingRefusal gives the reason without changing anything; emptyDatabase must throw the
    // same text and leave every table filled with no transaction open.
    QCOMPARE(emptyingRefusal(db, choiceOf(ticked)), reason);
    try {
        emptyDatabase(db, choiceOf(ticked));
        QFAIL("the refusal was not reported");
    } catch (const DbError& e) {
        QCOMPARE(e.text(), reason);
    }
    QCOMPARE(emptyTables(db), QStringList{});
    QVERIFY(!db.inTransaction());
}

// The ledger entries of the sale invoices are read before the emptying so they can be compared
// afterwards.
void SettingsOpsTest::emptiedSalesKeepTheirLedgerNumbers() {
    TestDatabase t;
    Database& db = t.db();
    buildShop(db);
    const auto entries = db.rows("SELECT EntryID, RefNo, AmtDue FROM CustAcc WHERE LOC = 1 ORDER BY EntryID");
    emptyDatabase(db, choiceOf({"Sale Record"}));
    // Numbering continues after the emptied invoices 1 and 2 rather than starting again at 1.
    QCOMPARE(nextDocumentNumber(db, DocumentType::SaleInvoice), 3);
    const qint64 sale = post(db, DocumentType::SaleInvoice, 2, {line(1, "ACC", 1, 199999, 1)});
    QCOMPARE(sale, 3);
    // The old invoices' entries are as they were.
    for (const QSqlRecord& r : entries)
        QCOMPARE(db.scalar("SELECT AmtDue FROM CustAcc WHERE EntryID = ?", {r.value(0)}).toDouble(),
                 r.value(2).toDouble());
    // After invoice 3 is posted, the next number moves on to 4.
    QCOMPARE(nextDocumentNumber(db, DocumentType::SaleInvoice), 4);
}

// A trigger aborts any delete on InvM, so emptying Customer fails partway; requiring every table
// still filled shows that the deletes made earlier in the same emptying were undone. SQLite raises
// inside the trigger, while PostgreSQL needs a plpgsql function and a row trigger.
void SettingsOpsTest::emptyingIsAllOrNothing() {
    TestDatabase t;
    Database& db = t.db();
    buildShop(db);
    // The sale headers refuse to go: the rows deleted before them must come back.
    if (db.engine() == Engine::SQLite) {
        db.exec("CREATE TRIGGER keep_invm BEFORE DELETE ON InvM BEGIN SELECT RAISE(ABORT, 'headers are locked'); END");
    } else {
        db.exec("CREATE FUNCTION keep_invm() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'headers are locked'; END $$ "
                "LANGUAGE plpgsql");
        db.exec("CREATE TRIGGER keep_invm BEFORE DELETE ON InvM FOR EACH ROW EXECUTE FUNCTION keep_invm()");
    }
    try {
        emptyDatabase(db, choiceOf({"Customer"}));
        QFAIL("the refused delete was not reported");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains("headers are locked"), qPrintable(e.text()));
    }
    QCOMPARE(emptyTables(db), QStringList{});
    QVERIFY(!db.inTransaction());
}

void SettingsOpsTest::emptyingKeepsWhatTheShelfHolds_data() {
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("thenTicked"); // a second emptying after the first
    // The shelf expected after both emptyings; an empty string means no device row remains.
    QTest::addColumn<QString>("shelf");
    const QString held = "A=0 B=1 CHG=5";
    QTest::newRow("purchase record") << QStringList{"Purchase Record"} << QStringList{} << held;
    QTest::newRow("sale record") << QStringList{"Sale Record"} << QStringList{} << held;
    QTest::newRow("customer accounts") << QStringList{"Customer Accounts"} << QStringList{} << held;
    QTest::newRow("customer") << QStringList{"Customer"} << QStringList{} << held;
    QTest::newRow("supplier") << QStringList{"Supplier"} << QStringList{} << held;
    QTest::newRow("sale, then purchase record") << QStringList{"Sale Record"} << QStringList{"Purchase Record"} << held;
    // Once the purchases are gone, ticking Devices with Customer Accounts removes the devices
    // themselves, so the shelf is empty.
    QTest::newRow("purchase record, then devices")
        << QStringList{"Purchase Record"} << QStringList{"Devices", "Customer Accounts"} << QString();
}

// Emptying documents leaves what the shelf holds: the stock stays, a sold handset cannot be
// sold again, and one bought back is in stock once.
void SettingsOpsTest::emptyingKeepsWhatTheShelfHolds() {
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, thenTicked);
    QFETCH(QString, shelf);
    TestDatabase t;
    Database& db = t.db();
    buildStock(db);
    // Confirms the starting stock before anything is emptied.
    expectShelf(db, "A=0 B=1 CHG=5");
    emptyDatabase(db, choiceOf(ticked));
    if (!thenTicked.isEmpty())
        emptyDatabase(db, choiceOf(thenTicked));
    expectShelf(db, shelf);
    // When the devices themselves go, their opening quantities go too.
    if (shelf.isEmpty())
        QCOMPARE(count(db, "SELECT COUNT(*) FROM StockOpening"), 0);
    checkConsistent(db);

    const bool known = !shelf.isEmpty();
    // A was sold, so selling it again is refused whatever was emptied.
    QVERIFY(refused(db, DocumentType::SaleInvoice, {line(1, "A", 1, 1000, 0)}));
    // Five chargers can be sold only while the shelf still knows them; a successful sale here
    // brings chargers to 0 later.
    QCOMPARE(refused(db, DocumentType::SaleInvoice, {line(1, "CHG", 5, 150, 1)}), !known);
    ensureModel(db);
    // Buying A again must give exactly one unit; selling it then makes a second sale refused.
    post(db, DocumentType::Purchase, 2, {line(1, "A", 1, 800, 0)});
    QCOMPARE(count(db, "SELECT Qty FROM Devices WHERE RNDT = 'A'"), 1);
    post(db, DocumentType::SaleInvoice, 2, {line(1, "A", 1, 1000, 0)});
    QVERIFY(refused(db, DocumentType::SaleInvoice, {line(1, "A", 1, 1000, 0)}));
    // With devices kept, B stays and the chargers were sold; otherwise only the newly bought A is
    // listed.
    expectShelf(db, known ? "A=0 B=1 CHG=0" : "A=0");
    checkConsistent(db);
}

// The highest number of each kind of document ever emptied, from the headers emptied and
// the ledger entries of their kind, kept across emptyings.
void SettingsOpsTest::emptyingKeepsTheHighestNumberOfEachKind() {
    TestDatabase t;
    Database& db = t.db();
    buildShop(db); // purchase 1, invoices 1 and 2, sale return 1, purchase return 1
    // Reads EmptiedDocuments as "table=highest" pairs, ordered by table.
    const auto emptied = [&] {
        QStringList out;
        for (const QSqlRecord& r : db.rows("SELECT MasterTable, UpTo FROM EmptiedDocuments ORDER BY MasterTable"))
            out << r.value(0).toString() + u'=' + r.value(1).toString();
        return out.join(u' ');
    };
    emptyDatabase(db, choiceOf({"Sale Record"}));
    QCOMPARE(emptied(), QString("InvM=2"));
    // An entry of an invoice emptied before counts as much as a header.
    post(db, DocumentType::SaleInvoice, 2, {line(1, "ACC", 1, 150, 1)}); // number 3
    // Moves the ledger entry of emptied invoice 2 to RefNo 9, so the next emptying finds 9 in the
    // entries, above header 3.
    db.exec("UPDATE CustAcc SET RefNo = 9 WHERE RefNo = 2 AND LOC = 1");
    emptyDatabase(db, choiceOf({"Customer"}));
    // InvM takes 9 from the entry; InvR=1 comes from the sale return emptied with the customers.
    QCOMPARE(emptied(), QString("InvM=9 InvR=1"));
    // Numbers start again where nothing holds them; a lower number emptied keeps the highest.
    QCOMPARE(post(db, DocumentType::SaleInvoice, 2, {line(1, "ACC", 1, 150, 1)}), 1);
    // Emptying invoice 1 keeps InvM at 9, and the purchase side adds its two kinds at 1.
    emptyDatabase(db, choiceOf({"Sale Record", "Purchase Record"}));
    QCOMPARE(emptied(), QString("InvM=9 InvR=1 PRetM=1 PurchM=1"));
}

// A sale return saved while devices are being emptied keeps them: the job ends with the
// documents its slices emptied and says why.
void SettingsOpsTest::emptyingStopsWhereWhatWasSavedMeanwhileStaysInUse() {
    TestDatabase t;
    Database& db = t.db();
    ensureModel(db);
    post(db, DocumentType::Purchase, 2, {line(1, "A", 1, 900, 0), line(2, "B", 1, 900, 0), line(3, "CHG", 10, 100, 1)});
    post(db, DocumentType::SaleInvoice, 2, {line(1, "A", 1, 1000, 0), line(2, "CHG", 4, 150, 1)});
    // The job records what to empty when it starts; the sale return posted next refers to CHG
    // after that point.
    QVERIFY(startEmptying(db, choiceOf({"Devices"})));
    post(db, DocumentType::SaleReturn, 2, {line(1, "CHG", 1, 150, 1)});
    try {
        // Finishing hits the return's reference to the devices and throws the same refusal as a
        // one-call emptying.
        finishPendingEmptying(db);
        QFAIL("the refusal was not reported");
    } catch (const DbError& e) {
        QCOMPARE(e.text(), QString("Devices cannot be emptied while documents refer to them. Tick \"Customer "
                                   "Accounts\" too."));
    }
    QVERIFY(!pendingEmptying(db));
    // The purchases and sales already emptied by earlier slices stay gone while the return
    // remains; the chargers come to 10 − 4 + 1 = 7.
    QCOMPARE(count(db, "SELECT COUNT(*) FROM PurchM") + count(db, "SELECT COUNT(*) FROM InvM"), 0);
    QCOMPARE(count(db, "SELECT COUNT(*) FROM InvR"), 1);
    expectShelf(db, "A=0 B=1 CHG=7");
    checkConsistent(db);
}

// The sale record emptied is the one held when the job started; a sale saved meanwhile stays,
// and loses its entry with the customers' ledger.
void SettingsOpsTest::documentsSavedWhileEmptyingStay() {
    TestDatabase t;
    Database& db = t.db();
    buildShop(db); // invoices 1 and 2, sale return 1
    // Invoices 1 and 2 and sale return 1 exist when the job starts; invoice 3 is posted before it
    // finishes.
    QVERIFY(startEmptying(db, choiceOf({"Sale Record", "Customer Accounts"})));
    QCOMPARE(post(db, DocumentType::SaleInvoice, 2, {line(1, "ACC", 1, 150, 1)}), 3);
    finishPendingEmptying(db);
    // Only invoice 3 survives in InvM, while the returns and the whole customer ledger are gone.
    QCOMPARE(count(db, "SELECT COUNT(*) FROM InvM"), 1);
    QCOMPARE(count(db, "SELECT COUNT(*) FROM InvM WHERE InvNo = 3"), 1);
    QCOMPARE(count(db, "SELECT COUNT(*) FROM InvR") + count(db, "SELECT COUNT(*) FROM CustAcc"), 0);
    // The customer entries emptied reached invoice 3, so EmptiedEntries records 3 for InvM.
    QCOMPARE(db.scalar("SELECT UpTo FROM EmptiedEntries WHERE MasterTable = 'InvM'").toLongLong(), 3);
    QCOMPARE(checkBooks(db).size(), size_t(0));
    checkConsistent(db);
}

void SettingsOpsTest::statementBoxWaitsForTheShopsLock() {
    TestDatabase t;
    Database& db = t.db();
    buildStock(db);
    // A second connection to the same shop, acting as another workstation.
    const std::unique_ptr<Database> other = t.connectAgain();
    {
        Transaction saving(*other); // another workstation's save holds the lock
        // With the other transaction open, a 300 ms wait makes the statement fail with the busy
        // message, and no transaction is left open.
        db.setLockWait(300);
        try {
            runStatement(db, "UPDATE Purchase SET Qty = 12 WHERE Rndt = 'CHG'");
            QFAIL("the statement did not wait for the lock");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), busyMessage());
        }
        QVERIFY(!db.inTransaction());
    }
    // Once the other transaction's scope has ended, the normal wait is restored; the quantity
    // still being 10 shows the failed statement changed nothing.
    db.setLockWait(kLockWaitMs);
    QCOMPARE(count(db, "SELECT Qty FROM Purchase WHERE Rndt = 'CHG'"), 10);
    QCOMPARE(runStatement(db, "UPDATE Purchase SET Qty = 12 WHERE Rndt = 'CHG'"), QString("1 row(s) changed."));
}

void SettingsOpsTest::statementBoxChangeIsCountedInStock_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<qint64>("chargers");
    // Stock starts at 5: buying 12 instead of 10 gives 7. Deleting the return of 2 gives 7, so the
    // lowercase 'chg' must reach the CHG line. An opening of 3 gives 8. A quantity of 50 set by
    // hand goes back to the 5 the rows give.
    QTest::newRow("a line changed") << "UPDATE Purchase SET Qty = 12 WHERE Rndt = 'CHG'" << qint64(7);
    QTest::newRow("a line deleted") << "DELETE FROM PReturn WHERE Rndt = 'chg'" << qint64(7);
    QTest::newRow("an opening quantity") << "INSERT INTO StockOpening (RNDT, Qty) VALUES ('CHG', 3)" << qint64(8);
    QTest::newRow("a quantity by hand") << "UPDATE Devices SET Qty = 50 WHERE RNDT = 'CHG'" << qint64(5);
}

// A statement typed in the statement box that changes what makes a device's stock: the
// quantity follows at once, and after the next save of other devices.
void SettingsOpsTest::statementBoxChangeIsCountedInStock() {
    QFETCH(QString, statement);
    QFETCH(qint64, chargers);
    TestDatabase t;
    Database& db = t.db();
    buildStock(db);
    // The quantity must already follow the statement before any other save.
    runStatement(db, statement);
    QCOMPARE(count(db, "SELECT Qty FROM Devices WHERE RNDT = 'CHG'"), chargers);
    // A purchase of an unrelated device C, then a full recount, must keep the same charger figure.
    post(db, DocumentType::Purchase, 2, {line(1, "C", 1, 900, 0)});
    expectShelf(db, QString("A=0 B=1 C=1 CHG=%1").arg(chargers));
    checkConsistent(db);
}

void SettingsOpsTest::copyIsADatedReadableSnapshot() {
    TestDatabase t;
    Database& db = t.db();
    if (db.engine() == Engine::PostgreSQL && QStandardPaths::findExecutable("pg_dump").isEmpty())
        QSKIP("pg_dump is not installed");
    // Apostrophes in the names test that quoted text survives the copy.
    for (int i = 1; i <= 3; ++i)
        db.exec("INSERT INTO Customer (CID, CName) VALUES (?, ?)", {i, QStringLiteral("O'Neil %1").arg(i)});
    QTemporaryDir target;
    const QDate day(2026, 3, 5);
    const QString made = copyDatabase(db, target.filePath("Backup"), day);

    const QDir folder(target.filePath("Backup"));
    const QString expected = db.engine() == Engine::SQLite ? "05-Mar-2026.db" : "05-Mar-2026.dump";
    // Hidden files are listed too, so the folder must hold exactly the one dated file, named day,
    // English month abbreviation and year with the engine's extension.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{expected});
    QCOMPARE(made, folder.filePath(expected));

    if (db.engine() == Engine::SQLite) {
        Database copy;
        ConnectionTarget ct;
        ct.path = made;
        copy.open(ct);
        // The SQLite copy must open, pass the integrity check and hold the three customers with
        // the apostrophe intact.
        QCOMPARE(copy.scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(copy.scalar("SELECT COUNT(*) FROM Customer").toInt(), 3);
        QCOMPARE(copy.scalar("SELECT CName FROM Customer WHERE CID = 1").toString(), QString("O'Neil 1"));
    } else {
        QProcess list;
        // For PostgreSQL the dump is only listed: pg_restore must exit with 0, and the listing
        // must show table data for the customers.
        list.start("pg_restore", {"--list", made});
        QVERIFY(list.waitForFinished(60000));
        QCOMPARE(list.exitCode(), 0);
        const QString toc = QString::fromUtf8(list.readAllStandardOutput());
        QVERIFY2(toc.contains("TABLE DATA") && toc.contains("customer", Qt::CaseInsensitive), qPrintable(toc));
    }
}

void SettingsOpsTest::copyNamesUseEnglishMonths() {
    // A German default locale would give German month names to locale-aware formatting; the copy
    // names must still read Mar and Dec. The C locale is restored afterwards.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(copyFileName(QDate(2026, 3, 5), Engine::SQLite), QString("05-Mar-2026.db"));
    QCOMPARE(copyFileName(QDate(2026, 12, 31), Engine::PostgreSQL), QString("31-Dec-2026.dump"));
    QLocale::setDefault(QLocale::c());
}

void SettingsOpsTest::copyBeforeAChangeIsNeverReplacedNorPurged() {
    TestDatabase t;
    Database& db = t.db();
    if (db.engine() == Engine::PostgreSQL && QStandardPaths::findExecutable("pg_dump").isEmpty())
        QSKIP("pg_dump is not installed");
    const QString ext = db.engine() == Engine::SQLite ? ".db" : ".dump";
    QTemporaryDir target;
    const QDir folder(target.filePath("Backup"));
    const QDate today(2026, 12, 13);
    const QDateTime now(today, QTime(20, 15, 3));

    // Two copies in one second, a week and more before the day the folder is purged.
    const QDateTime weekAgo = now.addDays(-10);
    const QString first = copyBeforeChange(db, folder.path(), "Before emptying", weekAgo);
    db.exec("INSERT INTO Customer (CID, CName) VALUES (1, 'Later')");
    const QString second = copyBeforeChange(db, folder.path(), "Before emptying", weekAgo);
    QCOMPARE(QFileInfo(first).fileName(), "Before emptying 03-Dec-2026 20-15-03" + ext);
    // A second copy in the same second gets " (2)" rather than replacing the first.
    QCOMPARE(QFileInfo(second).fileName(), "Before emptying 03-Dec-2026 20-15-03 (2)" + ext);
    QVERIFY(QFileInfo(first).size() > 0);
    // A purpose holding characters a file name cannot is still one file in the folder.
    const QString odd = copyBeforeChange(db, folder.path(), "Before repair: books/ledgers?", now);
    // The colon, slash and question mark become hyphens, so the copy stays one file in the folder
    // instead of forming a path.
    QCOMPARE(QFileInfo(odd).fileName(), "Before repair- books-ledgers- 13-Dec-2026 20-15-03" + ext);
    QCOMPARE(QFileInfo(odd).absolutePath(), folder.absolutePath());

    // The day's copy of ten days back goes; the copies made before a change stay.
    copyDatabase(db, folder.path(), today.addDays(-10));
    // The dated copy from ten days back is purged, while the three made before a change are kept.
    purgeOldCopies(folder.path(), today);
    QStringList kept{QFileInfo(first).fileName(), QFileInfo(second).fileName(), QFileInfo(odd).fileName()};
    kept.sort();
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), kept);
    if (db.engine() == Engine::SQLite) {
        // The first copy was made before the customer was inserted and the second after, so they
        // hold 0 and 1 customers.
        for (const auto& [path, customers] : {std::pair{first, 0}, {second, 1}}) {
            Database copy;
            ConnectionTarget ct;
            ct.path = path;
            copy.open(ct);
            QCOMPARE(copy.scalar("SELECT COUNT(*) FROM Customer").toInt(), customers);
        }
    }
}

VELKOR_TEST_MAIN(SettingsOpsTest)
#include "tst_settings_ops.moc"
