#include "reports/document_print.h"

#include "data/database.h"
#include "data/query_ops.h"
#include "reports/report_fill.h"

namespace velkor {

namespace {

struct DocumentPrint {
    const char* layout;
    const char* master;
    const char* numberColumn;
    const char* lines; // the stored lines' query
    const char* price; // the price column printed
    int headingRow;
};

const DocumentPrint& printOf(DocumentType type) {
    static const DocumentPrint purchase{"rptStockIn", "PurchM", "Crd", "QStockIn", "Cost", 2};
    static const DocumentPrint purchaseReturn{"rptPReturn", "PRetM", "Crd", "QStockRet", "Sale", 2};
    static const DocumentPrint sale{"rptInvoice", "InvM", "InvNo", "QInvoice", "Sale", 3};
    static const DocumentPrint saleReturn{"rptSaleRet", "InvR", "InvNo", "QInvoiceR", "Sale", 3};
    switch (type) {
    case DocumentType::Purchase: return purchase;
    case DocumentType::PurchaseReturn: return purchaseReturn;
    case DocumentType::SaleInvoice: return sale;
    case DocumentType::SaleReturn: return saleReturn;
    }
    return sale;
}

} // namespace

QString documentLayoutName(DocumentType type) {
    return QString::fromLatin1(printOf(type).layout);
}

int documentHeadingRow(DocumentType type) {
    return printOf(type).headingRow;
}

ReportRequest documentReport(DocumentType type, qint64 number, const DocumentPrintHeader& h, bool heading,
                             const QString& time) {
    const DocumentPrint& p = printOf(type);
    ReportRequest r;
    r.layout = QString::fromLatin1(p.layout);
    r.statement =
        QStringLiteral("SELECT SNO, PName, MdName, IME1, IME2, Qty, %1, Net FROM %2 WHERE %3 = ? ORDER BY SNO")
            .arg(QLatin1String(p.price), QLatin1String(p.lines), QLatin1String(p.numberColumn));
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
    const DocumentPrint& p = printOf(type);
    const QVariant stored = lookupValue(db, QLatin1String(p.master), QStringLiteral("STime"),
                                        QLatin1String(p.numberColumn) + QStringLiteral(" = ?"), {number});
    return documentReport(type, number, h, heading, formatReportValue(stored, ReportFormat::Time));
}

} // namespace velkor
