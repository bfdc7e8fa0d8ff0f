/*
 * Stores, deletes and lists rows of the Expenses table, and keeps the ExpHead table of heads. Each
 * write runs in a Transaction that is committed only at its end, so an early return leaves it
 * uncommitted. Saving or deleting an expense also records an audit entry that holds the row as
 * JSON before and after. The list and amount builders return SQL with its binds for callers to
 * run. The two search builders share one condition builder, so a list and its total always use the
 * same filters.
 */
#include "accounts/expense_book.h"

#include "audit/audit_trail.h"
#include "data/database.h"
#include "data/query_ops.h"

namespace velkor {

namespace {

const QString kExpensesKind = QStringLiteral("Expenses");

// Reads one expense row as audit JSON. saveExpense and deleteExpense take an empty result to mean
// that no row has that SNO.
QString expenseJson(Database& db, qint64 sno) {
    return auditRowJson(
        db, QStringLiteral("SELECT SNO, Dat, EHead, HName, Details, Amount FROM Expenses WHERE SNO = ?"), {sno});
}

} // namespace

bool expenseExists(Database& db, qint64 sno) {
    return rowCount(db, QStringLiteral("Expenses"), QStringLiteral("SNO = ?"), {sno}) > 0;
}

qint64 saveExpense(Database& db, const Expense& e, bool fresh, const QString& workstation) {
    Transaction tx(db);
    qint64 sno = e.sno;
    // A fresh save, or one without a positive SNO, takes the next number inside the transaction
    // instead of the number that was shown.
    if (fresh || sno <= 0)
        sno = nextNumber(db, QStringLiteral("Expenses"), QStringLiteral("SNO"));
    // A fresh save skips the lookup, so `before` is empty and the row is inserted. A non-fresh
    // save whose SNO has no row also gets an empty `before`, so it is inserted under that SNO.
    const QString before = fresh ? QString() : expenseJson(db, sno);
    if (!before.isEmpty())
        db.run(
            QStringLiteral("UPDATE Expenses SET Dat = ?, EHead = ?, HName = ?, Details = ?, Amount = ? WHERE SNO = ?"),
            {e.date, e.head, e.headName, e.details, e.amount, sno});
    else
        db.run(QStringLiteral("INSERT INTO Expenses (SNO, Dat, EHead, HName, Details, Amount, CompN) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {sno, e.date, e.head, e.headName, e.details, e.amount, workstation});
    // The action depends on whether a row existed beforehand. The after-image is read back after
    // the write, so it holds the values as stored.
    recordAudit(db, {before.isEmpty() ? AuditAction::entryAdded : AuditAction::entryCorrected, kExpensesKind, sno,
                     before, expenseJson(db, sno)});
    tx.commit();
    return sno;
}

bool deleteExpense(Database& db, qint64 sno) {
    Transaction tx(db);
    // Only an existing row is audited. The DELETE runs in either case, and its affected-row count
    // tells the caller whether anything was removed.
    const QString before = expenseJson(db, sno);
    if (!before.isEmpty())
        recordAudit(db, {AuditAction::entryDeleted, kExpensesKind, sno, before, {}});
    const int n = db.exec(QStringLiteral("DELETE FROM Expenses WHERE SNO = ?"), {sno}).numRowsAffected();
    tx.commit();
    return n > 0;
}

BoundStatement expenseListFrom(const QDate& from) {
    return {QStringLiteral("SELECT SNO AS \"SNO\", Dat AS \"Dated\", EHead AS \"HD\", HName AS \"Name\", "
                           "Details AS \"Details\", Amount AS \"Amount\" "
                           "FROM Expenses WHERE Dat >= ? ORDER BY SNO"),
            {from}};
}

BoundStatement expenseAmountsFrom(const QDate& from) {
    return {QStringLiteral("SELECT Amount FROM Expenses WHERE Dat >= ?"), {from}};
}

namespace {

// Each filter appends " AND ..." so callers can put it after "WHERE 1 = 1", and binds are added in
// placeholder order. With both filters: " AND Dat >= ? AND Dat <= ? AND EHead = ?" bound to from,
// to, head. With neither filter the SQL is empty and every row matches.
BoundStatement conditions(const ExpenseSearch& s) {
    BoundStatement c;
    if (s.byDate) {
        c.sql += QStringLiteral(" AND Dat >= ? AND Dat <= ?");
        c.binds << s.from << s.to;
    }
    if (s.byHead) {
        c.sql += QStringLiteral(" AND EHead = ?");
        c.binds << s.head;
    }
    return c;
}

} // namespace

BoundStatement expenseSearchList(const ExpenseSearch& search) {
    const BoundStatement c = conditions(search);
    return {QStringLiteral("SELECT SNO AS \"SNO\", Dat AS \"Dated\", EHead AS \"HD\", HName AS \"Name\", "
                           "Details AS \"Details\", Amount AS \"Amount\" "
                           "FROM Expenses WHERE 1 = 1") +
                c.sql + QStringLiteral(" ORDER BY SNO"),
            c.binds};
}

BoundStatement expenseSearchAmounts(const ExpenseSearch& search) {
    const BoundStatement c = conditions(search);
    return {QStringLiteral("SELECT Amount FROM Expenses WHERE 1 = 1") + c.sql, c.binds};
}

bool headExists(Database& db, qint64 code) {
    return rowCount(db, QStringLiteral("ExpHead"), QStringLiteral("EHead = ?"), {code}) > 0;
}

void addHead(Database& db, qint64 code, const QString& name) {
    Transaction tx(db);
    db.run(QStringLiteral("INSERT INTO ExpHead (EHead, HName) VALUES (?, ?)"), {code, name});
    tx.commit();
}

HeadChange changeHead(Database& db, qint64 code, qint64 newCode, const QString& name) {
    Transaction tx(db);
    // Only a change of code is refused, and only while expenses use the old code. A change of name
    // alone (newCode == code) always goes through. Expenses rows keep their own HName.
    if (newCode != code && rowCount(db, QStringLiteral("Expenses"), QStringLiteral("EHead = ?"), {code}) > 0)
        return HeadChange::CodeInUse;
    db.run(QStringLiteral("UPDATE ExpHead SET EHead = ?, HName = ? WHERE EHead = ?"), {newCode, name, code});
    tx.commit();
    return HeadChange::Changed;
}

HeadDeletion deleteHead(Database& db, qint64 code) {
    Transaction tx(db);
    // The usage check and the DELETE share one transaction, so the check holds at the moment of
    // deletion.
    if (rowCount(db, QStringLiteral("Expenses"), QStringLiteral("EHead = ?"), {code}) > 0)
        return HeadDeletion::InUse;
    db.run(QStringLiteral("DELETE FROM ExpHead WHERE EHead = ?"), {code});
    tx.commit();
    return HeadDeletion::Deleted;
}

} // namespace velkor
