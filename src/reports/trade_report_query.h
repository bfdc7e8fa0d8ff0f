#pragma once

#include "data/trade_model.h"
#include "reports/report.h"
#include "users/session.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <array>

namespace velkor {

class Database;

// One of the two kinds a trade report window lists (sales or sale returns, ...): the kinds the
// trade model gives the side, in its order.
struct TradeReportOption {
    DocumentType type;
    QString option; // caption of the kind's option button
    QString title;  // title printed in the report
};

// What differs between the sale and the purchase report windows.
struct TradeReportSide {
    TradeSide side;
    QString windowName;
    QString caption;
    std::array<TradeReportOption, 2> kinds;
    QString partyCheck;         // caption of the party filter box
    QString partyListStatement; // items of the party list
    QString partyColumn;        // the kinds' party code
    QString numberCheck;        // caption of the number filter box
    QString numberColumn;       // the kinds' number column
    QString priceColumn;        // Sale / Cost
    int headingRow = 0;         // the kinds' heading row
    Section rightsSection;
    QString partyAll, partyPrefix;
    QString numberAll, numberFrom, numberTo;
    QString layout;
};

const TradeReportSide& tradeReportSide(TradeSide side);

// The filters as the window holds them; unticked filters are ignored.
struct TradeReportCriteria {
    int kind = 0; // 0 the first option, 1 the second
    bool byDate = false;
    QDate from, to;
    bool byCompany = false;
    QString companyItem; // "code     name"
    bool byParty = false;
    QString partyItem;
    bool byNumber = false;
    qint64 fromNumber = 0, toNumber = 0;
};

// The columns of the listed statement, in its order.
enum TradeReportColumn : int {
    TradeDateColumn = 0,
    TradeNumberColumn,
    TradeCompanyColumn,
    TradeModelColumn,
    TradeDeviceColumn,
    TradePriceColumn,
    TradeQtyColumn,
    TradeNetColumn,
};

struct TradeReportQuery {
    QString statement;
    QVariantList binds;
    QString dateCaption, partyCaption, companyCaption, numberCaption;
};

TradeReportQuery buildTradeReport(const TradeReportSide& side, const TradeReportCriteria& criteria);
// The printed report: the filters in its header, the kind's title.
ReportRequest tradeReportRequest(const TradeReportSide& side, int kind, const TradeReportQuery& query, bool heading);
// The highest stored number of the kind, 0 when none.
qint64 highestTradeNumber(Database& db, const TradeReportSide& side, int kind);
// The code at the start of a list item ("12     Nokia" -> 12), read from its first four characters.
qint64 listItemCode(const QString& item);

} // namespace velkor
