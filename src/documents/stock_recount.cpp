#include "documents/stock_recount.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"
#include "data/trade_model.h"

#include <QSet>
#include <QSqlRecord>

#include <cmath>

namespace velkor {

namespace {

// The transactions whose stock notes are visible now, for the given codes or for every
// device: committed ones, whose changes every later read includes, and this one.
QVariantList noteWriters(Database& db, const QStringList* codes) {
    QSet<qint64> seen;
    const auto take = [&](QSqlQuery& q) {
        const int txn = q.record().indexOf(QStringLiteral("Txn"));
        while (q.next())
            seen.insert(q.value(txn).toLongLong());
    };
    if (!codes) {
        db.read(QStringLiteral("SELECT DISTINCT Txn FROM StockChanged"), {}, take);
    } else {
        forEachSlice(codes->size(), [&](qsizetype first, qsizetype count) {
            db.read(QStringLiteral("SELECT DISTINCT Txn FROM StockChanged WHERE RNDT IN (%1)").arg(bindMarks(count)),
                    QVariantList(codes->begin() + first, codes->begin() + first + count), take);
        });
    }
    QVariantList writers;
    for (const qint64 w : seen)
        writers << w;
    return writers;
}

// The notes a count accounted for go: those of the writers it saw before reading the lines,
// and this transaction's own. A writer that commits while the count runs keeps its notes
// for the next count.
void settleNotes(Database& db, const QVariantList& writers, const QStringList* codes) {
    const QString own = db.dialect().stockNoteWriter();
    const auto remove = [&](const QString& inWriters, const QVariantList& writerBinds) {
        const QString whose = QStringLiteral("(Txn = %1%2)").arg(own, inWriters);
        if (!codes) {
            db.run(QStringLiteral("DELETE FROM StockChanged WHERE ") + whose, writerBinds);
            return;
        }
        forEachSlice(codes->size(), [&](qsizetype first, qsizetype count) {
            db.run(QStringLiteral("DELETE FROM StockChanged WHERE RNDT IN (%1) AND %2").arg(bindMarks(count), whose),
                   QVariantList(codes->begin() + first, codes->begin() + first + count) + writerBinds);
        });
    };
    if (writers.isEmpty())
        remove(QString(), {});
    forEachSlice(writers.size(), [&](qsizetype first, qsizetype count) {
        remove(QStringLiteral(" OR Txn IN (%1)").arg(bindMarks(count)),
               QVariantList(writers.begin() + first, writers.begin() + first + count));
    });
}

} // namespace

void recountStock(Database& db) {
    Transaction tx(db);
    const QVariantList writers = noteWriters(db, nullptr);
    db.run(QStringLiteral("DROP TABLE IF EXISTS KKQty"));
    // Every device: one on no line and with no opening quantity holds nothing.
    db.run(QStringLiteral("CREATE TABLE KKQty AS SELECT Devices.RNDT AS RNDT, Devices.PName AS PName, "
                          "COALESCE(QtyNet.NetQty, 0) AS NetQty FROM Devices LEFT JOIN QtyNet "
                          "ON Devices.RNDT = QtyNet.RNDT"));
    db.run(QStringLiteral("UPDATE Devices SET Qty = KKQty.NetQty FROM KKQty WHERE Devices.RNDT = KKQty.RNDT "
                          "AND (Devices.Qty IS NULL OR Devices.Qty <> KKQty.NetQty)"));
    settleNotes(db, writers, nullptr);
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
    const QVariantList writers = noteWriters(db, &codes);
    // Each table is read by its device index, so the cost follows the codes, not the
    // history. Codes compare without case, as a device's lines name it.
    QHash<QString, qint64> quantities;
    for (const QString& code : codes)
        quantities.insert(code.toLower(), 0); // on no line and with no opening quantity
    forEachSlice(codes.size(), [&](qsizetype first, qsizetype count) {
        const QString in = bindMarks(count);
        const QVariantList slice(codes.begin() + first, codes.begin() + first + count);
        QString sources = QStringLiteral("SELECT RNDT AS Rndt, Qty AS q FROM StockOpening WHERE RNDT IN (%1)").arg(in);
        QVariantList binds = slice;
        for (const TradeKind* k : tradeKindsByStock()) {
            sources += QStringLiteral(" UNION ALL SELECT Rndt, %1 FROM %2 WHERE Rndt IN (%3)")
                           .arg(k->stockSign < 0 ? QStringLiteral("-Qty") : QStringLiteral("Qty"), k->lineTable, in);
            binds += slice;
        }
        db.read(QStringLiteral("SELECT Rndt, SUM(q) AS Qty FROM (%1) t GROUP BY Rndt").arg(sources), binds,
                [&](QSqlQuery& q) {
                    const QSqlRecord columns = q.record();
                    const int code = columns.indexOf(QStringLiteral("Rndt"));
                    const int qty = columns.indexOf(QStringLiteral("Qty"));
                    while (q.next()) {
                        const auto it = quantities.find(q.value(code).toString().toLower());
                        if (it != quantities.end())
                            *it += q.value(qty).toLongLong();
                    }
                });
    });
    std::vector<std::pair<QString, qint64>> counted;
    counted.reserve(size_t(codes.size()));
    for (const QString& code : codes)
        counted.emplace_back(code, quantities.value(code.toLower()));
    setQuantities(db, counted);
    settleNotes(db, writers, &codes);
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
        const int code = q.record().indexOf(QStringLiteral("RNDT"));
        while (q.next())
            codes << q.value(code).toString();
        recountStock(db, codes);
    }
    tx.commit();
}

namespace {

// Whether any line of the four tables names the device, leaving out the lines of the
// re-posted document (bound after the code in its own table).
QString onOtherDocumentsCondition(const QString& lineTable, const QString& numberColumn, bool reposted) {
    QStringList probes;
    for (const TradeKind* k : tradeKindsByStock()) {
        const QString& t = k->lineTable;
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
        QStringLiteral("SELECT %2 AS i, (SELECT Qty FROM Devices WHERE RNDT = ?) AS Stored, "
                       "(SELECT Qty FROM StockOpening WHERE RNDT = ?) AS Opening, "
                       "CASE WHEN EXISTS (SELECT 1 FROM StockChanged WHERE RNDT = ?) THEN 1 ELSE 0 END AS Noted, "
                       "CASE WHEN %1 THEN 1 ELSE 0 END AS OnLines, "
                       "CASE WHEN EXISTS (SELECT 1 FROM StockChanged WHERE RNDT IS NULL) THEN 1 ELSE 0 END "
                       "AS AllNoted")
            .arg(onOtherDocumentsCondition(lineTable, numberColumn, repostedNumber.has_value()));
    forEachSlice(qsizetype(moves_.size()), [&](qsizetype first, qsizetype count) {
        QStringList selects;
        QVariantList binds;
        for (qsizetype i = 0; i < count; ++i) {
            const QString& code = moves_[size_t(first + i)].code;
            selects << probe.arg(i);
            binds << code << code << code;
            for (const TradeKind* k : tradeKindsByStock()) {
                binds << code;
                if (repostedNumber && lineTable.compare(k->lineTable, Qt::CaseInsensitive) == 0)
                    binds << *repostedNumber;
            }
        }
        db.read(selects.join(QStringLiteral(" UNION ALL ")), binds, [&](QSqlQuery& r) {
            const QSqlRecord columns = r.record();
            const auto at = [&](const char* name) { return columns.indexOf(QLatin1String(name)); };
            const int index = at("i"), stored = at("Stored"), opening = at("Opening"), noted = at("Noted"),
                      onLines = at("OnLines"), allNoted = at("AllNoted");
            while (r.next()) {
                const qint64 i = first + r.value(index).toLongLong();
                if (i < first || i >= first + count)
                    continue;
                const DeviceStockMove& m = moves_[size_t(i)];
                Basis& b = basis_[size_t(i)];
                const QVariant qty = r.value(stored);
                const bool held = !r.value(opening).isNull() || r.value(onLines).toInt() == 1 || m.replacedLines > 0;
                b.stored = !qty.isNull() && std::floor(qty.toDouble()) == qty.toDouble();
                b.qty = b.stored ? qty.toLongLong() : 0;
                b.recount = r.value(allNoted).toInt() == 1 || r.value(noted).toInt() == 1 || !m.replacedWhole ||
                            (held && !b.stored);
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
        // Not noted, a stored quantity is the device's opening quantity and lines; without one
        // the device had neither, and holds what this save's lines give it.
        const qint64 qty = b.stored ? b.qty - m.replaced + m.written : m.written;
        if (!b.stored || qty != b.qty)
            changed.emplace_back(m.code, qty);
        quantities.insert(m.code.toLower(), qty);
        settled << m.code;
    }
    setQuantities(db, changed);
    // Only the notes this save's own writes left: a note another writer made meanwhile
    // stays for the next count.
    settleNotes(db, {}, &settled);
    if (!recount.isEmpty())
        quantities.insert(recountStock(db, recount));
    return quantities;
}

} // namespace velkor
