// Measures the operations a cashier waits for, on a shop of one and of ten years,
// and prints each figure's median at both sizes with the ten-year/one-year ratio.
#include "shop_generator.h"
#include "bench_cases.h"

#include "data/database.h"
#include "data/schema.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>
#include <map>
#include <set>
#include <memory>

namespace velkor::bench {

namespace {

std::map<int, Shop>& shops() {
    static std::map<int, Shop> s;
    return s;
}

QString cacheDir() {
    const QString dir = qEnvironmentVariable("VELKOR_BENCH_DIR", QDir::temp().filePath(QStringLiteral("velkor-bench")));
    QDir().mkpath(dir);
    return dir;
}

} // namespace

bool onPostgres() {
    return !qEnvironmentVariable("VELKOR_BENCH_PG").isEmpty();
}

Shop& shopOf(int years) {
    auto& all = shops();
    auto it = all.find(years);
    if (it != all.end())
        return it->second;
    Shop shop;
    shop.db = std::make_unique<Database>();
    ConnectionTarget target;
    if (onPostgres()) {
        target = ConnectionTarget::parse(qEnvironmentVariable("VELKOR_BENCH_PG"));
        target.schema = QStringLiteral("bench_%1y_%2").arg(years).arg(QCoreApplication::applicationPid());
        Database admin;
        admin.open(ConnectionTarget::parse(qEnvironmentVariable("VELKOR_BENCH_PG")));
        admin.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(target.schema));
    } else {
        // A fresh file each run: the figures must not depend on an earlier run's postings.
        target.path = QDir(cacheDir()).filePath(QStringLiteral("shop-%1y.db").arg(years));
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(target.path + suffix);
    }
    shop.db->open(target);
    upgradeSchema(*shop.db);
    std::fprintf(stderr, "generating a shop of %d year(s)...\n", years);
    shop.facts = generateShop(*shop.db, years);
    // The planner sees the shop as it now is, its tables are as a server's autovacuum would
    // soon have them, and the load's pages are on disk, as on a server that has run a while
    // (a user without the right to ask for the flush skips it).
    if (onPostgres()) {
        shop.db->exec(QStringLiteral("VACUUM ANALYZE"));
        shop.db->tryExec(QStringLiteral("CHECKPOINT"));
    }
    return all.emplace(years, std::move(shop)).first->second;
}

void dropShops() {
    for (auto& [years, shop] : shops()) {
        if (onPostgres()) {
            const QString schema = shop.db->target().schema;
            shop.db->close();
            Database admin;
            admin.open(ConnectionTarget::parse(qEnvironmentVariable("VELKOR_BENCH_PG")));
            admin.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        }
    }
    shops().clear();
}

// Keeps the medians and prints them as one table at the end.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // A figure that could not be measured is said so, not left out of the table.
            if (r.error_occurred) {
                failures_.insert(r.benchmark_name() + ": " + r.error_message);
                continue;
            }
            if (r.aggregate_name != "median")
                continue;
            const std::string full = r.benchmark_name();
            // "BM_Name/1/..._median" -> figure and size
            const size_t slash = full.find('/');
            const std::string figure = full.substr(0, slash);
            const int years = std::atoi(full.c_str() + slash + 1);
            medians_[figure][years] = r.GetAdjustedRealTime();
            order_.emplace(figure, order_.size());
        }
    }
    void print() const {
        std::vector<std::pair<size_t, std::string>> figures;
        for (const auto& [f, i] : order_)
            figures.emplace_back(i, f);
        std::sort(figures.begin(), figures.end());
        std::printf("\n%-34s %12s %12s %12s %8s %8s\n", "figure (median, ms)", "one year", "ten years", "thirty years",
                    "10y/1y", "30y/1y");
        for (const auto& [i, f] : figures) {
            const auto& m = medians_.at(f);
            const double a = m.count(1) ? m.at(1) : 0, b = m.count(10) ? m.at(10) : 0, c = m.count(30) ? m.at(30) : 0;
            std::printf("%-34s %12.3f %12.3f %12.3f %8.2f %8.2f\n", f.c_str() + 3, a, b, c, a > 0 ? b / a : 0.0,
                        a > 0 ? c / a : 0.0);
        }
        for (const std::string& failure : failures_)
            std::printf("NOT MEASURED %s\n", failure.c_str());
    }
    bool anyFailed() const { return !failures_.empty(); }

private:
    std::set<std::string> failures_;
    std::map<std::string, std::map<int, double>> medians_;
    std::map<std::string, size_t> order_;
};

} // namespace velkor::bench

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    velkor::bench::registerCases();
    benchmark::Initialize(&argc, argv);
    velkor::bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-34s %12ld\n", "peak memory of the run (MB)", usage.ru_maxrss / 1024);
    velkor::bench::dropShops();
    velkor::bench::dropWideShops();
    benchmark::Shutdown();
    return reporter.anyFailed() ? 1 : 0;
}
