#include "bench_cases.h"

#include "data/database.h"
#include "data/query_ops.h"
#include "documents/stock_recount.h"
#include "reports/day_glance.h"
#include "ui/grid.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace velkor::bench {

namespace {

void fullRecount(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    for (auto _ : state)
        recountStock(*shop.db);
}

// The button board's opening after another workstation's sale: only what changed is recounted.
void boardOpening(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    for (auto _ : state)
        recountChangedStock(*shop.db);
}

// The button board's panel: the day's and month's figures, balances, stock value and the chart.
void dayGlance(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    const QDate today = QDate::currentDate();
    for (auto _ : state) {
        const DayGlance glance = computeDayGlance(*shop.db, today);
        benchmark::DoNotOptimize(glance.salesMonth.amount);
    }
}

void presentStockRows(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    for (auto _ : state) {
        const GridData rows =
            openQuery(*shop.db, QStringLiteral("SELECT CName, MdName, PName, Qty, Cost, Sale, CostTotal, SaleTotal "
                                               "FROM QStockTotal ORDER BY CName, MdName, PName"));
        benchmark::DoNotOptimize(rows.rows.size());
    }
}

void gridFill10k(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    const GridData rows =
        openQuery(*shop.db, QStringLiteral("SELECT Crd, SNO, Rndt, Cost, Sale, Qty, Net FROM Purchase LIMIT 10000"));
    Grid grid;
    for (auto _ : state)
        grid.fill(rows);
}

// What a name search waits for: the query read and the grid filled, as the windows fill it.
void gridQueryAndFill10k(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    Grid grid;
    for (auto _ : state)
        grid.fill(*shop.db, QStringLiteral("SELECT Crd, SNO, Rndt, Cost, Sale, Qty, Net FROM Purchase LIMIT 10000"));
}

} // namespace

void registerCases() {
    // Thirty years take long to build: asked for with VELKOR_BENCH_30=1.
    const bool thirty = qEnvironmentVariableIntValue("VELKOR_BENCH_30") == 1;
    for (const ShopKind kind : {ShopKind::first, ShopKind::heavy}) {
        // The first shop's rows keep their names; the other's end in "/shop:heavy".
        const std::string suffix = kind == ShopKind::first ? std::string() : std::string("/shop:") + shopKindName(kind);
        auto sized = [thirty, kind, suffix](const char* name, void (*fn)(benchmark::State&)) {
            auto* b = benchmark::RegisterBenchmark((name + suffix).c_str(),
                                                   [kind, fn](benchmark::State& state) {
                                                       setShopKind(kind);
                                                       fn(state);
                                                   })
                          ->Arg(1)
                          ->Arg(10);
            if (thirty)
                b->Arg(30);
            return b->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
        };
        auto add = [sized](const char* name, void (*fn)(benchmark::State&)) { sized(name, fn)->UseRealTime(); };
        add("BM_FullStockRecount", fullRecount);
        add("BM_BoardOpeningRecount", boardOpening);
        add("BM_DayGlance", dayGlance);
        add("BM_PresentStockRows", presentStockRows);
        add("BM_GridFill10000Rows", gridFill10k);
        add("BM_GridQueryAndFill10000Rows", gridQueryAndFill10k);
        registerTradeCases(add);
        registerScanCases(add);
        registerReportCases(add);
        registerWorkstationCases(sized);
        registerWindowCases(add);
    }
    // Rows on shops of their own making, built once whatever the shop kind.
    auto sized = [thirty](const char* name, void (*fn)(benchmark::State&)) {
        auto* b = benchmark::RegisterBenchmark(name, fn)->Arg(1)->Arg(10);
        if (thirty)
            b->Arg(30);
        return b->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime();
    };
    registerLedgerCases(sized);
    registerReadCases(sized);
}

} // namespace velkor::bench
