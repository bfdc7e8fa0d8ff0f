#include "documents/stock_recount.h"
#include "data/database.h"
#include "data/query_ops.h"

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

namespace {

// Sets the devices' quantities, a slice of devices a statement.
void setQuantities(Database& db, const std::vector<std::pair<QString, qint64>>& quantities) {
    forEachSlice(qsizetype(quantities.size()), [&](qsizetype first, qsizetype count) {
        QString cases;
        QVariantList binds, codes;
        for (qsizetype i = first; i < first + count; ++i) {
            cases += QStringLiteral(" WHEN RNDT = ? THEN CAST(? AS BIGINT)");
            binds << quantities[size_t(i)].first << quantities[size_t(i)].second;
            codes << quantities[size_t(i)].first;
        }
        db.run(QStringLiteral("UPDATE Devices SET Qty = CASE%1 END WHERE RNDT IN (%2)").arg(cases, bindMarks(count)),
               binds + codes);
    });
}

// The devices' quantities are accounted for: their notes go.
void clearNotes(Database& db, const QStringList& codes) {
    forEachSlice(codes.size(), [&](qsizetype first, qsizetype count) {
        db.run(QStringLiteral("DELETE FROM StockChanged WHERE RNDT IN (%1)").arg(bindMarks(count)),
               QVariantList(codes.begin() + first, codes.begin() + first + count));
    });
}

} // namespace

QHash<QString, qint64> recountStock(Database& db, const QStringList& deviceCodes) {
    Transaction tx(db);
    QSet<QString> seen;
    QStringList codes;
    for (const QString& code : deviceCodes) {
        if (!seen.contains(code.toLower())) {
            seen.insert(code.toLower());
            codes << code;
        }
    }
    // Each line table is read by its device index, so the cost follows the codes, not the
    // history. Codes compare without case, as a device's lines name it.
    QHash<QString, qint64> quantities;
    std::vector<std::pair<QString, qint64>> counted;
    forEachSlice(codes.size(), [&](qsizetype first, qsizetype count) {
        const QString in = bindMarks(count);
        const QVariantList slice(codes.begin() + first, codes.begin() + first + count);
        db.read(QStringLiteral("SELECT Rndt, SUM(q) FROM (SELECT Rndt, Qty AS q FROM Purchase WHERE Rndt IN (%1) "
                               "UNION ALL SELECT Rndt, Qty FROM InvoiceR WHERE Rndt IN (%1) "
                               "UNION ALL SELECT Rndt, -Qty FROM Invoice WHERE Rndt IN (%1) "
                               "UNION ALL SELECT Rndt, -Qty FROM PReturn WHERE Rndt IN (%1)) t GROUP BY Rndt")
                    .arg(in),
                slice + slice + slice + slice, [&](QSqlQuery& q) {
                    while (q.next()) {
                        const QString key = q.value(0).toString().toLower();
                        // On no posted document the quantity is kept: such a code has no row here.
                        for (qsizetype i = first; i < first + count; ++i) {
                            if (codes[i].toLower() == key) {
                                counted.emplace_back(codes[i], q.value(1).toLongLong());
                                quantities.insert(key, q.value(1).toLongLong());
                                break;
                            }
                        }
                    }
                });
    });
    setQuantities(db, counted);
    clearNotes(db, codes);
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
    : moves_(std::move(moves)), basis_(moves_.size(), Basis{.recount = true}) {
    // Each probe is one index lookup, whatever the device's history; the devices of a slice
    // are probed in one statement.
    const QString probe =
        QStringLiteral("SELECT %2 AS i, (SELECT Qty FROM Devices WHERE RNDT = ?), "
                       "CASE WHEN EXISTS (SELECT 1 FROM StockChanged WHERE RNDT = ?) THEN 1 ELSE 0 END, "
                       "CASE WHEN %1 THEN 1 ELSE 0 END, "
                       "CASE WHEN EXISTS (SELECT 1 FROM StockChanged WHERE RNDT IS NULL) THEN 1 ELSE 0 END")
            .arg(onOtherDocumentsCondition(lineTable, numberColumn, repostedNumber.has_value()));
    forEachSlice(qsizetype(moves_.size()), [&](qsizetype first, qsizetype count) {
        QStringList selects;
        QVariantList binds;
        for (qsizetype i = 0; i < count; ++i) {
            const QString& code = moves_[size_t(first + i)].code;
            selects << probe.arg(i);
            binds << code << code;
            for (const char* table : {"Purchase", "InvoiceR", "Invoice", "PReturn"}) {
                binds << code;
                if (repostedNumber && lineTable.compare(QLatin1String(table), Qt::CaseInsensitive) == 0)
                    binds << *repostedNumber;
            }
        }
        db.read(selects.join(QStringLiteral(" UNION ALL ")), binds, [&](QSqlQuery& r) {
            while (r.next()) {
                const qint64 i = first + r.value(0).toLongLong();
                if (i < first || i >= first + count)
                    continue;
                const DeviceStockMove& m = moves_[size_t(i)];
                Basis& b = basis_[size_t(i)];
                const QVariant qty = r.value(1);
                b.onOtherDocuments = r.value(3).toInt() == 1;
                const bool hadLines = b.onOtherDocuments || m.replacedLines > 0;
                const bool qtyUsable = !qty.isNull() && std::floor(qty.toDouble()) == qty.toDouble();
                b.qty = qtyUsable ? qty.toLongLong() : 0;
                b.recount =
                    r.value(4).toInt() == 1 || r.value(2).toInt() == 1 || !m.replacedWhole || (hadLines && !qtyUsable);
            }
        });
    });
}

QHash<QString, qint64> SaveStockChange::apply(Database& db) const {
    QHash<QString, qint64> quantities;
    QStringList recount, settled;
    std::vector<std::pair<QString, qint64>> changed;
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
                changed.emplace_back(m.code, qty);
            quantities.insert(m.code.toLower(), qty);
        }
        settled << m.code;
    }
    setQuantities(db, changed);
    // The notes this save's own writes left are accounted for.
    clearNotes(db, settled);
    if (!recount.isEmpty())
        quantities.insert(recountStock(db, recount));
    return quantities;
}

} // namespace velkor
