#pragma once

#include <QString>

#include <array>
#include <vector>

namespace velkor {

// The four stock documents.
enum class DocumentType { Purchase, PurchaseReturn, SaleInvoice, SaleReturn };

// Whose ledger a document writes to.
enum class PartySide { Customer, Supplier };

// The Loc of the ledger entry a posted document writes, as the ledger tables store it.
enum class LedgerLoc : int { Trade = 1, Return = 2 };

// The report window that lists a kind: the sale report or the purchase report.
enum class TradeSide { Sale, Purchase };

// What the database holds of one kind of stock document, and how it counts in stock and in
// the books. Every statement that reads or writes a document's rows takes its names from here.
struct TradeKind {
    DocumentType type;

    // Tables and views
    QString masterTable;  // one row per document: number, date, party, time, user
    QString lineTable;    // the posted lines
    QString pendingTable; // lines being entered, per workstation (CompN)
    QString linesView;    // the lines with their header and device: reopening, printing, reports, search
    QString cardView;     // what the document view lists (the lines view, or a view of it)

    // Columns
    QString numberColumn; // the document number, as master and lines spell it
    bool lineHasItm;      // a line keeps the device's kind (ITM)
    bool lineHasProfit;   // a line keeps its profit

    // Party and ledger
    PartySide side;
    QString partyTable;  // Customer / Supplier
    QString partyCode;   // CID / SID
    QString partyName;   // CName / SName
    QString partyWord;   // "Customer" / "Supplier", in messages
    QString balanceView; // the party's balance by its last ledger entry
    QString ledgerTable; // CustAcc / SuppAcc
    LedgerLoc ledgerLoc;
    bool netIsDue; // the net total raises what is owed (AmtDue), else lowers it (AmtRec / AmtPaid)

    // Stock: a posted line brings its quantity into stock (1) or takes it out (-1).
    int stockSign;

    // Printing
    QString printLayout;
    QString printPriceColumn; // the price printed: Sale or Cost
    int headingRow;           // Info row holding the print-heading flag

    // The sale or purchase report that lists the kind.
    TradeSide reportSide;
};

// One row per kind, in the order of DocumentType.
const std::array<TradeKind, 4>& tradeKinds();
const TradeKind& tradeKind(DocumentType type);

// The kinds that bring stock in, then those that take it out.
std::vector<const TradeKind*> tradeKindsByStock();

// The kinds whose documents a party of this side takes part in, in the order of DocumentType.
std::vector<const TradeKind*> tradeKindsOf(PartySide side);
// The kinds a sale or purchase report lists, in the order of its options.
std::vector<const TradeKind*> tradeKindsOf(TradeSide side);

} // namespace velkor
