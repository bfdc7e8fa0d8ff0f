/*
 * Builds the report request that prints one stored document. The document type's TradeKind
 * supplies the layout, the price column, the lines view and the number column. The first overload
 * takes the time label from the caller. The second reads the stored time from the master row and
 * then delegates to the first.
 */
#include "reports/document_print.h"

#include "data/database.h"
#include "data/query_ops.h"
#include "reports/report_fill.h"

namespace velkor {

QString documentLayoutName(DocumentType type) {
    return tradeKind(type).printLayout;
}

int documentHeadingRow(DocumentType type) {
    return tradeKind(type).headingRow;
}

ReportRequest documentReport(DocumentType type, qint64 number, const DocumentPrintHeader& h, bool heading,
                             const QString& time) {
    const TradeKind& k = tradeKind(type);
    ReportRequest r;
    r.layout = k.printLayout;
    // The column order is fixed except for the price column, which each kind names. The document
    // number is the statement's only bound value.
    r.statement =
        QStringLiteral("SELECT SNO, PName, MdName, IME1, IME2, Qty, %1, Net FROM %2 WHERE %3 = ? ORDER BY SNO")
            .arg(k.printPriceColumn, k.linesView, k.numberColumn);
    r.binds = {number};
    r.heading = heading;
    r.labels = {{QStringLiteral("Label12"), h.partyName},
                {QStringLiteral("Label13"), h.address},
                {QStringLiteral("Label14"), h.cnic + QStringLiteral(" (") + h.contact + u')'},
                {QStringLiteral("Label15"), h.number},
                {QStringLiteral("Label16"), h.date},
                {QStringLiteral("Label17"), time}};
    return r;
}

ReportRequest documentReport(Database& db, DocumentType type, qint64 number, const DocumentPrintHeader& h,
                             bool heading) {
    const TradeKind& k = tradeKind(type);
    // STime is read from the kind's master table by document number, then formatted as a time for
    // Label17.
    const QVariant stored =
        lookupValue(db, k.masterTable, QStringLiteral("STime"), k.numberColumn + QStringLiteral(" = ?"), {number});
    return documentReport(type, number, h, heading, formatReportValue(stored, ReportFormat::Time));
}

} // namespace velkor
