// A customer who buys every week for years: 2 000 ledger entries a year of history, one of
// them an invoice a quarter of the way in. What staff wait for on that ledger: a receipt,
// a receipt back-dated into its middle, the re-post of the old invoice with a price changed,
// and the first page of the account window.
#include "bench_cases.h"

#include "accounts/party_account_store.h"
#include "data/database.h"
#include "data/query_ops.h"
#include "documents/pending_lines.h"
#include "documents/posting.h"
#include "documents/reopen.h"

#include <QDate>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <map>

namespace velkor::bench {

namespace {

const QString kDesk = QStringLiteral("[ LEDGER ]");
constexpr qint64 kHeavyCustomer = 9100;
constexpr int kEntriesAYear = 2000;

struct HeavyCustomer {
    qint64 code = 0;
    qint64 oldInvoice = 0;
    QDate middle; // a day in the middle of the ledger
};

// Made once per shop: the entries by bulk statements and one full rebuild, the old invoice
// by posting, then moved back to its day a quarter into the ledger.
HeavyCustomer heavyCustomer(Database& db, int years) {
    static std::map<Database*, HeavyCustomer> made;
    if (const auto it = made.find(&db); it != made.end())
        return it->second;
    HeavyCustomer h;
    h.code = kHeavyCustomer;
    const int entries = kEntriesAYear * years;
    const QDate first = QDate::currentDate().addYears(-years);
    const qint64 days = first.daysTo(QDate::currentDate());
    auto dayOf = [&](int i) { return first.addDays(qint64(i) * days / entries); };
    h.middle = dayOf(entries / 2);
    {
        Transaction tx(db);
        db.run(QStringLiteral("INSERT INTO Customer (CID, CName, Address, CNIC, Contact, Balance, Typ) VALUES (?, "
                              "'Weekly buyer', 'Hall Road', '1', '0300', 0, 0)"),
               {h.code});
        std::vector<QVariantList> rows;
        for (int i = 0; i < entries; ++i)
            rows.push_back({i + 1, h.code, dayOf(i), 0, 0, QStringLiteral("cash"), 0.0, i % 2 ? 0.0 : 1500.0,
                            i % 2 ? 1200.0 : 0.0, 0});
        insertRows(db,
                   QStringLiteral("INSERT INTO CustAcc (SNO, CID, Dat, RefNo, LOC, Details, BillTot, AmtDue, AmtRec, "
                                  "Balance)"),
                   rows);
        rebuildCustomerLedger(db, h.code);
        tx.commit();
    }
    enterAccessoryLines(db, kDesk, 0);
    PostingInput in = saleTo(h.code, kDesk);
    in.ledgerDate = dayOf(entries / 4);
    h.oldInvoice = postDocument(db, in).number;
    db.run(QStringLiteral("UPDATE InvM SET Dat = ? WHERE InvNo = ?"), {in.ledgerDate, h.oldInvoice});
    if (onPostgres())
        db.exec(QStringLiteral("ANALYZE CustAcc"));
    made.emplace(&db, h);
    return h;
}

HeavyCustomer heavyOf(benchmark::State& state, Database*& db) {
    Shop& shop = shopOf(int(state.range(0)));
    db = shop.db.get();
    return heavyCustomer(*db, int(state.range(0)));
}

void receiptOn(benchmark::State& state, bool backDated) {
    Database* db = nullptr;
    const HeavyCustomer h = heavyOf(state, db);
    for (auto _ : state) {
        HandEntry e;
        e.party = h.code;
        e.serial = nextEntrySerial(*db, PartySide::Customer, h.code);
        e.details = QStringLiteral("cash received");
        e.recovery = 501; // odd, so every later balance moves
        benchmark::DoNotOptimize(
            saveHandEntry(*db, PartySide::Customer, e, backDated ? h.middle : QDate::currentDate()));
    }
}

void receipt(benchmark::State& state) {
    receiptOn(state, false);
}
void receiptBackDated(benchmark::State& state) {
    receiptOn(state, true);
}

// The old invoice reopened, one line's price changed (so its net and every later balance
// move), and saved, as the view's Edit and the window's Save do it.
void repostOldInvoice(benchmark::State& state) {
    Database* db = nullptr;
    const HeavyCustomer h = heavyOf(state, db);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto header = reopenDocumentLines(*db, DocumentType::SaleInvoice, h.oldInvoice, kDesk);
        std::vector<PendingLine> lines = pendingLines(*db, DocumentType::SaleInvoice, kDesk);
        PendingLine l = lines.at(1);
        l.sale = l.net = 1000 + (++round % 2) * 37;
        savePendingLine(*db, DocumentType::SaleInvoice, kDesk, l);
        PostingInput in = saleTo(h.code, kDesk);
        in.editing = true;
        in.number = h.oldInvoice;
        in.ledgerDate = header ? header->date : QDate::currentDate();
        state.ResumeTiming();
        benchmark::DoNotOptimize(postDocument(*db, in));
    }
}

// What the account window reads on choosing the customer: its first page of the ledger.
void accountFirstPage(benchmark::State& state) {
    Database* db = nullptr;
    const HeavyCustomer h = heavyOf(state, db);
    for (auto _ : state)
        benchmark::DoNotOptimize(queryValues(*db, ledgerGridStatement(PartySide::Customer), {h.code, 200}));
}

} // namespace

void registerLedgerCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add) {
    add("BM_LedgerReceiptHeavyCustomer", receipt);
    add("BM_LedgerReceiptBackDatedHeavyCustomer", receiptBackDated);
    add("BM_LedgerRepostOldInvoiceHeavyCustomer", repostOldInvoice);
    add("BM_LedgerAccountFirstPageHeavyCustomer", accountFirstPage);
}

} // namespace velkor::bench
