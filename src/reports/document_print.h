#pragma once

#include "data/trade_model.h"
#include "reports/report.h"

#include <QString>

namespace velkor {

class Database;

// The party block and number as the document window (or view) shows them; taken as they stand.
struct DocumentPrintHeader {
    QString partyName; // Text2
    QString address;   // Text3
    QString cnic;      // Text4
    QString contact;   // Text5
    QString number;    // the number label
    QString date;      // the date label, "dd-MMM-yyyy"
};

// The layout of each kind (rptInvoice, rptSaleRet, rptStockIn, rptPReturn).
QString documentLayoutName(DocumentType type);
// The Info row of each kind's heading flag (2 purchases, 3 sales).
int documentHeadingRow(DocumentType type);

// The print request of a stored document: labels 12 to 17 (17 is the master row's stored
// time, "0" when there is no master row), the kind's layout and its statement of the stored
// lines in serial order. The Purchase Return prints the price the goods went back at.
ReportRequest documentReport(Database& db, DocumentType type, qint64 number, const DocumentPrintHeader& header,
                             bool heading);

// The same, with the time label given by the caller (a view prints the time it shows).
ReportRequest documentReport(DocumentType type, qint64 number, const DocumentPrintHeader& header, bool heading,
                             const QString& time);

} // namespace velkor
