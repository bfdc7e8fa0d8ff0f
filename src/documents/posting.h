#pragma once

#include "documents/document_type.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace velkor {

class Database;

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
PostingResult postDocument(Database& db, const PostingInput& input);

} // namespace velkor
