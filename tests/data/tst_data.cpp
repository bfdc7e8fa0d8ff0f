#include "support/test_support.h"

#include "accounts/ledger.h"
#include "app/startup.h"
#include "data/query_ops.h"
#include "data/schema.h"
#include "documents/stock_recount.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QFile>
#include <QSqlRecord>

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

// Column names in lower case: the engines name columns alike only up to case.
QStringList columnsOf(Database& db, const QString& table) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    QStringList names;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        names << db.columnName(rec, i).toLower();
    return names;
}

QStringList lower(QStringList names) {
    for (QString& n : names)
        n = n.toLower();
    return names;
}

void addDevice(Database& db, const QString& code, qint64 qty, const QString& imei = {}) {
    db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, Qty, IME1, ITM) VALUES (?, ?, ?, ?, 0)"),
            {code, QStringLiteral("Phone ") + code, qty, imei});
}

void addLine(Database& db, const QString& table, const QString& numberColumn, qint64 number, const QString& code,
             qint64 qty) {
    db.exec(QStringLiteral("INSERT INTO %1 (SNO, %2, Rndt, Qty, Cost, Sale, Net) VALUES (1, ?, ?, ?, 0, 0, 0)")
                .arg(table, numberColumn),
            {number, code, qty});
}

qint64 qtyOf(Database& db, const QString& code) {
    return db.scalar(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = ?"), {code}).toLongLong();
}

void addEntry(Database& db, const QString& table, const QString& party, qint64 code, QDate dat, qint64 sno, double due,
              double rec, qint64 refNo = 0) {
    const QString lowering = table == QLatin1String("CustAcc") ? QStringLiteral("AmtRec") : QStringLiteral("AmtPaid");
    db.exec(QStringLiteral("INSERT INTO %1 (SNO, %2, Dat, RefNo, LOC, Details, BillTot, AmtDue, %3, Balance) "
                           "VALUES (?, ?, ?, ?, 0, 'x', 0, ?, ?, 0)")
                .arg(table, party, lowering),
            {sno, code, dat, refNo, due, rec});
}

} // namespace

class DataTest : public QObject {
    Q_OBJECT
private slots:
    void changeMarkMovesOnlyWithSavedChanges();
    void schemaHasEveryTableAndColumn();
    void viewsGiveTheirColumnsInOrder();
    void listsOfFewRowsReadTheirIndexes();
    void defaultsAndSettingsRows();
    void nextNumbers();
    void lookupAndLastValue();
    void listItemsWithCode();
    void sums();
    void plainNumbers_data();
    void plainNumbers();
    void gridData();
    void typedTextIsStoredAndFoundAsTyped();
    void renameFilesTurnsPictureIntoLogo();
    void recountFollowsPostedDocuments();
    void scopedRecountEqualsFullRecount();
    void changedStockRecountEqualsFullRecount_data();
    void changedStockRecountEqualsFullRecount();
    void changedStockRecountWithNothingNotedTakesNoLock();
    void upgradeCountsEveryQuantityAgain();
    void ledgerOrderAndRunningBalance();
    void ledgerHalvesGoToEven();
    void counterPartiesAreZeroed();
    void supplierRebuildLeavesCustomersAlone();
    void transactionRollsBackWhole();
    void dataUpdateAddsMissingColumn();
    void newDatabaseIsCreatedAndMissingOneRefused();
};

void DataTest::schemaHasEveryTableAndColumn() {
    TestDatabase t;
    for (const TableDef& table : schemaTables()) {
        QStringList expected;
        for (const ColumnDef& c : table.columns)
            expected << c.name.toLower();
        QCOMPARE(columnsOf(t.db(), table.name), expected);
    }
    // upgrading again changes nothing and fails nothing
    upgradeSchema(t.db());
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM SchemaVersion")).toInt(), 1);
}

// An older database gains the index of the devices in stock, and the present stock and the
// day's stock value read it rather than every device ever bought.
void DataTest::listsOfFewRowsReadTheirIndexes() {
    TestDatabase t;
    Database& db = t.db();
    const bool pg = t.engine() == Engine::PostgreSQL;
    auto indexExists = [&](const QString& name) {
        return db.scalar(pg ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() "
                                             "AND lower(indexname) = ?")
                            : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                         {name})
                   .toInt() == 1;
    };
    // A database made before these indexes gets them.
    for (const char* index : {"ix_devices_instock", "ix_custacc_payments", "ix_suppacc_payments"})
        db.exec(QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(index)));
    db.exec(QStringLiteral("CREATE INDEX ix_devices_qty ON Devices (Qty)"));
    db.exec(QStringLiteral("UPDATE SchemaVersion SET Version = 0"));
    upgradeSchema(db);
    for (const char* index : {"ix_devices_instock", "ix_custacc_payments", "ix_suppacc_payments"})
        QVERIFY2(indexExists(QString::fromLatin1(index)), index);
    QVERIFY(!indexExists(QStringLiteral("ix_devices_qty")));

    if (pg) // a table this small is read whole unless told otherwise
        db.exec(QStringLiteral("SET enable_seqscan = off"));
    const std::pair<const char*, const char*> reads[] = {
        {"SELECT CName, MdName, PName, Qty, Cost, Sale, CostTotal, SaleTotal FROM QStockTotal ORDER BY CName, MdName, "
         "PName",
         "ix_devices_instock"},
        {"SELECT COALESCE(SUM(Qty * Cost), 0) FROM Devices WHERE Qty > 0", "ix_devices_instock"},
        {"SELECT COALESCE(SUM(AmtRec), 0) FROM CustAcc WHERE LOC = 0 AND Dat >= '2026-12-01' AND Dat <= '2026-12-13'",
         "ix_custacc_payments"},
        {"SELECT COALESCE(SUM(AmtPaid), 0) FROM SuppAcc WHERE LOC = 0 AND Dat >= '2026-12-01' AND Dat <= '2026-12-13'",
         "ix_suppacc_payments"}};
    for (const auto& [sql, index] : reads) {
        QStringList plan;
        for (const QSqlRecord& r :
             db.rows(QStringLiteral("EXPLAIN %1%2").arg(pg ? "" : "QUERY PLAN ", QString::fromLatin1(sql))))
            plan << r.value(r.count() - 1).toString();
        QVERIFY2(plan.join(u'\n').contains(QString::fromLatin1(index)), qPrintable(plan.join(u'\n')));
    }
    if (pg)
        db.exec(QStringLiteral("RESET enable_seqscan"));
}

void DataTest::viewsGiveTheirColumnsInOrder() {
    TestDatabase t;
    const QStringList dev = columnsOf(t.db(), QStringLiteral("QDevDetail"));
    QCOMPARE(dev.mid(0, 10),
             lower(QStringList{"RNDT", "PName", "CMP", "CName", "MDid", "MdName", "IME1", "IME2", "IME3", "IME4"}));
    QCOMPARE(dev.mid(11, 3), lower(QStringList{"Cost", "Sale", "ITM"}));
    QVERIFY(dev.contains(QStringLiteral("qty")));
    // the lookup list reads "select 0 as Ty,*" by position
    QCOMPARE(columnsOf(t.db(), QStringLiteral("(SELECT 0 AS Ty, QDevDetail.* FROM QDevDetail) x")).at(13),
             QStringLiteral("sale"));

    const QStringList stockIn = columnsOf(t.db(), QStringLiteral("QStockIn"));
    for (const char* c :
         {"Crd",     "Dat",  "STime",  "SID", "SName", "Address", "CNIC", "Contact", "SNO",  "Rndt", "PName", "CMP",
          "CmpName", "MDid", "MdName", "Qty", "Cost",  "Sale",    "IME1", "IME2",    "IME3", "IME4", "Net",   "ITM"})
        QVERIFY2(stockIn.contains(QString::fromLatin1(c).toLower()), c);
    QCOMPARE(columnsOf(t.db(), QStringLiteral("QStockRet")), stockIn);
    QCOMPARE(columnsOf(t.db(), QStringLiteral("QStockCard")), stockIn);
    const QStringList inv = columnsOf(t.db(), QStringLiteral("QInvoice"));
    for (const char* c : {"InvNo", "CID", "CName", "CmpName", "MdName", "Net", "ITM"})
        QVERIFY2(inv.contains(QString::fromLatin1(c).toLower()), c);
    QVERIFY(columnsOf(t.db(), QStringLiteral("QInvoiceR")).contains(QStringLiteral("invno")));
    QCOMPARE(columnsOf(t.db(), QStringLiteral("QtyNet")), lower(QStringList{"RNDT", "NetQty"}));
    QCOMPARE(columnsOf(t.db(), QStringLiteral("QStockTotal")),
             lower(QStringList{"CName", "MdName", "PName", "Qty", "Cost", "Sale", "CostTotal", "SaleTotal"}));
    QCOMPARE(columnsOf(t.db(), QStringLiteral("QSuppAccBal")), lower(QStringList{"SID", "Bal"}));
    QCOMPARE(columnsOf(t.db(), QStringLiteral("QCustAccBal")), lower(QStringList{"CID", "Bal"}));

    // Rows: a purchase of 3 and a sale of 1 leave 2 in stock, valued at cost and sale price.
    Database& db = t.db();
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Orbis')"));
    db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (4, 'X1', 1)"));
    db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Cost, Sale, ITM, Qty) VALUES ('CHG', "
                           "'Charger', 1, 4, 100, 150, 1, 2)"));
    db.exec(QStringLiteral("INSERT INTO PurchM (Crd, Dat, SID, SName) VALUES (1, ?, 3, 'Supp')"), {QDate(2026, 3, 5)});
    addLine(db, QStringLiteral("Purchase"), QStringLiteral("Crd"), 1, QStringLiteral("CHG"), 3);
    addLine(db, QStringLiteral("Invoice"), QStringLiteral("InvNo"), 1, QStringLiteral("chg"), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT NetQty FROM QtyNet WHERE RNDT = 'CHG'")).toInt(), 2);
    const auto total = db.rows(QStringLiteral("SELECT CName, MdName, CostTotal, SaleTotal FROM QStockTotal"));
    QCOMPARE(total.size(), 1);
    QCOMPARE(total[0].value(0).toString(), QStringLiteral("Orbis"));
    QCOMPARE(total[0].value(1).toString(), QStringLiteral("X1"));
    QCOMPARE(total[0].value(2).toDouble(), 200.0);
    QCOMPARE(total[0].value(3).toDouble(), 300.0);
    const auto line = db.rows(QStringLiteral("SELECT CmpName, MdName, SName, Dat FROM QStockIn WHERE Crd = 1"));
    QCOMPARE(line.size(), 1);
    QCOMPARE(line[0].value(0).toString(), QStringLiteral("Orbis"));
    QCOMPARE(Dialect::readDate(line[0].value(3)), QDate(2026, 3, 5));
    // dates compare as dates
    QCOMPARE(rowCount(db, QStringLiteral("QStockIn"), QStringLiteral("Dat >= ? AND Dat <= ?"),
                      {QDate(2026, 3, 1), QDate(2026, 3, 5)}),
             1);
    QCOMPARE(rowCount(db, QStringLiteral("QStockIn"), QStringLiteral("Dat > ?"), {QDate(2026, 3, 5)}), 0);
}

void DataTest::defaultsAndSettingsRows() {
    TestDatabase t;
    Database& db = t.db();
    for (int nbr : {1, 2, 3, 4, 5, 6, 9, 18})
        QCOMPARE(rowCount(db, QStringLiteral("Info"), QStringLiteral("nbr = ?"), {nbr}), 1);
    db.exec(QStringLiteral("INSERT INTO Supplier (SID, SName) VALUES (1, 'Nadir')"));
    QCOMPARE(rowCount(db, QStringLiteral("Supplier"), QStringLiteral("Typ = 0")), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Balance FROM Supplier WHERE SID = 1")).toInt(), 0);
    QVERIFY(db.scalar(QStringLiteral("SELECT Address FROM Supplier WHERE SID = 1")).isNull());
}

void DataTest::nextNumbers() {
    TestDatabase t;
    Database& db = t.db();
    QCOMPARE(nextNumber(db, QStringLiteral("Company"), QStringLiteral("CMP")), 1);
    for (int k : {1, 2, 7})
        db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (?, 'c')"), {k});
    QCOMPARE(nextNumber(db, QStringLiteral("Company"), QStringLiteral("CMP")), 8);
    addEntry(db, QStringLiteral("SuppAcc"), QStringLiteral("SID"), 9, QDate(2026, 1, 1), 4, 1, 0);
    QCOMPARE(nextNumberWhere(db, QStringLiteral("SuppAcc"), QStringLiteral("SNO"), QStringLiteral("SID = ?"), {5}), 1);
    QCOMPARE(nextNumberWhere(db, QStringLiteral("SuppAcc"), QStringLiteral("SNO"), QStringLiteral("SID = ?"), {9}), 5);
}

void DataTest::lookupAndLastValue() {
    TestDatabase t;
    Database& db = t.db();
    QCOMPARE(lookupValue(db, QStringLiteral("Company"), QStringLiteral("CName"), QStringLiteral("CMP = ?"), {3}),
             QVariant(0));
    db.exec(QStringLiteral("INSERT INTO Company (CMP) VALUES (3)"));
    QVERIFY(
        lookupValue(db, QStringLiteral("Company"), QStringLiteral("CName"), QStringLiteral("CMP = ?"), {3}).isNull());
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (4, 'b'), (5, 'a')"));
    QCOMPARE(lastValue(db, QStringLiteral("Company"), QStringLiteral("CName"), QStringLiteral("CMP > ?"),
                       QStringLiteral("CMP"), {3})
                 .toString(),
             QStringLiteral("a"));
    QCOMPARE(lastValue(db, QStringLiteral("Company"), QStringLiteral("CName"), QStringLiteral("CMP > ?"),
                       QStringLiteral("CMP"), {9}),
             QVariant(0));
    // A failing statement is an error the caller sees, not a 0 that looks like an answer.
    QVERIFY_THROWS_EXCEPTION(DbError, lastValue(db, QStringLiteral("NoSuchTable"), QStringLiteral("x"),
                                                QStringLiteral("1=1"), QStringLiteral("x")));
}

void DataTest::listItemsWithCode() {
    TestDatabase t;
    Database& db = t.db();
    const QString sql = QStringLiteral("SELECT CMP, CName FROM Company ORDER BY CMP");
    QVERIFY(listItems(db, sql, true, true).isEmpty());
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (12, ' Orbis ')"));
    QCOMPARE(listItems(db, sql, true, true), (QStringList{QString(), QStringLiteral("12     Orbis")}));
    QCOMPARE(listItems(db, QStringLiteral("SELECT CName FROM Company"), false, false),
             (QStringList{QStringLiteral(" Orbis ")}));
}

void DataTest::sums() {
    TestDatabase t;
    Database& db = t.db();
    const QString sql = QStringLiteral("SELECT Amount FROM Expenses");
    QCOMPARE(sumColumn(db, sql), 0.0);
    db.exec(QStringLiteral("INSERT INTO Expenses (SNO, Amount) VALUES (1, NULL)"));
    QCOMPARE(sumColumn(db, sql), 0.0);
    db.exec(QStringLiteral("DELETE FROM Expenses"));
    db.exec(QStringLiteral("INSERT INTO Expenses (SNO, Amount) VALUES (1, 10), (2, 2.5)"));
    QCOMPARE(sumColumnFixed2(db, sql), QStringLiteral("12.50"));
    db.exec(QStringLiteral("DELETE FROM Expenses"));
    // single precision would lose the units above 16 777 216
    db.exec(QStringLiteral("INSERT INTO Expenses (SNO, Amount) VALUES (1, 12345677), (2, 1), (3, 0.1), (4, 0.2)"));
    QCOMPARE(sumColumn(db, QStringLiteral("SELECT Amount FROM Expenses WHERE SNO <= 2")), 12345678.0);
    QCOMPARE(plainNumber(sumColumn(db, QStringLiteral("SELECT Amount FROM Expenses WHERE SNO <= 2"))),
             QStringLiteral("12345678"));
    QCOMPARE(sumColumn(db, QStringLiteral("SELECT Amount FROM Expenses WHERE SNO > 2")), 0.1 + 0.2);
}

void DataTest::plainNumbers_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("big") << 12345678.0 << "12345678";
    QTest::newRow("ten million") << 10000000.0 << "10000000";
    QTest::newRow("decimal") << 1234.5 << "1234.5";
    QTest::newRow("negative") << -700.0 << "-700";
    QTest::newRow("zero") << 0.0 << "0";
}

void DataTest::plainNumbers() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(plainNumber(value), text);
    QCOMPARE(cellText(QVariant(value)), text);
}

void DataTest::gridData() {
    TestDatabase t;
    Database& db = t.db();
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'A'), (2, NULL)"));
    const GridData g =
        openQuery(db, QStringLiteral("SELECT CMP, CName, CMP * 2 AS \"Device Name\" FROM Company ORDER BY CMP"));
    QCOMPARE(g.headers, (QStringList{"CMP", "CName", "Device Name"}));
    QCOMPARE(g.rows.size(), size_t(2));
    QCOMPARE(g.rows[0], (QStringList{"1", "A", "2"}));
    QCOMPARE(g.rows[1], (QStringList{"2", "0", "4"}));
    QVERIFY_THROWS_EXCEPTION(DbError, openQuery(db, QStringLiteral("SELECT nothing FROM nowhere")));
    db.exec(QStringLiteral("INSERT INTO Expenses (SNO, Dat) VALUES (1, ?)"), {QDate(2026, 3, 5)});
    QCOMPARE(openQuery(db, QStringLiteral("SELECT SNO, Dat FROM Expenses"), {}, datesAt({1})).rows[0].at(1),
             QStringLiteral("05-Mar-2026"));
}

void DataTest::typedTextIsStoredAndFoundAsTyped() {
    TestDatabase t;
    Database& db = t.db();
    const QString quoted = QStringLiteral("Ali's 50% _shop_");
    const QString urdu = QStringLiteral("موبائل شاپ");
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Address) VALUES (1, ?, ?)"), {quoted, urdu});
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName) VALUES (2, 'Ali 50 percent')"));
    QCOMPARE(
        lookupValue(db, QStringLiteral("Customer"), QStringLiteral("Address"), QStringLiteral("CID = 1")).toString(),
        urdu);
    QCOMPARE(rowCount(db, QStringLiteral("Customer"), QStringLiteral("CName = ?"), {quoted}), 1);
    // comparisons ignore case, as shop staff expect
    QCOMPARE(rowCount(db, QStringLiteral("Customer"), QStringLiteral("CName = ?"), {quoted.toUpper()}), 1);
    QCOMPARE(rowCount(db, QStringLiteral("Customer"), Dialect::like(QStringLiteral("CName")),
                      {Dialect::containsPattern(QStringLiteral("ALI"))}),
             2);
    // a typed % or _ matches itself only
    QCOMPARE(rowCount(db, QStringLiteral("Customer"), Dialect::like(QStringLiteral("CName")),
                      {Dialect::containsPattern(QStringLiteral("50%"))}),
             1);
    QCOMPARE(rowCount(db, QStringLiteral("Customer"), Dialect::like(QStringLiteral("CName")),
                      {Dialect::containsPattern(QStringLiteral("_shop"))}),
             1);
    QCOMPARE(rowCount(db, QStringLiteral("Customer"), Dialect::like(QStringLiteral("Address")),
                      {Dialect::containsPattern(QStringLiteral("شاپ"))}),
             1);
    db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName) VALUES ('AB12', 'x')"));
    QCOMPARE(rowCount(db, QStringLiteral("Devices"), QStringLiteral("RNDT = ?"), {QStringLiteral("ab12")}), 1);
}

void DataTest::renameFilesTurnsPictureIntoLogo() {
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("shop.jpg"), "new");
    write(QStringLiteral("VelkorMono.jpg"), "old");
    write(QStringLiteral("workshop.txt"), "t");
    renameFiles(dir.path(), QStringLiteral("shop"), QStringLiteral("VelkorMono"));
    QFile logo(dir.filePath(QStringLiteral("VelkorMono.jpg")));
    QVERIFY(logo.open(QIODevice::ReadOnly));
    QCOMPARE(logo.readAll(), QByteArray("new"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("shop.jpg"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("workVelkorMono.txt"))));
}

void DataTest::recountFollowsPostedDocuments() {
    TestDatabase t;
    Database& db = t.db();
    addDevice(db, QStringLiteral("A"), 1);
    addDevice(db, QStringLiteral("B"), 7); // on no posted document: holds its opening quantity
    db.exec(QStringLiteral("INSERT INTO StockOpening (RNDT, Qty) VALUES ('b', 4)"));
    recountStock(db); // no KKQty yet: still works
    addLine(db, QStringLiteral("Purchase"), QStringLiteral("Crd"), 1, QStringLiteral("A"), 5);
    addLine(db, QStringLiteral("Invoice"), QStringLiteral("InvNo"), 1, QStringLiteral("A"), 2);
    addLine(db, QStringLiteral("InvoiceR"), QStringLiteral("InvNo"), 1, QStringLiteral("A"), 1);
    addLine(db, QStringLiteral("PReturn"), QStringLiteral("Crd"), 1, QStringLiteral("A"), 1);
    addLine(db, QStringLiteral("Purchase"), QStringLiteral("Crd"), 1, QStringLiteral("GHOST"), 1); // no device row
    recountStock(db);
    QCOMPARE(qtyOf(db, QStringLiteral("A")), 3);
    QCOMPARE(qtyOf(db, QStringLiteral("B")), 4);
    recountStock(db);
    QCOMPARE(qtyOf(db, QStringLiteral("A")), 3);
    QCOMPARE(qtyOf(db, QStringLiteral("B")), 4);
    QCOMPARE(rowCount(db, QStringLiteral("KKQty"), QStringLiteral("1 = 1")), 2);
}

void DataTest::scopedRecountEqualsFullRecount() {
    TestDatabase t;
    Database& db = t.db();
    const QStringList codes{"A", "B", "C", "D"};
    for (const QString& c : codes)
        addDevice(db, c, 9);
    addLine(db, QStringLiteral("Purchase"), QStringLiteral("Crd"), 1, QStringLiteral("A"), 4);
    addLine(db, QStringLiteral("Invoice"), QStringLiteral("InvNo"), 1, QStringLiteral("a"), 1);
    addLine(db, QStringLiteral("Purchase"), QStringLiteral("Crd"), 2, QStringLiteral("B"), 1);
    addLine(db, QStringLiteral("Invoice"), QStringLiteral("InvNo"), 2, QStringLiteral("B"), 1);
    addLine(db, QStringLiteral("Purchase"), QStringLiteral("Crd"), 3, QStringLiteral("C"), 2);
    recountStock(db, {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("D"), QStringLiteral("A")});
    QCOMPARE(qtyOf(db, QStringLiteral("A")), 3);
    QCOMPARE(qtyOf(db, QStringLiteral("B")), 0);
    QCOMPARE(qtyOf(db, QStringLiteral("C")), 9); // not asked for
    QCOMPARE(qtyOf(db, QStringLiteral("D")), 0); // on no document
    recountStock(db);
    QCOMPARE(qtyOf(db, QStringLiteral("A")), 3);
    QCOMPARE(qtyOf(db, QStringLiteral("B")), 0);
    QCOMPARE(qtyOf(db, QStringLiteral("C")), 2);
    QCOMPARE(qtyOf(db, QStringLiteral("D")), 0);
}

void DataTest::changedStockRecountEqualsFullRecount_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {11u, 12u, 13u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Whoever writes lines or quantities, and however the scoped recounts of postings fall
// between, recounting the noted devices leaves what a full recount leaves.
void DataTest::changedStockRecountEqualsFullRecount() {
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    TestDatabase t;
    Database& db = t.db();
    const char* tables[][2] = {{"Purchase", "Crd"}, {"Invoice", "InvNo"}, {"InvoiceR", "InvNo"}, {"PReturn", "Crd"}};
    auto code = [&] { return QStringLiteral("D%1").arg(rng.bounded(12)); };
    for (int i = 0; i < 8; ++i)
        addDevice(db, QStringLiteral("D%1").arg(i), 1);
    const int steps = test::wantsPostgres() ? 80 : 200;
    for (int step = 0; step < steps; ++step) {
        const auto& table = tables[rng.bounded(4)];
        const QString lines = QString::fromLatin1(table[0]);
        switch (rng.bounded(8)) {
        case 0:
        case 1:
        case 2:
            addLine(db, lines, QString::fromLatin1(table[1]), 1 + rng.bounded(30), code(), 1 + rng.bounded(3));
            break;
        case 3: // a re-post takes lines away
            db.exec(QStringLiteral("DELETE FROM %1 WHERE Rndt = ? AND Qty = ?").arg(lines),
                    {code(), 1 + rng.bounded(3)});
            break;
        case 4: db.exec(QStringLiteral("UPDATE %1 SET Qty = Qty + 1 WHERE Rndt = ?").arg(lines), {code()}); break;
        case 5: db.exec(QStringLiteral("UPDATE %1 SET Rndt = ? WHERE Rndt = ?").arg(lines), {code(), code()}); break;
        case 6: { // a quantity written by hand, or a new device
            const QString c = code();
            if (rng.bounded(2))
                db.exec(QStringLiteral("UPDATE Devices SET Qty = ? WHERE RNDT = ?"), {rng.bounded(9), c});
            else if (!db.scalar(QStringLiteral("SELECT 1 FROM Devices WHERE RNDT = ?"), {c}).isValid())
                addDevice(db, c, 1);
            break;
        }
        case 7: recountStock(db, {code(), code()}); break; // a posting's own recount
        }
        if (rng.bounded(4) == 0) {
            recountChangedStock(db);
            const QString changed = test::deviceQuantities(db);
            recountStock(db);
            QCOMPARE(changed, test::deviceQuantities(db));
            QVERIFY(!db.scalar(QStringLiteral("SELECT 1 FROM StockChanged")).isValid());
        }
    }
}

// A shop made before opening quantities: A on a purchase of 5, B on no line but holding 7 as
// quantities were kept then. The upgrade brings the new tables, notes that name their
// writer, and a full count: B holds nothing.
void DataTest::upgradeCountsEveryQuantityAgain() {
    TestDatabase t;
    Database& db = t.db();
    const bool pg = t.engine() == Engine::PostgreSQL;
    addDevice(db, QStringLiteral("A"), 5);
    addDevice(db, QStringLiteral("B"), 7);
    addLine(db, QStringLiteral("Purchase"), QStringLiteral("Crd"), 1, QStringLiteral("A"), 5);
    db.exec(QStringLiteral("DROP VIEW QtyNet%1").arg(pg ? " CASCADE" : ""));
    for (const char* table : {"StockOpening", "EmptiedDocuments"})
        db.exec(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(table)));
    db.exec(QStringLiteral("DROP INDEX ix_stockchanged_rndt_txn"));
    db.exec(QStringLiteral("DELETE FROM StockChanged"));
    db.exec(QStringLiteral("ALTER TABLE StockChanged DROP COLUMN Txn"));
    db.exec(QStringLiteral("CREATE UNIQUE INDEX ix_stockchanged_rndt ON StockChanged (RNDT)"));
    db.exec(QStringLiteral("INSERT INTO StockChanged (RNDT) VALUES ('A')"));
    db.exec(QStringLiteral("UPDATE SchemaVersion SET Version = 11"));

    upgradeSchema(db);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM StockChanged WHERE RNDT IS NULL")).toInt(), 1);
    recountChangedStock(db); // as at login
    QCOMPARE(qtyOf(db, QStringLiteral("A")), 5);
    QCOMPARE(qtyOf(db, QStringLiteral("B")), 0);
    QVERIFY(!db.scalar(QStringLiteral("SELECT 1 FROM StockChanged")).isValid());
    db.exec(QStringLiteral("INSERT INTO StockOpening (RNDT, Qty) VALUES ('B', 2)"));
    recountChangedStock(db);
    QCOMPARE(qtyOf(db, QStringLiteral("B")), 2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT NetQty FROM QtyNet WHERE RNDT = 'b'")).toInt(), 2);
}

void DataTest::changedStockRecountWithNothingNotedTakesNoLock() {
    TestDatabase t;
    Database& db = t.db();
    addDevice(db, QStringLiteral("A"), 1);
    addLine(db, QStringLiteral("Purchase"), QStringLiteral("Crd"), 1, QStringLiteral("A"), 4);
    recountChangedStock(db);
    QCOMPARE(qtyOf(db, QStringLiteral("A")), 4);

    // Another workstation is saving: the board's opening does not wait for it.
    std::unique_ptr<Database> other = t.connectAgain();
    Transaction saving(*other);
    addLine(*other, QStringLiteral("Invoice"), QStringLiteral("InvNo"), 1, QStringLiteral("A"), 1);
    QElapsedTimer clock;
    clock.start();
    recountChangedStock(db);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(qtyOf(db, QStringLiteral("A")), 4);
}

void DataTest::ledgerOrderAndRunningBalance() {
    TestDatabase t;
    Database& db = t.db();
    const QString acc = QStringLiteral("CustAcc");
    const QString cid = QStringLiteral("CID");
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Typ) VALUES (1, 'A', 0), (2, 'B', 0)"));
    rebuildCustomerLedger(db, 2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Balance FROM Customer WHERE CID = 2")).toInt(), 0);
    addEntry(db, acc, cid, 1, QDate(2026, 3, 2), 5, 250, 0, 55);
    addEntry(db, acc, cid, 1, QDate(2026, 3, 1), 7, 1000, 0, 77);
    addEntry(db, acc, cid, 1, QDate(2026, 3, 2), 2, 0, 400, 22);
    addEntry(db, acc, cid, 1, QDate(2026, 3, 2), 0, 0, 0, 11); // serial 0 comes first of its date
    rebuildCustomerLedger(db, 1);
    const auto rows = db.rows(QStringLiteral("SELECT SNO, RefNo, Balance FROM CustAcc WHERE CID = 1 ORDER BY SNO"));
    QCOMPARE(rows.size(), 4);
    const qint64 refs[] = {77, 11, 22, 55};
    const qint64 balances[] = {1000, 1000, 600, 850};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(rows[i].value(0).toLongLong(), i + 1);
        QCOMPARE(rows[i].value(1).toLongLong(), refs[i]);
        QCOMPARE(rows[i].value(2).toLongLong(), balances[i]);
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT Balance FROM Customer WHERE CID = 1")).toLongLong(), 850);
    QCOMPARE(lookupValue(db, QStringLiteral("QCustAccBal"), QStringLiteral("Bal"), QStringLiteral("CID = ?"), {1})
                 .toLongLong(),
             850);
}

void DataTest::ledgerHalvesGoToEven() {
    QCOMPARE(roundHalfEven(10.5), 10);
    QCOMPARE(roundHalfEven(11.5), 12);
    QCOMPARE(roundHalfEven(-2.5), -2);
    QCOMPARE(roundHalfEven(3000000000.4), 3000000000LL);
    TestDatabase t;
    Database& db = t.db();
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName) VALUES (1, 'A')"));
    addEntry(db, QStringLiteral("CustAcc"), QStringLiteral("CID"), 1, QDate(2026, 3, 1), 1, 10.5, 0);
    addEntry(db, QStringLiteral("CustAcc"), QStringLiteral("CID"), 1, QDate(2026, 3, 1), 2, 10.5, 0);
    rebuildCustomerLedger(db, 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Balance FROM CustAcc WHERE SNO = 1")).toLongLong(), 10);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Balance FROM CustAcc WHERE SNO = 2")).toLongLong(), 20);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Balance FROM Customer")).toLongLong(), 20);
}

void DataTest::counterPartiesAreZeroed() {
    TestDatabase t;
    Database& db = t.db();
    db.exec(QStringLiteral(
        "INSERT INTO Customer (CID, CName, Typ, Balance) VALUES (1, 'Walk-in', 1, 99), (2, 'Reg', 0, 0)"));
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Typ) VALUES (3, 'Empty', 0)"));
    db.exec(QStringLiteral("UPDATE Customer SET Balance = NULL WHERE CID = 3"));
    addEntry(db, QStringLiteral("CustAcc"), QStringLiteral("CID"), 1, QDate(2026, 3, 1), 1, 500, 0); // sale
    addEntry(db, QStringLiteral("CustAcc"), QStringLiteral("CID"), 1, QDate(2026, 3, 2), 2, 0, 300); // return
    addEntry(db, QStringLiteral("CustAcc"), QStringLiteral("CID"), 2, QDate(2026, 3, 2), 1, 100, 0);
    rebuildCustomerLedger(db, 2); // a rebuild of another customer
    const auto rows = db.rows(QStringLiteral("SELECT AmtDue, AmtRec, Balance FROM CustAcc WHERE CID = 1 ORDER BY SNO"));
    QCOMPARE(rows[0].value(0).toDouble(), 0.0);
    QCOMPARE(rows[0].value(2).toLongLong(), 0);
    QCOMPARE(rows[1].value(0).toDouble(), 300.0);
    QCOMPARE(rows[1].value(1).toDouble(), 300.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Balance FROM Customer WHERE CID = 1")).toLongLong(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Balance FROM Customer WHERE CID = 3")).toLongLong(), 0);
    QVERIFY(!db.scalar(QStringLiteral("SELECT Balance FROM Customer WHERE CID = 3")).isNull());
    QCOMPARE(db.scalar(QStringLiteral("SELECT Balance FROM Customer WHERE CID = 2")).toLongLong(), 100);
}

void DataTest::supplierRebuildLeavesCustomersAlone() {
    TestDatabase t;
    Database& db = t.db();
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Typ) VALUES (1, 'Walk-in', 1)"));
    db.exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Typ) VALUES (1, 'S', 0)"));
    addEntry(db, QStringLiteral("CustAcc"), QStringLiteral("CID"), 1, QDate(2026, 3, 1), 1, 500, 0);
    addEntry(db, QStringLiteral("SuppAcc"), QStringLiteral("SID"), 1, QDate(2026, 3, 1), 1, 1000, 0);
    addEntry(db, QStringLiteral("SuppAcc"), QStringLiteral("SID"), 1, QDate(2026, 3, 2), 2, 0, 400);
    addEntry(db, QStringLiteral("SuppAcc"), QStringLiteral("SID"), 1, QDate(2026, 3, 3), 3, 250, 0);
    rebuildSupplierLedger(db, 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT AmtDue FROM CustAcc")).toDouble(), 500.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Balance FROM Supplier")).toLongLong(), 850);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Balance FROM SuppAcc WHERE SNO = 2")).toLongLong(), 600);
}

void DataTest::transactionRollsBackWhole() {
    TestDatabase t;
    Database& db = t.db();
    try {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'kept?')"));
        db.exec(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
        tx.commit();
        QFAIL("the bad statement should throw");
    } catch (const DbError& e) {
        QVERIFY(!e.text().isEmpty());
    }
    QCOMPARE(rowCount(db, QStringLiteral("Company"), QStringLiteral("1 = 1")), 0);
    {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'kept')"));
        tx.commit();
    }
    // the other workstation sees the committed row; a second writer waits for the lock
    auto other = t.connectAgain();
    QCOMPARE(rowCount(*other, QStringLiteral("Company"), QStringLiteral("1 = 1")), 1);
    // a duplicate key is refused by the engine
    QVERIFY_THROWS_EXCEPTION(DbError,
                             other->exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'twice')")));
}

void DataTest::dataUpdateAddsMissingColumn() {
    TestDatabase t;
    Database& db = t.db();
    runDataUpdate(db); // all four present: nothing changes, nothing thrown
    QVERIFY(columnsOf(db, QStringLiteral("TempInv")).contains(QStringLiteral("compn")));
    db.exec(QStringLiteral("DROP INDEX ix_tempinv_compn_sno"));
    db.exec(QStringLiteral("ALTER TABLE TempInv DROP COLUMN CompN"));
    QVERIFY(!columnsOf(db, QStringLiteral("TempInv")).contains(QStringLiteral("compn")));
    runDataUpdate(db);
    QVERIFY(columnsOf(db, QStringLiteral("TempInv")).contains(QStringLiteral("compn")));
    QCOMPARE(columnsOf(db, QStringLiteral("TempSR")).count(QStringLiteral("compn")), 1);
}

void DataTest::newDatabaseIsCreatedAndMissingOneRefused() {
    if (test::wantsPostgres())
        QSKIP("a file database");
    QTemporaryDir dir;
    ConnectionTarget target = ConnectionTarget::parse(dir.filePath(QStringLiteral("sub/New.db")));
    QVERIFY(databaseMissing(target));
    Database db;
    try {
        openShopDatabase(db, target, false);
        QFAIL("a missing database must not be made silently");
    } catch (const DbError& e) {
        QVERIFY(e.text().contains(target.path));
    }
    openShopDatabase(db, target, true);
    QVERIFY(!databaseMissing(target));
    QCOMPARE(rowCount(db, QStringLiteral("Info"), QStringLiteral("nbr = 18")), 1);
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(ConnectionTarget::parse(QStringLiteral("postgresql://shop:secret@db.local:5433/velkor")).displayName(),
             QStringLiteral("postgresql://shop@db.local:5433/velkor"));
}

// The mark a reader keeps to know whether anything was saved since its last look: reads leave it,
// a change committed here or on another connection moves it, a change rolled back does not.
void DataTest::changeMarkMovesOnlyWithSavedChanges() {
    TestDatabase t;
    Database& db = t.db();
    const QString first = db.changeMark();
    db.scalar(QStringLiteral("SELECT COUNT(*) FROM Devices"));
    QCOMPARE(db.changeMark(), first);

    Database other;
    other.open(db.target());
    {
        Transaction tx(other);
        other.exec(QStringLiteral("INSERT INTO Expenses (SNO, Amount) VALUES (1, 250)"));
        tx.commit();
    }
    const QString second = db.changeMark();
    QVERIFY(second != first);
    QCOMPARE(db.changeMark(), second);
    {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO Expenses (SNO, Amount) VALUES (2, 100)"));
    }
    QCOMPARE(db.changeMark(), second);
    {
        Transaction tx(other);
        other.exec(QStringLiteral("UPDATE Customer SET Balance = 5 WHERE CID = -1"));
        other.exec(QStringLiteral("DELETE FROM Expenses WHERE SNO = 1"));
        tx.commit();
    }
    const QString third = db.changeMark();
    QVERIFY(third != second);
    {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO Expenses (SNO, Amount) VALUES (3, 100)"));
        tx.commit();
    }
    QVERIFY(db.changeMark() != third);
}

VELKOR_TEST_MAIN(DataTest)
#include "tst_data.moc"
