// What a hand scanner waits for in the Purchase window: one handset line added per IMEI read.
#include "default_prompter.h"
#include "bench_cases.h"

#include "data/database.h"
#include "documents/document_window.h"
#include "ui/app_context.h"
#include "ui/window_host.h"
#include "users/session.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace velkor::bench {

namespace {

// Answers every question with its default, as nobody at a bench reads them.
struct Desk {
    explicit Desk(Database& db) : ctx{db, session, prompter, host} {
        session.grantAll();
        session.computerTag = QStringLiteral("[ SCANNER ]");
    }
    Session session;
    DefaultPrompter prompter;
    WindowHost host;
    AppContext ctx;
};

// Fifteen digits that pass the check-digit rule and that no shop handset carries.
QString scannedImei(qint64 n) {
    const QString fourteen = QStringLiteral("86%1").arg(n, 12, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 14; ++i) {
        const int d = fourteen.at(13 - i).digitValue() * (i % 2 == 0 ? 2 : 1);
        sum += d > 9 ? d - 9 : d;
    }
    return fourteen + QString::number((10 - sum % 10) % 10);
}

constexpr int kBox = 50;

// A new box: the document cleared, its first handset entered as usual with the path on (the
// shop's scan model is one its number finds alone: no other model's name holds that number).
void firstOfBox(DocumentEditor& ed, const ShopFacts& facts, const QString& imei) {
    ed.clearDocument();
    ed.setSameModel(true);
    for (const auto& [f, text] : {std::pair{DocField::company, facts.scanCompany},
                                  {DocField::model, facts.scanModel},
                                  {DocField::costPrice, QStringLiteral("20000")},
                                  {DocField::salePrice, QStringLiteral("22500")}}) {
        ed.input(f, text);
        ed.enter(f);
    }
    ed.input(DocField::imei1, imei);
    ed.plus(DocField::imei1);
}

// Each iteration is one IMEI read and Enter, through the window so its grid and totals are
// refreshed as staff see them; boxes of fifty, each started untimed.
void scanHandsetIntoPurchase(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    Desk desk(*shop.db);
    auto window = std::make_unique<DocumentWindow>(desk.ctx, DocumentType::Purchase);
    DocumentEditor& ed = window->editor();
    static qint64 serial = 0;
    int inBox = kBox;
    for (auto _ : state) {
        if (inBox == kBox) {
            state.PauseTiming();
            firstOfBox(ed, shop.facts, scannedImei(++serial));
            inBox = 1;
            state.ResumeTiming();
        }
        ed.input(DocField::imei1, scannedImei(++serial));
        ed.enter(DocField::imei1);
        ++inBox;
    }
    if (desk.prompter.shown > 0 || ed.lines().rows.size() != size_t(inBox))
        state.SkipWithError("a scan was not taken as a line of its own");
    ed.clearDocument();
    window->close();
}

} // namespace

void registerScanCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add) {
    add("BM_ScanHandsetIntoPurchase", scanHandsetIntoPurchase);
}

} // namespace velkor::bench
