#pragma once

#include "accounts/ledger.h"
#include "documents/document_type.h"
#include "users/session.h"

#include <QString>

namespace velkor {

// Who gets a party row written when a document is posted.
enum class PartyRowRule { Always, OnlyCodeZero, OnlyCodePositive };

// The Loc of the ledger entry a posted document writes, as the ledger tables store it.
enum class LedgerLoc : int { Trade = 1, Return = 2 };

// Which handsets line entry refuses by their stock. The values keep the sign of the test:
// below zero refuses a handset out of stock (quantity <= 0), above zero one in stock (>= 1).
enum StockRefusal : int { NoStockRefusal = 0, RefuseInStock = 1, RefuseOutOfStock = -1 };

// Everything that differs between the four stock documents. One value per kind;
// the window, the line entry, posting and reopening read their differences here.
struct DocumentKind {
    DocumentType type;

    // Window
    QString windowName; // frmStockIn ...
    QString caption;
    QString title;          // shown in the header
    QString numberLabel;    // "P.No:" ...
    QString partyCodeLabel; // "Supplier:" ...
    QString priceLabel;     // label of Text16
    QString viewButtonCaption;
    QString viewWindow; // the window that browses saved documents of the kind
    Section rightsSection;
    int headingRow; // Info row holding the print-heading flag
    bool hasClock;
    bool showsCostTotal;            // LbCost under the grid
    bool clearResetsPartyType;      // the hidden party-type label goes back to "-99"
    bool clearResetsBalanceCaption; // "New Balance" goes back to "Balance"
    QString partyTypeLabel;         // Label14, in the Purchase Label13
    QString balanceCaptionLabel;    // caption label of the balance

    // Tables and columns
    QString masterTable;
    QString lineTable;
    QString pendingTable;
    QString numberColumn; // as the tables spell it
    PartySide side;
    QString partyTable;
    QString partyCode; // CID / SID
    QString partyName; // CName / SName
    QString partyWord; // "Customer" / "Supplier", in messages
    QString balanceView;
    QString ledgerTable;
    LedgerLoc ledgerLoc;

    // Line entry
    bool fromStock;         // lines come from existing stock (not the Purchase)
    bool pendingMatchesSno; // a pending line is found by code and line number
    bool writesItm;         // the pending line's ITM is written by line entry
    bool pricesSwapped;     // Purchase Return: the line price is the device's cost
    StockRefusal stockRefusal;
    QString searchRefusalText, searchRefusalCaption;
    QString listRefusalText, listRefusalCaption;
    bool checksInHand; // quantity tested against Devices.Qty
    int stockSign;     // a posted line brings its quantity into stock (1) or takes it out (-1)
    bool asksLoss;     // sale below cost asks first

    // Posting
    QString saveQuestion;
    PartyRowRule partyRowRule;
    bool partyInsertSetsTyp;
    bool repostDeletesLedgerEntry; // Sale Invoice writes a new entry; the others rewrite theirs
    QString ledgerDetails;         // followed by the number
    bool netIsDue;                 // the net total goes to AmtDue, else to AmtRec/AmtPaid
    bool lineHasProfit;
    bool lineHasItm;

    // Reopening and printing
    QString reopenView;  // QInvoice, QInvoiceR, QStockIn, QStockRet
    QString reopenFocus; // Text18, in the Purchase Text17
    QString printNotSavedText;
    QString printLayout;
    QString printPriceColumn; // Sale or Cost
};

const DocumentKind& documentKind(DocumentType type);
// The kind whose window has this objectName, or null.
const DocumentKind* documentKindForWindow(const QString& windowName);

} // namespace velkor
