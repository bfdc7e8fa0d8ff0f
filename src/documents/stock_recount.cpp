#include "documents/stock_recount.h"
#include "data/database.h"

#include <QSet>

#include <cmath>

namespace velkor {

void recountStock(Database& db) {
    Transaction tx(db);
    db.run(QStringLiteral("DROP TABLE IF EXISTS KKQty"));
    db.run(QStringLiteral("CREATE TABLE KKQty AS SELECT Devices.RNDT AS RNDT, Devices.PName AS PName, "
                          "QtyNet.NetQty AS NetQty FROM Devices INNER JOIN QtyNet ON Devices.RNDT = QtyNet.RNDT"));
    db.run(QStringLiteral("UPDATE Devices SET Qty = KKQty.NetQty FROM KKQty WHERE Devices.RNDT = KKQty.RNDT "
                          "AND (Devices.Qty IS NULL OR Devices.Qty <> KKQty.NetQty)"));
    db.run(QStringLiteral("DELETE FROM StockChanged"));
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
        const QList<QSqlRecord> sum = db.rows(net, {code, code, code, code});
        // On no posted document the quantity is kept.
        if (!sum.isEmpty() && sum[0].value(0).toLongLong() > 0) {
            const qint64 qty = sum[0].value(1).toLongLong();
            db.run(QStringLiteral("UPDATE Devices SET Qty = ? WHERE RNDT = ?"), {qty, code});
            quantities.insert(code.toLower(), qty);
        }
        db.run(QStringLiteral("DELETE FROM StockChanged WHERE RNDT = ?"), {code});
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

namespace {

// Whether any line of the four tables names the device, leaving out the lines of the
// re-posted document (bound after the code in its own table).
QString onOtherDocumentsCondition(const QString& lineTable, const QString& numberColumn, bool reposted) {
    QStringList probes;
    for (const char* table : {"Purchase", "InvoiceR", "Invoice", "PReturn"}) {
        const QString t = QString::fromLatin1(table);
        QString probe = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE Rndt = ?").arg(t);
        if (reposted && t.compare(lineTable, Qt::CaseInsensitive) == 0)
            probe += QStringLiteral(" AND (%1 IS NULL OR %1 <> ?)").arg(numberColumn);
        probes << probe + u')';
    }
    return probes.join(QStringLiteral(" OR "));
}

} // namespace

SaveStockChange::SaveStockChange(Database& db, std::vector<DeviceStockMove> moves, const QString& lineTable,
                                 const QString& numberColumn, std::optional<qint64> repostedNumber)
    : moves_(std::move(moves)) {
    const bool fullRecountDue =
        db.scalar(QStringLiteral("SELECT 1 FROM StockChanged WHERE RNDT IS NULL LIMIT 1")).isValid();
    // Each probe is one index lookup, whatever the device's history.
    const QString sql =
        QStringLiteral("SELECT (SELECT Qty FROM Devices WHERE RNDT = ?), "
                       "CASE WHEN EXISTS (SELECT 1 FROM StockChanged WHERE RNDT = ?) THEN 1 ELSE 0 END, "
                       "CASE WHEN %1 THEN 1 ELSE 0 END")
            .arg(onOtherDocumentsCondition(lineTable, numberColumn, repostedNumber.has_value()));
    for (const DeviceStockMove& m : moves_) {
        QVariantList binds{m.code, m.code};
        for (const char* table : {"Purchase", "InvoiceR", "Invoice", "PReturn"}) {
            binds << m.code;
            if (repostedNumber && lineTable.compare(QLatin1String(table), Qt::CaseInsensitive) == 0)
                binds << *repostedNumber;
        }
        const QList<QSqlRecord> found = db.rows(sql, binds);
        Basis b{.recount = true};
        if (!found.isEmpty()) {
            const QSqlRecord& r = found[0];
            const QVariant qty = r.value(0);
            b.onOtherDocuments = r.value(2).toInt() == 1;
            const bool hadLines = b.onOtherDocuments || m.replacedLines > 0;
            const bool qtyUsable = !qty.isNull() && std::floor(qty.toDouble()) == qty.toDouble();
            b.qty = qtyUsable ? qty.toLongLong() : 0;
            b.recount = fullRecountDue || r.value(1).toInt() == 1 || !m.replacedWhole || (hadLines && !qtyUsable);
        }
        basis_.push_back(b);
    }
}

QHash<QString, qint64> SaveStockChange::apply(Database& db) const {
    QHash<QString, qint64> quantities;
    QStringList recount;
    for (size_t i = 0; i < moves_.size(); ++i) {
        const DeviceStockMove& m = moves_[i];
        const Basis& b = basis_[i];
        if (b.recount) {
            recount << m.code;
            continue;
        }
        // On no posted document before or after the save, a device keeps its quantity.
        const bool before = b.onOtherDocuments || m.replacedLines > 0;
        const bool after = b.onOtherDocuments || m.writtenLines > 0;
        if (after) {
            const qint64 qty = before ? b.qty - m.replaced + m.written : m.written;
            if (!before || qty != b.qty)
                db.run(QStringLiteral("UPDATE Devices SET Qty = ? WHERE RNDT = ?"), {qty, m.code});
            quantities.insert(m.code.toLower(), qty);
        }
        // The notes this save's own writes left are accounted for.
        db.run(QStringLiteral("DELETE FROM StockChanged WHERE RNDT = ?"), {m.code});
    }
    if (!recount.isEmpty())
        quantities.insert(recountStock(db, recount));
    return quantities;
}

} // namespace velkor
