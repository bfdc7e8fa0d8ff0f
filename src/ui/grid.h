#pragma once

#include "data/query_ops.h"

#include <QTableView>
#include <functional>
#include <vector>

namespace velkor {

class Database;
class GridModel;

// Widths, in twips, that show a whole 15-digit IMEI, a date "12-Dec-2026" and a
// seven-digit amount in the grids' font, with room for a larger one.
inline constexpr int kImeiTwips = 2100;
inline constexpr int kDateTwips = 1500;
inline constexpr int kAmountTwips = 1000;

// The grid of the windows: row 0 is the header row, data rows are 1..rows()-1, and
// column 0 is the hidden serial column after a fill. Widths are given in twips and
// shown at 15 twips a pixel, whatever the font.
class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    int rows() const;
    int cols() const;
    void setRows(int rows);
    void setCols(int cols);
    // Row 0 is the header.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The cell's value as the query gave it (null stays null); picks read this, not the text.
    QVariant value(int row, int col) const;
    // The current data row (1-based), or 0 when none is current.
    int row() const;
    // Makes a data row current, on a shown column so the arrow keys move from it.
    void setRow(int row);
    void setColWidth(int col, int twips);
    int colWidth(int col) const; // in twips
    void setCellBold(int row, int col, bool bold);
    bool cellBold(int row, int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);
    void setColAlignment(std::initializer_list<int> cols, Qt::Alignment alignment);
    Qt::Alignment colAlignment(int col) const; // 0 when none was set
    // Where a data cell is drawn, in viewport coordinates.
    QRect cellRect(int row, int col) const;
    void clearAll();

    // Header "S.NO" and the statement's column names, serials in the hidden column 0,
    // nulls "0", widths 1500 twips (the first query column 600). A statement the engine
    // refuses leaves the grid empty and throws DbError: run it inside guarded().
    // `format` makes the texts of rows that come without them (those of setMoreRows).
    void fill(const GridData& data, const CellFormatter& format = {});
    void fill(Database& db, const QString& statement, const QVariantList& binds = {}, const CellFormatter& format = {});
    // Rows to add after the last when the user scrolls or moves there; it gives none once
    // there are no more. Set after a fill, which forgets it.
    void setMoreRows(std::function<std::vector<std::vector<QVariant>>()> more);

signals:
    void keyPressed(int key);       // Enter is 13, Escape 27, as the window handlers count keys
    void rowDoubleClicked(int row); // 1-based data row
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void load(GridData data, CellFormatter format);
    int firstShownColumn() const;

    GridModel* model_;
};

} // namespace velkor
