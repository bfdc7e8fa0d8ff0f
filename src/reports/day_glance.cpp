#include "reports/day_glance.h"

#include "data/database.h"
#include "data/dialect.h"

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
const QString kLinesOfTheDates =
    QStringLiteral("l.InvNo >= (SELECT MIN(InvNo + 0) FROM InvM WHERE Dat >= ? AND Dat <= ?) "
                   "AND l.InvNo <= (SELECT MAX(InvNo + 0) FROM InvM WHERE Dat >= ? AND Dat <= ?)");

SalesFigures salesBetween(Database& db, const QDate& from, const QDate& to) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(DISTINCT h.InvNo), COALESCE(SUM(l.Net), 0), "
                                         "COALESCE(SUM(l.Profit), 0) FROM InvM h LEFT JOIN Invoice l "
                                         "ON l.InvNo = h.InvNo AND %1 WHERE h.Dat >= ? AND h.Dat <= ?")
                              .arg(kLinesOfTheDates),
                          {from, to, from, to, from, to});
    SalesFigures f;
    if (q.next()) {
        f.count = q.value(0).toLongLong();
        f.amount = q.value(1).toDouble();
        f.profit = q.value(2).toDouble();
    }
    // A return line stores no profit: what the goods had carried is their sale price less their cost.
    QSqlQuery r = db.exec(QStringLiteral("SELECT COALESCE(SUM(l.Net), 0), "
                                         "COALESCE(SUM((COALESCE(l.Sale, 0) - COALESCE(l.Cost, 0)) * l.Qty), 0) "
                                         "FROM InvR h JOIN InvoiceR l ON l.InvNo = h.InvNo "
                                         "WHERE h.Dat >= ? AND h.Dat <= ?"),
                          {from, to});
    if (r.next()) {
        f.returns = r.value(0).toDouble();
        f.returnsProfit = r.value(1).toDouble();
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
double walkInBetween(Database& db, const QString& master, const QString& lines, const QString& number,
                     const QString& partyCode, const QString& partyTable, const QDate& from, const QDate& to) {
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(l.Net), 0) FROM %1 h JOIN %2 l ON l.%3 = h.%3 "
                               "WHERE h.Dat >= ? AND h.Dat <= ? AND h.%4 IN (SELECT %4 FROM %5 WHERE Typ = 1)")
                    .arg(master, lines, number, partyCode, partyTable),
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
    const QString sales = QStringLiteral("InvNo"), purchases = QStringLiteral("Crd");
    const QString customers = QStringLiteral("Customer"), suppliers = QStringLiteral("Supplier");
    c.walkInSales = walkInBetween(db, QStringLiteral("InvM"), QStringLiteral("Invoice"), sales, QStringLiteral("CID"),
                                  customers, day, day);
    c.walkInReturns = walkInBetween(db, QStringLiteral("InvR"), QStringLiteral("InvoiceR"), sales,
                                    QStringLiteral("CID"), customers, day, day);
    c.walkInPurchases = walkInBetween(db, QStringLiteral("PurchM"), QStringLiteral("Purchase"), purchases,
                                      QStringLiteral("SID"), suppliers, day, day);
    c.walkInPurchaseReturns = walkInBetween(db, QStringLiteral("PRetM"), QStringLiteral("PReturn"), purchases,
                                            QStringLiteral("SID"), suppliers, day, day);
    c.received = handEntriesBetween(db, QStringLiteral("AmtRec"), QStringLiteral("AmtDue"), day, day);
    c.paid = handEntriesBetween(db, QStringLiteral("AmtDue"), QStringLiteral("AmtPaid"), day, day);
    c.expenses = expensesBetween(db, day, day);
    return c;
}

// The sum and the number of the positive balances of regular parties.
std::pair<double, qint64> positiveBalances(Database& db, const QString& partyTable) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT COALESCE(SUM(Balance), 0), COUNT(*) FROM %1 WHERE Typ = 0 AND Balance > 0")
                    .arg(partyTable));
    if (!q.next())
        return {0, 0};
    return {q.value(0).toDouble(), q.value(1).toLongLong()};
}

QList<ModelStock> modelRows(Database& db, const QString& sql) {
    QList<ModelStock> out;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()});
    return out;
}

} // namespace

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

    QSqlQuery stock = db.exec(QStringLiteral("SELECT COALESCE(SUM(Qty * Cost), 0), COALESCE(SUM(Qty * Sale), 0), "
                                             "COALESCE(SUM(CASE WHEN ITM = 0 THEN Qty ELSE 0 END), 0), "
                                             "COALESCE(SUM(CASE WHEN ITM = 0 THEN 0 ELSE Qty END), 0) "
                                             "FROM Devices WHERE Qty > 0"));
    if (stock.next()) {
        g.stockAtCost = stock.value(0).toDouble();
        g.stockAtSale = stock.value(1).toDouble();
        g.handsetsInStock = stock.value(2).toLongLong();
        g.itemsInStock = stock.value(3).toLongLong();
    }
    // Handsets are devices with ITM 0; each is one unit.
    g.topModels = modelRows(db, QStringLiteral("SELECT COALESCE(c.CName, ''), m.MdName, SUM(d.Qty) AS n "
                                               "FROM Devices d JOIN DevModels m ON m.MdID = d.MDID "
                                               "LEFT JOIN Company c ON c.CMP = m.Cmp "
                                               "WHERE d.Qty > 0 AND d.ITM = 0 "
                                               "GROUP BY m.MdID, c.CName, m.MdName ORDER BY n DESC, m.MdName LIMIT 5"));
    // The models in stock come from the index of what is in hand, read once: asked model by
    // model, every sold handset of a model would be read.
    g.soldOutModels = modelRows(
        db,
        QStringLiteral("SELECT COALESCE(c.CName, ''), m.MdName, 0 FROM DevModels m "
                       "LEFT JOIN Company c ON c.CMP = m.Cmp "
                       "WHERE EXISTS (SELECT 1 FROM Devices d WHERE d.CMP = m.Cmp AND d.MDID = m.MdID AND d.ITM = 0) "
                       "AND (m.Cmp, m.MdID) NOT IN (SELECT CMP, MDID FROM Devices WHERE Qty > 0 AND ITM = 0 "
                       "AND CMP IS NOT NULL AND MDID IS NOT NULL) ORDER BY c.CName, m.MdName"));

    const QDate first = today.addDays(-29);
    QHash<QDate, DaySales> byDay;
    QSqlQuery days = db.exec(QStringLiteral("SELECT h.Dat, COALESCE(SUM(l.Net), 0), COALESCE(SUM(l.Profit), 0) "
                                            "FROM InvM h JOIN Invoice l ON l.InvNo = h.InvNo AND %1 "
                                            "WHERE h.Dat >= ? AND h.Dat <= ? GROUP BY h.Dat")
                                 .arg(kLinesOfTheDates),
                             {first, today, first, today, first, today});
    while (days.next()) {
        const QDate d = Dialect::readDate(days.value(0));
        DaySales& s = byDay[d];
        s.amount += days.value(1).toDouble();
        s.profit += days.value(2).toDouble();
    }
    for (QDate d = first; d <= today; d = d.addDays(1)) {
        DaySales s = byDay.value(d);
        s.date = d;
        g.last30Days.push_back(s);
    }
    return g;
}

} // namespace velkor
