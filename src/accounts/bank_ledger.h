#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace velkor {

class Database;

// A statement with its bound values.
struct BoundStatement {
    QString sql;
    QVariantList binds;
};

// One bank account (a row of Bank).
struct BankAccount {
    qint64 bid = 0;
    QString name;
    QString accNo;
    QString phNo;
    QString acTitle;
};

// Adds the bank, or rewrites it when its code is already stored. One transaction.
void saveBank(Database& db, const BankAccount& bank);

enum class BankDeletion { Missing, HasEntries, Deleted };
// Deletes a bank that has no statement rows; the check and the deletion are one transaction.
BankDeletion deleteBank(Database& db, qint64 bid);

bool bankExists(Database& db, qint64 bid);

enum class EntryKind { Deposit, Withdrawal };

// A deposit or a withdrawal (a row of BStat). Amounts are positive.
struct BankEntry {
    qint64 nbr = 0;
    qint64 bid = 0;
    QDate date;
    QString detail;
    double amount = 0;
};

// Stores a deposit or withdrawal in one transaction and returns the Nbr it has.
// `fresh`: the number shown was only a forecast, so the entry takes the next free Nbr
// under the write lock (two workstations never share one). Otherwise the bank's row with
// that Nbr is corrected (detail and amount; its date stays) and every balance is rebuilt;
// when there is no such row it is added under that Nbr, or the next free one when another
// bank holds it. A new row's balance is the bank's last balance, read inside the
// transaction, plus or minus the amount.
qint64 saveBankEntry(Database& db, EntryKind kind, const BankEntry& entry, bool fresh);

// Deletes the bank's row with that Nbr and rebuilds the balances, in one transaction.
void deleteBankEntry(Database& db, qint64 bid, qint64 nbr);

// Bal of the bank's last row in statement order (date, then Nbr); 0 when it has none.
double lastBankBalance(Database& db, qint64 bid);
// True when the bank has at least one statement row.
bool bankHasEntries(Database& db, qint64 bid);

// RebuildBankBalances: every row of every bank gets the running sum of Deposite minus
// Withdrawal over its bank's rows in statement order (date, then Nbr), accumulated in
// double precision (exact for whole amounts up to 2^53). Joins an outer transaction,
// else runs in its own.
void rebuildBankBalances(Database& db);
// The same for one bank's rows.
void rebuildBankBalances(Database& db, qint64 bid);

// The bank list (BID, Name, AccNo, AcTitle, PhNo, Bal), Bal being deposits less withdrawals.
QString bankListStatement();
// The same for the printed list, in its binding order (BID, Name, AccNo, PhNo, Bal, AcTitle).
QString bankReportStatement();
// One bank's deposits or withdrawals (Nbr, Dated, Detail, amount, Balance); binds the bank.
BoundStatement entryListStatement(EntryKind kind, qint64 bid);

enum class StatementType { All, Deposits, Withdrawals };

// The statement of one bank over a period (Nbr, Dated, Det, Deposite, withdrawal, Balance).
BoundStatement bankStatement(StatementType type, qint64 bid, const QDate& from, const QDate& to);
// "From : dd/MM/yyyy   To :dd/MM/yyyy,   Type : ..."
QString statementPeriodText(const QDate& from, const QDate& to, StatementType type);
// "Opening Balance : " + the balance just before `from` (the Bal of the bank's last row
// dated before it, in statement order), or "Opening Balance :  0" when there is none.
QString openingBalanceText(Database& db, qint64 bid, const QDate& from);

} // namespace velkor
