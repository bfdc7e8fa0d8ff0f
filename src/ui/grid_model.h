#pragma once

#include "data/query_ops.h"

#include <QAbstractTableModel>
#include <QSet>
#include <functional>
#include <vector>

namespace velkor {

// The cells behind a Grid: the stored value of every cell, with its shown text made only
// when the view asks for it, so a result of many thousand rows costs what the screen shows.
// Rows and columns here count data rows from 0; the header is the horizontal header.
class GridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // The stored value of a cell (null stays null), beside the shown text of Qt::DisplayRole.
    static constexpr int ValueRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A query result: column 0 numbers the rows from 1, columns 1.. are the query's.
    // Without shown texts, `format` (or the plain cell text) makes them from the values.
    void setResult(const QStringList& headers, std::vector<std::vector<QVariant>> values,
                   std::vector<QStringList> texts, CellFormatter format);
    void resize(int rows, int cols);
    // Where the rows after a result's last come from, asked when the view reaches its end;
    // it gives none once there are no more. A new result forgets it.
    using MoreRows = std::function<std::vector<std::vector<QVariant>>()>;
    void setMoreRows(MoreRows more);
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    QString text(int row, int col) const;
    QVariant value(int row, int col) const;
    void setText(int row, int col, const QString& text);
    QString header(int col) const { return headers_.value(col); }
    void setHeader(int col, const QString& text);
    // Row -1 is the header.
    void setBold(int row, int col, bool bold);
    void setAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment alignment(int col) const;

private:
    struct Row {
        std::vector<QVariant> values; // from the first stored column
        QStringList texts;            // empty: made from the values when shown
    };
    // Stored columns start after the serial column of a query result.
    int firstStored() const { return numbered_ ? 1 : 0; }
    // Turns every row into stored texts and values of all columns, so any cell can be set.
    void storeAll();

    QStringList headers_;
    std::vector<Row> rows_;
    std::vector<Qt::Alignment> alignments_;
    QSet<quint64> bold_;
    CellFormatter format_;
    MoreRows more_;
    bool numbered_ = false;
};

} // namespace velkor
