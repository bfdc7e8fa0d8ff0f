/*
 * Holds one fixed table of rules for the four trade documents (purchase, purchase return, sale
 * invoice and sale return) and two ways to look a kind up. Each row pairs tradeKind(type) with a
 * DocumentRules value that sets window and caption texts, the rights section, whether lines come
 * from stock, which stock refusal and messages apply, whether in-hand and loss checks run, and how
 * party and ledger rows are written. The table is built once on first use and lives for the rest
 * of the program, so returned references and pointers stay valid. documentKind indexes it by enum
 * value; documentKindForWindow scans it by window name.
 */
#include "documents/document_kind.h"

#include <array>

namespace velkor {

using namespace Qt::StringLiterals;

namespace {

// One row per kind, in the order of DocumentType.
const std::array<DocumentKind, 4>& kinds() {
    // Function-local static, built on the first call only. The rows differ in switches the stock
    // editor reads: Purchase alone has fromStock false and writesItm true; Purchase Return alone
    // swaps prices, which is why its price label reads C.Price; only the Sale Invoice asks about a
    // loss and deletes the ledger entry on repost; in-hand checks run for Purchase Return and Sale
    // Invoice but not for Purchase or Sale Return; Sale Return refuses a handset already in stock,
    // while both other stock kinds refuse one that is out of stock.
    static const std::array<DocumentKind, 4> all{
        DocumentKind{tradeKind(DocumentType::Purchase),
                     DocumentRules{
                         .windowName = u"frmStockIn"_s,
                         .caption = u"Purchase"_s,
                         .title = u"STOCK IN"_s,
                         .numberLabel = u"P.No:"_s,
                         .partyCodeLabel = u"Supplier:"_s,
                         .priceLabel = u"S.Price"_s,
                         .viewButtonCaption = u"Purchase View"_s,
                         .viewWindow = u"frmStockInVw"_s,
                         .rightsSection = PurchaseSection,
                         .hasClock = false,
                         .showsCostTotal = true,
                         .clearResetsPartyType = false,
                         .clearResetsBalanceCaption = false,
                         .fromStock = false,
                         .pendingMatchesSno = false,
                         .writesItm = true,
                         .pricesSwapped = false,
                         .stockRefusal = NoStockRefusal,
                         .searchRefusalText = QString(),
                         .searchRefusalCaption = QString(),
                         .listRefusalText = QString(),
                         .listRefusalCaption = QString(),
                         .checksInHand = false,
                         .asksLoss = false,
                         .saveQuestion = u"Do you want to save this purchase?"_s,
                         .partyRowRule = PartyRowRule::OnlyCodePositive,
                         .partyInsertSetsTyp = false,
                         .repostDeletesLedgerEntry = false,
                         .ledgerDetails = u"Purchase card  # :"_s,
                         .printNotSavedText = u"Save the invoice and then try print."_s,
                     }},
        DocumentKind{tradeKind(DocumentType::PurchaseReturn),
                     DocumentRules{
                         .windowName = u"frmStockRet"_s,
                         .caption = u"Stock Return"_s,
                         .title = u"STOCK RETURN"_s,
                         .numberLabel = u"PR No."_s,
                         .partyCodeLabel = u"Supplier "_s,
                         .priceLabel = u"C.Price"_s,
                         .viewButtonCaption = u"Stock Ret View"_s,
                         .viewWindow = u"frmPRView"_s,
                         .rightsSection = PurchaseSection,
                         .hasClock = true,
                         .showsCostTotal = false,
                         .clearResetsPartyType = true,
                         .clearResetsBalanceCaption = false,
                         .fromStock = true,
                         .pendingMatchesSno = true,
                         .writesItm = false,
                         .pricesSwapped = true,
                         .stockRefusal = RefuseOutOfStock,
                         .searchRefusalText = u"This mobile device is not present is stock. Cannot recturn."_s,
                         .searchRefusalCaption = u"Present"_s,
                         .listRefusalText = u"This mobile device is not present is stock. Cannot return."_s,
                         .listRefusalCaption = u"Not Present"_s,
                         .checksInHand = true,
                         .asksLoss = false,
                         .saveQuestion = u"Do you want to save this PReturn?"_s,
                         .partyRowRule = PartyRowRule::OnlyCodeZero,
                         .partyInsertSetsTyp = true,
                         .repostDeletesLedgerEntry = false,
                         .ledgerDetails = u"Purchase Return card  # :"_s,
                         .printNotSavedText = u"Save the Return and then try print."_s,
                     }},
        DocumentKind{tradeKind(DocumentType::SaleInvoice),
                     DocumentRules{
                         .windowName = u"frmInvoice"_s,
                         .caption = u"Invoice"_s,
                         .title = u"INVOICE"_s,
                         .numberLabel = u"Inv.No:"_s,
                         .partyCodeLabel = u"Customer:"_s,
                         .priceLabel = u"S.Price"_s,
                         .viewButtonCaption = u"Invoice View"_s,
                         .viewWindow = u"frmInvVw"_s,
                         .rightsSection = SaleSection,
                         .hasClock = true,
                         .showsCostTotal = false,
                         .clearResetsPartyType = true,
                         .clearResetsBalanceCaption = true,
                         .fromStock = true,
                         .pendingMatchesSno = true,
                         .writesItm = false,
                         .pricesSwapped = false,
                         .stockRefusal = RefuseOutOfStock,
                         .searchRefusalText = u"This mobile device is not present is stock. Cannot receive again."_s,
                         .searchRefusalCaption = u"Present"_s,
                         .listRefusalText = u"This mobile device is not present is stock. Cannot receive again."_s,
                         .listRefusalCaption = u"Present"_s,
                         .checksInHand = true,
                         .asksLoss = true,
                         .saveQuestion = u"Do you want to save this Invoice?"_s,
                         .partyRowRule = PartyRowRule::Always,
                         .partyInsertSetsTyp = true,
                         .repostDeletesLedgerEntry = true,
                         .ledgerDetails = u"Sale Inv # :"_s,
                         .printNotSavedText = u"Save the invoice and then try print."_s,
                     }},
        DocumentKind{
            tradeKind(DocumentType::SaleReturn),
            DocumentRules{
                .windowName = u"frmSaleRet"_s,
                .caption = u"Sale  Return"_s,
                .title = u"SALE RETURN"_s,
                .numberLabel = u"SR No."_s,
                .partyCodeLabel = u"Customer"_s,
                .priceLabel = u"S.Price"_s,
                .viewButtonCaption = u"Sale Ret View"_s,
                .viewWindow = u"frmSaleRetVw"_s,
                .rightsSection = SaleSection,
                .hasClock = true,
                .showsCostTotal = false,
                .clearResetsPartyType = true,
                .clearResetsBalanceCaption = false,
                .fromStock = true,
                .pendingMatchesSno = true,
                .writesItm = false,
                .pricesSwapped = false,
                .stockRefusal = RefuseInStock,
                .searchRefusalText = u"This mobile device is already present is stock. Cannot receive again."_s,
                .searchRefusalCaption = u"Present"_s,
                .listRefusalText = u"This mobile device is already present is stock. Cannot receive again."_s,
                .listRefusalCaption = u"Present"_s,
                .checksInHand = false,
                .asksLoss = false,
                .saveQuestion = u"Do you want to save this InvoiceR?"_s,
                .partyRowRule = PartyRowRule::OnlyCodeZero,
                .partyInsertSetsTyp = true,
                .repostDeletesLedgerEntry = false,
                .ledgerDetails = u"Sale Return Invoice # :"_s,
                .printNotSavedText = u"Save the Return and then try print."_s,
            }},
    };
    // The reference points at static storage, so it outlives every caller, and the const array is
    // never changed after construction.
    return all;
}

} // namespace

// size_t(type) picks the row directly, so the kind at position n of DocumentType gets the nth row
// above; reordering either side without the other hands out the wrong rules.
const DocumentKind& documentKind(DocumentType type) {
    return kinds()[size_t(type)];
}

// Linear scan over the four rows with exact, case-sensitive QString comparison; the first match
// wins. For example, "frmSaleRet" yields the Sale Return row.
const DocumentKind* documentKindForWindow(const QString& windowName) {
    for (const DocumentKind& k : kinds())
        if (k.windowName == windowName)
            return &k;
    // An unknown window name gives nullptr, which callers must check before use.
    return nullptr;
}

} // namespace velkor
