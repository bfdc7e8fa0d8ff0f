/*
 * Computes the dashboard figures and one day's cash drawer from the shop database by building SQL
 * text and running it through Database::exec, scalar and rows. Helpers in the anonymous namespace
 * produce fragments: the header-to-line join, the invoice-number bounds, the optional workstation
 * condition and the walk-in documents filter. The public functions combine these fragments.
 * drawerCash sums each drawer part into a DrawerCash, and drawerEntries lists the rows behind one
 * part using the same filters. computeDayGlance runs the sales, payment, expense, balance and
 * stock queries in turn and fills a 30-day series in which days without sales are zero.
 */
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
    // The fragment always uses the sale invoice kind, so it only fits queries whose line alias l
    // refers to sale invoice lines. If no invoice is dated in the range, MIN and MAX are NULL, the
    // comparisons are unknown and no line passes.
    const TradeKind& sale = tradeKind(DocumentType::SaleInvoice);
    return QStringLiteral("l.%1 >= (SELECT MIN(%1 + 0) FROM %2 WHERE Dat >= ? AND Dat <= ?) "
                          "AND l.%1 <= (SELECT MAX(%1 + 0) FROM %2 WHERE Dat >= ? AND Dat <= ?)")
        .arg(sale.numberColumn, sale.masterTable);
}

// A document's lines joined to its header (h) as l.
QString joined(const TradeKind& k, const QString& join) {
    // For a kind with master X, lines Y and number N, joined(k, "JOIN") gives "X h JOIN Y l ON l.N
    // = h.N". Callers can append "AND ..." to extend the ON clause.
    return QStringLiteral("%1 h %2 %3 l ON l.%4 = h.%4").arg(k.masterTable, join, k.lineTable, k.numberColumn);
}

SalesFigures salesBetween(Database& db, const QDate& from, const QDate& to) {
    const TradeKind& sale = tradeKind(DocumentType::SaleInvoice);
    // The line bounds sit in the ON clause, so their four binds come before the two of WHERE.
    // Every pair is (from, to), which makes six binds. With LEFT JOIN, an invoice with no lines
    // still counts in Bills and adds nothing to the sums, which COALESCE turns from NULL into 0.
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(DISTINCT h.%1) AS Bills, COALESCE(SUM(l.Net), 0) AS Amount, "
                                         "COALESCE(SUM(l.Profit), 0) AS Profit FROM %2 AND %3 "
                                         "WHERE h.Dat >= ? AND h.Dat <= ?")
                              .arg(sale.numberColumn, joined(sale, QStringLiteral("LEFT JOIN")), linesOfTheDates()),
                          {from, to, from, to, from, to});
    // If the query returns no row, the figures stay at zero.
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
    // Return lines are read without the number bounds and through an inner join. A NULL Sale or
    // Cost counts as 0, while a NULL Qty makes the product NULL, and SUM skips it.
    if (r.next()) {
        const QSqlRecord row = r.record();
        f.returns = row.value(QStringLiteral("Amount")).toDouble();
        f.returnsProfit = row.value(QStringLiteral("Profit")).toDouble();
    }
    return f;
}

// Rows of one workstation when one is named: the condition on its column and its bind.
struct Scope {
    // The condition starts with " AND " so it can be appended to a WHERE that already has a test.
    // It is empty when no workstation is named.
    QString sql;
    // These binds go after the query's own binds, because the condition comes last in the text.
    QVariantList binds;
};
// An empty workstation gives an empty Scope, which means the whole shop.
Scope workstationScope(const QString& column, const QString& workstation) {
    if (workstation.isEmpty())
        return {};
    return {QStringLiteral(" AND %1 = ?").arg(column), {workstation}};
}

// Payments are the ledger entries of kind 0 (entered in the accounts window).
double paymentsBetween(Database& db, const QString& ledger, const QString& column, const QDate& from, const QDate& to,
                       const QString& workstation = {}) {
    // CompN is the ledger's workstation column. The bind order is from, to, then the workstation
    // if one is named.
    const Scope scope = workstationScope(QStringLiteral("CompN"), workstation);
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE LOC = 0 AND Dat >= ? AND Dat <= ?%3")
                    .arg(column, ledger, scope.sql),
                QVariantList{from, to} + scope.binds)
        .toDouble();
}

// The ledger column of each side that the account windows show under one caption: what
// came into the drawer ("Recovery") or went out of it ("Payments").
struct HandColumns {
    const char* customer;
    const char* supplier;
};
// AmtDue counts as cash in on the supplier side and as cash out on the customer side. For example,
// received = SUM(CustAcc.AmtRec) + SUM(SuppAcc.AmtDue).
constexpr HandColumns kReceived{"AmtRec", "AmtDue"};
constexpr HandColumns kPaid{"AmtDue", "AmtPaid"};

// The hand entries of both ledgers on [from, to], summed over that caption's columns.
double handEntriesBetween(Database& db, HandColumns columns, const QDate& from, const QDate& to,
                          const QString& workstation) {
    // This runs two scalar queries, one per ledger, with the same dates and scope, and adds their
    // results.
    return paymentsBetween(db, QStringLiteral("CustAcc"), QString::fromLatin1(columns.customer), from, to,
                           workstation) +
           paymentsBetween(db, QStringLiteral("SuppAcc"), QString::fromLatin1(columns.supplier), from, to, workstation);
}

// The documents of counter parties dated within [from, to]. The party's present kind
// decides, as it decides the party's ledger.
QString walkInDocuments(const TradeKind& k, const Scope& scope) {
    // The text starts at FROM, so callers put a SELECT in front and may add GROUP BY after it. The
    // scope column must be qualified (h.CompN) because both tables are joined. The binds are from
    // and to, then the scope's.
    return QStringLiteral("FROM %1 WHERE h.Dat >= ? AND h.Dat <= ? AND h.%2 IN (SELECT %2 FROM %3 WHERE Typ = 1)%4")
        .arg(joined(k, QStringLiteral("JOIN")), k.partyCode, k.partyTable, scope.sql);
}

// Sums the line Net of every walk-in document of one kind in the range.
double walkInBetween(Database& db, DocumentType type, const QDate& from, const QDate& to,
                     const QString& workstation = {}) {
    const TradeKind& k = tradeKind(type);
    const Scope scope = workstationScope(QStringLiteral("h.CompN"), workstation);
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(l.Net), 0) ") + walkInDocuments(k, scope),
                QVariantList{from, to} + scope.binds)
        .toDouble();
}

// Every expense row in the range counts; no kind or ledger filter applies.
double expensesBetween(Database& db, const QDate& from, const QDate& to, const QString& workstation = {}) {
    const Scope scope = workstationScope(QStringLiteral("CompN"), workstation);
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM Expenses WHERE Dat >= ? AND Dat <= ?") + scope.sql,
                QVariantList{from, to} + scope.binds)
        .toDouble();
}

// The default case covers WalkInSales and also Received, Paid and Expenses. drawerEntries handles
// those three before it reaches its default, so only WalkInSales arrives here from that function.
DocumentType walkInKind(DrawerPart part) {
    switch (part) {
    case DrawerPart::WalkInReturns: return DocumentType::SaleReturn;
    case DrawerPart::WalkInPurchases: return DocumentType::Purchase;
    case DrawerPart::WalkInPurchaseReturns: return DocumentType::PurchaseReturn;
    default: return DocumentType::SaleInvoice;
    }
}

// The title becomes the source of each entry. A value outside the four kinds gives an empty title.
QString kindTitle(DocumentType type) {
    switch (type) {
    case DocumentType::Purchase: return QStringLiteral("Purchase");
    case DocumentType::PurchaseReturn: return QStringLiteral("Purchase Return");
    case DocumentType::SaleInvoice: return QStringLiteral("Sale Invoice");
    case DocumentType::SaleReturn: return QStringLiteral("Sale Return");
    }
    return {};
}

// Rows of Number, Party, Details and Amount, as `source`.
void readEntries(Database& db, const QString& source, const QString& sql, const QVariantList& binds,
                 QList<DrawerEntry>& out) {
    // Columns are read by name, so every query passed in must alias Number, Party, Details and
    // Amount. Rows are appended, not replaced, so successive calls accumulate in out.
    for (const QSqlRecord& r : db.rows(sql, binds))
        out.push_back({source, r.value(QStringLiteral("Number")).toLongLong(),
                       r.value(QStringLiteral("Party")).toString(), r.value(QStringLiteral("Details")).toString(),
                       r.value(QStringLiteral("Amount")).toDouble()});
}

// One ledger's hand entries of the day in `column`, with the party's name.
void handEntries(Database& db, const QString& source, const QString& ledger, const QString& code,
                 const QString& partyTable, const QString& partyName, const QString& column, const QDate& day,
                 const QString& workstation, QList<DrawerEntry>& out) {
    // The LEFT JOIN keeps entries whose party code has no row, leaving their party empty. The "<>
    // 0" test drops rows that carry nothing in this column. The day is bound twice as both ends of
    // the range.
    const Scope scope = workstationScope(QStringLiteral("a.CompN"), workstation);
    readEntries(db, source,
                QStringLiteral("SELECT a.%2 AS Number, p.%4 AS Party, a.Details AS Details, a.%5 AS Amount "
                               "FROM %1 a LEFT JOIN %3 p ON p.%2 = a.%2 "
                               "WHERE a.LOC = 0 AND a.Dat >= ? AND a.Dat <= ? AND a.%5 <> 0%6 ORDER BY a.EntryID")
                    .arg(ledger, code, partyTable, partyName, column, scope.sql),
                QVariantList{day, day} + scope.binds, out);
}

} // namespace

// Values outside the enum fall through to an empty name.
QString drawerPartName(DrawerPart part) {
    switch (part) {
    case DrawerPart::WalkInSales: return QStringLiteral("Cash sales to walk-in buyers");
    case DrawerPart::WalkInReturns: return QStringLiteral("Cash refunds of sale returns");
    case DrawerPart::WalkInPurchases: return QStringLiteral("Cash paid for walk-in purchases");
    case DrawerPart::WalkInPurchaseReturns: return QStringLiteral("Cash back on walk-in purchase returns");
    case DrawerPart::Received: return QStringLiteral("Payments received in cash");
    case DrawerPart::Paid: return QStringLiteral("Payments made in cash");
    case DrawerPart::Expenses: return QStringLiteral("Cash expenses");
    }
    return {};
}

// Values outside the enum give 0, so they add nothing to a total.
double drawerPartAmount(const DrawerCash& c, DrawerPart part) {
    switch (part) {
    case DrawerPart::WalkInSales: return c.walkInSales;
    case DrawerPart::WalkInReturns: return c.walkInReturns;
    case DrawerPart::WalkInPurchases: return c.walkInPurchases;
    case DrawerPart::WalkInPurchaseReturns: return c.walkInPurchaseReturns;
    case DrawerPart::Received: return c.received;
    case DrawerPart::Paid: return c.paid;
    case DrawerPart::Expenses: return c.expenses;
    }
    return 0;
}

// These signs match DrawerCash::total(). Summing sign times amount over kDrawerParts gives the
// same result as total().
int drawerPartSign(DrawerPart part) {
    switch (part) {
    case DrawerPart::WalkInSales:
    case DrawerPart::WalkInPurchaseReturns:
    case DrawerPart::Received: return 1;
    default: return -1;
    }
}

// Makes nine queries: four for walk-in trade, two for each hand caption and one for expenses. All
// of them use the day as both ends of the range.
DrawerCash drawerCash(Database& db, const QDate& day, const QString& workstation) {
    DrawerCash c;
    c.walkInSales = walkInBetween(db, DocumentType::SaleInvoice, day, day, workstation);
    c.walkInReturns = walkInBetween(db, DocumentType::SaleReturn, day, day, workstation);
    c.walkInPurchases = walkInBetween(db, DocumentType::Purchase, day, day, workstation);
    c.walkInPurchaseReturns = walkInBetween(db, DocumentType::PurchaseReturn, day, day, workstation);
    c.received = handEntriesBetween(db, kReceived, day, day, workstation);
    c.paid = handEntriesBetween(db, kPaid, day, day, workstation);
    c.expenses = expensesBetween(db, day, day, workstation);
    return c;
}

// The entries are built with the same filters as the matching drawerCash query.
QList<DrawerEntry> drawerEntries(Database& db, DrawerPart part, const QDate& day, const QString& workstation) {
    QList<DrawerEntry> out;
    switch (part) {
    case DrawerPart::Received:
    case DrawerPart::Paid: {
        // Customer entries come first and supplier entries follow; each group is ordered by
        // EntryID.
        const HandColumns columns = part == DrawerPart::Received ? kReceived : kPaid;
        handEntries(db, QStringLiteral("Customer Accounts"), QStringLiteral("CustAcc"), QStringLiteral("CID"),
                    QStringLiteral("Customer"), QStringLiteral("CName"), QString::fromLatin1(columns.customer), day,
                    workstation, out);
        handEntries(db, QStringLiteral("Supplier Accounts"), QStringLiteral("SuppAcc"), QStringLiteral("SID"),
                    QStringLiteral("Supplier"), QStringLiteral("SName"), QString::fromLatin1(columns.supplier), day,
                    workstation, out);
        break;
    }
    case DrawerPart::Expenses: {
        const Scope scope = workstationScope(QStringLiteral("CompN"), workstation);
        // The expense head (HName) fills the party, and rows come in SNO order.
        readEntries(db, QStringLiteral("Expenses"),
                    QStringLiteral("SELECT SNO AS Number, HName AS Party, Details AS Details, Amount AS Amount "
                                   "FROM Expenses WHERE Dat >= ? AND Dat <= ?%1 ORDER BY SNO")
                        .arg(scope.sql),
                    QVariantList{day, day} + scope.binds, out);
        break;
    }
    default: {
        const DocumentType type = walkInKind(part);
        const TradeKind& k = tradeKind(type);
        const Scope scope = workstationScope(QStringLiteral("h.CompN"), workstation);
        // Gives one row per document, grouped by number and party name, with empty Details. Its
        // Amount is the sum of the document's line Net, so the rows add up to the part's amount.
        readEntries(db, kindTitle(type),
                    QStringLiteral("SELECT h.%1 AS Number, h.%2 AS Party, '' AS Details, SUM(l.Net) AS Amount ")
                            .arg(k.numberColumn, k.partyName) +
                        walkInDocuments(k, scope) +
                        QStringLiteral(" GROUP BY h.%1, h.%2 ORDER BY h.%1").arg(k.numberColumn, k.partyName),
                    QVariantList{day, day} + scope.binds, out);
    }
    }
    return out;
}

namespace {

// The sum and the number of the positive balances of regular parties.
std::pair<double, qint64> positiveBalances(Database& db, const QString& partyTable) {
    // Only regular parties (Typ 0) with a balance above zero count, so credit balances do not
    // offset what others owe.
    QSqlQuery q = db.exec(
        QStringLiteral(
            "SELECT COALESCE(SUM(Balance), 0) AS Owed, COUNT(*) AS Parties FROM %1 WHERE Typ = 0 AND Balance > 0")
            .arg(partyTable));
    // If the query returns no row, the result is zero sum and zero count.
    if (!q.next())
        return {0, 0};
    const QSqlRecord row = q.record();
    return {row.value(QStringLiteral("Owed")).toDouble(), row.value(QStringLiteral("Parties")).toLongLong()};
}

// Rows of company name (Company), model name (MdName) and units (n).
QList<ModelStock> modelRows(Database& db, const QString& sql) {
    QList<ModelStock> out;
    QSqlQuery q = db.exec(sql);
    // Column positions are looked up once from the result's record, before the rows are walked.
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
    // The fragment refers to m.Cmp and m.MdID, so the caller must alias DevModels as m.
    return QStringLiteral(
        "EXISTS (SELECT 1 FROM Devices d WHERE d.CMP = m.Cmp AND d.MDID = m.MdID AND d.ITM = 0) "
        "AND NOT EXISTS (SELECT 1 FROM Devices d WHERE d.CMP = m.Cmp AND d.MDID = m.MdID AND d.ITM = 0 AND d.Qty > 0)");
}

} // namespace

QList<ModelStock> soldOutModels(Database& db, int count) {
    // A count of 0 or less adds no LIMIT, which lists every model. The units column is always 0
    // here.
    return modelRows(db, QStringLiteral("SELECT COALESCE(c.CName, '') AS Company, m.MdName AS MdName, 0 AS n "
                                        "FROM DevModels m LEFT JOIN Company c ON c.CMP = m.Cmp "
                                        "WHERE %1 ORDER BY c.CName, m.MdName%2")
                             .arg(soldOut(), count > 0 ? QStringLiteral(" LIMIT %1").arg(count) : QString()));
}

DayGlance computeDayGlance(Database& db, const QDate& today) {
    DayGlance g;
    g.today = today;
    // Month figures run from day 1 of today's month through today, both ends included.
    const QDate monthStart(today.year(), today.month(), 1);
    g.salesToday = salesBetween(db, today, today);
    g.salesMonth = salesBetween(db, monthStart, today);
    // These read only AmtRec and AmtPaid for the whole shop. The drawer's received and paid also
    // count the AmtDue columns.
    g.receivedToday = paymentsBetween(db, QStringLiteral("CustAcc"), QStringLiteral("AmtRec"), today, today);
    g.paidToday = paymentsBetween(db, QStringLiteral("SuppAcc"), QStringLiteral("AmtPaid"), today, today);
    g.receivedMonth = paymentsBetween(db, QStringLiteral("CustAcc"), QStringLiteral("AmtRec"), monthStart, today);
    g.paidMonth = paymentsBetween(db, QStringLiteral("SuppAcc"), QStringLiteral("AmtPaid"), monthStart, today);
    g.expensesToday = expensesBetween(db, today, today);
    g.expensesMonth = expensesBetween(db, monthStart, today);
    // With no workstation given, this is the whole shop's drawer.
    g.drawer = drawerCash(db, today);
    // std::tie unpacks the (sum, count) pair into the two fields.
    std::tie(g.customersOwe, g.customersOwing) = positiveBalances(db, QStringLiteral("Customer"));
    std::tie(g.owedToSuppliers, g.suppliersOwed) = positiveBalances(db, QStringLiteral("Supplier"));

    // Only rows with stock count. Stock value multiplies quantity by cost or by sale price, and
    // ITM 0 separates handsets from other items.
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
    // Counts every sold-out model with no limit, while the list below keeps only the first
    // kSoldOutShown.
    g.soldOutCount = db.scalar(QStringLiteral("SELECT COUNT(*) FROM DevModels m WHERE %1").arg(soldOut())).toLongLong();
    g.soldOutModels = soldOutModels(db, kSoldOutShown);

    // The series runs from today minus 29 through today inclusive, which is 30 days.
    const QDate first = today.addDays(-29);
    QHash<QDate, DaySales> byDay;
    const TradeKind& sale = tradeKind(DocumentType::SaleInvoice);
    // Uses the same bind layout as salesBetween: four binds for the line bounds, then two for
    // WHERE, all as (first, today) pairs.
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
        // Using += means that any rows reading as the same date are merged into one entry.
        const QDate d = Dialect::readDate(days.value(dat));
        DaySales& s = byDay[d];
        s.amount += days.value(amount).toDouble();
        s.profit += days.value(profit).toDouble();
    }
    // Days missing from the hash get a default DaySales with zero amount and profit, and the date
    // is set afterwards.
    for (QDate d = first; d <= today; d = d.addDays(1)) {
        DaySales s = byDay.value(d);
        s.date = d;
        g.last30Days.push_back(s);
    }
    return g;
}

} // namespace velkor
