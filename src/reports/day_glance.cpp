#include "reports/day_glance.h"

#include "data/database.h"
#include "data/dialect.h"
#include "data/trade_model.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <tuple>

namespace velkor {

namespace {

// The lines of the invoices dated within [from, to] lie between the least and the greatest of
// their numbers: bounds a server's planner takes to the index of the lines instead of reading
// every line of the history to join them. The numbers are found through the date index ("+ 0"
// keeps a planner from walking the number index instead). Binds: from, to, from, to.
QString linesOfTheDates() {
    const TradeKind& sale = tradeKind(DocumentType::SaleInvoice);
    return QStringLiteral("l.%1 >= (SELECT MIN(%1 + 0) FROM %2 WHERE Dat >= ? AND Dat <= ?) "
                          "AND l.%1 <= (SELECT MAX(%1 + 0) FROM %2 WHERE Dat >= ? AND Dat <= ?)")
        .arg(sale.numberColumn, sale.masterTable);
}

// A document's lines joined to its header (h) as l.
QString joined(const TradeKind& k, const QString& join) {
    return QStringLiteral("%1 h %2 %3 l ON l.%4 = h.%4").arg(k.masterTable, join, k.lineTable, k.numberColumn);
}

SalesFigures salesBetween(Database& db, const QDate& from, const QDate& to) {
    const TradeKind& sale = tradeKind(DocumentType::SaleInvoice);
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(DISTINCT h.%1) AS Bills, COALESCE(SUM(l.Net), 0) AS Amount, "
                                         "COALESCE(SUM(l.Profit), 0) AS Profit FROM %2 AND %3 "
                                         "WHERE h.Dat >= ? AND h.Dat <= ?")
                              .arg(sale.numberColumn, joined(sale, QStringLiteral("LEFT JOIN")), linesOfTheDates()),
                          {from, to, from, to, from, to});
    SalesFigures f;
    if (q.next()) {
        const QSqlRecord row = q.record();
        f.count = row.value(QStringLiteral("Bills")).toLongLong();
        f.amount = row.value(QStringLiteral("Amount")).toDouble();
        f.profit = row.value(QStringLiteral("Profit")).toDouble();
    }
    // A return line stores no profit: what the goods had carried is their sale price less their cost.
    QSqlQuery r = db.exec(QStringLiteral("SELECT COALESCE(SUM(l.Net), 0) AS Amount, "
                                         "COALESCE(SUM((COALESCE(l.Sale, 0) - COALESCE(l.Cost, 0)) * l.Qty), 0) "
                                         "AS Profit FROM %1 WHERE h.Dat >= ? AND h.Dat <= ?")
                              .arg(joined(tradeKind(DocumentType::SaleReturn), QStringLiteral("JOIN"))),
                          {from, to});
    if (r.next()) {
        const QSqlRecord row = r.record();
        f.returns = row.value(QStringLiteral("Amount")).toDouble();
        f.returnsProfit = row.value(QStringLiteral("Profit")).toDouble();
    }
    return f;
}

// Payments are the ledger entries of kind 0 (entered in the accounts window).
double paymentsBetween(Database& db, const QString& ledger, const QString& column, const QDate& from, const QDate& to) {
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE LOC = 0 AND Dat >= ? AND Dat <= ?")
                    .arg(column, ledger),
                {from, to})
        .toDouble();
}

// The hand entries of both ledgers on [from, to], summed over the customer ledger's column and
// the supplier ledger's column that the account windows show under one caption.
double handEntriesBetween(Database& db, const QString& customerColumn, const QString& supplierColumn, const QDate& from,
                          const QDate& to) {
    return paymentsBetween(db, QStringLiteral("CustAcc"), customerColumn, from, to) +
           paymentsBetween(db, QStringLiteral("SuppAcc"), supplierColumn, from, to);
}

// The lines of the documents of counter parties dated within [from, to]. The party's present
// kind decides, as it decides the party's ledger.
double walkInBetween(Database& db, DocumentType type, const QDate& from, const QDate& to) {
    const TradeKind& k = tradeKind(type);
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(l.Net), 0) FROM %1 "
                               "WHERE h.Dat >= ? AND h.Dat <= ? AND h.%2 IN (SELECT %2 FROM %3 WHERE Typ = 1)")
                    .arg(joined(k, QStringLiteral("JOIN")), k.partyCode, k.partyTable),
                {from, to})
        .toDouble();
}

double expensesBetween(Database& db, const QDate& from, const QDate& to) {
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM Expenses WHERE Dat >= ? AND Dat <= ?"), {from, to})
        .toDouble();
}

DrawerCash drawerOf(Database& db, const QDate& day) {
    DrawerCash c;
    c.walkInSales = walkInBetween(db, DocumentType::SaleInvoice, day, day);
    c.walkInReturns = walkInBetween(db, DocumentType::SaleReturn, day, day);
    c.walkInPurchases = walkInBetween(db, DocumentType::Purchase, day, day);
    c.walkInPurchaseReturns = walkInBetween(db, DocumentType::PurchaseReturn, day, day);
    c.received = handEntriesBetween(db, QStringLiteral("AmtRec"), QStringLiteral("AmtDue"), day, day);
    c.paid = handEntriesBetween(db, QStringLiteral("AmtDue"), QStringLiteral("AmtPaid"), day, day);
    c.expenses = expensesBetween(db, day, day);
    return c;
}

// The sum and the number of the positive balances of regular parties.
std::pair<double, qint64> positiveBalances(Database& db, const QString& partyTable) {
    QSqlQuery q = db.exec(
        QStringLiteral(
            "SELECT COALESCE(SUM(Balance), 0) AS Owed, COUNT(*) AS Parties FROM %1 WHERE Typ = 0 AND Balance > 0")
            .arg(partyTable));
    if (!q.next())
        return {0, 0};
    const QSqlRecord row = q.record();
    return {row.value(QStringLiteral("Owed")).toDouble(), row.value(QStringLiteral("Parties")).toLongLong()};
}

// Rows of company name (Company), model name (MdName) and units (n).
QList<ModelStock> modelRows(Database& db, const QString& sql) {
    QList<ModelStock> out;
    QSqlQuery q = db.exec(sql);
    const QSqlRecord columns = q.record();
    const int company = columns.indexOf(QStringLiteral("Company"));
    const int model = columns.indexOf(QStringLiteral("MdName"));
    const int units = columns.indexOf(QStringLiteral("n"));
    while (q.next())
        out.push_back({q.value(company).toString(), q.value(model).toString(), q.value(units).toLongLong()});
    return out;
}

// A model that has had handsets and has none left: each test is one probe of the (company,
// model, kind) index, so the cost follows the number of models, not the years of handsets.
QString soldOut() {
    return QStringLiteral(
        "EXISTS (SELECT 1 FROM Devices d WHERE d.CMP = m.Cmp AND d.MDID = m.MdID AND d.ITM = 0) "
        "AND NOT EXISTS (SELECT 1 FROM Devices d WHERE d.CMP = m.Cmp AND d.MDID = m.MdID AND d.ITM = 0 AND d.Qty > 0)");
}

} // namespace

QList<ModelStock> soldOutModels(Database& db, int count) {
    return modelRows(db, QStringLiteral("SELECT COALESCE(c.CName, '') AS Company, m.MdName AS MdName, 0 AS n "
                                        "FROM DevModels m LEFT JOIN Company c ON c.CMP = m.Cmp "
                                        "WHERE %1 ORDER BY c.CName, m.MdName%2")
                             .arg(soldOut(), count > 0 ? QStringLiteral(" LIMIT %1").arg(count) : QString()));
}

DayGlance computeDayGlance(Database& db, const QDate& today) {
    DayGlance g;
    g.today = today;
    const QDate monthStart(today.year(), today.month(), 1);
    g.salesToday = salesBetween(db, today, today);
    g.salesMonth = salesBetween(db, monthStart, today);
    g.receivedToday = paymentsBetween(db, QStringLiteral("CustAcc"), QStringLiteral("AmtRec"), today, today);
    g.paidToday = paymentsBetween(db, QStringLiteral("SuppAcc"), QStringLiteral("AmtPaid"), today, today);
    g.receivedMonth = paymentsBetween(db, QStringLiteral("CustAcc"), QStringLiteral("AmtRec"), monthStart, today);
    g.paidMonth = paymentsBetween(db, QStringLiteral("SuppAcc"), QStringLiteral("AmtPaid"), monthStart, today);
    g.expensesToday = expensesBetween(db, today, today);
    g.expensesMonth = expensesBetween(db, monthStart, today);
    g.drawer = drawerOf(db, today);
    std::tie(g.customersOwe, g.customersOwing) = positiveBalances(db, QStringLiteral("Customer"));
    std::tie(g.owedToSuppliers, g.suppliersOwed) = positiveBalances(db, QStringLiteral("Supplier"));

    QSqlQuery stock =
        db.exec(QStringLiteral("SELECT COALESCE(SUM(Qty * Cost), 0) AS AtCost, COALESCE(SUM(Qty * Sale), 0) AS AtSale, "
                               "COALESCE(SUM(CASE WHEN ITM = 0 THEN Qty ELSE 0 END), 0) AS Handsets, "
                               "COALESCE(SUM(CASE WHEN ITM = 0 THEN 0 ELSE Qty END), 0) AS Items "
                               "FROM Devices WHERE Qty > 0"));
    if (stock.next()) {
        const QSqlRecord row = stock.record();
        g.stockAtCost = row.value(QStringLiteral("AtCost")).toDouble();
        g.stockAtSale = row.value(QStringLiteral("AtSale")).toDouble();
        g.handsetsInStock = row.value(QStringLiteral("Handsets")).toLongLong();
        g.itemsInStock = row.value(QStringLiteral("Items")).toLongLong();
    }
    // Handsets are devices with ITM 0; each is one unit.
    g.topModels =
        modelRows(db, QStringLiteral("SELECT COALESCE(c.CName, '') AS Company, m.MdName AS MdName, SUM(d.Qty) AS n "
                                     "FROM Devices d JOIN DevModels m ON m.MdID = d.MDID "
                                     "LEFT JOIN Company c ON c.CMP = m.Cmp "
                                     "WHERE d.Qty > 0 AND d.ITM = 0 "
                                     "GROUP BY m.MdID, c.CName, m.MdName ORDER BY n DESC, m.MdName LIMIT 5"));
    g.soldOutCount = db.scalar(QStringLiteral("SELECT COUNT(*) FROM DevModels m WHERE %1").arg(soldOut())).toLongLong();
    g.soldOutModels = soldOutModels(db, kSoldOutShown);

    const QDate first = today.addDays(-29);
    QHash<QDate, DaySales> byDay;
    const TradeKind& sale = tradeKind(DocumentType::SaleInvoice);
    QSqlQuery days = db.exec(QStringLiteral("SELECT h.Dat AS Dat, COALESCE(SUM(l.Net), 0) AS Amount, "
                                            "COALESCE(SUM(l.Profit), 0) AS Profit FROM %1 AND %2 "
                                            "WHERE h.Dat >= ? AND h.Dat <= ? GROUP BY h.Dat")
                                 .arg(joined(sale, QStringLiteral("JOIN")), linesOfTheDates()),
                             {first, today, first, today, first, today});
    const QSqlRecord dayColumns = days.record();
    const int dat = dayColumns.indexOf(QStringLiteral("Dat"));
    const int amount = dayColumns.indexOf(QStringLiteral("Amount"));
    const int profit = dayColumns.indexOf(QStringLiteral("Profit"));
    while (days.next()) {
        const QDate d = Dialect::readDate(days.value(dat));
        DaySales& s = byDay[d];
        s.amount += days.value(amount).toDouble();
        s.profit += days.value(profit).toDouble();
    }
    for (QDate d = first; d <= today; d = d.addDays(1)) {
        DaySales s = byDay.value(d);
        s.date = d;
        g.last30Days.push_back(s);
    }
    return g;
}

} // namespace velkor
