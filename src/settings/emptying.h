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
    QString copyName; // the copy made just before, named in the trail
};

// The choice with every group its ticked groups cannot stay without: a party takes its
// documents and ledger, devices take the documents that move them, "Other Tables" takes
// banks, expenses and companies.
EmptyingChoice withFamilies(const EmptyingChoice& choice);
// The captions of the groups a choice empties (families included), in the window's order.
QStringList emptiedGroups(const EmptyingChoice& choice);
// The tables emptied, children before the rows they belong to (families included).
QStringList emptyingSteps(const EmptyingChoice& choice);

// Why the choice cannot be carried out (rows that stay would refer to rows it deletes), or
// empty when it can.
QString emptyingRefusal(Database& db, const EmptyingChoice& choice);

// Empties the groups as one change, or nothing: every group with its family (document
// headers with their lines, banks with their entries, expense heads with their expenses,
// devices with their models, opening quantities and pending lines), and zeroes the balances
// of emptied ledgers. Quantities on hand stay: what the emptied lines gave a device becomes
// part of its opening quantity. The highest number of each kind of document emptied is kept
// (EmptiedDocuments). Throws DbError with the refusal when rows that stay would refer to
// deleted ones.
void emptyDatabase(Database& db, const EmptyingChoice& choice);

// True when `typed` is the administrator password (Info row 9), compared exactly.
bool isAdminPassword(Database& db, const QString& typed);

} // namespace velkor
