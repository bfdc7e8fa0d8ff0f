#include "support/test_support.h"

#include "accounts/party_account_store.h"
#include "documents/document_kind.h"
#include "documents/pending_lines.h"
#include "documents/posting.h"
#include "reports/day_glance.h"

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

const QString kTag = QStringLiteral("[ PC1 ]");
const QDate kToday(2026, 12, 12);

struct Line {
    const char* code;
    const char* imei;
    qint64 model;
    double qty, cost, sale;
    qint64 itm;
};

PendingLine pending(qint64 sno, const Line& x, DocumentType type) {
    PendingLine l;
    l.sno = sno;
    l.rndt = QString::fromLatin1(x.code);
    l.pname = x.itm ? QStringLiteral("Charger") : QStringLiteral("Mobile Device");
    l.cmp = 1;
    l.cname = QStringLiteral("Nokia");
    l.mdid = x.model;
    l.mdname = x.model == 2 ? QStringLiteral("N105") : QStringLiteral("N110");
    l.qty = x.qty;
    l.cost = x.cost;
    l.sale = x.sale;
    l.ime1 = QString::fromLatin1(x.imei);
    l.ime2 = l.ime3 = l.ime4 = QString();
    l.itm = x.itm;
    l.net = (type == DocumentType::Purchase ? x.cost : x.sale) * x.qty;
    return l;
}

// Posts a document and dates it `date`, as if it had been saved that day.
void post(Database& db, DocumentType type, qint64 party, const QList<Line>& lines, const QDate& date) {
    clearPendingLines(db, type, kTag);
    qint64 sno = 0;
    for (const Line& l : lines)
        savePendingLine(db, type, kTag, pending(++sno, l, type));
    PostingInput in;
    in.type = type;
    in.tag = kTag;
    in.partyCode = party;
    in.name = QStringLiteral("Party %1").arg(party);
    in.ledgerDate = date;
    const qint64 number = postDocument(db, in).number;
    const DocumentKind& k = documentKind(type);
    db.exec(QStringLiteral("UPDATE %1 SET Dat = ? WHERE %2 = ?").arg(k.masterTable, k.numberColumn), {date, number});
}

} // namespace

class DayGlanceTest : public QObject {
    Q_OBJECT
private slots:
    void figuresOfAKnownHistory();
    void salesNetOfReturns();
    void drawerAfterADayAtTheCounter();
    void emptyShopIsAllZero();
    void soldOutModelsCountedAndFirstFewNamed();
};

void DayGlanceTest::figuresOfAKnownHistory() {
    TestDatabase tdb;
    Database& db = tdb.db();
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Nokia')"));
    db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (2, 'N105', 1), (3, 'N110', 1)"));
    const Line h1{"H1", "490154203237518", 2, 1, 1000, 1200, 0}, h2{"H2", "356938035643809", 2, 1, 1000, 1200, 0},
        h3{"H3", "352099001761481", 2, 1, 1000, 1300, 0}, h4{"H4", "012345678901237", 3, 1, 2000, 2500, 0},
        chg{"CHG", "", 2, 5, 300, 450, 1};
    post(db, DocumentType::Purchase, 5, {h1, h2, h3, h4, chg}, QDate(2026, 10, 1));
    // Today: H1 and two chargers. Earlier this month: H4 (its model is then sold out).
    // Last month, within 30 days: H2. Before the 30 days: nothing counted there.
    post(db, DocumentType::SaleInvoice, 7, {h1, {"CHG", "", 2, 2, 300, 450, 1}}, kToday);
    post(db, DocumentType::SaleInvoice, 7, {h4}, QDate(2026, 12, 3));
    post(db, DocumentType::SaleInvoice, 8, {h2}, QDate(2026, 11, 20));
    saveHandEntry(db, PartySide::Customer, {std::nullopt, 0, 7, QStringLiteral("cash"), 1000, 0}, kToday);
    saveHandEntry(db, PartySide::Customer, {std::nullopt, 0, 8, QStringLiteral("cash"), 200, 0}, QDate(2026, 12, 1));
    saveHandEntry(db, PartySide::Supplier, {std::nullopt, 0, 5, QStringLiteral("cheque"), 0, 3000}, kToday);

    const DayGlance g = computeDayGlance(db, kToday);
    // Sums worked out by hand from the lines above.
    QCOMPARE(g.salesToday.count, 1);
    QCOMPARE(g.salesToday.amount, 1200.0 + 2 * 450);
    QCOMPARE(g.salesToday.profit, 200.0 + 2 * 150);
    QCOMPARE(g.salesMonth.count, 2);
    QCOMPARE(g.salesMonth.amount, 2100.0 + 2500);
    QCOMPARE(g.salesMonth.profit, 500.0 + 500);
    QCOMPARE(g.receivedToday, 1000.0);
    QCOMPARE(g.receivedMonth, 1200.0);
    QCOMPARE(g.paidToday, 3000.0);
    QCOMPARE(g.paidMonth, 3000.0);
    // Customer 7 owes 2100 + 2500 - 1000, customer 8 owes 1200 - 200; the supplier is owed the
    // purchase less the payment.
    QCOMPARE(g.customersOwe, 3600.0 + 1000);
    QCOMPARE(g.owedToSuppliers, 1000.0 + 1000 + 1000 + 2000 + 5 * 300 - 3000);
    // In stock: H3 and three chargers.
    QCOMPARE(g.stockAtCost, 1000.0 + 3 * 300);
    QCOMPARE(g.stockAtSale, 1300.0 + 3 * 450);
    QCOMPARE(g.topModels.size(), 1);
    QCOMPARE(g.topModels.first().model, QStringLiteral("N105"));
    QCOMPARE(g.topModels.first().handsets, 1);
    QCOMPARE(g.soldOutModels.size(), 1);
    QCOMPARE(g.soldOutModels.first().model, QStringLiteral("N110"));
    QCOMPARE(g.last30Days.size(), 30);
    QCOMPARE(g.last30Days.first().date, kToday.addDays(-29));
    QCOMPARE(g.last30Days.last().amount, 2100.0);
    QCOMPARE(g.last30Days.at(29 - 9).amount, 2500.0);  // 3 Dec
    QCOMPARE(g.last30Days.at(29 - 22).amount, 1200.0); // 20 Nov
    QCOMPARE(g.last30Days.at(29 - 22).profit, 200.0);
    double sum = 0;
    for (const DaySales& d : g.last30Days)
        sum += d.amount;
    QCOMPARE(sum, 2100.0 + 2500 + 1200);
}

// Returns are counted on the day they are taken back, at the prices of their own lines.
void DayGlanceTest::salesNetOfReturns() {
    TestDatabase tdb;
    Database& db = tdb.db();
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Nokia')"));
    db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (2, 'N105', 1)"));
    const Line h1{"H1", "490154203237518", 2, 1, 1000, 1200, 0}, h2{"H2", "356938035643809", 2, 1, 800, 1100, 0},
        chg{"CHG", "", 2, 10, 300, 450, 1};
    post(db, DocumentType::Purchase, 5, {h1, h2, chg}, QDate(2026, 10, 1));
    // Sold earlier this month: H2 and four chargers; today: H1.
    post(db, DocumentType::SaleInvoice, 7, {h2, {"CHG", "", 2, 4, 300, 450, 1}}, QDate(2026, 12, 2));
    post(db, DocumentType::SaleInvoice, 7, {h1}, kToday);
    // Last month a charger came back; this month H2 (taken back at 1000) and two chargers at 400.
    post(db, DocumentType::SaleReturn, 7, {{"CHG", "", 2, 1, 300, 450, 1}}, QDate(2026, 11, 28));
    post(db, DocumentType::SaleReturn, 7, {{"H2", "356938035643809", 2, 1, 800, 1000, 0}}, QDate(2026, 12, 5));
    post(db, DocumentType::SaleReturn, 7, {{"CHG", "", 2, 2, 300, 400, 1}}, kToday);

    const DayGlance g = computeDayGlance(db, kToday);
    QCOMPARE(g.salesToday.count, 1);
    QCOMPARE(g.salesToday.amount, 1200.0);
    QCOMPARE(g.salesToday.profit, 200.0);
    QCOMPARE(g.salesToday.returns, 800.0);       // 2 x 400
    QCOMPARE(g.salesToday.returnsProfit, 200.0); // 2 x (400 - 300)
    QCOMPARE(g.salesToday.net(), 400.0);
    QCOMPARE(g.salesToday.netProfit(), 0.0);
    QCOMPARE(g.salesMonth.count, 2);
    QCOMPARE(g.salesMonth.amount, 1100.0 + 4 * 450 + 1200); // 4100
    QCOMPARE(g.salesMonth.profit, 300.0 + 4 * 150 + 200);   // 1100
    QCOMPARE(g.salesMonth.returns, 1000.0 + 800);           // 1800
    QCOMPARE(g.salesMonth.returnsProfit, 200.0 + 200);      // 400
    QCOMPARE(g.salesMonth.net(), 2300.0);
    QCOMPARE(g.salesMonth.netProfit(), 700.0);
}

// Walk-in trade is cash at the counter, a regular customer's sale is not; hand entries of both
// account windows and the day's expenses go through the drawer.
void DayGlanceTest::drawerAfterADayAtTheCounter() {
    TestDatabase tdb;
    Database& db = tdb.db();
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Nokia')"));
    db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (2, 'N105', 1)"));
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Balance, Typ) VALUES (1, 'Counter Sale', 0, 1)"));
    db.exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Balance, Typ) VALUES (1, 'Counter Purchase', 0, 1)"));
    const QDate yesterday = kToday.addDays(-1);
    const Line h1{"H1", "490154203237518", 2, 1, 1000, 1200, 0}, h2{"H2", "356938035643809", 2, 1, 800, 1100, 0},
        h3{"H3", "352099001761481", 2, 1, 900, 1000, 0}, used{"H4", "012345678901237", 2, 1, 500, 700, 0},
        chg{"CHG", "", 2, 10, 300, 450, 1};
    post(db, DocumentType::Purchase, 5, {h1, h2, h3, chg}, QDate(2026, 10, 1));
    post(db, DocumentType::SaleInvoice, 1, {{"CHG", "", 2, 1, 300, 450, 1}}, yesterday);
    // Today: a used handset bought over the counter and given back, two walk-in sales, one of
    // them returned, and a sale on account.
    post(db, DocumentType::Purchase, 1, {used}, kToday);
    // A purchase return line is priced at the cost, as the window enters it.
    post(db, DocumentType::PurchaseReturn, 1, {{"H4", "012345678901237", 2, 1, 700, 500, 0}}, kToday);
    post(db, DocumentType::SaleInvoice, 1, {h1, {"CHG", "", 2, 2, 300, 450, 1}}, kToday);
    post(db, DocumentType::SaleInvoice, 1, {h2}, kToday);
    post(db, DocumentType::SaleInvoice, 7, {h3}, kToday);
    post(db, DocumentType::SaleReturn, 1, {h2}, kToday);
    saveHandEntry(db, PartySide::Customer, {std::nullopt, 0, 7, QStringLiteral("cash"), 600, 0}, kToday);
    saveHandEntry(db, PartySide::Customer, {std::nullopt, 0, 7, QStringLiteral("lent"), 0, 50}, kToday);
    saveHandEntry(db, PartySide::Customer, {std::nullopt, 0, 7, QStringLiteral("cash"), 300, 0}, yesterday);
    saveHandEntry(db, PartySide::Supplier, {std::nullopt, 0, 5, QStringLiteral("paid"), 0, 2000}, kToday);
    saveHandEntry(db, PartySide::Supplier, {std::nullopt, 0, 5, QStringLiteral("refund"), 100, 0}, kToday);
    db.exec(QStringLiteral("INSERT INTO Expenses (SNO, Dat, EHead, HName, Details, Amount) VALUES "
                           "(1, ?, 1, 'Shop', 'tea', 250), (2, ?, 2, 'Power', 'bill', 150), "
                           "(3, ?, 2, 'Power', 'bill', 1000)"),
            {kToday, kToday, yesterday});

    const DayGlance g = computeDayGlance(db, kToday);
    QCOMPARE(g.salesToday.count, 3);
    QCOMPARE(g.salesToday.amount, 1200.0 + 2 * 450 + 1100 + 1000); // 4200
    QCOMPARE(g.salesToday.returns, 1100.0);
    QCOMPARE(g.salesToday.net(), 3100.0);
    QCOMPARE(g.salesToday.netProfit(), 200.0 + 2 * 150 + 300 + 100 - 300); // 600
    QCOMPARE(g.expensesToday, 400.0);
    QCOMPARE(g.expensesMonth, 1400.0);
    const DrawerCash& c = g.drawer;
    QCOMPARE(c.walkInSales, 2100.0 + 1100);
    QCOMPARE(c.walkInReturns, 1100.0);
    QCOMPARE(c.walkInPurchases, 500.0);
    QCOMPARE(c.walkInPurchaseReturns, 500.0);
    QCOMPARE(c.received, 600.0 + 100);
    QCOMPARE(c.paid, 50.0 + 2000);
    QCOMPARE(c.expenses, 400.0);
    QCOMPARE(c.total(), 3200.0 - 1100 - 500 + 500 + 700 - 2050 - 400); // 350
    // Customer 7 owes 1000 - 600 + 50 - 300; supplier 5 is owed 5700 - 2000 + 100.
    QCOMPARE(g.customersOwing, 1);
    QCOMPARE(g.customersOwe, 150.0);
    QCOMPARE(g.suppliersOwed, 1);
    QCOMPARE(g.owedToSuppliers, 3800.0);
    // H2 came back; seven of the ten chargers are left.
    QCOMPARE(g.handsetsInStock, 1);
    QCOMPARE(g.itemsInStock, 7);
}

void DayGlanceTest::emptyShopIsAllZero() {
    TestDatabase tdb;
    const DayGlance g = computeDayGlance(tdb.db(), kToday);
    QCOMPARE(g.salesToday.count, 0);
    QCOMPARE(g.salesMonth.amount, 0.0);
    QCOMPARE(g.salesMonth.returns, 0.0);
    QCOMPARE(g.stockAtSale, 0.0);
    QCOMPARE(g.expensesMonth, 0.0);
    QCOMPARE(g.drawer.total(), 0.0);
    QVERIFY(g.topModels.isEmpty());
    QCOMPARE(g.last30Days.size(), 30);
}

// Models whose handsets are all gone: all counted, the first few named by company and model, the
// whole list on demand. A model that never had a handset, or has one left, or only accessories
// gone, is not sold out.
void DayGlanceTest::soldOutModelsCountedAndFirstFewNamed() {
    TestDatabase tdb;
    Database& db = tdb.db();
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Nokia'), (2, 'Apex')"));
    // Sold out: Apex A1, A2; Nokia N1 to N5 (seven). N6 keeps one handset; N7 never had one;
    // N8 had only accessories, all sold.
    db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (1, 'N1', 1), (2, 'N2', 1), "
                           "(3, 'N3', 1), (4, 'N4', 1), (5, 'N5', 1), (6, 'N6', 1), (7, 'N7', 1), (8, 'N8', 1), "
                           "(11, 'A2', 2), (12, 'A1', 2)"));
    QStringList rows;
    for (const auto& [code, company, model, qty, itm] :
         std::initializer_list<std::tuple<const char*, int, int, int, int>>{{"S1", 1, 1, 0, 0},
                                                                            {"S2", 1, 2, 0, 0},
                                                                            {"S3", 1, 3, 0, 0},
                                                                            {"S4", 1, 4, 0, 0},
                                                                            {"S5", 1, 5, 0, 0},
                                                                            {"S5B", 1, 5, 0, 0},
                                                                            {"S6", 1, 6, 0, 0},
                                                                            {"K6", 1, 6, 1, 0},
                                                                            {"C8", 1, 8, 0, 1},
                                                                            {"S11", 2, 11, 0, 0},
                                                                            {"S12", 2, 12, 0, 0}})
        rows << QStringLiteral("('%1', %2, %3, %4, %5)")
                    .arg(QString::fromLatin1(code))
                    .arg(company)
                    .arg(model)
                    .arg(qty)
                    .arg(itm);
    db.exec(QStringLiteral("INSERT INTO Devices (RNDT, CMP, MDID, Qty, ITM) VALUES ") + rows.join(u','));

    const DayGlance g = computeDayGlance(db, kToday);
    QCOMPARE(g.soldOutCount, 7);
    QStringList named;
    for (const ModelStock& m : g.soldOutModels)
        named << m.company + u' ' + m.model;
    QCOMPARE(named, (QStringList{"Apex A1", "Apex A2", "Nokia N1", "Nokia N2", "Nokia N3"}));
    QStringList all;
    for (const ModelStock& m : soldOutModels(db))
        all << m.company + u' ' + m.model;
    QCOMPARE(all, (QStringList{"Apex A1", "Apex A2", "Nokia N1", "Nokia N2", "Nokia N3", "Nokia N4", "Nokia N5"}));
}

VELKOR_TEST_MAIN(DayGlanceTest)
#include "tst_day_glance.moc"
