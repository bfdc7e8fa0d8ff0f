/*
 * Builds the present-stock report request and hands it to the shared report preview.
 */
#include "reports/present_stock.h"

#include "reports/report_preview.h"

namespace velkor {

ReportRequest presentStockReport() {
    ReportRequest r;
    r.layout = QStringLiteral("rptPresentStock");
    // Rows come sorted by company, model and name, and their select order feeds the layout's
    // detail boxes in that order.
    r.statement = QStringLiteral("SELECT CName, MdName, PName, Qty, Cost, Sale, CostTotal, SaleTotal FROM QStockTotal "
                                 "ORDER BY CName, MdName, PName");
    r.heading = true;
    return r;
}

ReportPreview* showPresentStock(AppContext& ctx, QWidget* parent) {
    return showReport(ctx, parent, presentStockReport());
}

} // namespace velkor
