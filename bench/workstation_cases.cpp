// Several workstations selling at once, each on a connection of its own: how many sales the
// shop gets through per second as workstations are added.
#include "bench_cases.h"

#include "data/database.h"
#include "documents/posting.h"

#include <QDate>
#include <QSqlRecord>
#include <atomic>
#include <barrier>
#include <benchmark/benchmark.h>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

namespace velkor::bench {

namespace {

constexpr int kSalesPerRound = 6;
constexpr int kAccessoriesEach = 5;

// A delivery of every accessory the stations sell, stored as a purchase would store it.
void restockAccessories(Shop& shop, int stations) {
    Database& db = *shop.db;
    const int sold = stations * kAccessoriesEach;
    const QString lowest =
        QStringLiteral("SELECT MIN(Qty) FROM (SELECT Qty FROM Devices WHERE ITM = 1 ORDER BY RNDT LIMIT ?) t");
    if (db.scalar(lowest, {sold}).toLongLong() >= 200)
        return;
    Transaction tx(db);
    const qint64 crd = db.scalar(QStringLiteral("SELECT COALESCE(MAX(Crd), 0) + 1 FROM PurchM")).toLongLong();
    qint64 sno = db.scalar(QStringLiteral("SELECT COALESCE(MAX(SNO), 0) FROM Purchase")).toLongLong();
    db.run(QStringLiteral("INSERT INTO PurchM (Crd, Dat, SID, SName, USRID) VALUES (?, ?, ?, ?, 1)"),
           {crd, QDate::currentDate(), shop.facts.regularSupplier, shop.facts.supplierName});
    const auto codes = db.rows(QStringLiteral("SELECT RNDT FROM Devices WHERE ITM = 1 ORDER BY RNDT LIMIT ?"), {sold});
    for (const QSqlRecord& r : codes) {
        const QString code = r.value(0).toString();
        db.run(QStringLiteral("INSERT INTO Purchase (SNO, Crd, Rndt, Cost, Sale, Qty, Net, ITM) "
                              "VALUES (?, ?, ?, 150, 250, 1000, 150000, 1)"),
               {++sno, crd, code});
        db.run(QStringLiteral("UPDATE Devices SET Qty = Qty + 1000 WHERE RNDT = ?"), {code});
    }
    tx.commit();
}

// Each station enters five accessory lines (its own accessories, so no sale waits for
// another's stock) and saves, kSalesPerRound times a round. The figure is the wall time of
// a round divided by the sales it made: milliseconds per sale for the shop as a whole.
void sellFromStations(benchmark::State& state, int stations) {
    Shop& shop = shopOf(int(state.range(0)));
    const ConnectionTarget target = shop.db->target();
    const qint64 customer = shop.facts.counterCustomer;
    std::barrier go(stations + 1), done(stations + 1);
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::jthread> threads;
    for (int w = 0; w < stations; ++w)
        threads.emplace_back([&, w] {
            Database db;
            db.open(target);
            const QString tag = QStringLiteral("[ STATION %1 ]").arg(w + 1);
            for (;;) {
                go.arrive_and_wait();
                if (stop)
                    break;
                for (int i = 0; i < kSalesPerRound; ++i) {
                    try {
                        enterAccessoryLines(db, tag, w * kAccessoriesEach);
                        postDocument(db, saleTo(customer, tag));
                    } catch (const std::exception&) {
                        ++failures;
                    }
                }
                done.arrive_and_wait();
            }
        });
    for (auto _ : state) {
        restockAccessories(shop, stations);
        const auto start = std::chrono::steady_clock::now();
        go.arrive_and_wait();
        done.arrive_and_wait();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count() / (stations * kSalesPerRound));
    }
    stop = true;
    go.arrive_and_wait();
    if (failures > 0)
        state.SkipWithError("a station's sale failed");
}

void oneStation(benchmark::State& state) {
    sellFromStations(state, 1);
}
void twoStations(benchmark::State& state) {
    sellFromStations(state, 2);
}
void fourStations(benchmark::State& state) {
    sellFromStations(state, 4);
}

} // namespace

void registerWorkstationCases(
    const std::function<benchmark::internal::Benchmark*(const char*, void (*)(benchmark::State&))>& sized) {
    sized("BM_SaleEveryStationOfOne", oneStation)->UseManualTime();
    sized("BM_SaleEveryStationOfTwo", twoStations)->UseManualTime();
    sized("BM_SaleEveryStationOfFour", fourStations)->UseManualTime();
}

} // namespace velkor::bench
