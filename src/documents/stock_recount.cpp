#include "documents/stock_recount.h"
#include "data/database.h"

#include <QSet>

namespace velkor {

void recountStock(Database& db) {
    Transaction tx(db);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS KKQty"));
    db.exec(QStringLiteral("CREATE TABLE KKQty AS SELECT Devices.RNDT AS RNDT, Devices.PName AS PName, "
                           "QtyNet.NetQty AS NetQty FROM Devices INNER JOIN QtyNet ON Devices.RNDT = QtyNet.RNDT"));
    db.exec(QStringLiteral("UPDATE Devices SET Qty = KKQty.NetQty FROM KKQty WHERE Devices.RNDT = KKQty.RNDT "
                           "AND (Devices.Qty IS NULL OR Devices.Qty <> KKQty.NetQty)"));
    db.exec(QStringLiteral("DELETE FROM StockChanged"));
    tx.commit();
}

QHash<QString, qint64> recountStock(Database& db, const QStringList& deviceCodes) {
    // Each line table is read by its device index, so the cost follows the codes, not the history.
    static const QString net = QStringLiteral(
        "SELECT COUNT(*), SUM(q) FROM ("
        "SELECT Qty AS q FROM Purchase WHERE Rndt = ? UNION ALL SELECT Qty FROM InvoiceR WHERE Rndt = ? "
        "UNION ALL SELECT -Qty FROM Invoice WHERE Rndt = ? UNION ALL SELECT -Qty FROM PReturn WHERE Rndt = ?) t");
    Transaction tx(db);
    QSet<QString> seen;
    QHash<QString, qint64> quantities;
    for (const QString& code : deviceCodes) {
        if (seen.contains(code.toLower()))
            continue;
        seen.insert(code.toLower());
        QSqlQuery q = db.exec(net, {code, code, code, code});
        // On no posted document the quantity is kept.
        if (q.next() && q.value(0).toLongLong() > 0) {
            const qint64 qty = q.value(1).toLongLong();
            db.exec(QStringLiteral("UPDATE Devices SET Qty = ? WHERE RNDT = ?"), {qty, code});
            quantities.insert(code.toLower(), qty);
        }
        q.finish();
        db.exec(QStringLiteral("DELETE FROM StockChanged WHERE RNDT = ?"), {code});
    }
    tx.commit();
    return quantities;
}

void recountChangedStock(Database& db) {
    if (!db.scalar(QStringLiteral("SELECT 1 FROM StockChanged LIMIT 1")).isValid())
        return;
    Transaction tx(db);
    if (db.scalar(QStringLiteral("SELECT 1 FROM StockChanged WHERE RNDT IS NULL LIMIT 1")).isValid()) {
        recountStock(db);
    } else {
        QStringList codes;
        QSqlQuery q = db.exec(QStringLiteral("SELECT RNDT FROM StockChanged"));
        while (q.next())
            codes << q.value(0).toString();
        recountStock(db, codes);
    }
    tx.commit();
}

} // namespace velkor
