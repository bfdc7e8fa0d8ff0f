// What staff wait for in the windows themselves: the board coming up with its day at a glance,
// and the searches of the Sale Invoice's and the Purchase's line entry, lists filled as shown.
#include "default_prompter.h"
#include "bench_cases.h"

#include "app/board_window.h"
#include "data/database.h"
#include "documents/document_window.h"
#include "ui/app_context.h"
#include "ui/window_host.h"
#include "users/session.h"

#include <QApplication>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <memory>

namespace velkor::bench {

namespace {

// A search that asked something did not find what it was meant to: the prompter counts.
struct Workstation {
    explicit Workstation(Database& db) : ctx{db, session, prompter, host} {
        session.grantAll();
        session.computerTag = QStringLiteral("[ COUNTER ]");
    }
    Session session;
    DefaultPrompter prompter;
    WindowHost host;
    AppContext ctx;
};

// The board as the program opens it after the login: its buttons and the day panel, computed whole.
void boardOpening(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    Workstation desk(*shop.db);
    for (auto _ : state) {
        auto board = std::make_unique<BoardWindow>(desk.ctx);
        board->show();
        state.PauseTiming();
        board.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// The board shown again after another window was in front: what every window switch costs.
void boardShownAgain(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    Workstation desk(*shop.db);
    BoardWindow board(desk.ctx);
    board.show();
    for (auto _ : state) {
        state.PauseTiming();
        board.hide();
        state.ResumeTiming();
        board.show();
    }
}

// Typed into the item name box and Enter, as the cashier searches; `check` says whether the
// window shows what the search was meant to find.
template <class Check>
void searchInWindow(benchmark::State& state, DocumentType type, QString ShopFacts::*typed, Check check) {
    Shop& shop = shopOf(int(state.range(0)));
    Workstation desk(*shop.db);
    auto window = std::make_unique<DocumentWindow>(desk.ctx, type);
    DocumentEditor& ed = window->editor();
    const QString text = shop.facts.*typed;
    for (auto _ : state) {
        ed.input(DocField::itemName, text);
        if (type == DocumentType::Purchase)
            ed.typedInItemName();
        ed.enter(DocField::itemName);
    }
    if (desk.prompter.shown > 0 || !check(ed, shop.facts))
        state.SkipWithError("the search did not show what it should");
    ed.clearDocument();
    window->close();
}

bool listShown(const DocumentEditor& ed, const ShopFacts&) {
    return ed.list(DocList::lookup).values.size() > 1;
}

// The shop's handset in stock; once the sale figures have sold it, the first one still in stock.
void saleInvoiceImeiSearch(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    Database& db = *shop.db;
    if (db.scalar(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = ?"), {shop.facts.inStockCode}).toInt() <= 0) {
        const auto r = db.rows(QStringLiteral("SELECT RNDT, IME1 FROM Devices WHERE ITM = 0 AND Qty > 0 ORDER BY RNDT "
                                              "LIMIT 1"));
        if (!r.isEmpty()) {
            shop.facts.inStockCode = r.first().value(0).toString();
            shop.facts.inStockImei = r.first().value(1).toString();
        }
    }
    searchInWindow(state, DocumentType::SaleInvoice, &ShopFacts::inStockImei,
                   [](const DocumentEditor& ed, const ShopFacts& facts) {
                       return ed.value(DocField::deviceCode) == facts.inStockCode;
                   });
}
void saleInvoiceCommonNameSearch(benchmark::State& state) {
    searchInWindow(state, DocumentType::SaleInvoice, &ShopFacts::commonName, listShown);
}
void saleInvoiceColourSearch(benchmark::State& state) {
    searchInWindow(state, DocumentType::SaleInvoice, &ShopFacts::colourName, listShown);
}
void purchaseCommonNameSearch(benchmark::State& state) {
    searchInWindow(state, DocumentType::Purchase, &ShopFacts::commonName, listShown);
}
void purchaseColourSearch(benchmark::State& state) {
    searchInWindow(state, DocumentType::Purchase, &ShopFacts::colourName, listShown);
}

} // namespace

void registerWindowCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add) {
    add("BM_BoardOpening", boardOpening);
    add("BM_BoardShownAgain", boardShownAgain);
    add("BM_SaleInvoiceImeiSearch", saleInvoiceImeiSearch);
    add("BM_SaleInvoiceCommonNameSearch", saleInvoiceCommonNameSearch);
    add("BM_SaleInvoiceColourNameSearch", saleInvoiceColourSearch);
    add("BM_PurchaseItemCommonNameSearch", purchaseCommonNameSearch);
    add("BM_PurchaseItemColourNameSearch", purchaseColourSearch);
}

} // namespace velkor::bench
