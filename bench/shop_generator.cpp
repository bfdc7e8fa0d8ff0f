/*
 * Builds years of a phone shop's history into an empty database inside one transaction. It writes
 * brands, models and parties, then an opening accessory stock. For each purchase document it adds
 * four handsets and one accessory line, up to three sales, and every few documents a sale return
 * or a purchase return. Customer and supplier ledger rows are collected in memory as the documents
 * are made, then written with running balances, and each party's Balance is set. After the commit
 * it recounts stock and returns the facts the benchmarks look up. The random choices depend only
 * on the seed taken from years.
 */
#include "shop_generator.h"
#include "bulk_insert.h"

#include "accounts/ledger.h"
#include "data/database.h"
#include "documents/stock_recount.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace velkor {

namespace {

using bench::BulkInsert;

// Eight brands of thirty models: a shop's few hundred models.
constexpr int kModelsPerBrand = 30;

// Carries the purchase prices, so sale, return and ledger lines repeat the same cost and sale.
struct Handset {
    QString code;
    double cost;
    double sale;
};

// One ledger entry waiting to be written. loc 1 marks bills and loc 2 returns. Each row moves the
// party's balance by due - rec.
struct LedgerRow {
    QDate dat;
    qint64 refNo;
    int loc;
    QString details;
    double billTot, due, rec;
};

} // namespace

ShopFacts generateShop(Database& db, int years) {
    // A fixed seed per size, so the same years give the same documents relative to the start date.
    QRandomGenerator rng(20261212u + uint(years));
    ShopFacts facts;
    const QDate today = QDate::currentDate();
    const QDate start = today.addYears(-years);
    const int days = int(start.daysTo(today));

    Transaction tx(db);
    // Eight brands of kModelsPerBrand models give ids 1 to 240. Brand i, model k has id i * 30 + k
    // + 1.
    const QStringList brands{"Orbis", "Nokta", "Samsa", "Vivra", "Tecna", "Infini", "Realo", "Oppa"};
    {
        BulkInsert c(db, "Company", {"CMP", "CName"});
        BulkInsert m(db, "DevModels", {"MdID", "MdName", "Cmp"});
        for (int i = 0; i < brands.size(); ++i) {
            c.add({i + 1, brands[i]});
            for (int k = 0; k < kModelsPerBrand; ++k)
                m.add({i * kModelsPerBrand + k + 1, QStringLiteral("%1 M%2").arg(brands[i]).arg(k + 1), i + 1});
        }
    }
    {
        BulkInsert s(db, "Supplier", {"SID", "SName", "Address", "Contact", "CNIC", "Balance", "Typ"});
        for (int i = 1; i <= 20; ++i)
            s.add({i, QStringLiteral("Supplier %1").arg(i), "Hall Road", "0300", "35202", 0, 0});
        // Supplier 21 is the counter party that writeLedger gives no balance.
        s.add({21, "Cash Purchase", "", "", "", 0, 1});
        BulkInsert c(db, "Customer", {"CID", "CName", "Address", "Contact", "CNIC", "Balance", "Typ"});
        c.add({1, "Counter Sale", "", "", "", 0, 1});
        for (int i = 2; i <= 300; ++i)
            c.add({i, QStringLiteral("Customer %1").arg(i), "Mall Road", "0321", "35201", 0, 0});
    }
    facts.counterCustomer = 1;
    facts.regularCustomer = 2;
    facts.regularSupplier = 1;
    facts.nameFragment = QStringLiteral("M7");

    // Only two IMEI columns are filled here.
    BulkInsert devices(db, "Devices", {"RNDT", "PName", "CMP", "MDID", "Cost", "Sale", "IME1", "IME2", "ITM", "Qty"});
    BulkInsert purchM(db, "PurchM", {"Crd", "Dat", "SID", "SName", "Address", "CNIC", "Contact", "STime", "USRID"});
    BulkInsert purch(db, "Purchase", {"SNO", "Crd", "Rndt", "Cost", "Sale", "Qty", "Net", "ITM"});
    BulkInsert invM(db, "InvM", {"InvNo", "Dat", "CID", "CName", "Address", "CNIC", "Contact", "STime", "USRID"});
    BulkInsert inv(db, "Invoice", {"SNO", "InvNo", "Rndt", "Cost", "Sale", "Qty", "Net", "Profit"});
    BulkInsert invR(db, "InvR", {"InvNo", "Dat", "CID", "CName", "Address", "CNIC", "Contact", "STime", "USRID"});
    BulkInsert invoiceR(db, "InvoiceR", {"SNO", "InvNo", "Rndt", "Cost", "Sale", "Qty", "Net"});
    BulkInsert pretM(db, "PRetM", {"Crd", "Dat", "SID", "SName", "Address", "CNIC", "Contact", "STime", "USRID"});
    BulkInsert pret(db, "PReturn", {"SNO", "Crd", "Rndt", "Cost", "Sale", "Qty", "Net"});

    // Accessories: quantity items bought in bulk.
    const int items = 200;
    // Codes ACC000 to ACC199 have ITM 1, while handsets have 0. Item i belongs to company 1 + i %
    // 8 and to that brand's first model. For example, i = 10 gives company 3 and model 61.
    for (int i = 0; i < items; ++i)
        devices.add({QStringLiteral("ACC%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("Accessory %1").arg(i),
                     1 + i % 8, 1 + (i % 8) * kModelsPerBrand, 150.0, 250.0, QString(), QString(), 1, 0});

    // Ordered maps, so ledgers are written in ascending party code. Rows keep the order the
    // documents were made.
    std::map<qint64, std::vector<LedgerRow>> custLedger, suppLedger;
    std::vector<Handset> inStock;
    std::vector<Handset> sold;
    // lineSno is shared by every line table, so no two lines of any kind share an SNO.
    qint64 crd = 0, invNo = 0, srNo = 0, prNo = 0, deviceSerial = 0, lineSno = 0;
    const QTime t(11, 30, 0);
    // Every accessory's opening stock: the shop sells as many as it buys later, so it always
    // holds some to sell.
    {
        ++crd;
        purchM.add({crd, start, 1, QStringLiteral("Supplier 1"), "Hall Road", "35202", "0300", t, 1});
        const int opening = 300;
        for (int i = 0; i < items; ++i)
            purch.add({++lineSno, crd, QStringLiteral("ACC%1").arg(i, 3, 10, QChar(u'0')), 150.0, 250.0, opening,
                       150.0 * opening, 1});
        // The bill is 150 × 300 × 200 = 9 000 000, charged to supplier 1 on the start date.
        const double bill = 150.0 * opening * items;
        suppLedger[1].push_back({start, crd, 1, QStringLiteral("Purchase card  # :%1").arg(crd), bill, bill, 0});
    }
    const int perYear = 2500; // purchases of four handsets
    const int total = perYear * years;
    std::optional<Handset> pendingExtra;
    for (int n = 0; n < total; ++n) {
        // The first document falls on start and the last just before today. For one year with 365
        // days and 2500 documents, n = 2499 lands on day 364.
        const QDate dat = start.addDays(qint64(n) * days / total);
        // A purchase of four handsets and one item line.
        const qint64 sid = 1 + rng.bounded(20);
        ++crd;
        purchM.add({crd, dat, sid, QStringLiteral("Supplier %1").arg(sid), "Hall Road", "35202", "0300", t, 1});
        double bill = 0;
        for (int k = 0; k < 4; ++k) {
            // Each of the 240 models is equally likely.
            const int model = 1 + int(rng.bounded(quint32(kModelsPerBrand * brands.size())));
            const QString code = QStringLiteral("D%1").arg(++deviceSerial, 7, 10, QChar(u'0'));
            const double cost = 20000 + 500 * rng.bounded(40);
            const Handset h{code, cost, cost + 2500};
            const QString imei =
                QStringLiteral("35%1").arg(deviceSerial * 7919 % 10000000000000LL, 13, 10, QChar(u'0'));
            devices.add({code, QStringLiteral("Phone M%1").arg((model - 1) % kModelsPerBrand + 1),
                         1 + (model - 1) / kModelsPerBrand, model, h.cost, h.sale, imei, QString(), 0, 1});
            purch.add({++lineSno, crd, code, h.cost, h.sale, 1, h.cost, 0});
            bill += h.cost;
            inStock.push_back(h);
            // Records the fourth handset of the final purchase as the facts' stock code and IMEI.
            if (n == total - 1 && k == 3) {
                facts.inStockCode = code;
                facts.inStockImei = imei;
            }
        }
        // One random accessory is bought six at 150 (900), and two of the same item go on each of
        // the day's sales.
        const QString item = QStringLiteral("ACC%1").arg(rng.bounded(items), 3, 10, QChar(u'0'));
        purch.add({++lineSno, crd, item, 150.0, 250.0, 6, 900.0, 1});
        bill += 900;
        suppLedger[sid].push_back({dat, crd, 1, QStringLiteral("Purchase card  # :%1").arg(crd), bill, bill, 0});

        // Sales: mostly walk-in customers; the shop sells about what it buys, so its
        // stock stays a shop's stock while its history grows.
        const int sales = 3;
        // Sales stop once stock falls to eight handsets.
        for (int s = 0; s < sales && inStock.size() > 8; ++s) {
            if (s == 0 && inStock.size() > 60) { // a second handset on the first sale of the day
                // The oldest handset in stock is taken. pendingExtra adds it as a third line to
                // this same invoice.
                const Handset extra = inStock.front();
                inStock.erase(inStock.begin());
                sold.push_back(extra);
                pendingExtra = extra;
            }
            // Three of the four values 0 to 3 make a counter sale, which is customer 1.
            const bool counter = rng.bounded(4) != 0;
            const qint64 cid = counter ? 1 : 2 + rng.bounded(299);
            ++invNo;
            invM.add({invNo, dat, cid,
                      counter ? QStringLiteral("Counter Sale") : QStringLiteral("Customer %1").arg(cid), "Mall Road",
                      "35201", "0321", t, 1});
            const size_t pick = rng.bounded(quint32(inStock.size()));
            const Handset h = inStock[pick];
            // erase keeps the order, so front() stays the oldest handset for the extra line and
            // for purchase returns.
            inStock.erase(inStock.begin() + qsizetype(pick));
            sold.push_back(h);
            inv.add({++lineSno, invNo, h.code, h.cost, h.sale, 1, h.sale, h.sale - h.cost});
            inv.add({++lineSno, invNo, item, 150.0, 250.0, 2, 500.0, 200.0});
            double net = h.sale + 500;
            if (pendingExtra) {
                inv.add({++lineSno, invNo, pendingExtra->code, pendingExtra->cost, pendingExtra->sale, 1,
                         pendingExtra->sale, pendingExtra->sale - pendingExtra->cost});
                net += pendingExtra->sale;
                pendingExtra.reset();
            }
            // For example, a sale at 25 000 plus the accessory 500 gives a net of 25 500 for both
            // bill and due.
            custLedger[cid].push_back({dat, invNo, 1, QStringLiteral("Sale Inv # :%1").arg(invNo), net, net, 0});
        }
        // Now and then a customer brings a handset back, or one goes back to its supplier.
        if (n % 5 == 0 && !sold.empty()) {
            const Handset h = sold.back();
            sold.pop_back();
            inStock.push_back(h);
            const qint64 cid = (n % 2) ? 1 : 2 + rng.bounded(299);
            ++srNo;
            invR.add({srNo, dat, cid,
                      cid == 1 ? QStringLiteral("Counter Sale") : QStringLiteral("Customer %1").arg(cid), "Mall Road",
                      "35201", "0321", t, 1});
            invoiceR.add({++lineSno, srNo, h.code, h.cost, h.sale, 1, h.sale});
            custLedger[cid].push_back(
                {dat, srNo, 2, QStringLiteral("Sale Return Invoice # :%1").arg(srNo), h.sale, 0, h.sale});
        }
        // The oldest handset in stock goes to this document's supplier sid.
        if (n % 5 == 2 && inStock.size() > 20) {
            const Handset h = inStock.front();
            inStock.erase(inStock.begin());
            ++prNo;
            pretM.add({prNo, dat, sid, QStringLiteral("Supplier %1").arg(sid), "Hall Road", "35202", "0300", t, 1});
            pret.add({++lineSno, prNo, h.code, h.sale, h.cost, 1, h.cost});
            suppLedger[sid].push_back(
                {dat, prNo, 2, QStringLiteral("Purchase Return card  # :%1").arg(prNo), h.cost, 0, h.cost});
        }
    }
    for (BulkInsert* b : {&devices, &purchM, &purch, &invM, &inv, &invR, &invoiceR, &pretM, &pret})
        b->flush();

    // Ledgers with the balances a rebuild stores; counter parties carry none.
    auto writeLedger = [&](const std::map<qint64, std::vector<LedgerRow>>& ledger, const char* table, const char* code,
                           const char* lowering, const char* party, qint64 counterCode) {
        BulkInsert acc(
            db, table,
            {"SNO", code, "Dat", "RefNo", "LOC", "Details", "BillTot", "AmtDue", lowering, "Balance", "USRID"});
        for (const auto& [who, rows] : ledger) {
            qint64 balance = 0, serial = 0;
            const bool counter = who == counterCode;
            for (const LedgerRow& r : rows) {
                balance = roundHalfEven(double(balance) + r.due - r.rec);
                acc.add({++serial, who, r.dat, r.refNo, r.loc, r.details, r.billTot, counter ? r.rec : r.due, r.rec,
                         counter ? 0 : balance, 1});
            }
            // Each party's ledger rows are flushed before its Balance is updated.
            acc.flush();
            db.exec(QStringLiteral("UPDATE %1 SET Balance = ? WHERE %2 = ?")
                        .arg(QString::fromLatin1(party), QString::fromLatin1(code)),
                    {counter ? 0 : balance, who});
        }
    };
    // Customer 1 and supplier 21 are the counter parties.
    writeLedger(custLedger, "CustAcc", "CID", "AmtRec", "Customer", 1);
    writeLedger(suppLedger, "SuppAcc", "SID", "AmtPaid", "Supplier", 21);
    tx.commit();
    recountStock(db);
    // The non-counter customer with the most invoices, with ties going to the lowest CID.
    facts.heavyCustomer = db.scalar(QStringLiteral("SELECT CID FROM InvM WHERE CID <> ? GROUP BY CID "
                                                   "ORDER BY COUNT(*) DESC, CID LIMIT 1"),
                                    {facts.counterCustomer})
                              .toLongLong();
    return facts;
}

} // namespace velkor
