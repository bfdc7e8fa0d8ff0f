#include "settings/emptying.h"
#include "audit/audit_trail.h"

#include "data/database.h"
#include "data/trade_model.h"
#include "documents/stock_recount.h"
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
bool carryStockIntoOpening(Database& db, const EmptyingChoice& c) {
    QStringList moved, sums;
    for (const DocumentGroup& d : kDocumentGroups) {
        if (!(c.*(d.group)))
            continue;
        const TradeKind& k = tradeKind(d.type);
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
// half otherwise.
void recordEmptiedNumbers(Database& db, const EmptyingChoice& c) {
    const QStringList emptied = emptyingSteps(c);
    for (const TradeKind& k : tradeKinds()) {
        const QString sources =
            QStringLiteral("SELECT MAX(%2) AS n FROM %1 UNION ALL SELECT MAX(RefNo) FROM %3 WHERE LOC = ?")
                .arg(k.masterTable, k.numberColumn, k.ledgerTable);
        if (emptied.contains(k.masterTable))
            raiseUpTo(db, QStringLiteral("EmptiedDocuments"), k, sources);
        else if (emptied.contains(k.ledgerTable))
            raiseUpTo(db, QStringLiteral("EmptiedEntries"), k, sources);
    }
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

void emptyDatabase(Database& db, const EmptyingChoice& choice) {
    const EmptyingChoice c = withFamilies(choice);
    if (!any(c))
        return;
    Transaction tx(db);
    // Checked under the write lock: another workstation may have posted meanwhile.
    const QString refusal = emptyingRefusal(db, c);
    if (!refusal.isEmpty())
        throw DbError(refusal.toStdString());
    recordAudit(db, {AuditAction::emptied,
                     QStringLiteral("Database"),
                     {},
                     {},
                     auditJson(QJsonObject{{QStringLiteral("emptied"), QJsonArray::fromStringList(emptiedGroups(c))},
                                           {QStringLiteral("copy"), choice.copyName}})});
    recordEmptiedNumbers(db, c);
    // Emptied devices take their opening quantities with them.
    const bool stockMoved = c.devices || carryStockIntoOpening(db, c);
    for (const QString& table : emptyingSteps(c))
        db.exec(QStringLiteral("DELETE FROM ") + table);
    // Settles the notes the deletes left; every quantity stays what the shelf holds.
    if (stockMoved)
        recountStock(db);
    // An emptied ledger leaves its parties owing nothing.
    if (c.customerAccounts && !c.customer)
        db.exec(QStringLiteral("UPDATE Customer SET Balance = 0"));
    if (c.supplierAccounts && !c.supplier)
        db.exec(QStringLiteral("UPDATE Supplier SET Balance = 0"));
    tx.commit();
}

bool isAdminPassword(Database& db, const QString& typed) {
    const QVariant stored = db.scalar(QStringLiteral("SELECT Vallu2 FROM Info WHERE nbr = 9"));
    if (stored.isNull() || stored.toString().isEmpty())
        return false;
    return verifyPassword(stored.toString(), typed);
}

} // namespace velkor
