/*
 * Describes the sale and purchase report windows and turns a window's filter ticks into one
 * parameterised SELECT over the chosen kind's lines view, with one caption per filter for the
 * printed header. sideRow holds one fixed description per TradeSide, completed from the trade
 * model's kinds by withKinds. buildTradeReport appends a clause and binds its values in the order
 * the placeholders appear. tradeReportRequest hands that statement, its binds and the captions to
 * a report layout. highestTradeNumber reads the same kind's master table to seed the window's
 * number range.
 */
#include "reports/trade_report_query.h"

#include "data/database.h"
#include "data/query_ops.h"

#include <algorithm>
#include <utility>

namespace velkor {

using namespace Qt::StringLiterals;

namespace {

// Shared by the From and To halves of the date caption, so both dates read the same way; the
// window's date pickers use the same pattern.
const QString kDateFormat = QStringLiteral("dd-MMM-yyyy");

// What a side's row states; its tables and columns are its kinds' (the trade model's).
struct SideRow {
    TradeSide side;
    QString windowName, caption;
    // The option and report title of each of the side's kinds, in the trade model's order.
    std::array<std::pair<QString, QString>, 2> kinds;
    QString partyCheck, numberCheck, priceColumn;
    // The section whose Reports right the window checks before it enables its list and report
    // buttons.
    Section rightsSection;
    QString partyAll, partyPrefix, numberAll, numberFrom, numberTo, layout;
};

// Pairs the side's two option captions and titles with the first two kinds tradeKindsOf returns,
// by position; kinds.at throws when the trade model gives fewer than two. The party list, the
// party and number columns and the heading row come from the first kind alone, so both kinds of a
// side must share them.
TradeReportSide withKinds(const SideRow& r) {
    const std::vector<const TradeKind*> kinds = tradeKindsOf(r.side);
    std::array<TradeReportOption, 2> options;
    for (size_t i = 0; i < options.size(); ++i)
        options[i] = {.type = kinds.at(i)->type, .option = r.kinds[i].first, .title = r.kinds[i].second};
    const TradeKind& first = *kinds.front();
    return TradeReportSide{
        .side = r.side,
        .windowName = r.windowName,
        .caption = r.caption,
        .kinds = options,
        .partyCheck = r.partyCheck,
        .partyListStatement =
            QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %2").arg(first.partyCode, first.partyName, first.partyTable),
        .partyColumn = first.partyCode,
        .numberCheck = r.numberCheck,
        .numberColumn = first.numberColumn,
        .priceColumn = r.priceColumn,
        .headingRow = first.headingRow,
        .rightsSection = r.rightsSection,
        .partyAll = r.partyAll,
        .partyPrefix = r.partyPrefix,
        .numberAll = r.numberAll,
        .numberFrom = r.numberFrom,
        .numberTo = r.numberTo,
        .layout = r.layout,
    };
}

// One row per side, in the order of TradeSide.
const TradeReportSide& sideRow(TradeSide side) {
    // Function-local static, built on the first call, so the trade model is read once. It is
    // indexed by size_t(side), so the entries must stay in TradeSide's order: Sale first, Purchase
    // second.
    static const TradeReportSide sides[] = {
        withKinds({
            .side = TradeSide::Sale,
            .windowName = u"frmSaleRep"_s,
            .caption = u"Sale Report"_s,
            .kinds = {{{u"Sale"_s, u"Sale Report"_s}, {u"Sale Return"_s, u"Sale Return Report"_s}}},
            .partyCheck = u"Customer"_s,
            .numberCheck = u"Invoice #"_s,
            .priceColumn = u"Sale"_s,
            .rightsSection = SaleSection,
            .partyAll = u"Customer : All"_s,
            .partyPrefix = u"Customer : "_s,
            .numberAll = u"Invoice # All"_s,
            .numberFrom = u"From Inv# :"_s,
            .numberTo = u" To : "_s,
            .layout = u"rptSaleRep"_s,
        }),
        withKinds({
            .side = TradeSide::Purchase,
            .windowName = u"frmPurchRep"_s,
            .caption = u"Purchase Report"_s,
            .kinds = {{{u"Purchase"_s, u"Purchase Report"_s}, {u"Purchase Return"_s, u"Purchase Return Report"_s}}},
            .partyCheck = u"Supplier"_s,
            .numberCheck = u"Card #"_s,
            .priceColumn = u"Cost"_s,
            .rightsSection = PurchaseSection,
            .partyAll = u"Supplier : All"_s,
            .partyPrefix = u"Supplire : "_s,
            .numberAll = u"Card # All"_s,
            .numberFrom = u"From Crd :"_s,
            .numberTo = u" To : "_s,
            .layout = u"rptPurchRep"_s,
        }),
    };
    return sides[size_t(side)];
}

} // namespace

// Returns a reference into the static table, valid for the life of the program; TradeReportWindow
// relies on this by keeping the reference as a member.
const TradeReportSide& tradeReportSide(TradeSide side) {
    return sideRow(side);
}

qint64 listItemCode(const QString& item) {
    return codeOfListItem(item);
}

// Clamps kind so that any value outside 0..1 picks the nearer option. For example, a sale report
// with Date and Customer ticked appends " AND Dat >= ? AND Dat <= ? AND <partyColumn> = ?" and
// binds from, to and the customer's code, in that order.
TradeReportQuery buildTradeReport(const TradeReportSide& side, const TradeReportCriteria& c) {
    const TradeKind& kind = tradeKind(side.kinds[size_t(std::clamp(c.kind, 0, 1))].type);
    TradeReportQuery q;
    // "X = X" is always true for a non-null number, so each filter below can be appended with a
    // leading AND whatever was ticked before it.
    q.statement = QStringLiteral("SELECT Dat, %1, CmpName, MdName, PName, %2, Qty, Net FROM %3 WHERE %1 = %1")
                      .arg(side.numberColumn, side.priceColumn, kind.linesView);
    if (c.byDate) {
        q.statement += QStringLiteral(" AND Dat >= ? AND Dat <= ?");
        // Binds are positional: each filter pushes its values right after it appends its
        // placeholders, which keeps the list in step with the statement.
        q.binds << c.from << c.to;
        q.dateCaption = QStringLiteral("From Date:") + c.from.toString(kDateFormat) + QStringLiteral(" To Date: ") +
                        c.to.toString(kDateFormat);
    } else {
        q.dateCaption = QStringLiteral("Date : All");
    }
    if (c.byCompany) {
        q.statement += QStringLiteral(" AND CMP = ?");
        // The bound value is the code parsed from the list item, while the caption keeps the whole
        // item text, code and name.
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
        const qint64 from = c.fromNumber;
        const qint64 to = c.toNumber;
        // The range is used as given: a from number above the to number matches no rows rather
        // than being swapped.
        q.statement += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(side.numberColumn);
        q.binds << from << to;
        q.numberCaption = side.numberFrom + QString::number(from) + side.numberTo + QString::number(to);
    } else {
        q.numberCaption = side.numberAll;
    }
    q.statement += QStringLiteral(" ORDER BY Dat, %1, PName").arg(side.numberColumn);
    return q;
}

// Label6, Label11 and Label13 are the layout's header fields; each header line joins two captions
// with a comma and spaces. kind is clamped as in buildTradeReport, so the title matches the listed
// kind when the same value is passed.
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

// Uses the side's number column against this kind's master table. MAX gives NULL on an empty
// table, which is returned as 0.
qint64 highestTradeNumber(Database& db, const TradeReportSide& side, int kind) {
    const TradeKind& k = tradeKind(side.kinds[size_t(std::clamp(kind, 0, 1))].type);
    const QVariant v = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(side.numberColumn, k.masterTable));
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace velkor
