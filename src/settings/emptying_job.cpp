#include "settings/emptying_job.h"

#include "data/database.h"
#include "data/trade_model.h"
#include "documents/stock_recount.h"
#include "settings/emptying.h"

#include <QElapsedTimer>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>

namespace velkor {

namespace {

const TradeKind* kindOf(const QString& masterTable) {
    for (const TradeKind& k : tradeKinds())
        if (k.masterTable.compare(masterTable, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// The documents numbered above `from` up to `to`, with their lines.
struct Slice {
    const TradeKind& kind;
    qint64 from, to;

    QString range(const QString& column) const { return QStringLiteral("%1 > ? AND %1 <= ?").arg(column); }
    QVariantList binds() const { return {from, to}; }
    QString lines() const {
        return QStringLiteral("SELECT Rndt FROM %1 WHERE %2 AND Rndt IS NOT NULL")
            .arg(kind.lineTable, range(kind.numberColumn));
    }
};

// The end of a slice that holds about `lines` lines from `done` on: whole documents, never
// past `upTo`.
qint64 sliceEnd(Database& db, const TradeKind& k, qint64 done, qint64 upTo, qint64 lines) {
    const QVariant end = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ? AND %1 <= ? ORDER BY %1 LIMIT 1 "
                                                  "OFFSET ?")
                                       .arg(k.numberColumn, k.lineTable),
                                   {done, upTo, lines - 1});
    return end.isValid() && !end.isNull() ? std::min(end.toLongLong(), upTo) : upTo;
}

// What the slice's lines gave each device becomes part of its opening quantity; then they go.
void emptySlice(Database& db, const Slice& s) {
    QStringList devices;
    db.read(QStringLiteral("SELECT DISTINCT Rndt FROM (%1) t").arg(s.lines()), s.binds(), [&](QSqlQuery& q) {
        const int code = q.record().indexOf(QStringLiteral("Rndt"));
        while (q.next())
            devices << q.value(code).toString();
    });
    const TradeKind& k = s.kind;
    const QString quantity = k.stockSign < 0 ? QStringLiteral("-Qty") : QStringLiteral("Qty");
    db.run(QStringLiteral("INSERT INTO StockOpening (RNDT, Qty) SELECT DISTINCT m.Rndt, 0 FROM (%1) m "
                          "WHERE NOT EXISTS (SELECT 1 FROM StockOpening o WHERE o.RNDT = m.Rndt)")
               .arg(s.lines()),
           s.binds());
    db.run(QStringLiteral("UPDATE StockOpening SET Qty = COALESCE(Qty, 0) + COALESCE((SELECT SUM(%1) FROM %2 "
                          "WHERE Rndt = StockOpening.RNDT AND %3), 0) WHERE RNDT IN (%4)")
               .arg(quantity, k.lineTable, s.range(k.numberColumn), s.lines()),
           s.binds() + s.binds());
    db.run(QStringLiteral("DELETE FROM StockOpening WHERE Qty = 0 AND RNDT IN (%1)").arg(s.lines()), s.binds());
    db.run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(k.lineTable, s.range(k.numberColumn)), s.binds());
    db.run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(k.masterTable, s.range(k.numberColumn)), s.binds());
    // Ledger entries up to here may have lost their document.
    if (db.run(QStringLiteral("UPDATE EmptiedDocuments SET UpTo = ? WHERE MasterTable = ? AND "
                              "(UpTo IS NULL OR UpTo < ?)"),
               {s.to, k.masterTable, s.to}) == 0 &&
        !db.scalar(QStringLiteral("SELECT 1 FROM EmptiedDocuments WHERE MasterTable = ?"), {k.masterTable}).isValid())
        db.run(QStringLiteral("INSERT INTO EmptiedDocuments (MasterTable, UpTo) VALUES (?, ?)"), {k.masterTable, s.to});
    // The quantities stay; the count settles the notes the deletes left.
    if (!devices.isEmpty())
        recountStock(db, devices);
}

} // namespace

// A SQLite workstation waiting for the lock looks again at most every 100 ms; a pause longer
// than that lets each one in between two slices. PostgreSQL hands the lock to those waiting
// in turn.
constexpr int kSqlitePauseMs = 120;

EmptyingRun::EmptyingRun(Database& db, int sliceMs)
    : db_(db), sliceMs_(sliceMs), pauseMs_(db.engine() == Engine::SQLite ? kSqlitePauseMs : 0) {}

qint64 EmptyingRun::pauseLeftMs() const {
    return sinceSlice_.isValid() ? std::max<qint64>(0, pauseMs_ - sinceSlice_.elapsed()) : 0;
}

EmptyingProgress EmptyingRun::next() {
    if (const qint64 left = pauseLeftMs())
        QThread::msleep(quint64(left));
    QElapsedTimer clock;
    clock.start();
    EmptyingProgress progress;
    qint64 emptiedLines = 0;
    QString refusal;
    {
        Transaction tx(db_);
        // Read under the write lock: another workstation may be carrying the same job.
        const QList<QSqlRecord> steps =
            db_.rows(QStringLiteral("SELECT Step, MasterTable, UpTo, Done FROM EmptyingJob ORDER BY Step"));
        if (steps.isEmpty()) {
            progress.finished = true;
            return progress;
        }
        const QSqlRecord* current = nullptr;
        for (const QSqlRecord& r : steps) {
            progress.total += r.value(QStringLiteral("UpTo")).toLongLong();
            progress.done += r.value(QStringLiteral("Done")).toLongLong();
            const TradeKind* k = kindOf(r.value(QStringLiteral("MasterTable")).toString());
            if (!current && k &&
                r.value(QStringLiteral("Done")).toLongLong() < r.value(QStringLiteral("UpTo")).toLongLong())
                current = &r;
        }
        if (!current) {
            refusal = finishEmptying(db_);
            progress.done = progress.total;
            progress.finished = true;
        } else {
            const TradeKind& k = *kindOf(current->value(QStringLiteral("MasterTable")).toString());
            const qint64 done = current->value(QStringLiteral("Done")).toLongLong();
            const qint64 upTo = current->value(QStringLiteral("UpTo")).toLongLong();
            const Slice slice{k, done, sliceEnd(db_, k, done, upTo, lines_)};
            emptiedLines = lines_;
            emptySlice(db_, slice);
            db_.run(QStringLiteral("UPDATE EmptyingJob SET Done = ? WHERE Step = ?"),
                    {slice.to, current->value(QStringLiteral("Step"))});
            progress.done += slice.to - done;
        }
        if (beforeCommit)
            beforeCommit();
        tx.commit();
    }
    sinceSlice_.start();
    if (!refusal.isEmpty())
        throw DbError(refusal.toStdString());
    // The next slice is sized by how long this one took: never more than twice as many lines.
    if (emptiedLines > 0) {
        const qint64 took = std::max<qint64>(clock.elapsed(), 1);
        lines_ = std::clamp(emptiedLines * sliceMs_ / took, emptiedLines / 4, emptiedLines * 2);
        lines_ = std::clamp<qint64>(lines_, 50, 100000);
    }
    return progress;
}

void finishPendingEmptying(Database& db) {
    EmptyingRun run(db);
    while (!run.next().finished) {
    }
}

} // namespace velkor
