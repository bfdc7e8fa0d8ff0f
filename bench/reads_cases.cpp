// What staff wait for on a shop of another shape than the main benchmark's: thousands of models,
// twenty thousand handsets in hand, half of them still named "Mobile Device", and documents of
// forty lines. Each figure is what one look of staff costs: the board's panel, a first page of
// a report, a search in the Sale Invoice or the Purchase window.
#include "bulk_insert.h"
#include "default_prompter.h"
#include "bench_cases.h"

#include "app/board_window.h"

#include "data/database.h"
#include "data/schema.h"
#include "documents/device_lookup.h"
#include "documents/document_window.h"
#include "documents/stock_recount.h"
#include "reports/day_glance.h"
#include "reports/present_stock.h"
#include "reports/report_preview.h"
#include "reports/trade_report_query.h"
#include "ui/app_context.h"
#include "ui/prompter.h"
#include "ui/window_host.h"
#include "users/session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScrollArea>
#include <benchmark/benchmark.h>
#include <map>
#include <vector>

namespace velkor::bench {

namespace {

// With kModelsPerCompany this gives model ids 1 to 5000, and the company of model m is 1 + (m - 1)
// / 100.
constexpr int kCompanies = 50;
constexpr int kModelsPerCompany = 100; // 5 000 models
// The opening stock is kInHand / kLines = 500 purchases on the start date. After that, each
// document pair buys forty and sells forty, so the pool returns to 20 000 after every sale.
constexpr int kInHand = 20000;         // handsets the shop holds at any time
constexpr int kLines = 40;             // lines of every document
// Each of these becomes one purchase and one sale on the same date, so one year gives 400
// purchases and 400 invoices on top of the opening purchases.
constexpr int kDocumentsPerYear = 400; // purchases, and as many sales, of forty handsets

// These are the values the benchmarks look up afterwards. They are filled only by
// generateWideShop.
struct WideFacts {
    // The four IMEIs of one handset taken from the pool that remains after the last sale. Index c
    // - 1 holds column c.
    QString inStockImei[4]; // a handset in hand, one IMEI of each column
    // This is the name every odd serial receives in buy.
    QString commonName = QStringLiteral("Mobile Device");
};

// A database and the facts drawn from it. It is kept in wideShops, one per number of years.
struct WideShop {
    std::unique_ptr<Database> db;
    WideFacts facts;
};

// The result is "3", the column digit, then serial * 7919 mod 10^13 padded to 13 digits, which
// makes 15 characters. For example, serial 1 in column 2 gives "32" followed by "0000000007919".
// Because the column digit differs, no IMEI of one column equals one of another column.
QString imeiOf(qint64 serial, int column) {
    return QStringLiteral("3%1%2").arg(column).arg(serial * 7919 % 10000000000000LL, 13, 10, QChar(u'0'));
}

// The seed depends only on years, so every random choice repeats for the same size. The dates
// still move with the current day.
WideFacts generateWideShop(Database& db, int years) {
    QRandomGenerator rng(4242u + uint(years));
    WideFacts facts;
    const QDate today = QDate::currentDate();
    const QDate start = today.addYears(-years);
    const int days = int(start.daysTo(today));
    const QStringList colours{"Black", "White", "Blue", "Gold"};
    // One transaction holds every bulk insert and is committed before recountStock runs.
    Transaction tx(db);
    {
        BulkInsert c(db, "Company", {"CMP", "CName"});
        BulkInsert m(db, "DevModels", {"MdID", "MdName", "Cmp"});
        for (int i = 1; i <= kCompanies; ++i) {
            c.add({i, QStringLiteral("Brand %1").arg(i)});
            for (int k = 1; k <= kModelsPerCompany; ++k)
                m.add({(i - 1) * kModelsPerCompany + k, QStringLiteral("B%1 Model %2").arg(i).arg(k), i});
        }
        BulkInsert s(db, "Supplier", {"SID", "SName", "Address", "Contact", "CNIC", "Balance", "Typ"});
        for (int i = 1; i <= 20; ++i)
            s.add({i, QStringLiteral("Supplier %1").arg(i), "Hall Road", "0300", "35202", 0, 0});
        BulkInsert k(db, "Customer", {"CID", "CName", "Address", "Contact", "CNIC", "Balance", "Typ"});
        // Customer 1 is the only one with Typ 1. Every other customer gets Typ 0.
        k.add({1, "Counter Sale", "", "", "", 0, 1});
        for (int i = 2; i <= 300; ++i)
            k.add({i, QStringLiteral("Customer %1").arg(i), "Mall Road", "0321", "35201", 0, 0});
    }
    BulkInsert devices(db, "Devices",
                       {"RNDT", "PName", "CMP", "MDID", "Cost", "Sale", "IME1", "IME2", "IME3", "IME4", "ITM", "Qty"});
    BulkInsert purchM(db, "PurchM", {"Crd", "Dat", "SID", "SName", "Address", "CNIC", "Contact", "STime", "USRID"});
    BulkInsert purch(db, "Purchase", {"SNO", "Crd", "Rndt", "Cost", "Sale", "Qty", "Net", "ITM"});
    BulkInsert invM(db, "InvM", {"InvNo", "Dat", "CID", "CName", "Address", "CNIC", "Contact", "STime", "USRID"});
    BulkInsert inv(db, "Invoice", {"SNO", "InvNo", "Rndt", "Cost", "Sale", "Qty", "Net", "Profit"});
    // Keeps the purchase cost with the code, so the invoice line's cost and its fixed profit of
    // 2500 match the price the handset was bought at.
    struct Handset {
        QString code;
        double cost;
    };
    // The pool of unsold handsets. Each sell draws from it at random.
    std::vector<Handset> inHand;
    // The serial counts handsets across all purchases, so every device code and IMEI set belongs
    // to one handset. crd and invNo number the purchases and the invoices separately.
    qint64 serial = 0, crd = 0, invNo = 0;
    const QTime t(11, 30);
    // A purchase of forty new handsets on `dat`; models are skewed, so some sell out.
    const auto buy = [&](const QDate& dat) {
        ++crd;
        const qint64 sid = 1 + rng.bounded(20);
        purchM.add({crd, dat, sid, QStringLiteral("Supplier %1").arg(sid), "Hall Road", "35202", "0300", t, 1});
        for (int l = 1; l <= kLines; ++l) {
            const quint32 r = rng.bounded(1000u);
            // r runs from 0 to 999 and the model is 1 + r² mod 5000. For example, r = 71 gives
            // 5041 mod 5000 = 41, which is model 42. r = 100 gives 10000 mod 5000 = 0, which is
            // model 1.
            const int model = 1 + int(r * r % quint32(kCompanies * kModelsPerCompany));
            // Model 207 gives company 1 + 206 / 100 = 3.
            const int company = 1 + (model - 1) / kModelsPerCompany;
            ++serial;
            // The code is "W" followed by the serial padded to nine digits, so serial 12 becomes
            // "W000000012". The end of this function reads the serial back by dropping the "W".
            const QString code = QStringLiteral("W%1").arg(serial, 9, 10, QChar(u'0'));
            // The cost runs from 15 000 to 34 500 in steps of 500. The sale price is always 2500
            // more.
            const double cost = 15000 + 500 * rng.bounded(40);
            // Even serials take a colour from serial / 2 % 4: serial 2 is White, 4 is Blue, 6 is
            // Gold and 8 is Black. Only serials divisible by 8 carry "Black" in their names.
            const QString name = serial % 2 ? QStringLiteral("Mobile Device")
                                            : QStringLiteral("B%1 Model %2 %3")
                                                  .arg(company)
                                                  .arg((model - 1) % kModelsPerCompany + 1)
                                                  .arg(colours[int(serial / 2 % 4)]);
            devices.add({code, name, company, model, cost, cost + 2500, imeiOf(serial, 1), imeiOf(serial, 2),
                         imeiOf(serial, 3), imeiOf(serial, 4), 0, 1});
            // SNO is the line's place within its purchase, from 1 to 40.
            purch.add({l, crd, code, cost, cost + 2500, 1, cost, 0});
            inHand.push_back({code, cost});
        }
    };
    // Fills up to forty lines, stopping early only if the pool runs empty.
    const auto sell = [&](const QDate& dat) {
        ++invNo;
        const qint64 cid = 1 + rng.bounded(300);
        invM.add({invNo, dat, cid, QStringLiteral("Customer %1").arg(cid), "Mall Road", "35201", "0321", t, 1});
        for (int l = 1; l <= kLines && !inHand.empty(); ++l) {
            // Removal copies the last element into the picked slot and pops it, which avoids
            // shifting the vector. The order it leaves does not matter because each pick is
            // random.
            const size_t pick = rng.bounded(quint32(inHand.size()));
            const Handset h = inHand[pick];
            inHand[pick] = inHand.back();
            inHand.pop_back();
            inv.add({l, invNo, h.code, h.cost, h.cost + 2500, 1, h.cost + 2500, 2500});
        }
    };
    // Fills the pool to kInHand on the start date before any sale exists.
    for (int i = 0; i < kInHand / kLines; ++i)
        buy(start);
    const int documents = kDocumentsPerYear * years;
    for (int n = 0; n < documents; ++n) {
        // Document n falls on start plus (n + 1) * days / documents, computed in 64 bits. For one
        // year with 365 days, n = 0 gives day 0 and n = 399 gives day 365, which is today. Integer
        // division puts several documents on one date.
        const QDate dat = start.addDays(qint64(n + 1) * days / documents);
        buy(dat);
        sell(dat);
    }
    // The five document inserters are flushed here, inside the transaction, before the commit.
    for (BulkInsert* r : {&devices, &purchM, &purch, &invM, &inv})
        r->flush();
    tx.commit();
    // The recount runs over the committed rows.
    recountStock(db);
    // The last handset bought is in hand unless a sale took it; take one that is.
    const QString code = inHand.back().code;
    // Dropping the "W" turns "W000020040" into serial 20040, and imeiOf rebuilds that handset's
    // four IMEIs. The pool is never empty here, since the last sale leaves 20 000.
    const qint64 last = code.mid(1).toLongLong();
    for (int c = 1; c <= 4; ++c)
        facts.inStockImei[c - 1] = imeiOf(last, c);
    return facts;
}

// A function-local map from years to shop. Shops live until dropWideShops clears it.
std::map<int, WideShop>& wideShops() {
    static std::map<int, WideShop> s;
    return s;
}

// The first request for a size generates the shop, and later requests return the cached one.
// Because each case calls this before its timed loop, generation is never timed.
WideShop& wideShopOf(int years) {
    auto& all = wideShops();
    if (auto it = all.find(years); it != all.end())
        return it->second;
    WideShop shop;
    shop.db = std::make_unique<Database>();
    ConnectionTarget target;
    if (onPostgres()) {
        target = ConnectionTarget::parse(qEnvironmentVariable("VELKOR_BENCH_PG"));
        // The schema name carries both the years and the process id, so runs at the same time each
        // write to their own schema.
        target.schema = QStringLiteral("wide_%1y_%2").arg(years).arg(QCoreApplication::applicationPid());
        Database admin;
        // A separate connection creates the schema before the shop's own connection opens into it.
        admin.open(ConnectionTarget::parse(qEnvironmentVariable("VELKOR_BENCH_PG")));
        admin.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(target.schema));
    } else {
        const QString dir =
            qEnvironmentVariable("VELKOR_BENCH_DIR", QDir::temp().filePath(QStringLiteral("velkor-bench")));
        QDir().mkpath(dir);
        target.path = QDir(dir).filePath(QStringLiteral("wide-%1y.db").arg(years));
        // Deleting the file together with its -wal and -shm files means rows from an earlier run
        // cannot be read into this shop.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(target.path + suffix);
    }
    shop.db->open(target);
    // The tables must exist before generateWideShop inserts into them.
    upgradeSchema(*shop.db);
    std::fprintf(stderr, "generating a wide shop of %d year(s)...\n", years);
    shop.facts = generateWideShop(*shop.db, years);
    if (onPostgres()) {
        // VACUUM ANALYZE refreshes PostgreSQL's planner statistics after the bulk load, so the
        // timed queries see planned tables. CHECKPOINT goes through tryExec.
        shop.db->exec(QStringLiteral("VACUUM ANALYZE"));
        shop.db->tryExec(QStringLiteral("CHECKPOINT"));
    }
    // The map node keeps its address when other sizes are inserted later, so references returned
    // earlier stay valid.
    return all.emplace(years, std::move(shop)).first->second;
}

struct Desk {
    // ctx is declared last, so session, prompter and host are already constructed when it is
    // initialised with them. Moving ctx above them would hand it unbuilt members.
    explicit Desk(Database& db) : ctx{db, session, prompter, host} {
        // Grants everything, so no permission check keeps the board, reports or document window
        // from opening.
        session.grantAll();
        session.computerTag = QStringLiteral("[ WIDE ]");
    }
    Session session;
    DefaultPrompter prompter;
    WindowHost host;
    AppContext ctx;
};

// Times only the day figures, with no widget involved. DoNotOptimize keeps the monthly sales
// amount from being discarded.
void dayPanelFigures(benchmark::State& state) {
    WideShop& shop = wideShopOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(computeDayGlance(*shop.db, QDate::currentDate()).salesMonth.amount);
}

// The board opened, its panel and chart painted.
void boardOpening(benchmark::State& state) {
    WideShop& shop = wideShopOf(int(state.range(0)));
    Desk desk(*shop.db);
    for (auto _ : state) {
        // A new board is built and grabbed each iteration. Its destruction at the end of the
        // iteration falls inside the timing.
        auto board = std::make_unique<BoardWindow>(desk.ctx);
        benchmark::DoNotOptimize(board->grab());
    }
}

// The board shown again after another window had the front, nothing saved meanwhile.
void boardShownAgain(benchmark::State& state) {
    WideShop& shop = wideShopOf(int(state.range(0)));
    Desk desk(*shop.db);
    // The board is built and shown once, outside the loop, so only hiding, showing again and
    // grabbing are timed.
    auto board = std::make_unique<BoardWindow>(desk.ctx);
    board->show();
    for (auto _ : state) {
        board->hide();
        board->show();
        benchmark::DoNotOptimize(board->grab());
    }
}

// Until the first page is painted.
void firstPage(benchmark::State& state, const ReportRequest& request) {
    WideShop& shop = wideShopOf(int(state.range(0)));
    Desk desk(*shop.db);
    for (auto _ : state) {
        // The shop's years come from state.range(0), as in every case here.
        ReportPreview* preview = showReport(desk.ctx, nullptr, request);
        if (!preview) {
            state.SkipWithError("the report did not open");
            break;
        }
        // Grabbing the widget inside the "pages" scroll area forces the first page to be painted.
        benchmark::DoNotOptimize(preview->findChild<QScrollArea*>(QStringLiteral("pages"))->widget()->grab());
        state.PauseTiming();
        desk.host.closeAll();
        // Closing only schedules deletion. Sending the posted DeferredDelete events deletes the
        // closed windows now, so previews do not pile up across iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void presentStockFirstPage(benchmark::State& state) {
    firstPage(state, presentStockReport());
}

void saleReportFirstPage(benchmark::State& state) {
    const TradeReportSide& side = tradeReportSide(TradeSide::Sale);
    // An empty TradeReportCriteria applies no filter, so the report covers every sale.
    firstPage(state, tradeReportRequest(side, 0, buildTradeReport(side, TradeReportCriteria{}), true));
}

// The Sale Invoice's search of a scanned IMEI, each of the four columns in turn.
void imeiSearch(benchmark::State& state) {
    WideShop& shop = wideShopOf(int(state.range(0)));
    // Iteration k searches column k % 4 + 1, so all four columns are timed in turn.
    int i = 0;
    for (auto _ : state) {
        const GridData found = findDevices(*shop.db, shop.facts.inStockImei[i++ % 4]);
        // A count other than one stops the case rather than timing a wrong search.
        if (found.values.size() != 1) {
            state.SkipWithError("the IMEI did not find its handset alone");
            break;
        }
    }
}

// The Sale Invoice's pick list for the name half the stock carries: its first page and one more.
void commonNameSearch(benchmark::State& state) {
    WideShop& shop = wideShopOf(int(state.range(0)));
    for (auto _ : state) {
        // The finder is built inside the loop, so each iteration times both the first page and the
        // next page from a fresh start.
        DeviceFinder finder(*shop.db, shop.facts.commonName);
        const GridData first = finder.firstPage();
        const auto second = finder.nextPage();
        if (first.values.size() != size_t(kDevicePage) || second.size() != size_t(kDevicePage)) {
            state.SkipWithError("the name did not fill two pages");
            break;
        }
    }
}

// The Purchase window's item name "Black": the pick list opens on its first rows.
void purchaseNameSearch(benchmark::State& state) {
    WideShop& shop = wideShopOf(int(state.range(0)));
    Desk desk(*shop.db);
    // The window is built once, and each iteration starts from a cleared document.
    auto window = std::make_unique<DocumentWindow>(desk.ctx, DocumentType::Purchase);
    DocumentEditor& ed = window->editor();
    for (auto _ : state) {
        ed.clearDocument();
        ed.typedInItemName();
        ed.input(DocField::itemName, QStringLiteral("Black"));
        ed.enter(DocField::itemName);
        // A list with fewer than two rows stops the case.
        if (ed.list(DocList::lookup).values.size() < 2) {
            state.SkipWithError("the list did not open");
            break;
        }
    }
    // Closed after the loop, outside the timing.
    window->close();
}

} // namespace

// Every case takes its number of years from state.range(0), so the caller must register each one
// with that argument.
void registerReadCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add) {
    add("BM_WideBoardOpening", boardOpening);
    add("BM_WideBoardShownAgain", boardShownAgain);
    add("BM_WideDayPanelFigures", dayPanelFigures);
    add("BM_WidePresentStockFirstPage", presentStockFirstPage);
    add("BM_WideSaleReportFirstPage", saleReportFirstPage);
    add("BM_WideImeiSearch", imeiSearch);
    add("BM_WideCommonNameSearch", commonNameSearch);
    add("BM_WidePurchaseNameBlack", purchaseNameSearch);
}

// On PostgreSQL, each shop's connection is closed and its schema dropped through a separate
// connection. SQLite files stay on disk until wideShopOf next removes them. The map is cleared
// either way.
void dropWideShops() {
    for (auto& [years, shop] : wideShops()) {
        if (!onPostgres())
            continue;
        // The schema name is read before close.
        const QString schema = shop.db->target().schema;
        shop.db->close();
        Database admin;
        admin.open(ConnectionTarget::parse(qEnvironmentVariable("VELKOR_BENCH_PG")));
        admin.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
    wideShops().clear();
}

} // namespace velkor::bench
