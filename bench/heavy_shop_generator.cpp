/*
 * Builds a whole shop's tables with years of trading history ending today, with random choices
 * from a generator seeded by the number of years. HeavyShop::make writes companies, models and the
 * accessory list first, then walks every day from the start, calling purchase, sale, saleReturn,
 * purchaseReturn and handEntry in a fixed order paced by Spread counters. These share the
 * in-memory device list, the in-stock handset list, the per-party ledgers and the owed sums.
 * Document rows stream out through TableWriter as they are made, while devices, ledgers and
 * parties are written after the last day, once quantities and balances are final, all inside one
 * transaction.
 */
#include "heavy_shop_generator.h"

#include "data/database.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace velkor {

namespace {

// Rows of one table sent a few hundred at a time: one statement each, on either engine.
class TableWriter {
public:
    // The batch size keeps each statement near 3000 bound values: eight columns give 375 rows a
    // statement, eleven give 272, and over 3000 columns still give one row.
    TableWriter(Database& db, QString table, QStringList columns)
        : db_(db), table_(std::move(table)), columns_(std::move(columns)),
          perStatement_(std::max(1, 3000 / int(columns_.size()))) {}

    // Rows are only buffered here; whatever is short of a full batch stays unsent until finish is
    // called, so every writer needs a last finish.
    void row(const QVariantList& values) {
        // The placeholder tuple counts on exactly one value per column; Q_ASSERT checks this in
        // debug builds only.
        Q_ASSERT(values.size() == columns_.size());
        values_ += values;
        if (++rows_ == perStatement_)
            finish();
    }
    void finish() {
        // With nothing buffered nothing is sent, so a trailing finish after an exact batch costs
        // no statement.
        if (rows_ == 0)
            return;
        // A partial batch of 3 rows over 2 columns gives VALUES (?,?),(?,?),(?,?) bound to 6
        // values.
        const QString tuple = u'(' + QStringList(columns_.size(), QStringLiteral("?")).join(u',') + u')';
        db_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                     .arg(table_, columns_.join(u','), QStringList(rows_, tuple).join(u',')),
                 values_);
        values_.clear();
        rows_ = 0;
    }

private:
    Database& db_;
    QString table_;
    QStringList columns_;
    int perStatement_;
    QVariantList values_;
    int rows_ = 0;
};

// kStockHeld is what the daily top-up of handsets aims at by the last day, above a floor of 400;
// the kItems accessories take the first places in devices_.
constexpr int kCompanies = 40;
constexpr int kModels = 5000;
constexpr int kItems = 1000;
constexpr int kStockHeld = 20000;
// Customers: 1 the counter, 2 to 6 heavy, 7 to 2006 regular. Suppliers: 1 to 50, then the cash
// seller as 51; writeLedger writes a party row for every code in these ranges.
constexpr qint64 kCounterCustomer = 1;
constexpr qint64 kFirstHeavyCustomer = 2; // the heaviest; 3 to 6 are heavy too
constexpr qint64 kLastHeavyCustomer = 6;
constexpr qint64 kFirstRegularCustomer = 7;
constexpr qint64 kLastRegularCustomer = 2006;
constexpr qint64 kMainSupplier = 1;
constexpr qint64 kLastSupplier = 50;
constexpr qint64 kCashSeller = 51;

// Names are built colour by size and colour by kind in these arrays' order, so a name index is 1 +
// colour * 4 + size for handsets or the first item name + colour * 8 + kind for accessories.
const std::array kColours{"Black", "Blue", "White", "Gold", "Silver", "Green", "Red", "Grey"};
const std::array kSizes{"32GB", "64GB", "128GB", "256GB"};
const std::array kItemKinds{"Case", "Charger", "Cable", "Earphones", "Screen Guard", "Power Bank", "Holder", "Battery"};
// Names for customer codes 2 to 6, indexed by code minus 2.
const std::array kHeavyNames{"Al-Noor Mobiles", "City Phone Centre", "Madina Traders", "Star Communication",
                             "Zam Zam Electronics"};

// A handset or accessory as the generator tracks it; qty rises with purchase lines, falls with
// sales and purchase returns, and is written to Devices as the stock left at the end.
struct Device {
    int serial = 0; // handsets: their number among handsets; items: among items
    bool item = false;
    int name = 0;  // into the name list
    int model = 0; // 0-based
    qint64 cost = 0, sale = 0;
    qint64 qty = 0;      // what its lines add up to
    qint64 supplier = 0; // who sold a handset to the shop
    // Accessory serial 42 gives K00042; handset serial 42 gives H0000042.
    QString code() const {
        return item ? QStringLiteral("K%1").arg(serial, 5, 10, QChar(u'0'))
                    : QStringLiteral("H%1").arg(serial, 7, 10, QChar(u'0'));
    }
};

// Fifteen digits with a valid check digit.
QString imei(const char* prefix, qint64 n) {
    // The two-character prefix plus twelve digits of n make the 14-digit body; the modulo drops
    // any digits of n above twelve.
    const QString body =
        QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n % 1000000000000LL, 12, 10, QChar(u'0'));
    // Luhn sum: from the body's last digit backwards, every other digit starting with that last
    // one is doubled, and 9 is taken off when the double is over 9.
    int sum = 0;
    for (int i = 0; i < 14; ++i) {
        int d = body.at(13 - i).digitValue();
        if (i % 2 == 0)
            d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    // The check digit brings the sum to a multiple of ten: a sum of 47 gives 3, a sum of 50 gives
    // 0.
    return body + QString::number((10 - sum % 10) % 10);
}

// One ledger entry before its serial and balance are known.
struct Entry {
    // In writeLedger bill becomes BillTot, due becomes AmtDue and lowering becomes AmtRec or
    // AmtPaid; refNo is 0 for hand entries.
    QDate dat;
    qint64 refNo = 0;
    int loc = 0; // 0 by hand, 1 a purchase or sale, 2 a return
    QString details;
    qint64 bill = 0, due = 0, lowering = 0;
};

// Events of one kind spread evenly over the days: how many fall on day `d`.
struct Spread {
    // on must be called for days 0, 1, 2 and on, once each and in order; done carries what earlier
    // days took.
    qint64 total = 0;
    qint64 done = 0;
    // Each day takes the growth of the running share total * (d + 1) / days, so the counts add up
    // to exactly total on the last day. With total 3000 over 366 days, day 0 gets 8 and day 1 gets
    // 16 - 8 = 8; fractions carry into later days.
    int on(int d, int days) {
        const qint64 upTo = total * (d + 1) / days;
        const int n = int(upTo - done);
        done = upTo;
        return n;
    }
};

class HeavyShop {
public:
    // A fixed number plus years as seed makes each size repeat the same choices on every run and
    // differ from the other sizes.
    HeavyShop(Database& db, int years) : db_(db), years_(years), rng_(20261214u + uint(years)) {}
    ShopFacts make();

private:
    // About 40 picks in 100 give the first colour; the rest spread evenly over the other seven.
    int colour() { return rng_.bounded(100) < 40 ? 0 : 1 + int(rng_.bounded(quint32(kColours.size() - 1))); }
    // A time from 09:00 up to 19:59:59, as bounded never reaches 11 * 3600.
    QTime clock() { return QTime(9, 0).addSecs(int(rng_.bounded(11 * 3600))); }
    QString customerName(qint64 cid) const;
    QString supplierName(qint64 sid) const;
    // Sixty in a hundred go to the main supplier, the rest to codes 2 to 50; the cash seller is
    // never chosen here.
    qint64 anySupplier() { return rng_.bounded(100) < 60 ? kMainSupplier : 2 + rng_.bounded(int(kLastSupplier - 1)); }
    // An accessory holding at least `qty`, or -1 after a few tries.
    int itemWith(qint64 qty);
    int takeHandset();

    void purchase(const QDate& dat, qint64 sid, int handsets, int itemLines, qint64 itemQty);
    void sale(const QDate& dat, qint64 cid, int handsets, int itemLines);
    void saleReturn(const QDate& dat, qint64 cid);
    void purchaseReturn(const QDate& dat);
    void handEntry(const QDate& dat, qint64 party, bool customer);
    void writeParties();
    void writeLedger(const std::map<qint64, std::vector<Entry>>& ledger, bool customer);

    Database& db_;
    int years_;
    QRandomGenerator rng_;
    QStringList names_;
    // Accessories fill indexes 0 to kItems - 1 before any purchase, and handsets are appended
    // after them, so itemWith and purchase index accessories directly by number.
    std::vector<Device> devices_;
    std::vector<int> handsetsInStock_; // into devices_
    // Handsets sold, as indexes into devices_, keyed by the customer's own code for codes up to
    // kLastHeavyCustomer (the counter customer included) and by 0 for all regular customers
    // together.
    std::map<qint64, std::vector<int>> soldTo_;
    std::map<qint64, std::vector<Entry>> customerLedger_, supplierLedger_;
    // Only handEntry reads it, to size payments; the balances written come from writeLedger's own
    // running sums.
    std::map<qint64, qint64> owed_; // customers by code, suppliers by minus their code
    // One running document number per kind; the Sno counters number line rows across all documents
    // of their kind.
    qint64 crd_ = 0, invNo_ = 0, returnNo_ = 0, purchaseReturnNo_ = 0;
    qint64 purchaseSno_ = 0, invoiceSno_ = 0, returnSno_ = 0, purchaseReturnSno_ = 0;
    int handsetSerial_ = 0;
    // Created in make before the daily loop and finished after it.
    std::unique_ptr<TableWriter> purchM_, purch_, invM_, inv_, invR_, invoiceR_, pretM_, pret_;
};

// Code 1 is the counter, 2 to 6 the fixed names, and any higher code a numbered name such as
// Customer 7.
QString HeavyShop::customerName(qint64 cid) const {
    if (cid == kCounterCustomer)
        return QStringLiteral("Counter Sale");
    if (cid <= kLastHeavyCustomer)
        return QString::fromLatin1(kHeavyNames[size_t(cid - kFirstHeavyCustomer)]);
    return QStringLiteral("Customer %1").arg(cid);
}

QString HeavyShop::supplierName(qint64 sid) const {
    if (sid == kMainSupplier)
        return QStringLiteral("Prime Distribution");
    if (sid == kCashSeller)
        return QStringLiteral("Cash Purchase");
    return QStringLiteral("Supplier %1").arg(sid);
}

// Draws only from the first kItems entries, the accessories, and gives up after six picks even
// when some accessory holds enough, so callers must handle -1.
int HeavyShop::itemWith(qint64 qty) {
    for (int tries = 0; tries < 6; ++tries) {
        const int i = int(rng_.bounded(quint32(kItems)));
        if (devices_[size_t(i)].qty >= qty)
            return i;
    }
    return -1;
}

// Moves the last entry into the taken slot, so removal is constant time and the list's order is
// not kept.
int HeavyShop::takeHandset() {
    const size_t at = rng_.bounded(quint32(handsetsInStock_.size()));
    const int d = handsetsInStock_[at];
    handsetsInStock_[at] = handsetsInStock_.back();
    handsetsInStock_.pop_back();
    return d;
}

// One purchase document: a PurchM header, a line per new handset and per accessory line, and a
// supplier ledger entry for the total, which also raises the owed sum.
void HeavyShop::purchase(const QDate& dat, qint64 sid, int handsets, int itemLines, qint64 itemQty) {
    ++crd_;
    purchM_->row({crd_, dat, sid, supplierName(sid), "Hall Road", "35202-1234567-1", "0300-1234567", QTime(), 1});
    qint64 net = 0;
    for (int h = 0; h < handsets; ++h) {
        Device d;
        d.serial = ++handsetSerial_;
        // Half the handsets take name 0, Mobile Device; the rest take 1 + colour * 4 + size among
        // the colour-by-size names.
        d.name =
            rng_.bounded(2) == 0 ? 0 : 1 + colour() * int(kSizes.size()) + int(rng_.bounded(quint32(kSizes.size())));
        d.model = int(rng_.bounded(quint32(kModels)));
        // Cost is 15000 + 500 * k with k under 90, so 15000 to 59500; sale is 1000 to 3500 above
        // cost in steps of 500.
        d.cost = 15000 + 500 * rng_.bounded(90);
        d.sale = d.cost + 1000 + 500 * rng_.bounded(6);
        d.qty = 1;
        d.supplier = sid;
        // The last column is 0 for a handset line and 1 for an accessory line.
        purch_->row({++purchaseSno_, crd_, d.code(), d.cost, d.sale, 1, d.cost, 0});
        net += d.cost;
        handsetsInStock_.push_back(int(devices_.size()));
        devices_.push_back(d);
    }
    for (int l = 0; l < itemLines; ++l) {
        // Several lines of one document may pick the same accessory; each adds its quantity.
        Device& item = devices_[rng_.bounded(quint32(kItems))];
        item.qty += itemQty;
        purch_->row({++purchaseSno_, crd_, item.code(), item.cost, item.sale, itemQty, item.cost * itemQty, 1});
        net += item.cost * itemQty;
    }
    // Bill and due both carry the net; owed_ keys suppliers by minus their code so they stay apart
    // from customer codes.
    supplierLedger_[sid].push_back({dat, crd_, 1, QStringLiteral("Purchase card  # :%1").arg(crd_), net, net, 0});
    owed_[-sid] += net;
}

void HeavyShop::sale(const QDate& dat, qint64 cid, int handsets, int itemLines) {
    ++invNo_;
    qint64 net = 0;
    int lines = 0;
    // Handset lines stop early once the in-stock list is empty.
    for (int h = 0; h < handsets && !handsetsInStock_.empty(); ++h, ++lines) {
        const int at = takeHandset();
        Device& d = devices_[size_t(at)];
        d.qty -= 1;
        inv_->row({++invoiceSno_, invNo_, d.code(), d.cost, d.sale, 1, d.sale, d.sale - d.cost});
        net += d.sale;
        // Regular customers all land in list 0; codes up to 6 keep lists of their own.
        soldTo_[cid <= kLastHeavyCustomer ? cid : 0].push_back(at);
    }
    // While nothing has been sold, up to fifty extra attempts are made so the invoice gets a line:
    // with itemLines 1 and no handsets in stock the loop may run 51 times.
    for (int l = 0; l < itemLines || (lines == 0 && l < itemLines + 50); ++l) {
        const qint64 qty = 1 + rng_.bounded(2);
        // itemWith only returns an accessory holding at least qty, so an accessory's quantity
        // never drops below zero here.
        const int i = itemWith(qty);
        if (i < 0)
            continue;
        Device& item = devices_[size_t(i)];
        item.qty -= qty;
        inv_->row({++invoiceSno_, invNo_, item.code(), item.cost, item.sale, qty, item.sale * qty,
                   (item.sale - item.cost) * qty});
        net += item.sale * qty;
        ++lines;
    }
    if (lines == 0) { // nothing left to sell: no document
        // Giving the number back keeps invoice numbers without gaps; no line rows were written
        // under it.
        --invNo_;
        return;
    }
    invM_->row({invNo_, dat, cid, customerName(cid), "Mall Road", "35201-7654321-3", "0321-7654321", clock(), 1});
    // The counter customer's sale is due 0, as it pays at once; everyone else owes the net.
    customerLedger_[cid].push_back(
        {dat, invNo_, 1, QStringLiteral("Sale Inv # :%1").arg(invNo_), net, cid == kCounterCustomer ? 0 : net, 0});
    owed_[cid] += net;
}

// A handset the customer bought comes back (walk-in and regular buyers share one list).
void HeavyShop::saleReturn(const QDate& dat, qint64 cid) {
    // Takes the most recently sold handset of that key's list, so a regular customer may return
    // one sold to another regular customer; nothing is written when the list is empty.
    std::vector<int>& sold = soldTo_[cid <= kLastHeavyCustomer ? cid : 0];
    if (sold.empty())
        return;
    const int at = sold.back();
    sold.pop_back();
    Device& d = devices_[size_t(at)];
    d.qty += 1;
    handsetsInStock_.push_back(at);
    ++returnNo_;
    invR_->row({returnNo_, dat, cid, customerName(cid), "Mall Road", "35201-7654321-3", "0321-7654321", clock(), 1});
    invoiceR_->row({++returnSno_, returnNo_, d.code(), d.cost, d.sale, 1, d.sale});
    // Due starts at the sale price and is reset to 0 for anyone but the counter, so writeLedger
    // lowers such a balance by the full price; for the counter, writeLedger uses lowering as due
    // instead.
    customerLedger_[cid].push_back(
        {dat, returnNo_, 2, QStringLiteral("Sale Return Invoice # :%1").arg(returnNo_), d.sale, d.sale, d.sale});
    if (cid != kCounterCustomer)
        customerLedger_[cid].back().due = 0;
    owed_[cid] -= d.sale;
}

void HeavyShop::purchaseReturn(const QDate& dat) {
    // Up to six random picks for a handset bought from a listed supplier; cash-seller handsets are
    // skipped, and if every pick hits one, no return is made.
    for (int tries = 0; tries < 6 && !handsetsInStock_.empty(); ++tries) {
        const size_t pick = rng_.bounded(quint32(handsetsInStock_.size()));
        Device& d = devices_[size_t(handsetsInStock_[pick])];
        if (d.supplier == kCashSeller)
            continue;
        handsetsInStock_[pick] = handsetsInStock_.back();
        handsetsInStock_.pop_back();
        d.qty -= 1;
        ++purchaseReturnNo_;
        pretM_->row({purchaseReturnNo_, dat, d.supplier, supplierName(d.supplier), "Hall Road", "35202-1234567-1",
                     "0300-1234567", QTime(), 1});
        // The return's line carries the device's cost as its price.
        pret_->row({++purchaseReturnSno_, purchaseReturnNo_, d.code(), d.sale, d.cost, 1, d.cost});
        // Due 0 and lowering equal to cost: the return lowers that supplier's balance by the
        // handset's cost.
        supplierLedger_[d.supplier].push_back({dat, purchaseReturnNo_, 2,
                                               QStringLiteral("Purchase Return card  # :%1").arg(purchaseReturnNo_),
                                               d.cost, 0, d.cost});
        owed_[-d.supplier] -= d.cost;
        return;
    }
}

// Cash received from a customer or paid to a supplier: about half of what is owed.
void HeavyShop::handEntry(const QDate& dat, qint64 party, bool customer) {
    const qint64 owed = owed_[customer ? party : -party];
    // Half the owed sum, rounded down to 500s, at least 500: owed 12345 gives 6000 and owed 700
    // gives 500. Once returns leave owed negative, the amount stays 500.
    const qint64 amount = std::max<qint64>(500, owed / 2 / 500 * 500);
    if (customer)
        customerLedger_[party].push_back({dat, 0, 0, QStringLiteral("Cash received"), 0, 0, amount});
    else
        supplierLedger_[party].push_back({dat, 0, 0, QStringLiteral("Cash paid"), 0, 0, amount});
    owed_[customer ? party : -party] -= amount;
}

// Every code from 1 to last is written, with or without entries, so parties with no trade still
// get a row with balance 0; customers run to 2006, suppliers to the cash seller, 51.
void HeavyShop::writeLedger(const std::map<qint64, std::vector<Entry>>& ledger, bool customer) {
    const QString code = customer ? QStringLiteral("CID") : QStringLiteral("SID");
    TableWriter rows(db_, customer ? QStringLiteral("CustAcc") : QStringLiteral("SuppAcc"),
                     {"SNO", code, "Dat", "RefNo", "LOC", "Details", "BillTot", "AmtDue",
                      customer ? QStringLiteral("AmtRec") : QStringLiteral("AmtPaid"), "Balance", "USRID"});
    TableWriter parties(db_, customer ? QStringLiteral("Customer") : QStringLiteral("Supplier"),
                        {code, customer ? QStringLiteral("CName") : QStringLiteral("SName"), "Address", "Contact",
                         "CNIC", "Balance", "Typ"});
    const qint64 counter = customer ? kCounterCustomer : kCashSeller;
    const qint64 last = customer ? kLastRegularCustomer : kCashSeller;
    for (qint64 party = 1; party <= last; ++party) {
        // Serials restart at 1 for each party.
        qint64 balance = 0, serial = 0;
        const auto it = ledger.find(party);
        if (it != ledger.end())
            for (const Entry& e : it->second) {
                // A counter party settles every entry at once: what it owes is what it pays.
                const qint64 due = party == counter ? e.lowering : e.due;
                // A sale due 10000 makes the balance 10000 and a receipt of 5000 brings it to
                // 5000; a counter party's entries always net to zero, so its balance stays 0.
                balance += due - e.lowering;
                rows.row({++serial, party, e.dat, e.refNo, e.loc, e.details, e.bill, due, e.lowering, balance, 1});
            }
        parties.row({party, customer ? customerName(party) : supplierName(party),
                     customer ? QStringLiteral("Mall Road") : QStringLiteral("Hall Road"), "0300-1234567",
                     "35202-1234567-1", balance, party == counter ? 1 : 0});
    }
    // The last partial batches go out only here.
    rows.finish();
    parties.finish();
}

ShopFacts HeavyShop::make() {
    const QDate today = QDate::currentDate();
    const QDate start = today.addYears(-years_);
    // One year back is 365 or 366 days away, so days is 366 or 367 and both the start day and
    // today are traded.
    const int days = int(start.daysTo(today)) + 1; // today has its trade too

    // One transaction covers every write, the stock-note delete included, and commits only at the
    // end.
    Transaction tx(db_);
    {
        const std::array first{"Ara", "Belo", "Cora", "Dexo", "Elan", "Fino", "Gara", "Hola"};
        const std::array second{"tel", "fon", "vox", "tek", "nix"};
        const std::array series{"Nova", "Prime", "Lite", "Max", "Pro"};
        TableWriter companies(db_, "Company", {"CMP", "CName"});
        // Company c gets first[c / 5] plus second[c % 5], so the 40 companies take the 8 × 5 pairs
        // once each.
        for (int c = 0; c < kCompanies; ++c)
            companies.row(
                {c + 1, QString::fromLatin1(first[size_t(c / 5)]) + QString::fromLatin1(second[size_t(c % 5)])});
        companies.finish();
        // Model names hold no digit: a model typed by its number finds that model alone.
        TableWriter models(db_, "DevModels", {"MdID", "MdName", "Cmp"});
        for (int m = 0; m < kModels; ++m) {
            // n = m / 40 runs from 0 to 124 and becomes two letters: m = 1000 gives series Nova, n
            // 25 and letters AZ. Model m belongs to company m % 40 + 1.
            const int n = m / kCompanies;
            models.row({m + 1,
                        QStringLiteral("%1 %2%3")
                            .arg(QString::fromLatin1(series[size_t(m % 5)]))
                            .arg(QChar(u'A' + n / 26))
                            .arg(QChar(u'A' + n % 26)),
                        m % kCompanies + 1});
        }
        models.finish();
    }
    // Index 0 is the plain handset name, 1 to 32 the colour-by-size names, then the 64
    // colour-by-kind names from firstItemName, 33.
    names_ << QStringLiteral("Mobile Device");
    for (const char* c : kColours)
        for (const char* s : kSizes)
            names_ << QStringLiteral("%1 %2").arg(QString::fromLatin1(c), QString::fromLatin1(s));
    const int firstItemName = int(names_.size());
    for (const char* c : kColours)
        for (const char* k : kItemKinds)
            names_ << QStringLiteral("%1 %2").arg(QString::fromLatin1(c), QString::fromLatin1(k));
    for (int i = 0; i < kItems; ++i) {
        Device item;
        item.serial = i + 1;
        item.item = true;
        item.name = firstItemName + colour() * int(kItemKinds.size()) + int(rng_.bounded(quint32(kItemKinds.size())));
        item.model = int(rng_.bounded(quint32(kModels)));
        // Cost runs from 100 to 2050 in 50s; sale is one and a half times cost cut to tens, so
        // cost 150 gives 225 and then 220.
        item.cost = 100 + 50 * rng_.bounded(40);
        item.sale = item.cost * 3 / 2 / 10 * 10;
        devices_.push_back(item);
    }

    purchM_ = std::make_unique<TableWriter>(
        db_, "PurchM", QStringList{"Crd", "Dat", "SID", "SName", "Address", "CNIC", "Contact", "STime", "USRID"});
    purch_ = std::make_unique<TableWriter>(db_, "Purchase",
                                           QStringList{"SNO", "Crd", "Rndt", "Cost", "Sale", "Qty", "Net", "ITM"});
    invM_ = std::make_unique<TableWriter>(
        db_, "InvM", QStringList{"InvNo", "Dat", "CID", "CName", "Address", "CNIC", "Contact", "STime", "USRID"});
    inv_ = std::make_unique<TableWriter>(db_, "Invoice",
                                         QStringList{"SNO", "InvNo", "Rndt", "Cost", "Sale", "Qty", "Net", "Profit"});
    invR_ = std::make_unique<TableWriter>(
        db_, "InvR", QStringList{"InvNo", "Dat", "CID", "CName", "Address", "CNIC", "Contact", "STime", "USRID"});
    invoiceR_ = std::make_unique<TableWriter>(db_, "InvoiceR",
                                              QStringList{"SNO", "InvNo", "Rndt", "Cost", "Sale", "Qty", "Net"});
    pretM_ = std::make_unique<TableWriter>(
        db_, "PRetM", QStringList{"Crd", "Dat", "SID", "SName", "Address", "CNIC", "Contact", "STime", "USRID"});
    pret_ =
        std::make_unique<TableWriter>(db_, "PReturn", QStringList{"SNO", "Crd", "Rndt", "Cost", "Sale", "Qty", "Net"});

    // The accessories' first stock: forty lines a delivery.
    for (int d = 0; d < kItems / 40; ++d) {
        // 25 deliveries on the start day from the main supplier, each giving 40 accessories 40
        // units, so every accessory starts at 40.
        ++crd_;
        purchM_->row({crd_, start, kMainSupplier, supplierName(kMainSupplier), "Hall Road", "35202-1234567-1",
                      "0300-1234567", QTime(), 1});
        qint64 net = 0;
        for (int i = d * 40; i < d * 40 + 40; ++i) {
            Device& item = devices_[size_t(i)];
            item.qty = 40;
            purch_->row({++purchaseSno_, crd_, item.code(), item.cost, item.sale, 40, item.cost * 40, 1});
            net += item.cost * 40;
        }
        supplierLedger_[kMainSupplier].push_back(
            {start, crd_, 1, QStringLiteral("Purchase card  # :%1").arg(crd_), net, net, 0});
        owed_[-kMainSupplier] += net;
    }

    // A year's events of each kind.
    const auto yearly = [this](qint64 n) { return Spread{n * years_}; };
    // Each total is a yearly count times years: counter sales over ten years total 30000, spread
    // evenly over the days.
    Spread counterSales = yearly(3000), regularSales = yearly(800), heaviestSales = yearly(1300),
           heaviestReceipts = yearly(650), heaviestReturns = yearly(50), heavySales = yearly(1200),
           heavyReceipts = yearly(600), longSales = yearly(30), otherReturns = yearly(100),
           purchaseReturns = yearly(60), cashPurchases = yearly(100), itemPurchases = yearly(100),
           mainPayments = yearly(150), otherPayments = yearly(100);
    // Shared by heavy sales, long sales and heavy receipts: heavy sales and receipts cycle codes 3
    // to 6, long sales codes 2 to 6.
    qint64 heavyTurn = 0;
    // Within a day, purchases come first so sales find stock, returns follow sales, and cash
    // entries come last, sized on what is owed by then.
    for (int day = 0; day < days; ++day) {
        // The top-up target climbs from 400 to 20400 handsets on the last day; on day 0 of a
        // 366-day history it is 400 + 54, reached with 12 deliveries of 38 handsets, 456.
        const QDate dat = start.addDays(day);
        // Deliveries of forty lines keep the stock growing towards its size at the end.
        while (qint64(handsetsInStock_.size()) < 400 + qint64(kStockHeld) * (day + 1) / days)
            purchase(dat, anySupplier(), 38, 2, 20);
        // A cash purchase brings one handset from the cash seller; purchaseReturn never sends
        // those back.
        for (int n = cashPurchases.on(day, days); n > 0; --n)
            purchase(dat, kCashSeller, 1, 0, 0);
        // Four accessory lines of 20 units, nine in ten from the main supplier.
        for (int n = itemPurchases.on(day, days); n > 0; --n)
            purchase(dat, rng_.bounded(10) < 9 ? kMainSupplier : anySupplier(), 0, 4, 20);
        for (int n = counterSales.on(day, days); n > 0; --n)
            sale(dat, kCounterCustomer, 1, 1);
        for (int n = regularSales.on(day, days); n > 0; --n)
            sale(dat, kFirstRegularCustomer + rng_.bounded(int(kLastRegularCustomer - kFirstRegularCustomer + 1)), 2,
                 2);
        for (int n = heaviestSales.on(day, days); n > 0; --n)
            sale(dat, kFirstHeavyCustomer, 1, 1);
        for (int n = heavySales.on(day, days); n > 0; --n)
            sale(dat, kFirstHeavyCustomer + 1 + heavyTurn++ % 4, 1, 1);
        // Long documents: 30 handsets and 10 accessory lines.
        for (int n = longSales.on(day, days); n > 0; --n)
            sale(dat, kFirstHeavyCustomer + heavyTurn++ % 5, 30, 10);
        for (int n = heaviestReturns.on(day, days); n > 0; --n)
            saleReturn(dat, kFirstHeavyCustomer);
        // Returns credited to customer 7 draw on the list shared by all regular customers.
        for (int n = otherReturns.on(day, days); n > 0; --n)
            saleReturn(dat, rng_.bounded(2) == 0 ? kCounterCustomer : kFirstRegularCustomer);
        for (int n = purchaseReturns.on(day, days); n > 0; --n)
            purchaseReturn(dat);
        for (int n = heaviestReceipts.on(day, days); n > 0; --n)
            handEntry(dat, kFirstHeavyCustomer, true);
        for (int n = heavyReceipts.on(day, days); n > 0; --n)
            handEntry(dat, kFirstHeavyCustomer + 1 + heavyTurn++ % 4, true);
        for (int n = mainPayments.on(day, days); n > 0; --n)
            handEntry(dat, kMainSupplier, false);
        for (int n = otherPayments.on(day, days); n > 0; --n)
            handEntry(dat, 2 + rng_.bounded(int(kLastSupplier - 1)), false);
    }
    // The documents' last partial batches are sent only here.
    for (auto* w : {purchM_.get(), purch_.get(), invM_.get(), inv_.get(), invR_.get(), invoiceR_.get(), pretM_.get(),
                    pret_.get()})
        w->finish();

    {
        // Written after the daily loop, so each qty is the stock left at the end.
        TableWriter rows(db_, "Devices",
                         {"RNDT", "PName", "CMP", "MDID", "Cost", "Sale", "IME1", "IME2", "ITM", "Qty"});
        for (const Device& d : devices_) {
            // Every other handset has two SIMs.
            const QVariant second =
                d.item || d.serial % 2 ? QVariant(QString()) : QVariant(imei("35", 500000000000LL + d.serial));
            // CMP and MDID follow the model as DevModels does; IME1 uses serial * 7919, which
            // facts.inStockImei repeats.
            rows.row({d.code(), names_.at(d.name), d.model % kCompanies + 1, d.model + 1, d.cost, d.sale,
                      d.item ? QString() : imei("35", qint64(d.serial) * 7919), second, d.item ? 1 : 0, d.qty});
        }
        rows.finish();
    }
    // Ledgers and party balances are written last, from the finished in-memory entries.
    writeLedger(customerLedger_, true);
    writeLedger(supplierLedger_, false);
    // Posting leaves no device noted as changed: its own quantities are already right.
    db_.exec(QStringLiteral("DELETE FROM StockChanged"));
    tx.commit();

    ShopFacts facts;
    facts.counterCustomer = kCounterCustomer;
    // The regular customer reported is code 8.
    facts.regularCustomer = kFirstRegularCustomer + 1;
    facts.regularSupplier = 2;
    facts.supplierName = supplierName(2);
    facts.heavyCustomer = kFirstHeavyCustomer;
    // The in-stock list must not be empty here; its back entry is a handset still held, and its
    // IMEI is rebuilt with the same formula as its Devices row.
    const Device& last = devices_[size_t(handsetsInStock_.back())];
    facts.inStockCode = last.code();
    facts.inStockImei = imei("35", qint64(last.serial) * 7919);
    facts.nameFragment = QStringLiteral("Gold");
    facts.everyHandsetName = QStringLiteral("Mobile Device");
    facts.commonName = QStringLiteral("Mobile Device");
    facts.colourName = QStringLiteral("Black");
    facts.scanCompany = QStringLiteral("1");
    facts.scanModel = QStringLiteral("1");
    return facts;
}

} // namespace

// A new generator each call, so the same years give the same choices on every call.
ShopFacts generateHeavyShop(Database& db, int years) {
    return HeavyShop(db, years).make();
}

} // namespace velkor
