/*
 * Keeps the bank accounts (Bank) and their deposit and withdrawal rows (BStat) in the database,
 * and builds the SQL the bank window lists, prints and exports. Each write runs in a Transaction
 * that is committed only at its end. Every change to BStat ends either in rebuildBanks or in a
 * balance computed from lastBankBalance, so each row's Bal stays its bank's running total in
 * statement order. Statement order and its reverse are the two shared ORDER BY strings. Entry
 * writes also record before and after images in the audit trail, and the listing functions only
 * return SQL, with binds where a bank or period is needed.
 */
#include "accounts/bank_ledger.h"

#include "audit/audit_trail.h"
#include "data/database.h"
#include "data/query_ops.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

namespace velkor {

void saveBank(Database& db, const BankAccount& bank) {
    Transaction tx(db);
    // A code with no row is inserted, and any other count updates the stored row in place, so
    // saving twice with one code leaves one row.
    if (rowCount(db, QStringLiteral("Bank"), QStringLiteral("BID = ?"), {bank.bid}) == 0)
        db.run(QStringLiteral("INSERT INTO Bank (BID, Name, AccNo, PhNo, AcTitle) VALUES (?, ?, ?, ?, ?)"),
               {bank.bid, bank.name, bank.accNo, bank.phNo, bank.acTitle});
    else
        db.run(QStringLiteral("UPDATE Bank SET Name = ?, AccNo = ?, PhNo = ?, AcTitle = ? WHERE BID = ?"),
               {bank.name, bank.accNo, bank.phNo, bank.acTitle, bank.bid});
    tx.commit();
}

bool bankExists(Database& db, qint64 bid) {
    return rowCount(db, QStringLiteral("Bank"), QStringLiteral("BID = ?"), {bid}) > 0;
}

bool bankHasEntries(Database& db, qint64 bid) {
    return rowCount(db, QStringLiteral("BStat"), QStringLiteral("BID = ?"), {bid}) > 0;
}

// Existence is checked before entries, so an unknown code reports Missing even if BStat rows carry
// it. Both early returns leave tx uncommitted before anything has been written.
BankDeletion deleteBank(Database& db, qint64 bid) {
    Transaction tx(db);
    if (!bankExists(db, bid))
        return BankDeletion::Missing;
    if (bankHasEntries(db, bid))
        return BankDeletion::HasEntries;
    db.run(QStringLiteral("DELETE FROM Bank WHERE BID = ?"), {bid});
    tx.commit();
    return BankDeletion::Deleted;
}

namespace {

// A bank's statement order: date, then entry number (undated rows of older data first).
const QString kStatementOrder = QStringLiteral("CASE WHEN Dat IS NULL THEN 0 ELSE 1 END, Dat, Nbr");
// The exact reverse of kStatementOrder: dated rows come first, latest date and then highest Nbr,
// so LIMIT 1 picks a bank's last row. An undated row is picked only when the bank has no dated
// row.
const QString kNewestFirst = QStringLiteral("CASE WHEN Dat IS NULL THEN 0 ELSE 1 END DESC, Dat DESC, Nbr DESC");

// True when the bank has a row after (date, nbr) in statement order.
bool hasLaterRows(Database& db, qint64 bid, const QDate& date, qint64 nbr) {
    // Only date and Nbr decide. A row on the same day with a higher Nbr counts as later, so entry
    // 12 typed onto a day that already holds Nbr 15 reports a later row.
    return rowCount(db, QStringLiteral("BStat"), QStringLiteral("BID = ? AND (Dat > ? OR (Dat = ? AND Nbr > ?))"),
                    {bid, date, date, nbr}) > 0;
}

} // namespace

double lastBankBalance(Database& db, qint64 bid) {
    const QVariant v =
        db.scalar(QStringLiteral("SELECT Bal FROM BStat WHERE BID = ? ORDER BY %1 LIMIT 1").arg(kNewestFirst), {bid});
    // Both "no row" and a NULL Bal give 0.0, so a bank's first entry starts from zero.
    return v.isNull() ? 0.0 : v.toDouble();
}

namespace {

const QString kBankKind = QStringLiteral("Bank");

// An entry as the trail shows it (its balance is derived, and left out).
QString bankEntryJson(Database& db, qint64 bid, qint64 nbr) {
    // Filtering on BID as well as Nbr means a number held by another bank gives no row here.
    return auditRowJson(db,
                        QStringLiteral("SELECT Nbr, BID, Dat, Detail, Deposite, Withdrawal FROM BStat "
                                       "WHERE BID = ? AND Nbr = ?"),
                        {bid, nbr});
}

// Unlike the other BStat checks, this one ignores BID. Nbr is treated as unique across all banks,
// matching rebuildBanks, which updates by Nbr alone.
bool numberTaken(Database& db, qint64 nbr) {
    return rowCount(db, QStringLiteral("BStat"), QStringLiteral("Nbr = ?"), {nbr}) > 0;
}

} // namespace

qint64 saveBankEntry(Database& db, EntryKind kind, const BankEntry& entry, bool fresh) {
    const bool deposit = kind == EntryKind::Deposit;
    const double depositAmount = deposit ? entry.amount : 0.0;
    const double withdrawalAmount = deposit ? 0.0 : entry.amount;

    Transaction tx(db);
    qint64 nbr = entry.nbr;
    // A correction needs both a non-fresh save and an existing row of this same bank with that
    // Nbr; anything else is added as a new row.
    const bool correction =
        !fresh && rowCount(db, QStringLiteral("BStat"), QStringLiteral("BID = ? AND Nbr = ?"), {entry.bid, nbr}) > 0;
    // The before image is read ahead of the update, so the audit keeps the old detail and amounts;
    // for an addition it stays empty.
    const QString before = correction ? bankEntryJson(db, entry.bid, nbr) : QString();
    if (correction) {
        db.run(QStringLiteral("UPDATE BStat SET Detail = ?, Deposite = ?, Withdrawal = ? WHERE BID = ? AND Nbr = ?"),
               {entry.detail, depositAmount, withdrawalAmount, entry.bid, nbr});
        // The date is not rewritten, so the row keeps its place in statement order. Every later
        // balance of the bank still shifts by the change in amount and has to be recomputed.
        rebuildBankBalances(db, entry.bid);
    } else {
        // A non-fresh, positive Nbr that numberTaken finds must belong to another bank, since a
        // row of this bank would have made a correction. A number of 0 or less also draws the next
        // free one.
        if (fresh || nbr <= 0 || numberTaken(db, nbr))
            nbr = nextNumber(db, QStringLiteral("BStat"), QStringLiteral("Nbr"));
        // This is right only when the new row lands last in the bank's order: after a last balance
        // of 500, a withdrawal of 120 stores 380. In any other case the rebuild below replaces it.
        const double balance = lastBankBalance(db, entry.bid) + depositAmount - withdrawalAmount;
        db.run(QStringLiteral("INSERT INTO BStat (Nbr, BID, Dat, Detail, Deposite, Withdrawal, Bal) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {nbr, entry.bid, entry.date, entry.detail, depositAmount, withdrawalAmount, balance});
        // A back-dated entry (or a typed number below the day's last) lands inside the bank's
        // order: the rows after it move.
        if (hasLaterRows(db, entry.bid, entry.date, nbr))
            rebuildBankBalances(db, entry.bid);
    }
    // The after image is read once all writes are done, so it shows the stored row under its final
    // Nbr.
    recordAudit(db, {correction ? AuditAction::entryCorrected : AuditAction::entryAdded, kBankKind, nbr, before,
                     bankEntryJson(db, entry.bid, nbr)});
    tx.commit();
    // This can differ from entry.nbr when a new number was drawn, so callers should use the
    // returned value.
    return nbr;
}

void deleteBankEntry(Database& db, qint64 bid, qint64 nbr) {
    Transaction tx(db);
    // An empty image is taken to mean there is no such row, so nothing is audited; the delete and
    // the rebuild still run.
    const QString before = bankEntryJson(db, bid, nbr);
    if (!before.isEmpty())
        recordAudit(db, {AuditAction::entryDeleted, kBankKind, nbr, before, {}});
    db.run(QStringLiteral("DELETE FROM BStat WHERE BID = ? AND Nbr = ?"), {bid, nbr});
    // Every row after the deleted one still counts its amount in Bal, so the whole bank is
    // recomputed.
    rebuildBankBalances(db, bid);
    tx.commit();
}

namespace {

// `where` is spliced in ahead of ORDER BY and `binds` fill its placeholders; an empty `where`
// covers every bank. The inner join reads only rows whose BID exists in Bank.
void rebuildBanks(Database& db, const QString& where, const QVariantList& binds) {
    struct Change {
        qint64 nbr;
        double bal;
    };
    Transaction tx(db);
    // Changes are gathered while reading and written only after the query's block has ended, so
    // the result set is finished before BStat is updated.
    std::vector<Change> changes;
    {
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT BStat.BID AS BID, BStat.Nbr AS Nbr, COALESCE(BStat.Deposite, 0) AS Deposite, "
                           "COALESCE(BStat.Withdrawal, 0) AS Withdrawal, BStat.Bal AS Bal "
                           "FROM BStat INNER JOIN Bank ON Bank.BID = BStat.BID %1 ORDER BY BStat.BID, %2")
                .arg(where, kStatementOrder),
            binds);
        // Column positions are looked up once, by alias, rather than on every row.
        const QSqlRecord rec = q.record();
        const int bidCol = rec.indexOf(QStringLiteral("BID"));
        const int nbrCol = rec.indexOf(QStringLiteral("Nbr"));
        const int depositCol = rec.indexOf(QStringLiteral("Deposite"));
        const int withdrawalCol = rec.indexOf(QStringLiteral("Withdrawal"));
        const int balCol = rec.indexOf(QStringLiteral("Bal"));
        qint64 bank = 0;
        bool first = true;
        double running = 0;
        while (q.next()) {
            const qint64 bid = q.value(bidCol).toLongLong();
            // Rows arrive grouped by BID, so the running sum restarts at 0 for each bank. For
            // example, a deposit of 100 then a withdrawal of 30 give 100 and 70, and the next
            // bank's first deposit of 50 gives 50.
            if (first || bid != bank) {
                bank = bid;
                first = false;
                running = 0;
            }
            // NULL amounts already read as 0 through COALESCE in the select.
            running += q.value(depositCol).toDouble() - q.value(withdrawalCol).toDouble();
            const QVariant stored = q.value(balCol);
            // Rows already right are left alone: the result equals rewriting them all.
            if (stored.isNull() || stored.toDouble() != running)
                changes.push_back({q.value(nbrCol).toLongLong(), running});
        }
    }
    // Rows are updated by Nbr alone, relying on each Nbr naming one row across all banks.
    for (const Change& c : changes)
        db.run(QStringLiteral("UPDATE BStat SET Bal = ? WHERE Nbr = ?"), {c.bal, c.nbr});
    tx.commit();
}

} // namespace

void rebuildBankBalances(Database& db) {
    // An empty condition adds no WHERE, so every bank is rebuilt.
    rebuildBanks(db, QString(), {});
}

void rebuildBankBalances(Database& db, qint64 bid) {
    rebuildBanks(db, QStringLiteral("WHERE BStat.BID = ?"), {bid});
}

QString bankListStatement() {
    // Bal here is summed from Deposite and Withdrawal, not read from the stored Bal. The LEFT JOIN
    // keeps banks that have no rows, and these show 0 through COALESCE.
    return QStringLiteral(
        "SELECT Bank.BID AS \"BID\", Bank.Name AS \"Name\", Bank.AccNo AS \"AccNo\", Bank.AcTitle AS \"AcTitle\", "
        "Bank.PhNo AS \"PhNo\", COALESCE(SUM(BStat.Deposite), 0) - COALESCE(SUM(BStat.Withdrawal), 0) AS \"Bal\" "
        "FROM Bank LEFT JOIN BStat ON BStat.BID = Bank.BID "
        "GROUP BY Bank.BID, Bank.Name, Bank.AccNo, Bank.AcTitle, Bank.PhNo ORDER BY Bank.BID");
}

QString bankReportStatement() {
    return QStringLiteral("SELECT Bank.BID, Bank.Name, Bank.AccNo, Bank.PhNo, "
                          "COALESCE(SUM(BStat.Deposite), 0) - COALESCE(SUM(BStat.Withdrawal), 0) AS Bal, Bank.AcTitle "
                          "FROM Bank LEFT JOIN BStat ON BStat.BID = Bank.BID "
                          "GROUP BY Bank.BID, Bank.Name, Bank.AccNo, Bank.PhNo, Bank.AcTitle ORDER BY Bank.BID");
}

BoundStatement entryListStatement(EntryKind kind, qint64 bid) {
    // saveBankEntry stores 0 in the other column, so a positive Deposite marks a deposit and a
    // positive Withdrawal marks a withdrawal. Balance is the stored Bal.
    if (kind == EntryKind::Deposit)
        return {
            QStringLiteral("SELECT Nbr AS \"Nbr\", Dat AS \"Dated\", Detail AS \"Detail\", Deposite AS \"Deposite\", "
                           "Bal AS \"Balance\" FROM BStat "
                           "WHERE BID = ? AND Deposite > 0 ORDER BY ") +
                kStatementOrder,
            {bid}};
    return {
        QStringLiteral("SELECT Nbr AS \"Nbr\", Dat AS \"Dated\", Detail AS \"Detail\", Withdrawal AS \"Withdrawal\", "
                       "Bal AS \"Balance\" FROM BStat "
                       "WHERE BID = ? AND Withdrawal > 0 ORDER BY ") +
            kStatementOrder,
        {bid}};
}

BoundStatement bankStatement(StatementType type, qint64 bid, const QDate& from, const QDate& to) {
    // Both ends of the period are inclusive. Undated rows fall outside every period, because a
    // comparison with NULL is never true.
    QString sql =
        QStringLiteral("SELECT Nbr AS \"Nbr\", Dat AS \"Dated\", Detail AS \"Det\", Deposite AS \"Deposite\", "
                       "Withdrawal AS \"withdrawal\", Bal AS \"Balance\" "
                       "FROM BStat WHERE BID = ? AND Dat >= ? AND Dat <= ?");
    // All adds no filter; the other two keep only rows with a positive amount in their own column.
    if (type == StatementType::Deposits)
        sql += QStringLiteral(" AND Deposite > 0");
    if (type == StatementType::Withdrawals)
        sql += QStringLiteral(" AND Withdrawal > 0");
    sql += QStringLiteral(" ORDER BY ") + kStatementOrder;
    return {sql, {bid, from, to}};
}

QString statementPeriodText(const QDate& from, const QDate& to, StatementType type) {
    QString typeText;
    // The switch has no default, so a value outside the enum leaves typeText empty.
    switch (type) {
    case StatementType::All: typeText = QStringLiteral("All Type Transactions"); break;
    case StatementType::Deposits: typeText = QStringLiteral("Deposite"); break;
    case StatementType::Withdrawals: typeText = QStringLiteral("Withdrawal"); break;
    }
    const QString f = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("From : ") + from.toString(f) + QStringLiteral("   To :") + to.toString(f) +
           QStringLiteral(",   Type : ") + typeText;
}

QString openingBalanceText(Database& db, qint64 bid, const QDate& from) {
    // The balance just before the first day: the last row before it in statement order.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT Bal FROM BStat WHERE BID = ? AND (Dat < ? OR Dat IS NULL) ORDER BY %1 LIMIT 1")
                    .arg(kNewestFirst),
                {bid, from});
    // Undated rows count as before the period, just as they come first in kStatementOrder, but the
    // latest dated row before `from` wins whenever there is one.
    if (q.next())
        return QStringLiteral("Opening Balance : ") + cellText(q.value(QStringLiteral("Bal")));
    // Reached when the bank has no row before the period; the text then has two spaces before the
    // 0.
    return QStringLiteral("Opening Balance :  0");
}

} // namespace velkor
