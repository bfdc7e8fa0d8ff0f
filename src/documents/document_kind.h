#pragma once

#include "accounts/ledger.h"
#include "data/trade_model.h"
#include "users/session.h"

#include <QString>

namespace velkor {

// Who gets a party row written when a document is posted.
enum class PartyRowRule { Always, OnlyCodeZero, OnlyCodePositive };

// Which handsets line entry refuses by their stock. The values keep the sign of the test:
// below zero refuses a handset out of stock (quantity <= 0), above zero one in stock (>= 1).
enum StockRefusal : int { NoStockRefusal = 0, RefuseInStock = 1, RefuseOutOfStock = -1 };

// What the window, line entry and posting of one kind do differently; its tables, columns,
// ledger and stock facts are the trade model's.
struct DocumentRules {
    // Window
    QString windowName; // frmStockIn ...
    QString caption;
    QString title;          // shown in the header
    QString numberLabel;    // "P.No:" ...
    QString partyCodeLabel; // "Supplier:" ...
    QString priceLabel;     // caption of the sale price
    QString viewButtonCaption;
    QString viewWindow; // the window that browses saved documents of the kind
    Section rightsSection;
    bool hasClock;
    bool showsCostTotal;            // the cost total under the grid
    bool clearResetsPartyType;      // the hidden party type goes back to "-99"
    bool clearResetsBalanceCaption; // "New Balance" goes back to "Balance"

    // Line entry
    bool fromStock;         // lines come from existing stock (not the Purchase)
    bool pendingMatchesSno; // a pending line is found by code and line number
    bool writesItm;         // the pending line's ITM is written by line entry
    bool pricesSwapped;     // Purchase Return: the line price is the device's cost
    StockRefusal stockRefusal;
    QString searchRefusalText, searchRefusalCaption;
    QString listRefusalText, listRefusalCaption;
    bool checksInHand; // quantity tested against Devices.Qty
    bool asksLoss;     // sale below cost asks first

    // Posting
    QString saveQuestion;
    PartyRowRule partyRowRule;
    bool partyInsertSetsTyp;
    bool repostDeletesLedgerEntry; // Sale Invoice writes a new entry; the others rewrite theirs
    QString ledgerDetails;         // followed by the number

    // Printing
    QString printNotSavedText;
};

// Everything that differs between the four stock documents. One value per kind;
// the window, the line entry, posting and reopening read their differences here.
struct DocumentKind : TradeKind, DocumentRules {};

const DocumentKind& documentKind(DocumentType type);
// The kind whose window has this objectName, or null.
const DocumentKind* documentKindForWindow(const QString& windowName);

} // namespace velkor
