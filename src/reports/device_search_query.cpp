#include "reports/device_search_query.h"

#include "data/database.h"
#include "data/query_ops.h"

#include <algorithm>

namespace velkor {

namespace {

const QString kImeiCondition = QStringLiteral("(IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ?)");

DeviceSearchTab makeTab(const char* caption, const char* grid, const char* view, bool purchaseSide,
                        const char* status) {
    DeviceSearchTab t;
    t.caption = QString::fromLatin1(caption);
    t.gridName = QString::fromLatin1(grid);
    t.view = QString::fromLatin1(view);
    t.numberColumn = purchaseSide ? QStringLiteral("Crd") : QStringLiteral("InvNo");
    t.partyCode = purchaseSide ? QStringLiteral("SID") : QStringLiteral("CID");
    t.partyName = purchaseSide ? QStringLiteral("SName") : QStringLiteral("CName");
    t.partyTitle = purchaseSide ? QStringLiteral("Supplier Details") : QStringLiteral("Customet Details");
    t.status = QString::fromLatin1(status);
    return t;
}

} // namespace

const DeviceSearchTab& deviceSearchTab(int index) {
    static const DeviceSearchTab tabs[kDeviceSearchTabs] = {
        makeTab("Purchase", "MSF1", "QStockIn", true, "Mobile Purchased from Supplier"),
        makeTab("Sale", "MSF2", "QInvoice", false, "Mobile Sold to Customer"),
        makeTab("Purchase Return", "MSF3", "QStockRet", true, "Mobile Returned to Supplier"),
        makeTab("Sale Return", "MSF4", "QInvoiceR", false, "Mobile Returned by Customer"),
    };
    return tabs[std::clamp(index, 0, kDeviceSearchTabs - 1)];
}

FoundDevice deviceWithImei(Database& db, const QString& typed) {
    if (typed.trimmed().size() < kShortestImei)
        return {};
    const RowBuffer row =
        fetchRow(db, QStringLiteral("SELECT PName, CName, MdName FROM QDevDetail WHERE ") + kImeiCondition, 3,
                 {typed, typed, typed, typed});
    return {row[0].toString(), row[1].toString(), row[2].toString()};
}

QString deviceSearchStatement(const DeviceSearchTab& tab) {
    return QStringLiteral("SELECT Dat, %1, %2, %3, CNIC, Address, Contact, CmpName, MdName, PName, "
                          "IME1, IME2, IME3, IME4, Cost FROM %4 WHERE %5 AND (Dat >= ? AND Dat <= ?) "
                          "ORDER BY Dat DESC, %1 DESC")
        .arg(tab.numberColumn == QLatin1String("Crd") ? QStringLiteral("CRD") : tab.numberColumn, tab.partyCode,
             tab.partyName, tab.view, kImeiCondition);
}

QVariantList deviceSearchBinds(const QString& imei, const QDate& from, const QDate& to) {
    return {imei, imei, imei, imei, from, to};
}

ReportRequest deviceCardReport(const DeviceSearchTab& tab, const QString& imei,
                               const std::optional<PickedDocument>& picked, bool heading) {
    ReportRequest r;
    r.layout = QStringLiteral("rptSearchDev");
    r.heading = heading;
    r.statement = QStringLiteral("SELECT PName, CmpName, MdName, IME1, IME2, IME3, IME4, %1, Address, CNIC, Contact, "
                                 "Dat, STime, %2 FROM %3 WHERE ")
                      .arg(tab.partyName, tab.numberColumn, tab.view);
    if (picked) {
        r.statement += QStringLiteral("%1 = ? AND %2 = ? AND ").arg(tab.numberColumn, tab.partyCode);
        r.binds << picked->number << picked->partyCode;
    }
    r.statement += kImeiCondition + QStringLiteral(" ORDER BY Dat DESC, %1 DESC, SNO").arg(tab.numberColumn);
    r.binds << imei << imei << imei << imei;
    r.labels.insert(QStringLiteral("Label8"), tab.partyTitle);
    r.labels.insert(QStringLiteral("Label19"), tab.status);
    return r;
}

} // namespace velkor
