#pragma once

#include "data/query_ops.h"

#include <QTableWidget>

namespace velkor {

class Database;

// The grid of the windows: row 0 is the header row (as the legacy grids count),
// data rows are 1..rows()-1, column 0 is the hidden serial column after a fill.
// Widths are given in twips and shown at 15 twips a pixel.
class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    int rows() const { return rowCount() + 1; }
    int cols() const { return columnCount(); }
    void setRows(int rows);
    void setCols(int cols);
    // Row 0 is the header.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The current data row (1-based), or 0 when none is current.
    int row() const;
    void setRow(int row);
    void setColWidth(int col, int twips);
    int colWidth(int col) const; // in twips
    void setCellBold(int row, int col, bool bold);
    void setColAlignment(int col, Qt::Alignment alignment);
    void clearAll();

    // FillGrid: header "S.NO" and the statement's column names, serials in the hidden
    // column 0, nulls "0", widths 1500 twips (the first query column 600).
    void fill(const GridData& data);
    void fill(Database& db, const QString& statement, const QVariantList& binds = {}, const CellFormatter& format = {});

signals:
    void keyPressed(int key);       // Enter is 13, Escape 27, as the legacy key codes
    void rowDoubleClicked(int row); // 1-based data row
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace velkor
