#include "reports/trade_report_query.h"

#include "data/database.h"
#include "data/query_ops.h"

#include <algorithm>

namespace velkor {

namespace {

const QString kDateFormat = QStringLiteral("dd-MMM-yyyy");

TradeReportSide saleSide() {
    TradeReportSide s;
    s.side = TradeSide::Sale;
    s.windowName = QStringLiteral("frmSaleRep");
    s.caption = QStringLiteral("Sale Report");
    s.kinds = {TradeKind{QStringLiteral("Sale"), QStringLiteral("InvM"), QStringLiteral("QInvoice"),
                         QStringLiteral("Sale Report")},
               TradeKind{QStringLiteral("Sale Return"), QStringLiteral("InvR"), QStringLiteral("QInvoiceR"),
                         QStringLiteral("Sale Return Report")}};
    s.partyCheck = QStringLiteral("Customer");
    s.partyListStatement = QStringLiteral("SELECT CID, CName FROM Customer ORDER BY CName");
    s.partyColumn = QStringLiteral("CID");
    s.numberCheck = QStringLiteral("Invoice #");
    s.numberColumn = QStringLiteral("InvNo");
    s.priceColumn = QStringLiteral("Sale");
    s.headingRow = 3;
    s.rightsSection = 3;
    s.partyAll = QStringLiteral("Customer : All");
    s.partyPrefix = QStringLiteral("Customer : ");
    s.numberAll = QStringLiteral("Invoice # All");
    s.numberFrom = QStringLiteral("From Inv# :");
    s.numberTo = QStringLiteral(" To : ");
    s.layout = QStringLiteral("rptSaleRep");
    return s;
}

TradeReportSide purchaseSide() {
    TradeReportSide s;
    s.side = TradeSide::Purchase;
    s.windowName = QStringLiteral("frmPurchRep");
    s.caption = QStringLiteral("Purchase Report");
    s.kinds = {TradeKind{QStringLiteral("Purchase"), QStringLiteral("PurchM"), QStringLiteral("QStockIn"),
                         QStringLiteral("Purchase Report")},
               TradeKind{QStringLiteral("Purchase Return"), QStringLiteral("PRetM"), QStringLiteral("QStockRet"),
                         QStringLiteral("Purchase Return Report")}};
    s.partyCheck = QStringLiteral("Supplier");
    s.partyListStatement = QStringLiteral("SELECT SID, SName FROM Supplier ORDER BY SName");
    s.partyColumn = QStringLiteral("SID");
    s.numberCheck = QStringLiteral("Card #");
    s.numberColumn = QStringLiteral("Crd");
    s.priceColumn = QStringLiteral("Cost");
    s.headingRow = 2;
    s.rightsSection = 2;
    s.partyAll = QStringLiteral("Supplier : All");
    s.partyPrefix = QStringLiteral("Supplire : ");
    s.numberAll = QStringLiteral("Card # All");
    s.numberFrom = QStringLiteral("From Crd :");
    s.numberTo = QStringLiteral(" To : ");
    s.layout = QStringLiteral("rptPurchRep");
    return s;
}

// A typed number as a whole value; far beyond any stored number it is held at a bound
// the engines can compare.
qint64 wholeValue(const QString& text) {
    const double v = leadingNumber(text);
    return qint64(std::clamp(v, -9.0e15, 9.0e15));
}

} // namespace

const TradeReportSide& tradeReportSide(TradeSide side) {
    static const TradeReportSide sale = saleSide();
    static const TradeReportSide purchase = purchaseSide();
    return side == TradeSide::Sale ? sale : purchase;
}

qint64 listItemCode(const QString& item) {
    return codeOfListItem(item);
}

TradeReportQuery buildTradeReport(const TradeReportSide& side, const TradeReportCriteria& c) {
    const TradeKind& kind = side.kinds[size_t(std::clamp(c.kind, 0, 1))];
    TradeReportQuery q;
    q.statement = QStringLiteral("SELECT Dat, %1, CmpName, MdName, PName, %2, Qty, Net FROM %3 WHERE %1 = %1")
                      .arg(side.numberColumn, side.priceColumn, kind.view);
    if (c.byDate) {
        q.statement += QStringLiteral(" AND Dat >= ? AND Dat <= ?");
        q.binds << c.from << c.to;
        q.dateCaption = QStringLiteral("From Date:") + c.from.toString(kDateFormat) + QStringLiteral(" To Date: ") +
                        c.to.toString(kDateFormat);
    } else {
        q.dateCaption = QStringLiteral("Date : All");
    }
    if (c.byCompany) {
        q.statement += QStringLiteral(" AND CMP = ?");
        q.binds << listItemCode(c.companyItem);
        q.companyCaption = QStringLiteral("Company : ") + c.companyItem;
    } else {
        q.companyCaption = QStringLiteral("Company : All");
    }
    if (c.byParty) {
        q.statement += QStringLiteral(" AND %1 = ?").arg(side.partyColumn);
        q.binds << listItemCode(c.partyItem);
        q.partyCaption = side.partyPrefix + c.partyItem;
    } else {
        q.partyCaption = side.partyAll;
    }
    if (c.byNumber) {
        const qint64 from = wholeValue(c.fromNumber);
        const qint64 to = wholeValue(c.toNumber);
        q.statement += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(side.numberColumn);
        q.binds << from << to;
        q.numberCaption = side.numberFrom + QString::number(from) + side.numberTo + QString::number(to);
    } else {
        q.numberCaption = side.numberAll;
    }
    q.statement += QStringLiteral(" ORDER BY Dat, %1, PName").arg(side.numberColumn);
    return q;
}

ReportRequest tradeReportRequest(const TradeReportSide& side, int kind, const TradeReportQuery& query, bool heading) {
    ReportRequest r;
    r.layout = side.layout;
    r.statement = query.statement;
    r.binds = query.binds;
    r.heading = heading;
    const QString joint = QStringLiteral(",     ");
    r.labels.insert(QStringLiteral("Label6"), query.dateCaption + joint + query.partyCaption);
    r.labels.insert(QStringLiteral("Label11"), query.companyCaption + joint + query.numberCaption);
    r.labels.insert(QStringLiteral("Label13"), side.kinds[size_t(std::clamp(kind, 0, 1))].title);
    return r;
}

qint64 highestTradeNumber(Database& db, const TradeReportSide& side, int kind) {
    const TradeKind& k = side.kinds[size_t(std::clamp(kind, 0, 1))];
    const QVariant v = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(side.numberColumn, k.masterTable));
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace velkor
