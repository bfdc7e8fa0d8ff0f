#include "reports/document_view_kind.h"
#include "documents/document_kind.h"

#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"

#include <QSqlRecord>

namespace velkor {

namespace {

DocumentViewKind saleInvoice() {
    DocumentViewKind k;
    k.type = DocumentType::SaleInvoice;
    k.windowName = QStringLiteral("frmInvVw");
    k.caption = QStringLiteral("Invoice  View");
    k.title = QStringLiteral("INVOICE VIEW");
    k.numberLabel = QStringLiteral("Inv #");
    k.headerView = QStringLiteral("QInvoice");
    k.linesView = QStringLiteral("QInvoice");
    k.purchaseColumns = false;
    k.editCaption = QStringLiteral("Edit Invoice");
    k.editTooltip = QStringLiteral("Edit this invoice");
    k.showEntryCaption = QStringLiteral("Show Sale Invoice");
    return k;
}

DocumentViewKind saleReturn() {
    DocumentViewKind k = saleInvoice();
    k.type = DocumentType::SaleReturn;
    k.windowName = QStringLiteral("frmSaleRetVw");
    k.caption = QStringLiteral("Sale Return View");
    k.title = QStringLiteral("S.RETURN VIEW");
    k.numberLabel = QStringLiteral("SR #");
    k.headerView = QStringLiteral("QInvoiceR");
    k.linesView = QStringLiteral("QInvoiceR");
    k.editCaption = QStringLiteral("Edit SR");
    k.editTooltip = QStringLiteral("Edit this sale return");
    k.showEntryCaption = QStringLiteral("Show Sale Return");
    return k;
}

DocumentViewKind purchase() {
    DocumentViewKind k;
    k.type = DocumentType::Purchase;
    k.windowName = QStringLiteral("frmStockInVw");
    k.caption = QStringLiteral("Stock in View");
    k.title = QStringLiteral("STOCK IN VIEW");
    k.numberLabel = QStringLiteral("P.No:");
    k.headerView = QStringLiteral("QStockIn");
    k.linesView = QStringLiteral("QStockCard");
    k.purchaseColumns = true;
    k.editCaption = QStringLiteral("Edit Invoice");
    k.editTooltip = QStringLiteral("Edit this purchase");
    k.showEntryCaption = QStringLiteral("Show Purchase");
    return k;
}

DocumentViewKind purchaseReturn() {
    DocumentViewKind k = purchase();
    k.type = DocumentType::PurchaseReturn;
    k.windowName = QStringLiteral("frmPRView");
    k.caption = QStringLiteral("Purchase Return View");
    k.title = QStringLiteral("P.RETURN VIEW");
    k.numberLabel = QStringLiteral("PR #");
    k.headerView = QStringLiteral("QStockRet");
    k.linesView = QStringLiteral("QStockRet");
    k.editCaption = QStringLiteral("Edit PR");
    k.editTooltip = QStringLiteral("Edit this purchase return");
    // The Purchase Return window is the one that edits and shows purchase returns.
    k.showEntryCaption = QStringLiteral("Show Purch Return");
    return k;
}

// Tables, party, rights, heading row and entry window are the document's own.
DocumentViewKind withDocumentFacts(DocumentViewKind k) {
    const DocumentKind& d = documentKind(k.type);
    k.masterTable = d.masterTable;
    k.numberColumn = d.numberColumn;
    k.partyCode = d.partyCode;
    k.partyName = d.partyName;
    k.rightsSection = d.rightsSection;
    k.headingRow = d.headingRow;
    k.entryWindow = d.windowName;
    return k;
}

} // namespace

const DocumentViewKind& documentViewKind(DocumentType type) {
    static const DocumentViewKind kinds[] = {withDocumentFacts(purchase()), withDocumentFacts(purchaseReturn()),
                                             withDocumentFacts(saleInvoice()), withDocumentFacts(saleReturn())};
    for (const DocumentViewKind& k : kinds)
        if (k.type == type)
            return k;
    return kinds[0];
}

qint64 highestDocumentNumber(Database& db, const DocumentViewKind& kind) {
    const QVariant v = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(kind.numberColumn, kind.masterTable));
    return v.isNull() ? 0 : v.toLongLong();
}

std::optional<StoredDocumentHeader> storedDocumentHeader(Database& db, const DocumentViewKind& kind, qint64 number) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2, Address, CNIC, Contact, Dat, STime FROM %3 WHERE %4 = ?")
                              .arg(kind.partyCode, kind.partyName, kind.headerView, kind.numberColumn),
                          {number});
    if (!q.next())
        return std::nullopt;
    StoredDocumentHeader h;
    h.partyCode = q.value(0).isNull() ? QString() : cellText(q.value(0));
    h.partyName = q.value(1).toString();
    h.address = q.value(2).toString();
    h.cnic = q.value(3).toString();
    h.contact = q.value(4).toString();
    h.date = Dialect::readDate(q.value(5));
    h.time = Dialect::readTime(q.value(6));
    return h;
}

QString documentLinesStatement(const DocumentViewKind& kind) {
    return QStringLiteral("SELECT SNO, PName AS \"Device Name\", CmpName AS \"Company\", MdName AS \"Device Model\", "
                          "IME1, IME2, Qty, Cost, Net FROM %1 WHERE %2 = ? ORDER BY SNO")
        .arg(kind.linesView, kind.numberColumn);
}

double documentNetTotal(Database& db, const DocumentViewKind& kind, qint64 number) {
    return sumColumn(db, QStringLiteral("SELECT Net FROM %1 WHERE %2 = ?").arg(kind.linesView, kind.numberColumn),
                     {number});
}

} // namespace velkor
