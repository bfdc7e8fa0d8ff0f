#pragma once

#include "reports/report.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace velkor {

class Database;

// The four tabs of the device search, in their order on screen.
struct DeviceSearchTab {
    QString caption;      // tab caption
    QString gridName;     // MSF1 ...
    QString view;         // saved query searched
    QString numberColumn; // Crd / InvNo
    QString partyCode;    // SID / CID
    QString partyName;    // SName / CName
    QString partyTitle;   // title of the party block on the card
    QString status;       // what happened to the device in this document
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
// newest first. Binds: searchBinds().
QString deviceSearchStatement(const DeviceSearchTab& tab);
QVariantList deviceSearchBinds(const QString& imei, const QDate& from, const QDate& to);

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
