#include "documents/document_kind.h"

#include <array>

namespace velkor {

namespace {

DocumentKind purchase() {
    DocumentKind k{};
    k.type = DocumentType::Purchase;
    k.windowName = QStringLiteral("frmStockIn");
    k.caption = QStringLiteral("Purchase");
    k.title = QStringLiteral("STOCK IN");
    k.numberLabel = QStringLiteral("P.No:");
    k.partyCodeLabel = QStringLiteral("Supplier:");
    k.priceLabel = QStringLiteral("S.Price");
    k.viewButtonCaption = QStringLiteral("Purchase View");
    k.viewWindow = QStringLiteral("frmStockInVw");
    k.rightsSection = 2;
    k.headingRow = 2;
    k.hasClock = false;
    k.showsCostTotal = true;
    k.clearResetsPartyType = false;
    k.clearResetsBalanceCaption = false;
    k.partyTypeLabel = QStringLiteral("Label13");
    k.balanceCaptionLabel = QStringLiteral("Label10_4");
    k.masterTable = QStringLiteral("PurchM");
    k.lineTable = QStringLiteral("Purchase");
    k.pendingTable = QStringLiteral("TempPurch");
    k.numberColumn = QStringLiteral("Crd");
    k.side = PartySide::Supplier;
    k.fromStock = false;
    k.pendingMatchesSno = false;
    k.writesItm = true;
    k.pricesSwapped = false;
    k.stockRefusal = 0;
    k.checksInHand = false;
    k.stockSign = 1;
    k.asksLoss = false;
    k.saveQuestion = QStringLiteral("Do you want to save this purchase?");
    k.partyRowRule = PartyRowRule::OnlyCodePositive;
    k.partyInsertSetsTyp = false;
    k.repostDeletesLedgerEntry = false;
    k.ledgerDetails = QStringLiteral("Purchase card  # :");
    k.ledgerLoc = 1;
    k.netIsDue = true;
    k.lineHasProfit = false;
    k.lineHasItm = true;
    k.reopenView = QStringLiteral("QStockIn");
    k.reopenFocus = QStringLiteral("Text17");
    k.printNotSavedText = QStringLiteral("Save the invoice and then try print.");
    k.printLayout = QStringLiteral("rptStockIn");
    k.printPriceColumn = QStringLiteral("Cost");
    return k;
}

DocumentKind purchaseReturn() {
    DocumentKind k = purchase();
    k.type = DocumentType::PurchaseReturn;
    k.windowName = QStringLiteral("frmStockRet");
    k.caption = QStringLiteral("Stock Return");
    k.title = QStringLiteral("STOCK RETURN");
    k.numberLabel = QStringLiteral("PR No.");
    k.partyCodeLabel = QStringLiteral("Supplier ");
    k.priceLabel = QStringLiteral("C.Price");
    k.viewButtonCaption = QStringLiteral("Stock Ret View");
    k.viewWindow = QStringLiteral("frmPRView");
    k.hasClock = true;
    k.showsCostTotal = false;
    k.clearResetsPartyType = true;
    k.partyTypeLabel = QStringLiteral("Label14");
    k.balanceCaptionLabel = QStringLiteral("Label10_6");
    k.masterTable = QStringLiteral("PRetM");
    k.lineTable = QStringLiteral("PReturn");
    k.pendingTable = QStringLiteral("TempPR");
    k.fromStock = true;
    k.pendingMatchesSno = true;
    k.writesItm = false;
    k.pricesSwapped = true;
    k.stockRefusal = -1;
    k.searchRefusalText = QStringLiteral("This mobile device is not present is stock. Cannot recturn.");
    k.searchRefusalCaption = QStringLiteral("Present");
    k.listRefusalText = QStringLiteral("This mobile device is not present is stock. Cannot return.");
    k.listRefusalCaption = QStringLiteral("Not Present");
    k.checksInHand = true;
    k.stockSign = -1;
    k.saveQuestion = QStringLiteral("Do you want to save this PReturn?");
    k.partyRowRule = PartyRowRule::OnlyCodeZero;
    k.partyInsertSetsTyp = true;
    k.ledgerDetails = QStringLiteral("Purchase Return card  # :");
    k.ledgerLoc = 2;
    k.netIsDue = false;
    k.lineHasItm = false;
    k.reopenView = QStringLiteral("QStockRet");
    k.reopenFocus = QStringLiteral("Text18");
    k.printNotSavedText = QStringLiteral("Save the Return and then try print.");
    k.printLayout = QStringLiteral("rptPReturn");
    k.printPriceColumn = QStringLiteral("Sale");
    return k;
}

DocumentKind saleInvoice() {
    DocumentKind k = purchaseReturn();
    k.type = DocumentType::SaleInvoice;
    k.windowName = QStringLiteral("frmInvoice");
    k.caption = QStringLiteral("Invoice");
    k.title = QStringLiteral("INVOICE");
    k.numberLabel = QStringLiteral("Inv.No:");
    k.partyCodeLabel = QStringLiteral("Customer:");
    k.priceLabel = QStringLiteral("S.Price");
    k.viewButtonCaption = QStringLiteral("Invoice View");
    k.viewWindow = QStringLiteral("frmInvVw");
    k.rightsSection = 3;
    k.headingRow = 3;
    k.clearResetsBalanceCaption = true;
    k.masterTable = QStringLiteral("InvM");
    k.lineTable = QStringLiteral("Invoice");
    k.pendingTable = QStringLiteral("TempInv");
    k.numberColumn = QStringLiteral("InvNo");
    k.side = PartySide::Customer;
    k.pricesSwapped = false;
    k.stockRefusal = -1;
    k.searchRefusalText = QStringLiteral("This mobile device is not present is stock. Cannot receive again.");
    k.searchRefusalCaption = QStringLiteral("Present");
    k.listRefusalText = k.searchRefusalText;
    k.listRefusalCaption = k.searchRefusalCaption;
    k.checksInHand = true;
    k.stockSign = -1;
    k.asksLoss = true;
    k.saveQuestion = QStringLiteral("Do you want to save this Invoice?");
    k.partyRowRule = PartyRowRule::Always;
    k.partyInsertSetsTyp = true;
    k.repostDeletesLedgerEntry = true;
    k.ledgerDetails = QStringLiteral("Sale Inv # :");
    k.ledgerLoc = 1;
    k.netIsDue = true;
    k.lineHasProfit = true;
    k.reopenView = QStringLiteral("QInvoice");
    k.printNotSavedText = QStringLiteral("Save the invoice and then try print.");
    k.printLayout = QStringLiteral("rptInvoice");
    k.printPriceColumn = QStringLiteral("Sale");
    return k;
}

DocumentKind saleReturn() {
    DocumentKind k = saleInvoice();
    k.type = DocumentType::SaleReturn;
    k.windowName = QStringLiteral("frmSaleRet");
    k.caption = QStringLiteral("Sale  Return");
    k.title = QStringLiteral("SALE RETURN");
    k.numberLabel = QStringLiteral("SR No.");
    k.partyCodeLabel = QStringLiteral("Customer");
    k.viewButtonCaption = QStringLiteral("Sale Ret View");
    k.viewWindow = QStringLiteral("frmSaleRetVw");
    k.clearResetsBalanceCaption = false;
    k.masterTable = QStringLiteral("InvR");
    k.lineTable = QStringLiteral("InvoiceR");
    k.pendingTable = QStringLiteral("TempSR");
    k.stockRefusal = 1;
    k.searchRefusalText = QStringLiteral("This mobile device is already present is stock. Cannot receive again.");
    k.searchRefusalCaption = QStringLiteral("Present");
    k.listRefusalText = k.searchRefusalText;
    k.listRefusalCaption = k.searchRefusalCaption;
    k.checksInHand = false;
    k.stockSign = 1;
    k.asksLoss = false;
    k.saveQuestion = QStringLiteral("Do you want to save this InvoiceR?");
    k.partyRowRule = PartyRowRule::OnlyCodeZero;
    k.repostDeletesLedgerEntry = false;
    k.ledgerDetails = QStringLiteral("Sale Return Invoice # :");
    k.ledgerLoc = 2;
    k.netIsDue = false;
    k.lineHasProfit = false;
    k.reopenView = QStringLiteral("QInvoiceR");
    k.printNotSavedText = QStringLiteral("Save the Return and then try print.");
    k.printLayout = QStringLiteral("rptSaleRet");
    return k;
}

void fillPartyNames(DocumentKind& k) {
    const LedgerNames& n = ledgerNames(k.side);
    k.partyTable = n.party;
    k.partyCode = n.code;
    k.partyName = n.name;
    k.partyWord = n.party;
    k.balanceView = n.balanceView;
    k.ledgerTable = n.ledger;
}

const std::array<DocumentKind, 4>& kinds() {
    static const std::array<DocumentKind, 4> all = [] {
        std::array<DocumentKind, 4> a{purchase(), purchaseReturn(), saleInvoice(), saleReturn()};
        for (DocumentKind& k : a)
            fillPartyNames(k);
        return a;
    }();
    return all;
}

} // namespace

const DocumentKind& documentKind(DocumentType type) {
    return kinds()[size_t(type)];
}

const DocumentKind* documentKindForWindow(const QString& windowName) {
    for (const DocumentKind& k : kinds())
        if (k.windowName == windowName)
            return &k;
    return nullptr;
}

} // namespace velkor
