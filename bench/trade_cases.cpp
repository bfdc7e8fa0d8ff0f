/*
 * Benchmarks of posting sales, reposting edited invoices, hand entries in customer ledgers, device
 * searches and the books check, each run on the shop that shopOf returns for the size in
 * state.range(0). Most timed loops first enter pending lines under kTag with timing paused, then
 * time only postDocument or the search. Lines are entered with clearPendingLines,
 * nextPendingLineNumber and savePendingLine, and postDocument then posts the document for that tag
 * with a PostingInput built by saleTo. Reposts first call reopenDocumentLines to bring a posted
 * invoice's lines back as pending lines. The cases share one shop per size, so the sale cases
 * restock handsets through a purchase, and registerTradeCases hands every case to the caller's add
 * under its name.
 */
#include "bench_cases.h"
#include "settings/books_check.h"

#include "accounts/party_account_store.h"
#include "data/database.h"
#include "data/query_ops.h"
#include "documents/pending_lines.h"
#include "documents/device_lookup.h"
#include "documents/posting.h"
#include "documents/reopen.h"

#include <QDate>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace velkor::bench {

namespace {

// The desk tag under which the timed cases keep their pending lines; each case clears it before
// entering, so lines left by an earlier iteration or case are not posted again.
const QString kTag = QStringLiteral("[ BENCH ]");

// The sale figures sell handsets by the hundred: a delivery of fifty more, entered and
// saved as a purchase, keeps them selling whatever else the run has sold.
void restockHandsets(Shop& shop) {
    Database& db = *shop.db;
    // Restocks only when fewer than three handsets are left, since enterSaleLines takes three;
    // with two left, fifty are added.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Devices WHERE ITM = 0 AND Qty > 0")).toLongLong() >= 3)
        return;
    const QString desk = QStringLiteral("[ DELIVERY ]");
    // A desk tag of its own keeps the delivery's lines apart from the sale lines pending under
    // kTag.
    clearPendingLines(db, DocumentType::Purchase, desk);
    // Earlier deliveries are counted so the codes go on from them: after one delivery first is 50,
    // and this one writes DLV00000050 to DLV00000099.
    const qint64 first = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Devices WHERE RNDT LIKE 'DLV%'")).toLongLong();
    qint64 sno = nextPendingLineNumber(db, DocumentType::Purchase);
    for (qint64 n = first; n < first + 50; ++n) {
        PendingLine l;
        l.sno = sno++;
        l.rndt = QStringLiteral("DLV%1").arg(n, 8, 10, QChar(u'0'));
        l.pname = QStringLiteral("Mobile Device");
        l.cmp = l.mdid = 1;
        l.cost = l.net = 20000;
        l.sale = 23000;
        l.qty = 1;
        // "99" followed by the number padded to 13 digits gives a distinct 15-character value for
        // each delivered handset.
        l.ime1 = QStringLiteral("99%1").arg(n, 13, 10, QChar(u'0'));
        savePendingLine(db, DocumentType::Purchase, desk, l);
    }
    PostingInput in;
    in.type = DocumentType::Purchase;
    in.tag = desk;
    in.partyCode = shop.facts.regularSupplier;
    in.name = shop.facts.supplierName;
    in.userId = 1;
    // Posted as a purchase from regularSupplier, under the name the generator gave that supplier.
    postDocument(db, in);
}

// Five lines of a sale: three handsets and two accessories, as the cashier enters them.
void enterSaleLines(Shop& shop) {
    restockHandsets(shop);
    Database& db = *shop.db;
    // Any lines pending from an earlier iteration are removed first, so each sale has exactly
    // these lines.
    clearPendingLines(db, DocumentType::SaleInvoice, kTag);
    // The three newest handsets in stock: the line entry lets no other through.
    const auto handsets = db.rows(QStringLiteral("SELECT RNDT, PName, Cost, Sale, IME1 FROM Devices WHERE ITM = 0 "
                                                 "AND Qty > 0 ORDER BY RNDT DESC LIMIT 3"));
    // Only accessories with at least two in stock, because each of their lines below sells two
    // units.
    const auto items = db.rows(QStringLiteral("SELECT RNDT, PName, Cost, Sale FROM Devices WHERE ITM = 1 AND Qty >= 2 "
                                              "ORDER BY RNDT LIMIT 2"));
    // Serial numbers go on from the ones already pending for sale invoices.
    qint64 sno = nextPendingLineNumber(db, DocumentType::SaleInvoice);
    for (const QSqlRecord& r : handsets) {
        PendingLine l;
        l.sno = sno++;
        l.rndt = r.value(0).toString();
        l.pname = r.value(1).toString();
        l.cost = r.value(2).toDouble();
        l.sale = r.value(3).toDouble();
        l.qty = 1;
        l.net = l.sale;
        l.ime1 = r.value(4).toString();
        savePendingLine(db, DocumentType::SaleInvoice, kTag, l);
    }
    for (const QSqlRecord& r : items) {
        PendingLine l;
        l.sno = sno++;
        l.rndt = r.value(0).toString();
        l.pname = r.value(1).toString();
        l.cost = r.value(2).toDouble();
        l.sale = r.value(3).toDouble();
        l.qty = 2;
        // The line's total is the two units' price: a sale price of 500 gives a net of 1000.
        l.net = 2 * l.sale;
        l.itm = 1;
        savePendingLine(db, DocumentType::SaleInvoice, kTag, l);
    }
}

} // namespace

// Five accessory lines of one unit each, from the `first`-th accessory in stock on: every
// accessory has lines all through the history.
void enterAccessoryLines(Database& db, const QString& tag, int first) {
    clearPendingLines(db, DocumentType::SaleInvoice, tag);
    qint64 sno = nextPendingLineNumber(db, DocumentType::SaleInvoice);
    // OFFSET skips the first `first` accessories in stock; if fewer than five remain past it,
    // fewer lines are entered.
    for (const QSqlRecord& r :
         db.rows(QStringLiteral("SELECT RNDT, PName, Cost, Sale FROM Devices WHERE ITM = 1 AND Qty > 0 ORDER BY RNDT "
                                "LIMIT 5 OFFSET ?"),
                 {first})) {
        PendingLine l;
        l.sno = sno++;
        l.rndt = r.value(0).toString();
        l.pname = r.value(1).toString();
        l.cost = r.value(2).toDouble();
        l.sale = r.value(3).toDouble();
        l.qty = 1;
        l.net = l.sale;
        l.itm = 1;
        savePendingLine(db, DocumentType::SaleInvoice, tag, l);
    }
}

// The header of a sale to `customer` with a fixed address and user 1; customer 7 is named
// "Customer 7".
PostingInput saleTo(qint64 customer, const QString& tag) {
    PostingInput in;
    in.type = DocumentType::SaleInvoice;
    in.tag = tag;
    in.partyCode = customer;
    in.name = QStringLiteral("Customer %1").arg(customer);
    in.address = QStringLiteral("Mall Road");
    in.userId = 1;
    return in;
}

namespace {

// Entering the lines, and any restocking purchase, runs with timing paused, so only postDocument
// is measured; `counter` picks the counter customer or the regular one.
void postSale(benchmark::State& state, bool counter) {
    Shop& shop = shopOf(int(state.range(0)));
    Database& db = *shop.db;
    for (auto _ : state) {
        state.PauseTiming();
        enterSaleLines(shop);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            postDocument(db, saleTo(counter ? shop.facts.counterCustomer : shop.facts.regularCustomer, kTag)));
    }
}

void postAccessorySale(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    Database& db = *shop.db;
    for (auto _ : state) {
        state.PauseTiming();
        // Offset 0 sells the same first five accessories in stock on every iteration.
        enterAccessoryLines(db, kTag, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(postDocument(db, saleTo(shop.facts.counterCustomer, kTag)));
    }
}

void postSaleCounter(benchmark::State& state) {
    postSale(state, true);
}
void postSaleRegular(benchmark::State& state) {
    postSale(state, false);
}

// Untimed: a sale is posted, reopened and its second line deleted; timed: the same invoice number
// saved again as an edit with four lines.
void repostWithLineRemoved(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    Database& db = *shop.db;
    for (auto _ : state) {
        state.PauseTiming();
        enterSaleLines(shop);
        const qint64 number = postDocument(db, saleTo(shop.facts.regularCustomer, kTag)).number;
        reopenDocumentLines(db, DocumentType::SaleInvoice, number, kTag);
        const auto lines = pendingLines(db, DocumentType::SaleInvoice, kTag);
        // at(1) needs at least two pending lines, which the three handsets entered above give.
        deletePendingLine(db, DocumentType::SaleInvoice, kTag, lines.at(1).sno);
        PostingInput in = saleTo(shop.facts.regularCustomer, kTag);
        in.editing = true;
        in.number = number;
        // The sale was just posted, so its ledger date is today.
        in.ledgerDate = QDate::currentDate();
        state.ResumeTiming();
        benchmark::DoNotOptimize(postDocument(db, in));
    }
}

} // namespace

// Customer 9001 is made once, with 2000 ledger rows, one a day from 2000 days ago to yesterday;
// later calls find it and only return the number.
qint64 wholesaleCustomer(Database& db) {
    const qint64 customer = 9001;
    if (rowCount(db, QStringLiteral("Customer"), QStringLiteral("CID = ?"), {customer}) == 0) {
        Transaction tx(db);
        // Inside one Transaction, so the customer and all its rows are committed together.
        db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Typ) VALUES (?, 'Wholesale buyer', 0)"), {customer});
        const QDate start = QDate::currentDate().addDays(-2000);
        for (int i = 0; i < 2000; ++i)
            db.exec(QStringLiteral(
                        "INSERT INTO CustAcc (SNO, CID, Dat, RefNo, LOC, Details, BillTot, AmtDue, AmtRec, Balance) "
                        "VALUES (?, ?, ?, 0, 0, 'opening', 0, ?, ?, 0)"),
                    {i + 1, customer, start.addDays(i), i % 2 ? 0.0 : 1000.0, i % 2 ? 400.0 : 0.0});
        rebuildCustomerLedger(db, customer);
        tx.commit();
    }
    return customer;
}

namespace {

// Re-posts, unchanged, a walk-in sale from a quarter of the way into the shop's history,
// as the view's Edit and the window's Save do it.
void repostOldWalkInSale(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    Database& db = *shop.db;
    const qint64 sales =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM InvM WHERE CID = ?"), {shop.facts.counterCustomer}).toLongLong();
    // The invoice a quarter into the counter customer's sales in number order: with 4000 sales,
    // OFFSET 1000 picks the 1001st.
    const qint64 number =
        db.scalar(QStringLiteral("SELECT InvNo FROM InvM WHERE CID = ? ORDER BY InvNo LIMIT 1 OFFSET ?"),
                  {shop.facts.counterCustomer, sales / 4})
            .toLongLong();
    for (auto _ : state) {
        state.PauseTiming();
        const auto header = reopenDocumentLines(db, DocumentType::SaleInvoice, number, kTag);
        PostingInput in = saleTo(shop.facts.counterCustomer, kTag);
        in.editing = true;
        in.number = number;
        // The reposted invoice keeps its own date when its header is found, else today.
        in.ledgerDate = header ? header->date : QDate::currentDate();
        state.ResumeTiming();
        benchmark::DoNotOptimize(postDocument(db, in));
    }
}

void handEntryIn2000EntryAccount(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    Database& db = *shop.db;
    const qint64 customer = wholesaleCustomer(db);
    for (auto _ : state) {
        HandEntry e;
        e.party = customer;
        // The serial is read again on each iteration, since each saved entry takes the next one.
        e.serial = nextEntrySerial(db, PartySide::Customer, customer);
        e.details = QStringLiteral("cash received");
        e.recovery = 500;
        benchmark::DoNotOptimize(saveHandEntry(db, PartySide::Customer, e, QDate::currentDate()));
    }
}

// A receipt entered in the customer's account window for the customer with the longest ledger.
void receiptForHeavyCustomer(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    Database& db = *shop.db;
    for (auto _ : state) {
        HandEntry e;
        e.party = shop.facts.heavyCustomer;
        e.serial = nextEntrySerial(db, PartySide::Customer, e.party);
        e.details = QStringLiteral("cash received");
        e.recovery = 500;
        benchmark::DoNotOptimize(saveHandEntry(db, PartySide::Customer, e, QDate::currentDate()));
    }
}

// An invoice of that customer from a quarter of the way into its history, reopened, its first
// line's price changed (up, then back down) and saved: every later balance moves.
void repostEditedOldInvoiceOfHeavyCustomer(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    Database& db = *shop.db;
    const qint64 customer = shop.facts.heavyCustomer;
    const qint64 invoices =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM InvM WHERE CID = ?"), {customer}).toLongLong();
    const qint64 number = db.scalar(QStringLiteral("SELECT InvNo FROM InvM WHERE CID = ? ORDER BY InvNo LIMIT 1 "
                                                   "OFFSET ?"),
                                    {customer, invoices / 4})
                              .toLongLong();
    // The sign flips every iteration, so the price goes 500, 600, 500 and never drifts over a long
    // run.
    double change = 100;
    for (auto _ : state) {
        state.PauseTiming();
        // Cleared before reopening, so the line at(0) is the reopened invoice's first line and not
        // one left pending.
        clearPendingLines(db, DocumentType::SaleInvoice, kTag);
        const auto header = reopenDocumentLines(db, DocumentType::SaleInvoice, number, kTag);
        PendingLine line = pendingLines(db, DocumentType::SaleInvoice, kTag).at(0);
        line.sale += change;
        // The total follows the new price: 600 for two units gives 1200.
        line.net = line.sale * line.qty;
        savePendingLine(db, DocumentType::SaleInvoice, kTag, line);
        change = -change;
        PostingInput in = saleTo(customer, kTag);
        in.editing = true;
        in.number = number;
        in.ledgerDate = header ? header->date : QDate::currentDate();
        state.ResumeTiming();
        benchmark::DoNotOptimize(postDocument(db, in));
    }
}

// The line entry's device search, as the window runs it.
void searchDevices(benchmark::State& state, QString ShopFacts::*typed) {
    // `typed` picks which of the shop's facts is typed; the size of the found list goes to
    // DoNotOptimize so the search is not optimized away.
    Shop& shop = shopOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(findDevices(*shop.db, shop.facts.*typed).values.size());
}

void searchByImei(benchmark::State& state) {
    searchDevices(state, &ShopFacts::inStockImei);
}
void searchByCode(benchmark::State& state) {
    searchDevices(state, &ShopFacts::inStockCode);
}
void searchByName(benchmark::State& state) {
    searchDevices(state, &ShopFacts::nameFragment);
}
// A part of the name every handset has: the list's first page, whatever the history.
void searchByEveryName(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(findDevices(*shop.db, shop.facts.everyHandsetName).values.size());
}

// The check of the books over the whole shop: every quantity, ledger and bank recomputed.
void checkTheBooks(benchmark::State& state) {
    Shop& shop = shopOf(int(state.range(0)));
    for (auto _ : state) {
        qint64 differences = 0;
        // Any difference the check reports marks the figure as an error rather than a time.
        checkBooks(*shop.db, [&](const BookDifference&) { ++differences; });
        if (differences != 0)
            state.SkipWithError("the benchmark shop's books do not agree");
    }
}

} // namespace

// Each name is the one the figure is reported under, paired with the function run for it.
void registerTradeCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add) {
    add("BM_PostSaleCounterCustomer", postSaleCounter);
    add("BM_PostSaleRegularCustomer", postSaleRegular);
    add("BM_PostAccessorySale", postAccessorySale);
    add("BM_RepostWithLineRemoved", repostWithLineRemoved);
    add("BM_RepostWalkInSaleQuarterBack", repostOldWalkInSale);
    add("BM_HandEntry2000EntryAccount", handEntryIn2000EntryAccount);
    add("BM_ReceiptForHeavyCustomer", receiptForHeavyCustomer);
    add("BM_RepostEditedOldInvoiceOfHeavyCustomer", repostEditedOldInvoiceOfHeavyCustomer);
    add("BM_DeviceSearchByImei", searchByImei);
    add("BM_DeviceSearchByCode", searchByCode);
    add("BM_DeviceSearchByPartOfName", searchByName);
    add("BM_DeviceSearchByEveryHandsetsName", searchByEveryName);
    add("BM_CheckTheBooks", checkTheBooks);
}

} // namespace velkor::bench
