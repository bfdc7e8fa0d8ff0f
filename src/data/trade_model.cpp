/*
 * Builds one static table of the four stock document kinds and offers filtered lists of it. Each
 * kind is written as a KindRow with its own tables, views and accounting settings. kindOf joins it
 * with the PartyBook of its side, so each supplier and customer name is spelled once. The array is
 * built on the first call and lives for the rest of the program, so the pointers the filter
 * functions return stay valid. Its order must follow DocumentType, because tradeKind indexes it by
 * the enum's value.
 */
#include "data/trade_model.h"

namespace velkor {

using namespace Qt::StringLiterals;

namespace {

// The names a side's documents share.
struct PartyBook {
    // Copied into every kind of this side as its side, party table, code, name, word, balance view
    // and ledger table.
    PartySide side;
    QString table, code, name, word, balanceView, ledger;
};

// What a kind's row states; the party's names come with its side.
struct KindRow {
    DocumentType type;
    QString masterTable, lineTable, pendingTable, linesView, cardView, numberColumn;
    bool lineHasItm, lineHasProfit;
    // Only picks the PartyBook; the kind takes its side from that book, which carries the same
    // value.
    PartySide side;
    LedgerLoc ledgerLoc;
    bool netIsDue;
    int stockSign;
    QString printLayout, printPriceColumn;
    int headingRow;
    TradeSide reportSide;
};

// A plain field copy. The designated initializers must stay in TradeKind's declaration order.
TradeKind kindOf(const KindRow& r, const PartyBook& p) {
    return TradeKind{
        .type = r.type,
        .masterTable = r.masterTable,
        .lineTable = r.lineTable,
        .pendingTable = r.pendingTable,
        .linesView = r.linesView,
        .cardView = r.cardView,
        .numberColumn = r.numberColumn,
        .lineHasItm = r.lineHasItm,
        .lineHasProfit = r.lineHasProfit,
        .side = p.side,
        .partyTable = p.table,
        .partyCode = p.code,
        .partyName = p.name,
        .partyWord = p.word,
        .balanceView = p.balanceView,
        .ledgerTable = p.ledger,
        .ledgerLoc = r.ledgerLoc,
        .netIsDue = r.netIsDue,
        .stockSign = r.stockSign,
        .printLayout = r.printLayout,
        .printPriceColumn = r.printPriceColumn,
        .headingRow = r.headingRow,
        .reportSide = r.reportSide,
    };
}

} // namespace

const std::array<TradeKind, 4>& tradeKinds() {
    const PartyBook suppliers{PartySide::Supplier, u"Supplier"_s,    u"SID"_s,    u"SName"_s,
                              u"Supplier"_s,       u"QSuppAccBal"_s, u"SuppAcc"_s};
    const PartyBook customers{PartySide::Customer, u"Customer"_s,    u"CID"_s,    u"CName"_s,
                              u"Customer"_s,       u"QCustAccBal"_s, u"CustAcc"_s};
    // The books and this lambda are made on every call, but the lambda runs only while the static
    // below is first initialised.
    const auto row = [&](const KindRow& r) { return kindOf(r, r.side == PartySide::Supplier ? suppliers : customers); };
    // The entries follow DocumentType: Purchase, PurchaseReturn, SaleInvoice, SaleReturn are
    // indices 0 to 3.
    static const std::array<TradeKind, 4> all{
        row({
            .type = DocumentType::Purchase,
            .masterTable = u"PurchM"_s,
            .lineTable = u"Purchase"_s,
            .pendingTable = u"TempPurch"_s,
            .linesView = u"QStockIn"_s,
            .cardView = u"QStockCard"_s,
            .numberColumn = u"Crd"_s,
            .lineHasItm = true,
            .lineHasProfit = false,
            .side = PartySide::Supplier,
            .ledgerLoc = LedgerLoc::Trade,
            .netIsDue = true,
            .stockSign = 1,
            .printLayout = u"rptStockIn"_s,
            .printPriceColumn = u"Cost"_s,
            .headingRow = 2,
            .reportSide = TradeSide::Purchase,
        }),
        row({
            .type = DocumentType::PurchaseReturn,
            .masterTable = u"PRetM"_s,
            .lineTable = u"PReturn"_s,
            .pendingTable = u"TempPR"_s,
            .linesView = u"QStockRet"_s,
            .cardView = u"QStockRet"_s,
            .numberColumn = u"Crd"_s,
            .lineHasItm = false,
            .lineHasProfit = false,
            .side = PartySide::Supplier,
            .ledgerLoc = LedgerLoc::Return,
            .netIsDue = false,
            .stockSign = -1,
            .printLayout = u"rptPReturn"_s,
            // The goods went back at the price the line entry took from their cost.
            .printPriceColumn = u"Sale"_s,
            .headingRow = 2,
            .reportSide = TradeSide::Purchase,
        }),
        row({
            .type = DocumentType::SaleInvoice,
            .masterTable = u"InvM"_s,
            .lineTable = u"Invoice"_s,
            .pendingTable = u"TempInv"_s,
            .linesView = u"QInvoice"_s,
            .cardView = u"QInvoice"_s,
            .numberColumn = u"InvNo"_s,
            .lineHasItm = false,
            .lineHasProfit = true,
            .side = PartySide::Customer,
            .ledgerLoc = LedgerLoc::Trade,
            .netIsDue = true,
            .stockSign = -1,
            .printLayout = u"rptInvoice"_s,
            .printPriceColumn = u"Sale"_s,
            .headingRow = 3,
            .reportSide = TradeSide::Sale,
        }),
        row({
            .type = DocumentType::SaleReturn,
            .masterTable = u"InvR"_s,
            .lineTable = u"InvoiceR"_s,
            .pendingTable = u"TempSR"_s,
            .linesView = u"QInvoiceR"_s,
            .cardView = u"QInvoiceR"_s,
            .numberColumn = u"InvNo"_s,
            .lineHasItm = false,
            .lineHasProfit = false,
            .side = PartySide::Customer,
            .ledgerLoc = LedgerLoc::Return,
            .netIsDue = false,
            .stockSign = 1,
            .printLayout = u"rptSaleRet"_s,
            .printPriceColumn = u"Sale"_s,
            .headingRow = 3,
            .reportSide = TradeSide::Sale,
        }),
    };
    return all;
}

const TradeKind& tradeKind(DocumentType type) {
    // `type` must be one of the four enumerators; its value is used as the array index.
    return tradeKinds()[size_t(type)];
}

std::vector<const TradeKind*> tradeKindsByStock() {
    std::vector<const TradeKind*> kinds;
    // Two passes over the array: sign 1 gives Purchase and SaleReturn, then sign -1 gives
    // PurchaseReturn and SaleInvoice. A kind with any other sign would be left out.
    for (int sign : {1, -1})
        for (const TradeKind& k : tradeKinds())
            if (k.stockSign == sign)
                kinds.push_back(&k);
    return kinds;
}

std::vector<const TradeKind*> tradeKindsOf(PartySide side) {
    // Supplier yields Purchase and PurchaseReturn; Customer yields SaleInvoice and SaleReturn.
    std::vector<const TradeKind*> kinds;
    for (const TradeKind& k : tradeKinds())
        if (k.side == side)
            kinds.push_back(&k);
    return kinds;
}

std::vector<const TradeKind*> tradeKindsOf(TradeSide side) {
    // Purchase yields Purchase and PurchaseReturn; Sale yields SaleInvoice and SaleReturn, in
    // array order.
    std::vector<const TradeKind*> kinds;
    for (const TradeKind& k : tradeKinds())
        if (k.reportSide == side)
            kinds.push_back(&k);
    return kinds;
}

} // namespace velkor
