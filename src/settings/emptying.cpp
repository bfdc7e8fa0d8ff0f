#include "settings/emptying.h"

#include "data/database.h"
#include "users/password.h"

namespace velkor {

QStringList emptyingSteps(const EmptyingChoice& c) {
    const struct {
        bool ticked;
        const char* table;
    } steps[] = {
        {c.customer, "Customer"},        {c.supplier, "Supplier"},        {c.devices, "DevModels"},
        {c.otherTables, "Bank"},         {c.otherTables, "ExpHead"},      {c.otherTables, "Company"},
        {c.customerAccounts, "CustAcc"}, {c.supplierAccounts, "SuppAcc"}, {c.saleRecord, "InvM"},
        {c.customerAccounts, "InvR"},    {c.purchaseRecord, "PurchM"},    {c.purchaseRecord, "PRetM"},
        {c.bankRecord, "Bank"},          {c.expenses, "ExpHead"},         {c.company, "Company"},
    };
    QStringList tables;
    for (const auto& s : steps)
        if (s.ticked)
            tables << QString::fromLatin1(s.table);
    return tables;
}

void emptyDatabase(Database& db, const EmptyingChoice& choice) {
    const QStringList tables = emptyingSteps(choice);
    if (tables.isEmpty())
        return;
    Transaction tx(db);
    for (const QString& table : tables)
        db.exec(QStringLiteral("DELETE FROM ") + table);
    tx.commit();
}

bool isAdminPassword(Database& db, const QString& typed) {
    const QVariant stored = db.scalar(QStringLiteral("SELECT Vallu2 FROM Info WHERE nbr = 9"));
    if (stored.isNull() || stored.toString().isEmpty())
        return false;
    return verifyPassword(stored.toString(), typed);
}

} // namespace velkor
