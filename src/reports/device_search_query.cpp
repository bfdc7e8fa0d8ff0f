#include "reports/device_search_query.h"

#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"

#include <QSqlRecord>

#include <algorithm>

namespace velkor {

namespace {

const QString kImeiCondition = QStringLiteral("(IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ?)");

DeviceSearchTab makeTab(const char* caption, const char* grid, const char* view, bool purchaseSide, const char* status,
                        bool showsState = false) {
    DeviceSearchTab t;
    t.caption = QString::fromLatin1(caption);
    t.gridName = QString::fromLatin1(grid);
    t.view = QString::fromLatin1(view);
    t.numberColumn = purchaseSide ? QStringLiteral("Crd") : QStringLiteral("InvNo");
    t.partyCode = purchaseSide ? QStringLiteral("SID") : QStringLiteral("CID");
    t.partyName = purchaseSide ? QStringLiteral("SName") : QStringLiteral("CName");
    t.partyTitle = purchaseSide ? QStringLiteral("Supplier Details") : QStringLiteral("Customet Details");
    t.status = QString::fromLatin1(status);
    t.showsState = showsState;
    return t;
}

// The query column of the state (its device code until it is told).
constexpr int kStateColumn = 4;

QString shownDate(const QVariant& v) {
    return Dialect::readDate(v).toString(QStringLiteral("dd-MMM-yyyy"));
}

} // namespace

const DeviceSearchTab& deviceSearchTab(int index) {
    static const DeviceSearchTab tabs[kDeviceSearchTabs] = {
        makeTab("Purchase", "MSF1", "QStockIn", true, "Mobile Purchased from Supplier", true),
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
    return QStringLiteral("SELECT Dat, %1, %2, %3, %6CNIC, Address, Contact, CmpName, MdName, PName, "
                          "IME1, IME2, IME3, IME4, Cost FROM %4 WHERE %5 AND (Dat >= ? AND Dat <= ?) "
                          "ORDER BY Dat DESC, %1 DESC")
        .arg(tab.numberColumn == QLatin1String("Crd") ? QStringLiteral("CRD") : tab.numberColumn, tab.partyCode,
             tab.partyName, tab.view, kImeiCondition,
             tab.showsState ? QStringLiteral("Rndt AS \"State\", ") : QString());
}

GridData deviceSearchRows(Database& db, const DeviceSearchTab& tab, const QString& imei, const QDate& from,
                          const QDate& to) {
    GridData data = openQuery(db, deviceSearchStatement(tab), deviceSearchBinds(imei, from, to), datesAt({0}));
    if (data.failed)
        throw DbError(data.error.toStdString());
    if (tab.showsState)
        for (size_t r = 0; r < data.rows.size(); ++r)
            data.rows[r][kStateColumn] = deviceState(db, data.values[r][kStateColumn].toString());
    return data;
}

QString deviceState(Database& db, const QString& code) {
    const double inStock = db.scalar(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = ?"), {code}).toDouble();
    // Every movement after the purchase, the latest first.
    const QList<QSqlRecord> moves =
        db.rows(QStringLiteral("SELECT 1 AS Kind, h.InvNo AS Nbr, h.CName AS Party, h.Dat AS Dat, h.STime AS STime "
                               "FROM Invoice l INNER JOIN InvM h ON h.InvNo = l.InvNo WHERE l.Rndt = ? "
                               "UNION ALL SELECT 2, h.InvNo, h.CName, h.Dat, h.STime "
                               "FROM InvoiceR l INNER JOIN InvR h ON h.InvNo = l.InvNo WHERE l.Rndt = ? "
                               "UNION ALL SELECT 3, h.Crd, h.SName, h.Dat, h.STime "
                               "FROM PReturn l INNER JOIN PRetM h ON h.Crd = l.Crd WHERE l.Rndt = ? "
                               "ORDER BY 4 DESC, 5 DESC, 1 DESC"),
                {code, code, code});
    if (inStock > 0) {
        if (!moves.isEmpty() && moves.first().value(0).toInt() == 2) {
            const QSqlRecord& m = moves.first();
            return QStringLiteral("In stock, returned by %1 on %2 (S. Return %3)")
                .arg(m.value(2).toString().trimmed(), shownDate(m.value(3)), cellText(m.value(1)));
        }
        return QStringLiteral("In stock");
    }
    for (const QSqlRecord& m : moves) {
        const QString party = m.value(2).toString().trimmed();
        const QString number = cellText(m.value(1));
        switch (m.value(0).toInt()) {
        case 1: return QStringLiteral("Sold on invoice %1 to %2 on %3").arg(number, party, shownDate(m.value(3)));
        case 3: return QStringLiteral("Returned to %1 on %2 (P. Return %3)").arg(party, shownDate(m.value(3)), number);
        default: break; // a return from a customer that left nothing in stock: the next one tells
        }
    }
    return QStringLiteral("Not in stock");
}

QDate firstDocumentDate(Database& db) {
    QDate first = QDate::currentDate();
    for (const char* master : {"PurchM", "InvM", "PRetM", "InvR"}) {
        const QDate d =
            Dialect::readDate(db.scalar(QStringLiteral("SELECT MIN(Dat) FROM %1").arg(QLatin1String(master))));
        if (d.isValid() && d < first)
            first = d;
    }
    return first;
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
