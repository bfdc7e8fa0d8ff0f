#include "ui/grid.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace velkor {

namespace {
constexpr int kTwipsPerPixel = 15;
}

Grid::Grid(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
}

void Grid::setRows(int rows) {
    setRowCount(std::max(0, rows - 1));
}
void Grid::setCols(int cols) {
    setColumnCount(std::max(0, cols));
}

QString Grid::textMatrix(int row, int col) const {
    if (row == 0) {
        const QTableWidgetItem* h = horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* it = item(row - 1, col);
    return it ? it->text() : QString();
}

void Grid::setTextMatrix(int row, int col, const QString& text) {
    if (row == 0) {
        setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem* it = item(row - 1, col))
        it->setText(text);
    else
        setItem(row - 1, col, new QTableWidgetItem(text));
}

int Grid::row() const {
    return currentRow() < 0 ? 0 : currentRow() + 1;
}

void Grid::setRow(int row) {
    if (row >= 1 && row <= rowCount())
        setCurrentCell(row - 1, std::max(0, currentColumn()));
}

void Grid::setColWidth(int col, int twips) {
    if (twips <= 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, twips / kTwipsPerPixel);
}

int Grid::colWidth(int col) const {
    return isColumnHidden(col) ? 0 : columnWidth(col) * kTwipsPerPixel;
}

void Grid::setCellBold(int row, int col, bool bold) {
    QTableWidgetItem* it = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    if (!it)
        return;
    QFont f = it->font();
    f.setBold(bold);
    it->setFont(f);
}

void Grid::setColAlignment(int col, Qt::Alignment alignment) {
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* it = item(r, col))
            it->setTextAlignment(alignment | Qt::AlignVCenter);
}

void Grid::clearAll() {
    clear();
    setRowCount(0);
    setColumnCount(0);
}

void Grid::fill(const GridData& data) {
    setUpdatesEnabled(false);
    clearAll();
    const int cols = int(data.headers.size()) + 1;
    setColumnCount(cols);
    setTextMatrix(0, 0, QStringLiteral("S.NO"));
    for (int c = 1; c < cols; ++c) {
        setTextMatrix(0, c, data.headers[c - 1]);
        setColWidth(c, 1500);
    }
    setRowCount(int(data.rows.size()));
    for (int r = 0; r < int(data.rows.size()); ++r) {
        setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        const QStringList& cells = data.rows[size_t(r)];
        for (int c = 0; c < cells.size(); ++c)
            setItem(r, c + 1, new QTableWidgetItem(cells[c]));
    }
    setColWidth(0, 0);
    if (cols > 1)
        setColWidth(1, 600);
    setUpdatesEnabled(true);
}

void Grid::fill(Database& db, const QString& statement, const QVariantList& binds, const CellFormatter& format) {
    fill(openQuery(db, statement, binds, format));
}

void Grid::keyPressEvent(QKeyEvent* event) {
    int key = 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: key = 13; break;
    case Qt::Key_Escape: key = 27; break;
    default:
        if (!event->text().isEmpty())
            key = event->text().at(0).unicode();
    }
    if (key == 13 || key == 27) {
        emit keyPressed(key);
        return;
    }
    QTableWidget::keyPressEvent(event);
    if (key)
        emit keyPressed(key);
}

void Grid::focusOutEvent(QFocusEvent* event) {
    QTableWidget::focusOutEvent(event);
    emit focusLost();
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableWidget::mouseDoubleClickEvent(event);
    emit rowDoubleClicked(row());
}

} // namespace velkor
