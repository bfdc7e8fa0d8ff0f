/*
 * Holds the fixed description of the four document views, plus the queries a view runs against a
 * kind's tables. Each query takes its table and column names from the kind's DocumentKind through
 * document(). Together they give the view the highest stored number, the party header of one
 * number, the lines statement for its grid and the Net total.
 */
#include "reports/document_view_kind.h"
#include "documents/document_kind.h"

#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"

#include <QSqlRecord>

namespace velkor {

using namespace Qt::StringLiterals;

// The table and column names come from the document's own kind, looked up by the same type.
const DocumentKind& DocumentViewKind::document() const {
    return documentKind(type);
}

const DocumentViewKind& documentViewKind(DocumentType type) {
    // The entries run Purchase, PurchaseReturn, SaleInvoice, SaleReturn, and the return below
    // indexes them by the type's underlying value. The enum must therefore number these types 0 to
    // 3 in that order. The table is static, so references to entries stay valid for the whole run.
    static const DocumentViewKind kinds[] = {
        {
            .type = DocumentType::Purchase,
            .windowName = u"frmStockInVw"_s,
            .caption = u"Stock in View"_s,
            .title = u"STOCK IN VIEW"_s,
            .numberLabel = u"P.No:"_s,
            .purchaseColumns = true,
            .editCaption = u"Edit Invoice"_s,
            .editTooltip = u"Edit this purchase"_s,
            .showEntryCaption = u"Show Purchase"_s,
        },
        {
            .type = DocumentType::PurchaseReturn,
            .windowName = u"frmPRView"_s,
            .caption = u"Purchase Return View"_s,
            .title = u"P.RETURN VIEW"_s,
            .numberLabel = u"PR #"_s,
            .purchaseColumns = true,
            .editCaption = u"Edit PR"_s,
            .editTooltip = u"Edit this purchase return"_s,
            // The Purchase Return window is the one that edits and shows purchase returns.
            .showEntryCaption = u"Show Purch Return"_s,
        },
        {
            .type = DocumentType::SaleInvoice,
            .windowName = u"frmInvVw"_s,
            .caption = u"Invoice  View"_s,
            .title = u"INVOICE VIEW"_s,
            .numberLabel = u"Inv #"_s,
            .purchaseColumns = false,
            .editCaption = u"Edit Invoice"_s,
            .editTooltip = u"Edit this invoice"_s,
            .showEntryCaption = u"Show Sale Invoice"_s,
        },
        {
            .type = DocumentType::SaleReturn,
            .windowName = u"frmSaleRetVw"_s,
            .caption = u"Sale Return View"_s,
            .title = u"S.RETURN VIEW"_s,
            .numberLabel = u"SR #"_s,
            .purchaseColumns = false,
            .editCaption = u"Edit SR"_s,
            .editTooltip = u"Edit this sale return"_s,
            .showEntryCaption = u"Show Sale Return"_s,
        },
    };
    return kinds[size_t(type)];
}

qint64 highestDocumentNumber(Database& db, const DocumentViewKind& kind) {
    const DocumentKind& d = kind.document();
    // MAX over an empty master table gives NULL, which becomes 0.
    const QVariant v = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(d.numberColumn, d.masterTable));
    return v.isNull() ? 0 : v.toLongLong();
}

std::optional<StoredDocumentHeader> storedDocumentHeader(Database& db, const DocumentViewKind& kind, qint64 number) {
    const DocumentKind& d = kind.document();
    // The header is read from the kind's lines view, not its master table. Only the first returned
    // row is used, so a number with no line gives nothing.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2, Address, CNIC, Contact, Dat, STime FROM %3 WHERE %4 = ?")
                              .arg(d.partyCode, d.partyName, d.linesView, d.numberColumn),
                          {number});
    if (!q.next())
        return std::nullopt;
    const QSqlRecord row = q.record();
    const QVariant code = row.value(d.partyCode);
    StoredDocumentHeader h;
    // A null party code shows as an empty box. Any other value is formatted by cellText.
    h.partyCode = code.isNull() ? QString() : cellText(code);
    h.partyName = row.value(d.partyName).toString();
    h.address = row.value(QStringLiteral("Address")).toString();
    h.cnic = row.value(QStringLiteral("CNIC")).toString();
    h.contact = row.value(QStringLiteral("Contact")).toString();
    h.date = Dialect::readDate(row.value(QStringLiteral("Dat")));
    h.time = Dialect::readTime(row.value(QStringLiteral("STime")));
    return h;
}

QString documentLinesStatement(const DocumentViewKind& kind) {
    // The aliases become the grid's captions. The column order must match DocumentLineColumn,
    // which the view uses to place widths and alignments.
    return QStringLiteral("SELECT SNO, PName AS \"Device Name\", CmpName AS \"Company\", MdName AS \"Device Model\", "
                          "IME1, IME2, Qty, Cost, Net FROM %1 WHERE %2 = ? ORDER BY SNO")
        .arg(kind.document().cardView, kind.document().numberColumn);
}

double documentNetTotal(Database& db, const DocumentViewKind& kind, qint64 number) {
    // The total is summed over the card view's Net for the number, separately from the rows the
    // grid shows.
    return sumColumn(
        db,
        QStringLiteral("SELECT Net FROM %1 WHERE %2 = ?").arg(kind.document().cardView, kind.document().numberColumn),
        {number});
}

} // namespace velkor
