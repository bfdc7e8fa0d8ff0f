#pragma once

#include "accounts/bank_ledger.h"
#include "data/number_rule.h"

#include <QDate>
#include <QString>

namespace velkor {

class Database;

// One expense (a row of Expenses); it keeps the head's name as it was when saved.
struct Expense {
    qint64 sno = 0;
    QDate date;
    qint64 head = 0;
    QString headName;
    QString details;
    double amount = 0;
};

// Stores an expense in one transaction and returns its SNO. `fresh`: the number shown
// was only a forecast, so the expense takes the next SNO under the write lock; otherwise
// the row with that SNO is rewritten (or added when it is missing). An added row is marked
// with the workstation it was entered on.
qint64 saveExpense(Database& db, const Expense& expense, bool fresh, const QString& workstation = {});
// Deletes the expense; false when there was no such row.
bool deleteExpense(Database& db, qint64 sno);
bool expenseExists(Database& db, qint64 sno);

// The entry page's list from a date on (SNO, Dated, HD, Name, Details, Amount) and its amounts.
BoundStatement expenseListFrom(const QDate& from);
BoundStatement expenseAmountsFrom(const QDate& from);

// The search page's list and its amounts: every condition is optional.
struct ExpenseSearch {
    bool byDate = false;
    QDate from;
    QDate to;
    bool byHead = false;
    qint64 head = 0;
};
BoundStatement expenseSearchList(const ExpenseSearch& search);
BoundStatement expenseSearchAmounts(const ExpenseSearch& search);

// Expense heads. A head code is a whole number from 1 on, within the code rule.
constexpr qint64 kLargestHeadCode = kMaxCode;
bool headExists(Database& db, qint64 code);
void addHead(Database& db, qint64 code, const QString& name);
// Changes a head's code and name (rows already saved keep their copy of the name). The
// code stays while expenses use it, so none is left under a code no head has.
enum class HeadChange { CodeInUse, Changed };
HeadChange changeHead(Database& db, qint64 code, qint64 newCode, const QString& name);
enum class HeadDeletion { InUse, Deleted };
// Deletes a head that no expense uses; the check and the deletion are one transaction.
HeadDeletion deleteHead(Database& db, qint64 code);

} // namespace velkor
