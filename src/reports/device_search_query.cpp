/*
 * Backs a device search screen made of four fixed tabs, one per trade document kind. Each tab
 * names the saved view and columns to search for documents carrying an IMEI. deviceSearchStatement
 * and deviceSearchBinds build the grid query together, and their placeholders and binds must stay
 * in step. deviceSearchRows runs the query and, for the tab that shows the state, replaces each
 * device code with the text from deviceState. deviceState reads the stock quantity and the later
 * sale and return lines of that device. deviceWithImei, firstDocumentDate and deviceCardReport
 * supply the typed-IMEI lookup, the earliest search date and the printed card.
 */
#include "reports/device_search_query.h"

#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"

#include <QSqlRecord>

#include <algorithm>

namespace velkor {

namespace {

// Has four placeholders, each bound to the same IMEI, which is compared for exact equality.
const QString kImeiCondition = QStringLiteral("(IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ?)");

// The tab's fields come from the trade kind. The kind's side chooses the caption of the party
// block.
DeviceSearchTab makeTab(const char* caption, const char* grid, DocumentType type, const char* status,
                        bool showsState = false) {
    const TradeKind& k = tradeKind(type);
    const bool supplierSide = k.side == PartySide::Supplier;
    DeviceSearchTab t;
    t.caption = QString::fromLatin1(caption);
    t.gridName = QString::fromLatin1(grid);
    t.view = k.linesView;
    t.numberColumn = k.numberColumn;
    t.partyCode = k.partyCode;
    t.partyName = k.partyName;
    t.partyTitle = supplierSide ? QStringLiteral("Supplier Details") : QStringLiteral("Customet Details");
    t.status = QString::fromLatin1(status);
    t.showsState = showsState;
    return t;
}

// The query columns of the date and of the state (its device code until it is told).
constexpr int kDateColumn = 0;
// This matches deviceSearchStatement: Dat is 0, the number 1, the party code 2, the party name 3
// and State 4 when it is shown.
constexpr int kStateColumn = 4;

QString shownDate(const QVariant& v) {
    return Dialect::readDate(v).toString(QStringLiteral("dd-MMM-yyyy"));
}

} // namespace

const DeviceSearchTab& deviceSearchTab(int index) {
    // Built once, on the first call. Only the Purchase tab shows the state.
    static const DeviceSearchTab tabs[kDeviceSearchTabs] = {
        makeTab("Purchase", "MSF1", DocumentType::Purchase, "Mobile Purchased from Supplier", true),
        makeTab("Sale", "MSF2", DocumentType::SaleInvoice, "Mobile Sold to Customer"),
        makeTab("Purchase Return", "MSF3", DocumentType::PurchaseReturn, "Mobile Returned to Supplier"),
        makeTab("Sale Return", "MSF4", DocumentType::SaleReturn, "Mobile Returned by Customer"),
    };
    // Out-of-range indexes are clamped, so -1 gives the first tab and 9 gives the last.
    return tabs[std::clamp(index, 0, kDeviceSearchTabs - 1)];
}

FoundDevice deviceWithImei(Database& db, const QString& typed) {
    if (typed.trimmed().size() < kShortestImei)
        return {};
    QSqlQuery q = db.exec(QStringLiteral("SELECT PName, CName, MdName FROM QDevDetail WHERE ") + kImeiCondition,
                          {typed, typed, typed, typed});
    // Only the first matching device is used.
    if (!q.next())
        return {};
    const QSqlRecord row = q.record();
    return {row.value(QStringLiteral("PName")).toString(), row.value(QStringLiteral("CName")).toString(),
            row.value(QStringLiteral("MdName")).toString()};
}

QString deviceSearchStatement(const DeviceSearchTab& tab) {
    // %6 inserts the State column just before CNIC, and only for the tab that shows it. The four
    // IMEI placeholders come first, then from and to, in the order deviceSearchBinds returns them.
    return QStringLiteral("SELECT Dat, %1, %2, %3, %6CNIC, Address, Contact, CmpName, MdName, PName, "
                          "IME1, IME2, IME3, IME4, Cost FROM %4 WHERE %5 AND (Dat >= ? AND Dat <= ?) "
                          "ORDER BY Dat DESC, %1 DESC")
        .arg(tab.numberColumn == QLatin1String("Crd") ? QStringLiteral("CRD") : tab.numberColumn, tab.partyCode,
             tab.partyName, tab.view, kImeiCondition,
             tab.showsState ? QStringLiteral("Rndt AS \"State\", ") : QString());
}

GridData deviceSearchRows(Database& db, const DeviceSearchTab& tab, const QString& imei, const QDate& from,
                          const QDate& to) {
    GridData data =
        openQuery(db, deviceSearchStatement(tab), deviceSearchBinds(imei, from, to), datesAt({kDateColumn}));
    // The code is read from values and the shown text in rows is replaced. Each row makes its own
    // deviceState call.
    if (tab.showsState)
        for (size_t r = 0; r < data.rows.size(); ++r)
            data.rows[r][kStateColumn] = deviceState(db, data.values[r][kStateColumn].toString());
    return data;
}

namespace {

// What became of a device after its purchase, by the kind of document that moved it.
enum class Move { Sold = 1, ReturnedByCustomer = 2, ReturnedToSupplier = 3 };

// Kind holds the Move value, so rows can still be told apart after the union. Lines are matched on
// their device code (Rndt).
QString movesOf(DocumentType type, Move move) {
    const TradeKind& k = tradeKind(type);
    return QStringLiteral("SELECT %1 AS Kind, h.%2 AS Nbr, h.%3 AS Party, h.Dat AS Dat, h.STime AS STime "
                          "FROM %4 l INNER JOIN %5 h ON h.%2 = l.%2 WHERE l.Rndt = ?")
        .arg(QString::number(int(move)), k.numberColumn, k.partyName, k.lineTable, k.masterTable);
}

} // namespace

QString deviceState(Database& db, const QString& code) {
    // A code with no device row gives an invalid value, which converts to 0 and is treated as not
    // in stock.
    const double inStock = db.scalar(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = ?"), {code}).toDouble();
    // Every movement after the purchase, the latest first.
    const QList<QSqlRecord> moves = db.rows(QStringList{movesOf(DocumentType::SaleInvoice, Move::Sold),
                                                        movesOf(DocumentType::SaleReturn, Move::ReturnedByCustomer),
                                                        movesOf(DocumentType::PurchaseReturn, Move::ReturnedToSupplier)}
                                                    .join(QStringLiteral(" UNION ALL ")) +
                                                QStringLiteral(" ORDER BY 4 DESC, 5 DESC, 1 DESC"),
                                            {code, code, code});
    // The union is ordered by date, then time, then kind, all descending. On the same date and
    // time, a supplier return (3) comes before a customer return (2), and that before a sale (1).
    const auto kind = [](const QSqlRecord& m) { return Move(m.value(QStringLiteral("Kind")).toInt()); };
    const auto party = [](const QSqlRecord& m) { return m.value(QStringLiteral("Party")).toString().trimmed(); };
    const auto number = [](const QSqlRecord& m) { return cellText(m.value(QStringLiteral("Nbr"))); };
    const auto date = [](const QSqlRecord& m) { return shownDate(m.value(QStringLiteral("Dat"))); };
    // While the device is in stock, only a latest customer return is named.
    if (inStock > 0) {
        if (!moves.isEmpty() && kind(moves.first()) == Move::ReturnedByCustomer) {
            const QSqlRecord& m = moves.first();
            return QStringLiteral("In stock, returned by %1 on %2 (S. Return %3)").arg(party(m), date(m), number(m));
        }
        return QStringLiteral("In stock");
    }
    for (const QSqlRecord& m : moves) {
        switch (kind(m)) {
        case Move::Sold: return QStringLiteral("Sold on invoice %1 to %2 on %3").arg(number(m), party(m), date(m));
        case Move::ReturnedToSupplier:
            return QStringLiteral("Returned to %1 on %2 (P. Return %3)").arg(party(m), date(m), number(m));
        case Move::ReturnedByCustomer: break; // one that left nothing in stock: the next one tells
        }
    }
    // This is reached when there are no moves at all or only customer returns.
    return QStringLiteral("Not in stock");
}

QDate firstDocumentDate(Database& db) {
    // Starting from today means today is returned when no kind has any document. Empty tables give
    // an invalid date, which is skipped.
    QDate first = QDate::currentDate();
    for (const TradeKind& k : tradeKinds()) {
        const QDate d = Dialect::readDate(db.scalar(QStringLiteral("SELECT MIN(Dat) FROM %1").arg(k.masterTable)));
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
    // The picked document's number and party code come before the IMEI test, so their binds go
    // first. No date condition applies.
    if (picked) {
        r.statement += QStringLiteral("%1 = ? AND %2 = ? AND ").arg(tab.numberColumn, tab.partyCode);
        r.binds << picked->number << picked->partyCode;
    }
    r.statement += kImeiCondition + QStringLiteral(" ORDER BY Dat DESC, %1 DESC, SNO").arg(tab.numberColumn);
    r.binds << imei << imei << imei << imei;
    // These fill two labels of the layout with the tab's party caption and status text.
    r.labels.insert(QStringLiteral("Label8"), tab.partyTitle);
    r.labels.insert(QStringLiteral("Label19"), tab.status);
    return r;
}

} // namespace velkor
