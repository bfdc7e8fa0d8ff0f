#pragma once

#include "data/trade_model.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace velkor {

class Database;

struct DocumentKind;

// What differs between the four document views: one row per document type. The header is read
// from the kind's lines view and the lines from its card view (trade model); rights, heading row
// and entry window are the document's own (document()).
struct DocumentViewKind {
    DocumentType type;
    QString windowName; // frmInvVw ...
    QString caption;
    QString title;        // shown in the header
    QString numberLabel;  // caption of the number
    bool purchaseColumns; // wider name columns, the price column centred
    QString editCaption;
    QString editTooltip;
    QString showEntryCaption;

    const DocumentKind& document() const;
};

const DocumentViewKind& documentViewKind(DocumentType type);

// The header of a stored document as the view shows it.
struct StoredDocumentHeader {
    QString partyCode;
    QString partyName;
    QString address;
    QString cnic;
    QString contact;
    QDate date;
    QTime time;
};

// The highest stored number of the kind, 0 when none is stored.
qint64 highestDocumentNumber(Database& db, const DocumentViewKind& kind);
// The header of document `number`, or nothing when it has no stored line.
std::optional<StoredDocumentHeader> storedDocumentHeader(Database& db, const DocumentViewKind& kind, qint64 number);
// The columns of the lines statement, in its order.
enum DocumentLineColumn : int {
    LineNumberColumn = 0,
    LineDeviceColumn,
    LineCompanyColumn,
    LineModelColumn,
    LineImei1Column,
    LineImei2Column,
    LineQtyColumn,
    LineCostColumn,
    LineNetColumn,
};
// The lines shown in the view's grid; the document number is its one bound value.
QString documentLinesStatement(const DocumentViewKind& kind);
// Sum of the lines' Net.
double documentNetTotal(Database& db, const DocumentViewKind& kind, qint64 number);

} // namespace velkor
