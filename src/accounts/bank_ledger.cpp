#include "accounts/bank_ledger.h"

#include "data/database.h"
#include "data/query_ops.h"

#include <QSqlQuery>
#include <vector>

namespace velkor {

void saveBank(Database& db, const BankAccount& bank) {
    Transaction tx(db);
    if (rowCount(db, QStringLiteral("Bank"), QStringLiteral("BID = ?"), {bank.bid}) == 0)
        db.exec(QStringLiteral("INSERT INTO Bank (BID, Name, AccNo, PhNo, AcTitle) VALUES (?, ?, ?, ?, ?)"),
                {bank.bid, bank.name, bank.accNo, bank.phNo, bank.acTitle});
    else
        db.exec(QStringLiteral("UPDATE Bank SET Name = ?, AccNo = ?, PhNo = ?, AcTitle = ? WHERE BID = ?"),
                {bank.name, bank.accNo, bank.phNo, bank.acTitle, bank.bid});
    tx.commit();
}

bool bankExists(Database& db, qint64 bid) {
    return rowCount(db, QStringLiteral("Bank"), QStringLiteral("BID = ?"), {bid}) > 0;
}

bool bankHasEntries(Database& db, qint64 bid) {
    return rowCount(db, QStringLiteral("BStat"), QStringLiteral("BID = ?"), {bid}) > 0;
}

BankDeletion deleteBank(Database& db, qint64 bid) {
    Transaction tx(db);
    if (!bankExists(db, bid))
        return BankDeletion::Missing;
    if (bankHasEntries(db, bid))
        return BankDeletion::HasEntries;
    db.exec(QStringLiteral("DELETE FROM Bank WHERE BID = ?"), {bid});
    tx.commit();
    return BankDeletion::Deleted;
}

double lastBankBalance(Database& db, qint64 bid) {
    const QVariant v =
        db.scalar(QStringLiteral("SELECT Bal FROM BStat WHERE BID = ? ORDER BY Nbr DESC LIMIT 1"), {bid});
    return v.isNull() ? 0.0 : v.toDouble();
}

namespace {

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
    const bool correction =
        !fresh && rowCount(db, QStringLiteral("BStat"), QStringLiteral("BID = ? AND Nbr = ?"), {entry.bid, nbr}) > 0;
    if (correction) {
        db.exec(QStringLiteral("UPDATE BStat SET Detail = ?, Deposite = ?, Withdrawal = ? WHERE BID = ? AND Nbr = ?"),
                {entry.detail, depositAmount, withdrawalAmount, entry.bid, nbr});
        rebuildBankBalances(db);
    } else {
        if (fresh || nbr <= 0 || numberTaken(db, nbr))
            nbr = nextNumber(db, QStringLiteral("BStat"), QStringLiteral("Nbr"));
        const double balance = lastBankBalance(db, entry.bid) + depositAmount - withdrawalAmount;
        db.exec(QStringLiteral("INSERT INTO BStat (Nbr, BID, Dat, Detail, Deposite, Withdrawal, Bal) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {nbr, entry.bid, entry.date, entry.detail, depositAmount, withdrawalAmount, balance});
        // A typed number below the bank's last one lands inside its order: later rows move.
        if (rowCount(db, QStringLiteral("BStat"), QStringLiteral("BID = ? AND Nbr > ?"), {entry.bid, nbr}) > 0)
            rebuildBankBalances(db);
    }
    tx.commit();
    return nbr;
}

void deleteBankEntry(Database& db, qint64 bid, qint64 nbr) {
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM BStat WHERE BID = ? AND Nbr = ?"), {bid, nbr});
    rebuildBankBalances(db);
    tx.commit();
}

void rebuildBankBalances(Database& db) {
    struct Change {
        qint64 nbr;
        double bal;
    };
    Transaction tx(db);
    std::vector<Change> changes;
    {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT BStat.BID, BStat.Nbr, COALESCE(BStat.Deposite, 0), COALESCE(BStat.Withdrawal, 0), BStat.Bal "
            "FROM BStat INNER JOIN Bank ON Bank.BID = BStat.BID ORDER BY BStat.BID, BStat.Nbr"));
        qint64 bank = 0;
        bool first = true;
        double running = 0;
        while (q.next()) {
            const qint64 bid = q.value(0).toLongLong();
            if (first || bid != bank) {
                bank = bid;
                first = false;
                running = 0;
            }
            running += q.value(2).toDouble() - q.value(3).toDouble();
            const QVariant stored = q.value(4);
            // Rows already right are left alone: the result equals rewriting them all.
            if (stored.isNull() || stored.toDouble() != running)
                changes.push_back({q.value(1).toLongLong(), running});
        }
    }
    for (const Change& c : changes)
        db.exec(QStringLiteral("UPDATE BStat SET Bal = ? WHERE Nbr = ?"), {c.bal, c.nbr});
    tx.commit();
}

QString bankListStatement() {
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
    if (kind == EntryKind::Deposit)
        return {
            QStringLiteral("SELECT Nbr AS \"Nbr\", Dat AS \"Dated\", Detail AS \"Detail\", Deposite AS \"Deposite\", "
                           "Bal AS \"Balance\" FROM BStat "
                           "WHERE BID = ? AND Deposite > 0 ORDER BY Nbr"),
            {bid}};
    return {
        QStringLiteral("SELECT Nbr AS \"Nbr\", Dat AS \"Dated\", Detail AS \"Detail\", Withdrawal AS \"Withdrawal\", "
                       "Bal AS \"Balance\" FROM BStat "
                       "WHERE BID = ? AND Withdrawal > 0 ORDER BY Nbr"),
        {bid}};
}

BoundStatement bankStatement(StatementType type, qint64 bid, const QDate& from, const QDate& to) {
    QString sql =
        QStringLiteral("SELECT Nbr AS \"Nbr\", Dat AS \"Dated\", Detail AS \"Det\", Deposite AS \"Deposite\", "
                       "Withdrawal AS \"withdrawal\", Bal AS \"Balance\" "
                       "FROM BStat WHERE BID = ? AND Dat >= ? AND Dat <= ?");
    if (type == StatementType::Deposits)
        sql += QStringLiteral(" AND Deposite > 0");
    if (type == StatementType::Withdrawals)
        sql += QStringLiteral(" AND Withdrawal > 0");
    sql += QStringLiteral(" ORDER BY Nbr");
    return {sql, {bid, from, to}};
}

QString statementPeriodText(const QDate& from, const QDate& to, StatementType type) {
    QString typeText;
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
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT Bal FROM BStat WHERE BID = ? AND Dat < ? ORDER BY Nbr DESC"), {bid, from});
    if (q.next())
        return QStringLiteral("Opening Balance : ") + cellText(q.value(0));
    return QStringLiteral("Opening Balance :  0");
}

} // namespace velkor
