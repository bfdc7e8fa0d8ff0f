#pragma once

#include "data/query_ops.h"
#include "data/trade_model.h"
#include "reports/report.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace velkor {

class Database;

// The four tabs of the device search, in their order on screen.
struct DeviceSearchTab {
    QString caption;         // tab caption
    QString gridName;        // MSF1 ...
    QString view;            // saved query searched
    QString numberColumn;    // Crd / InvNo
    QString partyCode;       // SID / CID
    QString partyName;       // SName / CName
    QString partyTitle;      // title of the party block on the card
    QString status;          // what happened to the device in this document
    bool showsState = false; // lists, after the party, where each handset is now
};

constexpr int kDeviceSearchTabs = 4;
const DeviceSearchTab& deviceSearchTab(int index);

// The fewest characters (after trimming) that make an IMEI worth looking up.
constexpr int kShortestImei = 4;

struct FoundDevice {
    QString name;
    QString company;
    QString model;
};
// The device that carries exactly this IMEI (as typed) in any of its four IMEI columns;
// empty when the trimmed text is too short or no device has it.
FoundDevice deviceWithImei(Database& db, const QString& typed);

// The documents of one tab that carry the IMEI within the dates (both ends included),
// newest first. Binds: searchBinds(). The tab that shows the state has its device codes in the
// column "State", after the party's name.
QString deviceSearchStatement(const DeviceSearchTab& tab);
QVariantList deviceSearchBinds(const QString& imei, const QDate& from, const QDate& to);
// The rows of one tab as the grid shows them: dates "dd-MMM-yyyy" and, where the tab shows it,
// each handset's state in place of its code.
GridData deviceSearchRows(Database& db, const DeviceSearchTab& tab, const QString& imei, const QDate& from,
                          const QDate& to);

// Where the device is now, by its quantity in stock and its last movement after the purchase:
// "In stock", "Sold on invoice 12 to Ali on 03-Mar-2026", "Returned to Hafeez Traders on
// 05-Mar-2026 (P. Return 2)", "In stock, returned by Ali on 09-Mar-2026 (S. Return 4)".
QString deviceState(Database& db, const QString& deviceCode);

// The date of the oldest posted document (today when there is none): a search from it covers
// every date.
QDate firstDocumentDate(Database& db);

// One document of a tab: its number and party code as the grid shows them.
struct PickedDocument {
    qint64 number = 0;
    qint64 partyCode = 0;
};
// The card report of a tab: one card per document line that carries the IMEI, for the
// picked document only, or for every document of the tab when none is picked (whatever its date).
ReportRequest deviceCardReport(const DeviceSearchTab& tab, const QString& imei,
                               const std::optional<PickedDocument>& picked, bool heading);

} // namespace velkor
