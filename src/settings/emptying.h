#pragma once

#include <QString>
#include <QStringList>

namespace velkor {

class Database;

// The boxes of the emptying window, as ticked when "Proceed" is pressed.
struct EmptyingChoice {
    bool customer = false;
    bool supplier = false;
    bool devices = false;
    bool otherTables = false;
    bool saleRecord = false;
    bool purchaseRecord = false;
    bool customerAccounts = false;
    bool supplierAccounts = false;
    bool bankRecord = false;
    bool expenses = false;
    bool company = false;
};

// The tables emptied, in the order they are emptied (a table may come twice).
QStringList emptyingSteps(const EmptyingChoice& choice);
// Empties them as one change: every ticked group is emptied, or none.
void emptyDatabase(Database& db, const EmptyingChoice& choice);

// True when `typed` is the administrator password (Info row 9), compared exactly.
bool isAdminPassword(Database& db, const QString& typed);

} // namespace velkor
