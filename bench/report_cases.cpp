// What staff wait for in a report preview: the first page, and a page turn.
#include "default_prompter.h"
#include "bench_cases.h"

#include "accounts/ledger.h"
#include "accounts/party_account_store.h"
#include "data/database.h"
#include "data/query_ops.h"
#include "reports/present_stock.h"
#include "reports/report_preview.h"
#include "reports/trade_report_query.h"
#include "ui/app_context.h"
#include "ui/prompter.h"
#include "ui/window_host.h"
#include "users/session.h"

#include <QApplication>
#include <QDate>
#include <QScrollArea>
#include <benchmark/benchmark.h>

namespace velkor::bench {

namespace {

// Gets its context the same way as the wide bench's Desk. ctx comes last, so the members it takes
// are built first.
struct Desk {
    explicit Desk(Database& db) : ctx{db, session, prompter, host} {}
    Session session;
    DefaultPrompter prompter;
    WindowHost host;
    AppContext ctx;
};

// Closing only schedules deletion. Sending the DeferredDelete events destroys the windows before
// the next iteration opens another.
void closeAll(Desk& desk) {
    desk.host.closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Until the first page is painted on the screen.
void previewFirstPage(benchmark::State& state, const ReportRequest& request) {
    Shop& shop = shopOf(int(state.range(0)));
    Desk desk(*shop.db);
    for (auto _ : state) {
        // Building and opening the preview is timed, up to the grab below.
        ReportPreview* preview = showReport(desk.ctx, nullptr, request);
        if (!preview) {
            state.SkipWithError("the report did not open");
            break;
        }
        benchmark::DoNotOptimize(preview->findChild<QScrollArea*>(QStringLiteral("pages"))->widget()->grab());
        // Only closing is left untimed, so each figure is opening plus first paint.
        state.PauseTiming();
        closeAll(desk);
        state.ResumeTiming();
    }
}

void presentStockFirstPage(benchmark::State& state) {
    previewFirstPage(state, presentStockReport());
}

void ledgerFirstPage(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    ReportRequest r;
    r.layout = QStringLiteral("rptCustAcc");
    r.statement = ledgerReportStatement(PartySide::Customer);
    // The report's one bind is the customer returned by wholesaleCustomer.
    r.binds = {wholesaleCustomer(*shop.db)};
    previewFirstPage(state, r);
}

// The Sale Report with no filter ticked: every sale of the shop's history.
void saleReportFirstPage(benchmark::State& state) {
    const TradeReportSide& side = tradeReportSide(TradeSide::Sale);
    previewFirstPage(state, tradeReportRequest(side, 0, buildTradeReport(side, TradeReportCriteria{}), false));
}

// A page turn deep in a report whose rows are all in.
void presentStockPageTurn(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    Desk desk(*shop.db);
    // The preview is opened once, outside the loop, so its rows are all loaded before any turn is
    // timed.
    ReportPreview* preview = showReport(desk.ctx, nullptr, presentStockReport());
    const int pages = preview->pageCount();
    auto* canvas = preview->findChild<QScrollArea*>(QStringLiteral("pages"))->widget();
    // Starts at the middle page.
    int page = pages / 2;
    for (auto _ : state) {
        preview->showPage(page);
        benchmark::DoNotOptimize(canvas->grab());
        // Pages are numbered from 1. With 10 pages, page 5 leads to 6, and page 10 wraps to 1.
        page = page % pages + 1;
    }
    // Reports the page count beside the time so runs of different sizes can be compared.
    state.counters["pages"] = pages;
    closeAll(desk);
}

} // namespace

void registerReportCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add) {
    add("BM_PresentStockPreviewFirstPage", presentStockFirstPage);
    add("BM_PresentStockPreviewPageTurn", presentStockPageTurn);
    add("BM_Ledger2000PreviewFirstPage", ledgerFirstPage);
    add("BM_SaleReportPreviewFirstPage", saleReportFirstPage);
}

} // namespace velkor::bench
