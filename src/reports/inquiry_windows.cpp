/*
 * Registers one window factory per window name with the host. Each DocumentView factory captures
 * its document type by value, so each window it builds is for that type. The remaining factories
 * build the day-close window, the device search, and a trade-report window for each of the sale
 * and purchase sides.
 */
#include "reports/inquiry_windows.h"

#include "reports/day_close_window.h"
#include "reports/device_search_window.h"
#include "reports/document_view_window.h"
#include "reports/trade_report_window.h"
#include "ui/window_host.h"

namespace velkor {

void registerInquiryWindows(WindowHost& host) {
    // The four document types share one view class. Each one's window name comes from
    // documentViewKind, so each type is registered under its own name.
    for (DocumentType type :
         {DocumentType::SaleInvoice, DocumentType::SaleReturn, DocumentType::Purchase, DocumentType::PurchaseReturn})
        host.registerWindow(documentViewKind(type).windowName,
                            [type](AppContext& c) { return new DocumentView(c, type); });
    host.registerWindow(QStringLiteral("frmDayClose"), [](AppContext& c) { return new DayCloseWindow(c); });
    host.registerWindow(QStringLiteral("frmSearch"), [](AppContext& c) { return new DeviceSearchWindow(c); });
    host.registerWindow(QStringLiteral("frmSaleRep"),
                        [](AppContext& c) { return new TradeReportWindow(c, TradeSide::Sale); });
    host.registerWindow(QStringLiteral("frmPurchRep"),
                        [](AppContext& c) { return new TradeReportWindow(c, TradeSide::Purchase); });
}

} // namespace velkor
