#pragma once

#include "data/user_error.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace velkor {

class Database;

// One figure or link of the books that is not what the raw rows say.
struct BookDifference {
    QString table;    // where it stands: "Devices", "CustAcc", a document table ...
    QString key;      // which row and column: "RNDT=AB12 Qty", "CID=12 SNO=3 Balance"
    QString stored;   // what the row holds ("none" for a missing row)
    QString computed; // what the raw rows give, or what the link needs

    // A figure derived from other rows (a quantity, a running balance, a balance, a serial, a
    // settled amount): the repair writes `computed` back with this statement. Broken links
    // have none and are only listed.
    QString repairSql;
    QVariantList repairBinds;
    bool derived() const { return !repairSql.isEmpty(); }

    // "Devices RNDT=AB12 Qty: stored -1, computed 0"
    QString line() const;
};

// Recomputes from the raw rows, without reading any stored total: every device's quantity
// (carried-over opening plus purchases and sale returns less sales and purchase returns), every
// customer's and supplier's entries (order, serials, running balances with halves to even,
// counter parties settled at zero) and balance, every bank's running balances, and the links
// between documents, lines, ledger entries, parties, devices and pending lines. Each
// difference goes to `found` as it is met; the rows are read as streams, so the memory
// follows the number of devices and parties, not the history. Reads under the shop's lock
// (one consistent state, no save half seen).
void checkBooks(Database& db, const std::function<void(const BookDifference&)>& found);
std::vector<BookDifference> checkBooks(Database& db);

struct RepairOutcome {
    QString copyPath;                      // the copy made before anything was changed
    int repaired = 0;                      // derived figures rewritten
    std::vector<BookDifference> remaining; // what the check still finds after the repair
};

// A copy that must exist before the books are repaired could not be made.
class RepairRefused : public UserError {
public:
    explicit RepairRefused(const std::string& text) : UserError(text, QStringLiteral("Check the Books")) {}
};

// Makes a copy of its own in `copyFolder` first (RepairRefused when it cannot), then in one
// transaction writes the computed value of every derived figure the check finds, and checks
// again. Broken links are never deleted: they stay in `remaining` for the administrator.
RepairOutcome repairBooks(Database& db, const QString& copyFolder);

// Where a repair's copy goes: the shop's copy location when one is set, else a folder
// "Copies" beside a SQLite shop file; empty when neither can be named.
QString repairCopyFolder(Database& db);

} // namespace velkor
