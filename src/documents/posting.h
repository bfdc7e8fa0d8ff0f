#pragma once

#include "data/database.h"
#include "data/trade_model.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace velkor {

// What posting takes from the document on screen.
struct PostingInput {
    DocumentType type = DocumentType::SaleInvoice;
    QString tag; // this workstation's pending lines are the document
    qint64 partyCode = 0;
    QString name, address, cnic, contact; // stored trimmed
    bool editing = false;                 // a reopened document: re-post under `number`
    qint64 number = 0;                    // used only when editing
    QDate ledgerDate;                     // the date the window shows; today when invalid
    qint64 userId = 0;
};

struct PostingResult {
    qint64 number = 0;
    double netTotal = 0;
    double newBalance = 0; // the party's balance after the rebuild
};

// A save the stock or number rules refuse; nothing was written. text() names the line
// and says why, in the words of the line-entry messages; caption() goes with it.
class PostingRefused : public DbError {
public:
    PostingRefused(const QString& text, const QString& caption) : DbError(text.toStdString()), caption_(caption) {}
    QString caption() const { return caption_; }

private:
    QString caption_;
};

// The number a new document of the kind gets: past every stored one and every number a
// ledger entry of the kind still holds.
qint64 nextDocumentNumber(Database& db, DocumentType type);

// Empty when the document may be posted to that party code; otherwise why not: a code under
// which the kind keeps no party row and none exists (a Purchase from supplier 0).
QString missingPartyRefusal(Database& db, DocumentType type, qint64 partyCode);

// Posts the document: party row (by the kind's rule), master row (date and time kept
// on a re-post), line rows, device rows, the quantities of the devices involved, the
// ledger entry and the party's ledger rebuild. One transaction: on a DbError nothing
// stays written. The number of a new document is taken inside it.
// Refused (PostingRefused) when the party code is outside the code rule, a line's quantity
// outside the quantity rule, the save would take a device's stock below zero (counting what
// a re-posted document held before; other workstations' saves are seen under the write
// lock), or would put a handset in stock twice. A Purchase receives a handset whose IMEI a
// known handset carries on that handset's row.
PostingResult postDocument(Database& db, const PostingInput& input);

} // namespace velkor
