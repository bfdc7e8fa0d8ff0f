#include "settings/emptying.h"
#include "audit/audit_trail.h"

#include "data/database.h"
#include "data/trade_model.h"
#include "documents/stock_recount.h"
#include "settings/emptying_job.h"
#include "users/password.h"

#include <QJsonArray>
#include <QJsonObject>
#include <array>

namespace velkor {

namespace {

using Flag = bool EmptyingChoice::*;

// The window's groups in its order, with the tables each empties besides documents (children
// first): the pending lines of every kind go with the devices, each kind's documents (lines,
// then headers) with its group of kDocumentGroups, after these tables.
struct Group {
    Flag flag;
    const char* caption;
    std::array<const char*, 4> tables;
};
constexpr std::array<Group, 11> kGroups{{
    {&EmptyingChoice::customer, "Customer", {"Customer"}},
    {&EmptyingChoice::supplier, "Supplier", {"Supplier"}},
    {&EmptyingChoice::devices, "Devices", {"StockOpening", "Devices", "DevNames", "DevModels"}},
    {&EmptyingChoice::saleRecord, "Sale Record", {}},
    {&EmptyingChoice::purchaseRecord, "Purchase Record", {}},
    {&EmptyingChoice::customerAccounts, "Customer Accounts", {"CustAcc"}},
    {&EmptyingChoice::supplierAccounts, "Supplier Accounts", {"SuppAcc"}},
    {&EmptyingChoice::otherTables, "Other Tables", {}},
    {&EmptyingChoice::bankRecord, "Bank Record", {"BStat", "Bank"}},
    {&EmptyingChoice::expenses, "Expenses", {"Expenses", "ExpHead"}},
    {&EmptyingChoice::company, "Company", {"Company"}},
}};

// The order the groups are emptied in: rows that refer to others go before them.
constexpr std::array<Flag, 10> kDeletionOrder{&EmptyingChoice::saleRecord,     &EmptyingChoice::customerAccounts,
                                              &EmptyingChoice::purchaseRecord, &EmptyingChoice::supplierAccounts,
                                              &EmptyingChoice::customer,       &EmptyingChoice::supplier,
                                              &EmptyingChoice::bankRecord,     &EmptyingChoice::expenses,
                                              &EmptyingChoice::devices,        &EmptyingChoice::company};

const Group& groupOf(Flag flag) {
    for (const Group& g : kGroups)
        if (g.flag == flag)
            return g;
    return kGroups.front();
}

// The group that empties each kind's documents, in the order a refusal names the groups.
struct DocumentGroup {
    DocumentType type;
    Flag group;
};
constexpr std::array<DocumentGroup, 4> kDocumentGroups{
    {{DocumentType::SaleInvoice, &EmptyingChoice::saleRecord},
     {DocumentType::SaleReturn, &EmptyingChoice::customerAccounts},
     {DocumentType::Purchase, &EmptyingChoice::purchaseRecord},
     {DocumentType::PurchaseReturn, &EmptyingChoice::purchaseRecord}}};

QStringList groupTables(Flag flag) {
    QStringList tables;
    if (flag == &EmptyingChoice::devices)
        for (const DocumentGroup& d : kDocumentGroups)
            tables << tradeKind(d.type).pendingTable;
    for (const char* t : groupOf(flag).tables)
        if (t)
            tables << QString::fromLatin1(t);
    for (const DocumentGroup& d : kDocumentGroups)
        if (d.group == flag)
            tables << tradeKind(d.type).lineTable << tradeKind(d.type).masterTable;
    return tables;
}

// How a line of the kind counts in a device's stock.
QString stockQuantity(const TradeKind& k) {
    return k.stockSign < 0 ? QStringLiteral("-Qty") : QStringLiteral("Qty");
}

qint64 count(Database& db, const QString& sql) {
    return db.scalar(sql).toLongLong();
}

bool any(const EmptyingChoice& c) {
    for (const Group& g : kGroups)
        if (c.*(g.flag))
            return true;
    return false;
}

// What the shelf holds does not change by emptying: each device the emptied lines moved
// carries what they gave it into its opening quantity, so that it and the lines that stay
// still make its stock. Each sum reads the device's index of a line table.
bool carryStockIntoOpening(Database& db, const QStringList& emptied) {
    QStringList moved, sums;
    for (const DocumentGroup& d : kDocumentGroups) {
        const TradeKind& k = tradeKind(d.type);
        if (!emptied.contains(k.lineTable))
            continue;
        moved << QStringLiteral("SELECT Rndt FROM %1 WHERE Rndt IS NOT NULL").arg(k.lineTable);
        sums << QStringLiteral("COALESCE((SELECT SUM(%2) FROM %1 WHERE Rndt = StockOpening.RNDT), 0)")
                    .arg(k.lineTable, stockQuantity(k));
    }
    if (moved.isEmpty())
        return false;
    const QString movedDevices = moved.join(QStringLiteral(" UNION "));
    db.run(QStringLiteral("INSERT INTO StockOpening (RNDT, Qty) SELECT DISTINCT m.Rndt, 0 FROM (%1) m "
                          "WHERE NOT EXISTS (SELECT 1 FROM StockOpening o WHERE o.RNDT = m.Rndt)")
               .arg(movedDevices));
    db.run(QStringLiteral("UPDATE StockOpening SET Qty = COALESCE(Qty, 0) + %1 WHERE RNDT IN (%2)")
               .arg(sums.join(QStringLiteral(" + ")), movedDevices));
    db.run(QStringLiteral("DELETE FROM StockOpening WHERE Qty = 0"));
    return true;
}

// Keeps in `table` the highest number of the kind seen so far, raised to the largest `sources` holds.
void raiseUpTo(Database& db, const QString& table, const TradeKind& k, const QString& sources) {
    const QVariant upTo =
        db.scalar(QStringLiteral("SELECT MAX(n) FROM (%1 UNION ALL SELECT MAX(UpTo) FROM %2 WHERE MasterTable = ?) t")
                      .arg(sources, table),
                  {int(k.ledgerLoc), k.masterTable});
    if (!upTo.isValid() || upTo.isNull())
        return;
    if (db.run(QStringLiteral("UPDATE %1 SET UpTo = ? WHERE MasterTable = ?").arg(table), {upTo, k.masterTable}) == 0)
        db.run(QStringLiteral("INSERT INTO %1 (MasterTable, UpTo) VALUES (?, ?)").arg(table), {k.masterTable, upTo});
}

// Ledger entries outlive the documents emptied, and documents the entries emptied: the highest
// number of each kind ever emptied tells them from entries or documents that lost their other
// half otherwise. `left` holds the tables this transaction empties whole.
void recordEmptiedNumbers(Database& db, const EmptyingChoice& c, const QStringList& left) {
    const QStringList emptied = emptyingSteps(c);
    for (const TradeKind& k : tradeKinds()) {
        const QString sources =
            QStringLiteral("SELECT MAX(%2) AS n FROM %1 UNION ALL SELECT MAX(RefNo) FROM %3 WHERE LOC = ?")
                .arg(k.masterTable, k.numberColumn, k.ledgerTable);
        if (left.contains(k.masterTable))
            raiseUpTo(db, QStringLiteral("EmptiedDocuments"), k, sources);
        else if (!emptied.contains(k.masterTable) && emptied.contains(k.ledgerTable))
            raiseUpTo(db, QStringLiteral("EmptiedEntries"), k, sources);
        // Documents saved while the slices emptied their kind stay, and their entries go.
        else if (emptied.contains(k.ledgerTable))
            raiseUpTo(db, QStringLiteral("EmptiedEntries"), k,
                      QStringLiteral("SELECT MAX(%2) AS n FROM %1 WHERE EXISTS (SELECT 1 FROM %3 WHERE LOC = ?)")
                          .arg(k.masterTable, k.numberColumn, k.ledgerTable));
    }
}

// The highest number of the kind that documents or ledger entries hold, or emptied before.
QVariant highestNumber(Database& db, const TradeKind& k) {
    return db.scalar(QStringLiteral("SELECT MAX(n) FROM (SELECT MAX(%2) AS n FROM %1 UNION ALL SELECT MAX(RefNo) FROM "
                                    "%3 WHERE LOC = ? UNION ALL SELECT MAX(UpTo) FROM EmptiedDocuments WHERE "
                                    "MasterTable = ?) t")
                         .arg(k.masterTable, k.numberColumn, k.ledgerTable),
                     {int(k.ledgerLoc), k.masterTable});
}

// Whether every document of the kind goes, also those saved while the job runs: rows that
// stay would otherwise refer to its emptied party or devices.
bool takesEveryDocument(const TradeKind& k, const QStringList& emptied) {
    return emptied.contains(QStringLiteral("Devices")) || emptied.contains(k.partyTable);
}

// The last step of a job, after the slices of each kind's documents.
constexpr int kRestStep = 99;

int choiceBits(const EmptyingChoice& c) {
    int bits = 0;
    for (size_t i = 0; i < kGroups.size(); ++i)
        if (c.*(kGroups[i].flag))
            bits |= 1 << i;
    return bits;
}

EmptyingChoice choiceOfBits(int bits) {
    EmptyingChoice c;
    for (size_t i = 0; i < kGroups.size(); ++i)
        c.*(kGroups[i].flag) = (bits & (1 << i)) != 0;
    return c;
}

void refuseWhatStaysInUse(Database& db, const EmptyingChoice& c) {
    const QString refusal = emptyingRefusal(db, c);
    if (!refusal.isEmpty())
        throw DbError(refusal.toStdString());
}

} // namespace

EmptyingChoice withFamilies(const EmptyingChoice& choice) {
    EmptyingChoice c = choice;
    if (c.customer)
        c.saleRecord = c.customerAccounts = true;
    if (c.supplier)
        c.purchaseRecord = c.supplierAccounts = true;
    if (c.devices)
        c.saleRecord = c.purchaseRecord = true;
    if (c.otherTables)
        c.bankRecord = c.expenses = c.company = true;
    return c;
}

QStringList emptiedGroups(const EmptyingChoice& choice) {
    const EmptyingChoice c = withFamilies(choice);
    QStringList captions;
    for (const Group& g : kGroups)
        if (c.*(g.flag))
            captions << QString::fromLatin1(g.caption);
    return captions;
}

QStringList emptyingSteps(const EmptyingChoice& choice) {
    const EmptyingChoice c = withFamilies(choice);
    QStringList tables;
    for (Flag flag : kDeletionOrder)
        if (c.*flag)
            tables << groupTables(flag);
    return tables;
}

QString emptyingRefusal(Database& db, const EmptyingChoice& choice) {
    const EmptyingChoice c = withFamilies(choice);
    if (c.devices) {
        QStringList toTick;
        for (const DocumentGroup& d : kDocumentGroups) {
            const QString caption = QString::fromLatin1(groupOf(d.group).caption);
            if (!(c.*(d.group)) && !toTick.contains(caption) &&
                count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(tradeKind(d.type).lineTable)) > 0)
                toTick << QLatin1Char('"') + caption + QLatin1Char('"');
        }
        if (!toTick.isEmpty())
            return QStringLiteral("Devices cannot be emptied while documents refer to them. Tick %1 too.")
                .arg(toTick.join(QStringLiteral(" and ")));
    }
    if (c.company && !c.devices &&
        count(db, QStringLiteral("SELECT COUNT(*) FROM Devices WHERE CMP IN (SELECT CMP FROM Company)")) +
                count(db, QStringLiteral("SELECT COUNT(*) FROM DevModels WHERE Cmp IN (SELECT CMP FROM Company)")) >
            0)
        return QStringLiteral("Companies cannot be emptied while devices or models refer to them. "
                              "Tick \"Devices\" too.");
    return {};
}

bool startEmptying(Database& db, const EmptyingChoice& choice) {
    const EmptyingChoice c = withFamilies(choice);
    if (!any(c))
        return false;
    Transaction tx(db);
    if (pendingEmptying(db))
        throw DbError("An emptying started before is not finished yet. Press \"Proceed\" to finish it first.");
    // Checked under the write lock: another workstation may have posted meanwhile.
    refuseWhatStaysInUse(db, c);
    recordAudit(db, {AuditAction::emptied,
                     QStringLiteral("Database"),
                     {},
                     {},
                     auditJson(QJsonObject{{QStringLiteral("emptied"), QJsonArray::fromStringList(emptiedGroups(c))},
                                           {QStringLiteral("copy"), choice.copyName}})});
    const QStringList emptied = emptyingSteps(c);
    const int bits = choiceBits(c);
    for (size_t step = 0; step < kDocumentGroups.size(); ++step) {
        const TradeKind& k = tradeKind(kDocumentGroups[step].type);
        if (!emptied.contains(k.masterTable))
            continue;
        const QVariant upTo = highestNumber(db, k);
        if (upTo.isValid() && !upTo.isNull())
            db.run(QStringLiteral(
                       "INSERT INTO EmptyingJob (Step, MasterTable, Choice, UpTo, Done) VALUES (?, ?, ?, ?, 0)"),
                   {qint64(step), k.masterTable, bits, upTo.toLongLong()});
    }
    db.run(QStringLiteral("INSERT INTO EmptyingJob (Step, MasterTable, Choice, UpTo, Done) VALUES (?, '', ?, 1, 0)"),
           {kRestStep, bits});
    tx.commit();
    return true;
}

QString finishEmptying(Database& db) {
    Transaction tx(db);
    const std::optional<EmptyingChoice> pending = pendingEmptying(db);
    if (!pending) {
        tx.commit();
        return {};
    }
    const EmptyingChoice& c = *pending;
    // What a workstation saved while the slices ran may stop the rest: the job ends with what
    // its slices emptied, each of which left the books agreeing.
    if (const QString refusal = emptyingRefusal(db, c); !refusal.isEmpty()) {
        db.run(QStringLiteral("DELETE FROM EmptyingJob"));
        tx.commit();
        return refusal;
    }
    // The slices emptied each kind's documents up to its number; those saved since stay
    // unless their party or devices go now.
    const QStringList emptied = emptyingSteps(c);
    QStringList left = emptied;
    for (const DocumentGroup& d : kDocumentGroups) {
        const TradeKind& k = tradeKind(d.type);
        if (!takesEveryDocument(k, emptied))
            left.removeAll(k.lineTable), left.removeAll(k.masterTable);
    }
    recordEmptiedNumbers(db, c, left);
    // Emptied devices take their opening quantities with them.
    const bool stockMoved = c.devices || carryStockIntoOpening(db, left);
    for (const QString& table : left)
        db.exec(QStringLiteral("DELETE FROM ") + table);
    // Settles the notes the deletes left; every quantity stays what the shelf holds.
    if (c.devices)
        recountStock(db);
    else if (stockMoved)
        recountChangedStock(db);
    // An emptied ledger leaves its parties owing nothing.
    if (c.customerAccounts && !c.customer)
        db.exec(QStringLiteral("UPDATE Customer SET Balance = 0"));
    if (c.supplierAccounts && !c.supplier)
        db.exec(QStringLiteral("UPDATE Supplier SET Balance = 0"));
    db.run(QStringLiteral("DELETE FROM EmptyingJob"));
    tx.commit();
    return {};
}

std::optional<EmptyingChoice> pendingEmptying(Database& db) {
    const QVariant bits = db.scalar(QStringLiteral("SELECT Choice FROM EmptyingJob ORDER BY Step LIMIT 1"));
    if (!bits.isValid() || bits.isNull())
        return std::nullopt;
    return choiceOfBits(bits.toInt());
}

void emptyDatabase(Database& db, const EmptyingChoice& choice) {
    if (!startEmptying(db, choice))
        return;
    finishPendingEmptying(db);
}

bool isAdminPassword(Database& db, const QString& typed) {
    const QVariant stored = db.scalar(QStringLiteral("SELECT Vallu2 FROM Info WHERE nbr = 9"));
    if (stored.isNull() || stored.toString().isEmpty())
        return false;
    return verifyPassword(stored.toString(), typed);
}

} // namespace velkor
