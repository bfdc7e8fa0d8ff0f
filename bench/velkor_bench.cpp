// Measures the operations a cashier waits for, on two shops of different shapes at one and
// ten years, and prints each figure's median at every size with the ratios to one year.
#include "shop_generator.h"
#include "bench_cases.h"
#include "heavy_shop_generator.h"
#include "settings/books_check.h"

#include "data/database.h"
#include "data/schema.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <memory>

namespace velkor::bench {

namespace {

std::map<std::pair<ShopKind, int>, Shop>& shops() {
    static std::map<std::pair<ShopKind, int>, Shop> s;
    return s;
}

ShopKind currentKind = ShopKind::first;

// The high-water mark of the resident memory, brought down to what is resident now: the peak
// of what follows, not of the shops' generation or earlier rows.
long peakMemoryKb();
long runPeakKb = 0; // the highest mark seen before any was brought down

void resetPeakMemory() {
    runPeakKb = std::max(runPeakKb, peakMemoryKb());
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

long peakMemoryKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Says which differences the check of the books finds in a shop just made, and stops.
void checkGenerated(Database& db, const char* kind, int years) {
    qint64 count = 0;
    checkBooks(db, [&](const BookDifference& d) {
        if (++count <= 20)
            std::fprintf(stderr, "%s\n", qPrintable(d.line()));
    });
    if (count == 0)
        return;
    std::fprintf(stderr, "the %s shop of %d year(s) does not agree with its own rows: %lld differences\n", kind, years,
                 count);
    std::exit(2);
}

QString cacheDir() {
    const QString dir = qEnvironmentVariable("VELKOR_BENCH_DIR", QDir::temp().filePath(QStringLiteral("velkor-bench")));
    QDir().mkpath(dir);
    return dir;
}

void dropShop(Shop& shop) {
    if (onPostgres()) {
        const QString schema = shop.db->target().schema;
        shop.db->close();
        Database admin;
        admin.open(ConnectionTarget::parse(qEnvironmentVariable("VELKOR_BENCH_PG")));
        admin.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
}

} // namespace

bool onPostgres() {
    return !qEnvironmentVariable("VELKOR_BENCH_PG").isEmpty();
}

const char* shopKindName(ShopKind kind) {
    return kind == ShopKind::heavy ? "heavy" : "first";
}

void setShopKind(ShopKind kind) {
    currentKind = kind;
}

Shop& shopOf(int years) {
    auto& all = shops();
    const ShopKind kind = currentKind;
    auto it = all.find({kind, years});
    if (it != all.end())
        return it->second;
    // The rows of one kind all run before those of the other: its shops are done with.
    for (auto other = all.begin(); other != all.end();) {
        if (other->first.first == kind) {
            ++other;
            continue;
        }
        dropShop(other->second);
        other = all.erase(other);
    }
    const QString prefix = kind == ShopKind::heavy ? QStringLiteral("heavy-") : QString();
    Shop shop;
    shop.db = std::make_unique<Database>();
    ConnectionTarget target;
    if (onPostgres()) {
        target = ConnectionTarget::parse(qEnvironmentVariable("VELKOR_BENCH_PG"));
        target.schema = QStringLiteral("bench_%1%2y_%3")
                            .arg(QString(prefix).replace(u'-', u'_'))
                            .arg(years)
                            .arg(QCoreApplication::applicationPid());
        Database admin;
        admin.open(ConnectionTarget::parse(qEnvironmentVariable("VELKOR_BENCH_PG")));
        admin.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(target.schema));
    } else {
        // A fresh file each run: the figures must not depend on an earlier run's postings.
        target.path = QDir(cacheDir()).filePath(QStringLiteral("shop-%1%2y.db").arg(prefix).arg(years));
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(target.path + suffix);
    }
    shop.db->open(target);
    upgradeSchema(*shop.db);
    std::fprintf(stderr, "generating the %s shop of %d year(s)...\n", shopKindName(kind), years);
    shop.facts = kind == ShopKind::heavy ? generateHeavyShop(*shop.db, years) : generateShop(*shop.db, years);
    // VELKOR_BENCH_CHECK=1: the check of the books on every shop made, before any figure.
    if (qEnvironmentVariableIntValue("VELKOR_BENCH_CHECK") == 1)
        checkGenerated(*shop.db, shopKindName(kind), years);
    // The planner sees the shop as it now is, its tables are as a server's autovacuum would
    // soon have them, and the load's pages are on disk, as on a server that has run a while
    // (a user without the right to ask for the flush skips it).
    if (onPostgres()) {
        shop.db->exec(QStringLiteral("VACUUM ANALYZE"));
        shop.db->tryExec(QStringLiteral("CHECKPOINT"));
    }
    resetPeakMemory();
    return all.emplace(std::pair{kind, years}, std::move(shop)).first->second;
}

void dropShops() {
    for (auto& [key, shop] : shops())
        dropShop(shop);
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
            // "BM_Name/1/..._median" or "BM_Name/shop:heavy/1/..._median" -> shop, figure and size
            const std::string full = r.benchmark_name();
            size_t slash = full.find('/');
            const std::string figure = full.substr(0, slash);
            std::string shop = "first";
            if (full.compare(slash + 1, 5, "shop:") == 0) {
                const size_t end = full.find('/', slash + 1);
                shop = full.substr(slash + 6, end - slash - 6);
                slash = end;
            }
            const int years = std::atoi(full.c_str() + slash + 1);
            Table& table = tables_[shop];
            table.medians[figure][years] = r.GetAdjustedRealTime();
            table.order.emplace(figure, table.order.size());
            long& peak = table.peakKb[years];
            peak = std::max(peak, peakMemoryKb());
        }
        // Each row's peak is its own.
        resetPeakMemory();
    }
    void print() const {
        for (const auto& [shop, table] : tables_) {
            std::vector<std::pair<size_t, std::string>> figures;
            for (const auto& [f, i] : table.order)
                figures.emplace_back(i, f);
            std::sort(figures.begin(), figures.end());
            std::printf("\n%-34s %12s %12s %12s %8s %8s\n", ("the " + shop + " shop (median, ms)").c_str(), "one year",
                        "ten years", "thirty years", "10y/1y", "30y/1y");
            for (const auto& [i, f] : figures) {
                const auto& m = table.medians.at(f);
                const double a = m.count(1) ? m.at(1) : 0, b = m.count(10) ? m.at(10) : 0,
                             c = m.count(30) ? m.at(30) : 0;
                std::printf("%-34s %12.3f %12.3f %12.3f %8.2f %8.2f\n", f.c_str() + 3, a, b, c, a > 0 ? b / a : 0.0,
                            a > 0 ? c / a : 0.0);
            }
            const auto mb = [&](int years) {
                return table.peakKb.count(years) ? double(table.peakKb.at(years)) / 1024 : 0.0;
            };
            std::printf("%-34s %12.0f %12.0f %12.0f\n", "peak memory of its rows (MB)", mb(1), mb(10), mb(30));
        }
        for (const std::string& failure : failures_)
            std::printf("NOT MEASURED %s\n", failure.c_str());
    }
    bool anyFailed() const { return !failures_.empty(); }

private:
    struct Table {
        std::map<std::string, std::map<int, double>> medians;
        std::map<std::string, size_t> order;
        std::map<int, long> peakKb; // by size: the highest peak of a row
    };
    std::set<std::string> failures_;
    std::map<std::string, Table> tables_;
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
    velkor::bench::resetPeakMemory();
    std::printf("%-34s %12ld\n", "peak memory of the run (MB)", velkor::bench::runPeakKb / 1024);
    velkor::bench::dropShops();
    velkor::bench::dropWideShops();
    benchmark::Shutdown();
    return reporter.anyFailed() ? 1 : 0;
}
