#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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

// Empties the groups (families included): documents with their lines, banks with their
// entries, expense heads with their expenses, devices with their models, opening quantities
// and pending lines, and zeroes the balances of emptied ledgers. Quantities on hand stay:
// what the emptied lines gave a device becomes part of its opening quantity. The highest
// number of each kind of document emptied is kept (EmptiedDocuments). Runs as a job of short
// transactions (startEmptying, then EmptyingRun to its end); throws DbError with the refusal
// when rows that stay would refer to deleted ones, or when a job is already under way.
void emptyDatabase(Database& db, const EmptyingChoice& choice);

// The emptying job starts here: under the write lock it checks the refusal and notes its
// steps in EmptyingJob. The documents of each kind emptied are those numbered up to the
// highest number held when it starts; what workstations save while it runs stays, unless
// its party or its devices are emptied too. False when nothing is ticked.
bool startEmptying(Database& db, const EmptyingChoice& choice);

// The job ends here, as its last transaction, once every kind's documents up to its number
// are emptied: the refusal checked again, the tables with no slices of their own emptied
// whole, the documents saved meanwhile emptied where their party or device goes, the ledger
// balances zeroed, and the job forgotten. When rows saved meanwhile would refer to rows it
// deletes, it deletes nothing more, forgets the job and gives the refusal.
QString finishEmptying(Database& db);

// The groups of the job started and not finished, if there is one.
std::optional<EmptyingChoice> pendingEmptying(Database& db);

// True when `typed` is the administrator password (Info row 9), compared exactly.
bool isAdminPassword(Database& db, const QString& typed);

} // namespace velkor
