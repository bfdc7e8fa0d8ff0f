/*
 * Buffers rows for one table and sends them as one multi-row INSERT every 200 rows; flush or
 * destruction sends the rest. Each row should give one value per column, in the given order.
 */
#pragma once

#include "data/database.h"

#include <QStringList>
#include <QVariantList>

namespace velkor::bench {

// Multi-row inserts: one round trip per batch on either engine.
class BulkInsert {
public:
    BulkInsert(Database& db, QString table, QStringList columns)
        : db_(db), table_(std::move(table)), columns_(std::move(columns)) {}
    ~BulkInsert() { flush(); }
    void add(const QVariantList& row) {
        values_ += row;
        if (++rows_ == 200)
            flush();
    }
    void flush() {
        if (rows_ == 0)
            return;
        // One placeholder tuple per buffered row: three columns and 200 rows bind 600 values.
        const QString one = u'(' + QStringList(columns_.size(), QStringLiteral("?")).join(u',') + u')';
        db_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                     .arg(table_, columns_.join(u','), QStringList(rows_, one).join(u',')),
                 values_);
        values_.clear();
        rows_ = 0;
    }

private:
    Database& db_;
    QString table_;
    QStringList columns_;
    QVariantList values_;
    int rows_ = 0;
};

} // namespace velkor::bench
