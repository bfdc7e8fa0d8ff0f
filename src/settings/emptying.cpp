#include "settings/emptying.h"

#include "data/database.h"
#include "documents/stock_recount.h"
#include "users/password.h"

#include <array>

namespace velkor {

namespace {

using Flag = bool EmptyingChoice::*;

// The window's groups in its order, with what each empties (children first).
struct Group {
    Flag flag;
    const char* caption;
    std::array<const char*, 7> tables;
};
constexpr std::array<Group, 11> kGroups{{
    {&EmptyingChoice::customer, "Customer", {"Customer"}},
    {&EmptyingChoice::supplier, "Supplier", {"Supplier"}},
    {&EmptyingChoice::devices,
     "Devices",
     {"TempInv", "TempSR", "TempPurch", "TempPR", "Devices", "DevNames", "DevModels"}},
    {&EmptyingChoice::saleRecord, "Sale Record", {"Invoice", "InvM"}},
    {&EmptyingChoice::purchaseRecord, "Purchase Record", {"Purchase", "PurchM", "PReturn", "PRetM"}},
    {&EmptyingChoice::customerAccounts, "Customer Accounts", {"CustAcc", "InvoiceR", "InvR"}},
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

// Document lines: the devices they move, and the group that empties them.
struct LineTable {
    const char* table;
    Flag group;
};
constexpr std::array<LineTable, 4> kLineTables{{{"Invoice", &EmptyingChoice::saleRecord},
                                                {"InvoiceR", &EmptyingChoice::customerAccounts},
                                                {"Purchase", &EmptyingChoice::purchaseRecord},
                                                {"PReturn", &EmptyingChoice::purchaseRecord}}};

qint64 count(Database& db, const QString& sql) {
    return db.scalar(sql).toLongLong();
}

bool any(const EmptyingChoice& c) {
    for (const Group& g : kGroups)
        if (c.*(g.flag))
            return true;
    return false;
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
            for (const char* t : groupOf(flag).tables)
                if (t)
                    tables << QString::fromLatin1(t);
    return tables;
}

QString emptyingRefusal(Database& db, const EmptyingChoice& choice) {
    const EmptyingChoice c = withFamilies(choice);
    if (c.devices) {
        QStringList toTick;
        for (const LineTable& l : kLineTables) {
            const QString caption = QString::fromLatin1(groupOf(l.group).caption);
            if (!(c.*(l.group)) && !toTick.contains(caption) &&
                count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(l.table))) > 0)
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
    // Devices that emptied documents moved hold what those documents gave them; they are
    // counted again from the documents that stay (none left: nothing in stock).
    bool linesGone = false;
    if (!c.devices)
        for (const LineTable& l : kLineTables)
            if (c.*(l.group)) {
                db.exec(QStringLiteral("UPDATE Devices SET Qty = 0 WHERE RNDT IN (SELECT Rndt FROM %1)")
                            .arg(QString::fromLatin1(l.table)));
                linesGone = true;
            }
    for (const QString& table : emptyingSteps(c))
        db.exec(QStringLiteral("DELETE FROM ") + table);
    if (linesGone)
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
